#include "ui/QuitGameManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

ENGINE_COMPONENT(QuitGameManager)

namespace {

constexpr engine::Color kDimming{0.0f, 0.0f, 0.0f, 0.7f};
constexpr engine::Color kBoxColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kLabelBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kLabelWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kDialogButtonNormal{0.8f, 0.8f, 0.8f, 1.0f};
constexpr engine::Color kDialogButtonHighlighted{0.9f, 0.9f, 0.9f, 1.0f};
constexpr engine::Color kDialogButtonPressed{0.6f, 0.6f, 0.6f, 1.0f};
constexpr engine::Color kQuitButtonNormal{0.85f, 0.3f, 0.3f, 1.0f};
constexpr engine::Color kQuitButtonHighlighted{0.95f, 0.4f, 0.4f, 1.0f};
constexpr engine::Color kQuitButtonPressed{0.7f, 0.2f, 0.2f, 1.0f};
constexpr engine::Vec2 kDialogButtonSize{200.0f, 80.0f};

/// A new UI element under `parent`: centre anchors, `size`, its centre `position` from the anchor.
engine::GameObject& CreateElement(engine::Transform& parent, const std::string& name, engine::Vec2 size,
                                  engine::Vec2 position) {
    engine::GameObject& object = engine::GameObject::Create(name);
    object.transform().SetParent(&parent, false);
    engine::RectTransform& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0.5f, 0.5f};
    rect.anchorMax = {0.5f, 0.5f};
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return object;
}

/// Stretches an element over its whole parent.
void FillParent(engine::GameObject& object) {
    engine::RectTransform& rect = *object.GetComponent<engine::RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    rect.SetAnchoredPosition({0.0f, 0.0f});
}

engine::Image& AddPlainImage(engine::GameObject& object, engine::Color color) {
    engine::Image& image = object.AddComponent<engine::Image>();
    image.SetColor(color);
    return image;
}

/// A label filling its parent, centred both ways.
engine::Text& CreateLabel(engine::Transform& parent, const std::string& text, float fontSize, engine::Color color) {
    engine::GameObject& object = CreateElement(parent, "Text", {0.0f, 0.0f}, {0.0f, 0.0f});
    FillParent(object);
    engine::Text& label = object.AddComponent<engine::Text>();
    label.text = text;
    // Font sizes are whole numbers; a fractional setting is cut, never rounded.
    label.fontSize = static_cast<int>(fontSize);
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.SetColor(color);
    return label;
}

void SetStateColors(engine::Button& button, engine::Color normal, engine::Color highlighted, engine::Color pressed) {
    button.normalColor = normal;
    button.highlightedColor = highlighted;
    button.pressedColor = pressed;
}

}  // namespace

void QuitGameManager::Describe(engine::Fields<QuitGameManager>& fields) {
    fields.Setting("dialogMessage", &QuitGameManager::dialogMessage)
        .Setting("yesButtonText", &QuitGameManager::yesButtonText)
        .Setting("noButtonText", &QuitGameManager::noButtonText)
        .Setting("dialogWidth", &QuitGameManager::dialogWidth)
        .Setting("dialogHeight", &QuitGameManager::dialogHeight)
        .Setting("messageFontSize", &QuitGameManager::messageFontSize)
        .Setting("buttonFontSize", &QuitGameManager::buttonFontSize)
        .Setting("quitButtonText", &QuitGameManager::quitButtonText)
        .Setting("quitButtonWidth", &QuitGameManager::quitButtonWidth)
        .Setting("quitButtonHeight", &QuitGameManager::quitButtonHeight)
        .Setting("quitButtonFontSize", &QuitGameManager::quitButtonFontSize)
        .Setting("quitButtonYOffset", &QuitGameManager::quitButtonYOffset)
        .Call("ShowQuitDialog", &QuitGameManager::ShowQuitDialog)
        .Call("CloseDialog", &QuitGameManager::CloseDialog)
        .Call("QuitGame", &QuitGameManager::QuitGame);
}

void QuitGameManager::Awake() {
    targetCanvas = engine::FindObjectOfType<engine::Canvas>();
    if (!targetCanvas) {
        engine::Log::Error("[QuitGameManager] Canvas not found in the scene!");
        return;
    }
    CreateQuitDialog();
    CreateQuitButton();
}

void QuitGameManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        engine::Log::Info("[QuitGameManager] Android back button pressed.");
        ShowQuitDialog();
    }
}

void QuitGameManager::CreateQuitDialog() {
    engine::Transform& canvas = targetCanvas->transform();
    engine::GameObject& panel = CreateElement(canvas, "QuitDialogPanel", {0.0f, 0.0f}, {0.0f, 0.0f});
    FillParent(panel);
    AddPlainImage(panel, kDimming);
    dialogPanel = &panel;

    engine::GameObject& box = CreateElement(panel.transform(), "DialogBox", {dialogWidth, dialogHeight}, {0.0f, 0.0f});
    AddPlainImage(box, kBoxColor);

    engine::GameObject& message =
        CreateElement(box.transform(), "MessageText", {dialogWidth - 100.0f, 100.0f}, {0.0f, 80.0f});
    engine::Text& messageText = message.AddComponent<engine::Text>();
    messageText.text = dialogMessage;
    messageText.fontSize = static_cast<int>(messageFontSize);
    messageText.alignment = engine::TextAnchor::MiddleCenter;
    // The question is one line: at 48 it is a little wider than its 500-unit box, and a lone "？" on
    // a second line reads badly. It overflows both sides evenly and stays inside the dialog box.
    messageText.wrap = false;
    messageText.SetColor(kLabelBlack);

    // The buttons hold the manager through a Ref: a click that comes after it is gone does nothing.
    engine::Ref<QuitGameManager> self = this;
    CreateButton(box.transform(), "YesButton", yesButtonText, {-120.0f, -80.0f}, [self] {
        if (QuitGameManager* manager = self.Get()) manager->QuitGame();
    });
    CreateButton(box.transform(), "NoButton", noButtonText, {120.0f, -80.0f}, [self] {
        if (QuitGameManager* manager = self.Get()) manager->CloseDialog();
    });

    panel.SetActive(false);
    // Last among what the canvas holds so far, so the dialog covers it.
    panel.transform().SetAsLastSibling();
    engine::Log::Info("[QuitGameManager] Quit dialog created successfully.");
}

engine::GameObject& QuitGameManager::CreateButton(engine::Transform& parent, const std::string& name,
                                                  const std::string& text, engine::Vec2 position,
                                                  std::function<void()> onClick) {
    engine::GameObject& object = CreateElement(parent, name, kDialogButtonSize, position);
    engine::Image& image = AddPlainImage(object, kDialogButtonNormal);
    engine::Button& button = object.AddComponent<engine::Button>();
    button.targetGraphic = &image;
    SetStateColors(button, kDialogButtonNormal, kDialogButtonHighlighted, kDialogButtonPressed);
    button.onClick.AddListener(std::move(onClick));
    CreateLabel(object.transform(), text, buttonFontSize, kLabelBlack);
    return object;
}

void QuitGameManager::CreateQuitButton() {
    engine::GameObject& object = CreateElement(targetCanvas->transform(), "QuitButton",
                                               {quitButtonWidth, quitButtonHeight}, {0.0f, quitButtonYOffset});
    quitButton = &object;
    engine::Image& image = AddPlainImage(object, kQuitButtonNormal);
    engine::Button& button = object.AddComponent<engine::Button>();
    button.targetGraphic = &image;
    SetStateColors(button, kQuitButtonNormal, kQuitButtonHighlighted, kQuitButtonPressed);
    engine::Ref<QuitGameManager> self = this;
    button.onClick.AddListener([self] {
        if (QuitGameManager* manager = self.Get()) manager->ShowQuitDialog();
    });
    CreateLabel(object.transform(), quitButtonText, quitButtonFontSize, kLabelWhite).bold = true;
    engine::Log::Info("[QuitGameManager] Quit button created successfully.");
}

void QuitGameManager::ShowQuitDialog() {
    if (engine::GameObject* panel = dialogPanel.Get()) {
        panel->SetActive(true);
        engine::Log::Info("[QuitGameManager] Quit dialog shown.");
    } else {
        engine::Log::Warning("[QuitGameManager] Dialog panel is null. Cannot show dialog.");
    }
}

void QuitGameManager::CloseDialog() {
    if (engine::GameObject* panel = dialogPanel.Get()) {
        panel->SetActive(false);
        engine::Log::Info("[QuitGameManager] Quit dialog closed.");
    }
}

void QuitGameManager::QuitGame() {
    engine::Log::Info("[QuitGameManager] Quitting game...");
    engine::Application::Quit();
}

}  // namespace game

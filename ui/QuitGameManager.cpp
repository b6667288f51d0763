#include "ui/QuitGameManager.h"

#include "engine/audio/Mixer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "ui/ChosenLanguage.h"
#include "ui/CreditsPage.h"
#include "ui/HowToPlayPager.h"
#include "ui/PauseMenu.h"
#include "ui/RecordsPanel.h"
#include "ui/SettingsPanel.h"
#include "ui/detail/LanguageTexts.h"

#include <algorithm>

namespace game {

ENGINE_COMPONENT(QuitGameManager)

namespace {

constexpr engine::Color kDimming{0.0f, 0.0f, 0.0f, 0.7f};
// The cream of the game's cards (the how-to-play card), its heading blue and its label ink.
constexpr engine::Color kBoxColor{1.0f, 251.0f / 255.0f, 242.0f / 255.0f, 1.0f};
constexpr engine::Color kHeadingBlue{58.0f / 255.0f, 110.0f / 255.0f, 165.0f / 255.0f, 1.0f};
constexpr engine::Color kLabelInk{58.0f / 255.0f, 46.0f / 255.0f, 57.0f / 255.0f, 1.0f};
constexpr engine::Color kLabelWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Without the button art the dialog buttons fall back to plain grey ones.
constexpr engine::Color kPlainButtonNormal{0.8f, 0.8f, 0.8f, 1.0f};
constexpr engine::Color kPlainButtonHighlighted{0.9f, 0.9f, 0.9f, 1.0f};
constexpr engine::Color kPlainButtonPressed{0.6f, 0.6f, 0.6f, 1.0f};
constexpr engine::Color kQuitButtonNormal{0.85f, 0.3f, 0.3f, 1.0f};
constexpr engine::Color kQuitButtonHighlighted{0.95f, 0.4f, 0.4f, 1.0f};
constexpr engine::Color kQuitButtonPressed{0.7f, 0.2f, 0.2f, 1.0f};
constexpr engine::Vec2 kDialogButtonSize{200.0f, 80.0f};
constexpr const char* kButtonArt = "art/button";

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

/// A bold label filling its parent, centred both ways.
engine::Text& CreateLabel(engine::Transform& parent, const std::string& text, float fontSize, engine::Color color) {
    engine::GameObject& object = CreateElement(parent, "Text", {0.0f, 0.0f}, {0.0f, 0.0f});
    FillParent(object);
    engine::Text& label = object.AddComponent<engine::Text>();
    label.text = text;
    // Font sizes are whole numbers; a fractional setting is cut, never rounded.
    label.fontSize = static_cast<int>(fontSize);
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.bold = true;
    label.SetColor(color);
    return label;
}

void SetStateColors(engine::Button& button, engine::Color normal, engine::Color highlighted, engine::Color pressed) {
    button.normalColor = normal;
    button.highlightedColor = highlighted;
    button.pressedColor = pressed;
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    // An unchanged text is left alone, so nothing is laid out or rasterised again.
    if (engine::Text* target = label.Get(); target && target->text != text) target->text = text;
}

}  // namespace

void QuitGameManager::Texts::Describe(engine::Fields<Texts>& fields) {
    fields.Setting("dialogMessage", &Texts::dialogMessage)
        .Setting("yesButtonText", &Texts::yesButtonText)
        .Setting("noButtonText", &Texts::noButtonText)
        .Setting("quitButtonText", &Texts::quitButtonText);
}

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
        .Setting("targetCanvas", &QuitGameManager::targetCanvas)
        .Setting("translations", &QuitGameManager::translations)
        .Setting("showQuitButton", &QuitGameManager::showQuitButton)
        .Setting("pauseWhileOpen", &QuitGameManager::pauseWhileOpen)
        .Call("ShowQuitDialog", &QuitGameManager::ShowQuitDialog)
        .Call("CloseDialog", &QuitGameManager::CloseDialog)
        .Call("QuitGame", &QuitGameManager::QuitGame);
}

void QuitGameManager::Awake() {
    if (!targetCanvas) targetCanvas = engine::FindObjectOfType<engine::Canvas>();
    if (!targetCanvas) {
        engine::Log::Error("[QuitGameManager] Canvas not found in the scene!");
        return;
    }
    CreateQuitDialog();
    if (showQuitButton) CreateQuitButton();
    ApplyLanguage(ChosenLanguageIndex());
}

void QuitGameManager::Update() {
    if (targetCanvas) {
        const int stored = ChosenLanguageIndex();
        if (stored != appliedLangID_) ApplyLanguage(stored);
    }
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // In normal play Escape is the pause's (it opens or closes it), not the quit dialog's.
    if (PauseMenu::TakesEscape()) return;
    engine::Log::Info("[QuitGameManager] Android back button pressed.");
    // The dialog, when shown, is in front of everything: Escape then shows it again, as it always has.
    const bool dialogShown = dialogPanel && dialogPanel->activeInHierarchy();
    if (!dialogShown && CloseTopmostOverlay()) return;
    ShowQuitDialog();
}

void QuitGameManager::OnDisable() { ResumePlay(); }

bool QuitGameManager::CloseTopmostOverlay() {
    // Each overlay comes to the front of its canvas as it opens, so of those open now the one furthest
    // down its canvas's list was opened last.
    struct Open {
        engine::Component* overlay;
        std::function<void()> close;
        const char* line;
    };
    std::vector<Open> open;
    for (HowToPlayPager* pager : engine::FindObjectsOfType<HowToPlayPager>())
        open.push_back({pager, [pager] { pager->Close(); }, "[QuitGameManager] Escape closed the how-to-play pager."});
    for (RecordsPanel* panel : engine::FindObjectsOfType<RecordsPanel>())
        open.push_back({panel, [panel] { panel->Close(); }, "[QuitGameManager] Escape closed the records panel."});
    for (CreditsPage* page : engine::FindObjectsOfType<CreditsPage>())
        open.push_back({page, [page] { page->Close(); }, "[QuitGameManager] Escape closed the credits page."});
    for (SettingsPanel* panel : engine::FindObjectsOfType<SettingsPanel>())
        open.push_back({panel, [panel] { panel->Close(); }, "[QuitGameManager] Escape closed the settings panel."});
    if (open.empty()) return false;
    const auto top = std::max_element(open.begin(), open.end(), [](const Open& a, const Open& b) {
        return a.overlay->transform().GetSiblingIndex() < b.overlay->transform().GetSiblingIndex();
    });
    top->close();
    engine::Log::Info(top->line);
    return true;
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
    messageText.bold = true;
    // The question is one line: at 48 it is a little wider than its 500-unit box, and a lone "？" on
    // a second line reads badly. It is drawn a little smaller instead, inside its box.
    messageText.wrap = false;
    messageText.shrinkToFit = true;
    messageText.SetColor(kHeadingBlue);
    messageLabel_ = &messageText;

    // The buttons hold the manager through a Ref: a click that comes after it is gone does nothing.
    engine::Ref<QuitGameManager> self = this;
    yesLabel_ = &CreateButton(box.transform(), "YesButton", yesButtonText, {-120.0f, -80.0f}, [self] {
        if (QuitGameManager* manager = self.Get()) manager->QuitGame();
    });
    noLabel_ = &CreateButton(box.transform(), "NoButton", noButtonText, {120.0f, -80.0f}, [self] {
        if (QuitGameManager* manager = self.Get()) manager->CloseDialog();
    });

    panel.SetActive(false);
    // Last among what the canvas holds so far, so the dialog covers it; showing it brings it to the front
    // again, above what was added since (the quit button).
    panel.transform().SetAsLastSibling();
    engine::Log::Info("[QuitGameManager] Quit dialog created successfully.");
}

engine::Text& QuitGameManager::CreateButton(engine::Transform& parent, const std::string& name, const std::string& text,
                                            engine::Vec2 position, std::function<void()> onClick) {
    engine::GameObject& object = CreateElement(parent, name, kDialogButtonSize, position);
    engine::Image& image = object.AddComponent<engine::Image>();
    engine::Button& button = object.AddComponent<engine::Button>();
    button.targetGraphic = &image;
    std::string error;
    // The game's buttons: the button art, untinted, with the platform's state colours.
    if (std::shared_ptr<const engine::Sprite> art = engine::Sprite::Load(kButtonArt, error)) {
        image.sprite = std::move(art);
    } else {
        engine::Log::Warning("[QuitGameManager] no button art (" + error + "); the dialog buttons are plain");
        image.SetColor(kPlainButtonNormal);
        SetStateColors(button, kPlainButtonNormal, kPlainButtonHighlighted, kPlainButtonPressed);
    }
    button.onClick.AddListener(std::move(onClick));
    return CreateLabel(object.transform(), text, buttonFontSize, kLabelInk);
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
    quitLabel_ = &CreateLabel(object.transform(), quitButtonText, quitButtonFontSize, kLabelWhite);
    engine::Log::Info("[QuitGameManager] Quit button created successfully.");
}

void QuitGameManager::ApplyLanguage(int langID) {
    appliedLangID_ = langID;
    const Texts own{dialogMessage, yesButtonText, noButtonText, quitButtonText};
    const Texts fallback{detail::kDefaultText, detail::kDefaultText, detail::kDefaultText, detail::kDefaultText};
    const bool valid = langID >= 0 && static_cast<std::size_t>(langID) <= translations.size();
    if (!valid) engine::Log::Warning(detail::kInvalidLangIdWarning);
    const Texts& texts = !valid ? fallback : langID == 0 ? own : translations[static_cast<std::size_t>(langID) - 1];
    SetText(messageLabel_, texts.dialogMessage);
    SetText(yesLabel_, texts.yesButtonText);
    SetText(noLabel_, texts.noButtonText);
    SetText(quitLabel_, texts.quitButtonText);
}

void QuitGameManager::ShowQuitDialog() {
    if (engine::GameObject* panel = dialogPanel.Get()) {
        // In front of everything its canvas holds, the quit button included, for the eye and the pointer.
        panel->transform().SetAsLastSibling();
        panel->SetActive(true);
        if (pauseWhileOpen) PausePlay();
        engine::Log::Info("[QuitGameManager] Quit dialog shown.");
    } else {
        engine::Log::Warning("[QuitGameManager] Dialog panel is null. Cannot show dialog.");
    }
}

void QuitGameManager::CloseDialog() {
    if (engine::GameObject* panel = dialogPanel.Get()) {
        panel->SetActive(false);
        ResumePlay();
        engine::Log::Info("[QuitGameManager] Quit dialog closed.");
    }
}

void QuitGameManager::QuitGame() {
    engine::Log::Info("[QuitGameManager] Quitting game...");
    engine::Application::Quit();
}

void QuitGameManager::PausePlay() {
    if (pausing_) return;
    pausing_ = true;
    timeScaleBeforePause_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
    engine::Mixer& mixer = engine::Mixer::Current();
    mixerPausedBefore_ = mixer.paused();
    mixer.SetPaused(true);
    engine::Log::Info("[QuitGameManager] the game waits while the dialog is open");
}

void QuitGameManager::ResumePlay() {
    if (!pausing_) return;
    pausing_ = false;
    // The time scale is the runtime's, not the scene's: it must not stay at 0 for whatever comes next.
    engine::Time::SetTimeScale(timeScaleBeforePause_);
    engine::Mixer::Current().SetPaused(mixerPausedBefore_);
}

}  // namespace game

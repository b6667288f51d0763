/*
 * Drives the quit dialog and the quit button the way a player would: taps and Escape presses go
 * in, a frame runs, and the tests look at the objects, the log, the time scale, the mixer and the
 * application's quit request. The QuitDialog fixture loads a scene with a canvas and a
 * QuitGameManager on a 540 x 960 screen, so that canvas positions turn into fixed pixels. The quit
 * request outlives a single test, so it is cleared before and after use. The last test runs the
 * whole engine without a window, from the start-up scene to the saved store.
 */
#include "engine/app/Engine.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/prefs/Keepbox.h"
#include "engine/render/Sprite.h"
#include "engine/testing/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ManualPointerSource.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include "storage/AESHelper.h"
#include "ui/HowToPlayPager.h"
#include "ui/QuitGameManager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/ui/LanguageTestSupport.h"

using engine::Color;
using engine::GameObject;
using engine::LogLevel;
using engine::RectTransform;
using engine::Vec2;
using game::QuitGameManager;

namespace {

// On a 540 x 960 screen the 1080 x 1920 canvas shows at half size: canvas (x, y) is the screen pixel
// (270 + x / 2, 480 + y / 2), counted from the bottom-left.
Vec2 ScreenPoint(Vec2 canvas) { return {270.0f + canvas.x / 2.0f, 480.0f + canvas.y / 2.0f}; }

// With the mapping above, canvas (-120, -80) is pixel (210, 440), (120, -80) is (330, 440) and (0,
// -800) is (270, 80). These hold only for the default dialog layout and the fixture's screen size.
const Vec2 kYes = ScreenPoint({-120.0f, -80.0f});
const Vec2 kNo = ScreenPoint({120.0f, -80.0f});
const Vec2 kQuitButton = ScreenPoint({0.0f, -800.0f});

// Compares channel by channel with gtest's float tolerance, because expected values such as 251 /
// 255 are computed; `what` tells which element a failure belongs to.
void ExpectColor(Color actual, Color expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}

void ExpectVec(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
}

// The object must have a RectTransform, as the component found is dereferenced directly.
RectTransform& RectOf(const engine::Transform& transform) {
    return *transform.gameObject().GetComponent<RectTransform>();
}

/// A scene with one canvas holding a "Backdrop" image and a manager with `settings`.
class QuitDialog : public ::testing::Test {
protected:
    QuitDialog() : screen_(540, 960) {
        // A request left by an earlier test would make the checks for "no quit yet" fail.
        engine::Application::ClearQuitRequest();
        world_.runtime().GetSystem<engine::UiSystem>().SetPointerSource(&pointer_);
    }
    ~QuitDialog() override { engine::Application::ClearQuitRequest(); }

    /// `settings` go into the manager's entry, `overlays` after the backdrop on the canvas.
    void Load(const std::string& settings = "", const std::string& overlays = "") {
        ASSERT_TRUE(world_.LoadSceneText(R"({"objects": [
            {"id": "canvas", "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
             "children": [{"name": "Backdrop", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                 "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]})" +
                                         overlays + R"(]},
            {"name": "Quit", "components": [{"type": "QuitGameManager")" +
                                         settings + "}]}]}"))
            << world_.LogText();
        // Points into the loaded scene: each Load sets it anew, and it must not be used once
        // another scene has taken this one's place.
        manager_ = GameObject::Find("Quit")->GetComponent<QuitGameManager>();
        world_.Step(1);
    }
    // The tap only reaches the UI when a frame runs, so what it caused can be checked as soon as
    // this returns.
    void Tap(Vec2 screen) {
        pointer_.Tap(screen);
        world_.Step(1);
    }
    // Runs two frames, one with the key down and one after its release, so that the next call
    // counts as a new press. Tests that count log lines or measure time have to reckon with both
    // frames.
    void PressEscape() {
        engine::Input::Current().PressKey(engine::KeyCode::Escape);
        world_.Step(1);
        engine::Input::Current().ReleaseKey(engine::KeyCode::Escape);
        world_.Step(1);
    }
    // With no panel built the dialog counts as not shown.
    bool DialogShown() const { return manager_->dialogPanel && manager_->dialogPanel->activeSelf(); }
    /// What takes a press at `screen`: the control the topmost graphic there belongs to, else that
    /// graphic's object; null over nothing.
    GameObject* HitAt(Vec2 screen) {
        // A label that fills its button can be the topmost graphic; HandlerOf leads from it to the
        // button, which is what the tests compare with. A plain image such as the dimming layer
        // has no control and is returned itself.
        engine::Graphic* top = world_.runtime().GetSystem<engine::UiSystem>().Raycast(screen);
        if (!top) return nullptr;
        if (engine::Selectable* control = engine::UiSystem::HandlerOf(top)) return &control->gameObject();
        return &top->gameObject();
    }

    // Members are built in this order and destroyed in reverse, so the screen size is set before
    // the world is built and stays until the world is gone.
    engine::testing::ScreenSizeScope screen_;
    engine::testing::World world_;
    engine::ManualPointerSource pointer_;
    QuitGameManager* manager_ = nullptr;
};

TEST_F(QuitDialog, BuildsTheDialogAndTheQuitButtonInOrderWithTheirSizesAndTheGamesLook) {
    Load();
    engine::Canvas& canvas = *GameObject::Find("Canvas")->GetComponent<engine::Canvas>();
    ASSERT_EQ(manager_->targetCanvas.Get(), &canvas);
    const engine::Transform& root = canvas.transform();
    // The scene brings only the backdrop; the manager adds the other two. The count is an ASSERT
    // because the children are dereferenced right after. While closed, the panel lies below the
    // quit button, and opening it moves it to the end.
    ASSERT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.GetChild(0)->gameObject().name(), "Backdrop");
    const engine::Transform& panel = *root.GetChild(1);
    const engine::Transform& quit = *root.GetChild(2);
    ASSERT_EQ(panel.gameObject().name(), "QuitDialogPanel");
    ASSERT_EQ(quit.gameObject().name(), "QuitButton");
    EXPECT_EQ(manager_->dialogPanel.Get(), &panel.gameObject());
    EXPECT_EQ(manager_->quitButton.Get(), &quit.gameObject());
    EXPECT_FALSE(panel.gameObject().activeSelf());

    // The dimming layer fills the 1080 x 1920 canvas.
    ExpectVec(RectOf(panel).anchorMin, {0, 0}, "panel anchorMin");
    ExpectVec(RectOf(panel).anchorMax, {1, 1}, "panel anchorMax");
    ExpectVec(RectOf(panel).size(), {1080, 1920}, "panel size");
    ExpectColor(panel.gameObject().GetComponent<engine::Image>()->color(), {0, 0, 0, 0.7f}, "panel colour");

    ASSERT_EQ(panel.childCount(), 1);
    const engine::Transform& box = *panel.GetChild(0);
    EXPECT_EQ(box.gameObject().name(), "DialogBox");
    ExpectVec(RectOf(box).size(), {600, 400}, "box size");
    ExpectVec(RectOf(box).anchoredPosition(), {0, 0}, "box position");
    // The cream card of the game's panels.
    ExpectColor(box.gameObject().GetComponent<engine::Image>()->color(), {1, 251 / 255.0f, 242 / 255.0f, 1},
                "box colour");

    ASSERT_EQ(box.childCount(), 3);
    const engine::Transform& message = *box.GetChild(0);
    EXPECT_EQ(message.gameObject().name(), "MessageText");
    // The message is 100 units narrower than the box: 600 - 100 = 500.
    ExpectVec(RectOf(message).size(), {500, 100}, "message size");
    ExpectVec(RectOf(message).anchoredPosition(), {0, 80}, "message position");
    const engine::Text& messageText = *message.gameObject().GetComponent<engine::Text>();
    // This test stores no language, and the texts are the ones that index 0 gives.
    EXPECT_EQ(messageText.text, "ゲームを終了しますか？");
    EXPECT_EQ(messageText.fontSize, 48);
    EXPECT_EQ(messageText.alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_FALSE(messageText.wrap);
    EXPECT_TRUE(messageText.bold);
    ExpectColor(messageText.color(), {58 / 255.0f, 110 / 255.0f, 165 / 255.0f, 1}, "message colour");

    struct ButtonCase {
        const engine::Transform* button;
        const char* name;
        Vec2 position;
        const char* label;
    };
    // Centred at -120 and 120 and 200 wide, the buttons end at -20 and start at 20, which leaves a
    // gap of 40 units between them.
    for (const ButtonCase& c : {ButtonCase{box.GetChild(1), "YesButton", {-120, -80}, "はい"},
                                ButtonCase{box.GetChild(2), "NoButton", {120, -80}, "いいえ"}}) {
        SCOPED_TRACE(c.name);
        const GameObject& object = c.button->gameObject();
        EXPECT_EQ(object.name(), c.name);
        ExpectVec(RectOf(*c.button).size(), {200, 80}, "size");
        ExpectVec(RectOf(*c.button).anchoredPosition(), c.position, "position");
        // The game's button art, untinted, with the platform's state colours like every other button.
        const engine::Image& image = *object.GetComponent<engine::Image>();
        ASSERT_TRUE(image.sprite);
        EXPECT_EQ(image.sprite->path(), "art/button");
        ExpectColor(image.color(), {1, 1, 1, 1}, "image");
        const engine::Button& button = *object.GetComponent<engine::Button>();
        // A fresh Button supplies the expected state colours, so the test follows the engine's
        // defaults instead of repeating their numbers.
        const engine::Button defaults;
        ExpectColor(button.normalColor, defaults.normalColor, "normal");
        ExpectColor(button.highlightedColor, defaults.highlightedColor, "highlighted");
        ExpectColor(button.pressedColor, defaults.pressedColor, "pressed");
        ExpectColor(button.disabledColor, defaults.disabledColor, "disabled");
        ASSERT_EQ(c.button->childCount(), 1);
        const engine::Transform& label = *c.button->GetChild(0);
        EXPECT_EQ(label.gameObject().name(), "Text");
        ExpectVec(RectOf(label).size(), {200, 80}, "label fills the button");
        const engine::Text& text = *label.gameObject().GetComponent<engine::Text>();
        EXPECT_EQ(text.text, c.label);
        EXPECT_EQ(text.fontSize, 36);
        EXPECT_EQ(text.alignment, engine::TextAnchor::MiddleCenter);
        EXPECT_TRUE(text.bold);
        ExpectColor(text.color(), {58 / 255.0f, 46 / 255.0f, 57 / 255.0f, 1}, "label colour");
    }

    // The quit button's centre is 160 units above the bottom edge (-960) of the canvas.
    ExpectVec(RectOf(quit).size(), {300, 100}, "quit size");
    ExpectVec(RectOf(quit).anchoredPosition(), {0, -800}, "quit position");
    EXPECT_FLOAT_EQ(RectOf(quit).anchoredPosition().y + canvas.size().y / 2.0f, 160.0f);
    ExpectColor(quit.gameObject().GetComponent<engine::Image>()->color(), {0.85f, 0.3f, 0.3f, 1}, "quit image");
    const engine::Button& quitButton = *quit.gameObject().GetComponent<engine::Button>();
    // Unlike Yes and No, the quit button has state colours of its own, and its normal colour
    // equals that of its image.
    ExpectColor(quitButton.normalColor, {0.85f, 0.3f, 0.3f, 1}, "quit normal");
    ExpectColor(quitButton.highlightedColor, {0.95f, 0.4f, 0.4f, 1}, "quit highlighted");
    ExpectColor(quitButton.pressedColor, {0.7f, 0.2f, 0.2f, 1}, "quit pressed");
    ASSERT_EQ(quit.childCount(), 1);
    const engine::Text& quitLabel = *quit.GetChild(0)->gameObject().GetComponent<engine::Text>();
    ExpectVec(RectOf(*quit.GetChild(0)).size(), {300, 100}, "quit label fills the button");
    EXPECT_EQ(quitLabel.text, "終了");
    EXPECT_EQ(quitLabel.fontSize, 48);
    EXPECT_TRUE(quitLabel.bold);
    ExpectColor(quitLabel.color(), {1, 1, 1, 1}, "quit label colour");

    EXPECT_TRUE(world_.HasLog(LogLevel::Info, "[QuitGameManager] Quit dialog created successfully."));
    EXPECT_TRUE(world_.HasLog(LogLevel::Info, "[QuitGameManager] Quit button created successfully."));
}

TEST_F(QuitDialog, FractionalFontSizesAreCutToWholeNumbers) {
    // Rounding would turn 47.9 into 48 and 36.99 into 37; cutting gives 47 and 36, and 20.5
    // becomes 20. The box and offset settings differ from the defaults too, to show that they
    // reach the layout.
    Load(R"(, "messageFontSize": 47.9, "buttonFontSize": 36.99, "quitButtonFontSize": 20.5,
            "dialogWidth": 700, "dialogHeight": 300, "quitButtonYOffset": -600)");
    const engine::Transform& dialog = *manager_->dialogPanel->transform().GetChild(0);
    EXPECT_EQ(dialog.GetChild(0)->gameObject().GetComponent<engine::Text>()->fontSize, 47);
    EXPECT_EQ(dialog.GetChild(1)->GetChild(0)->gameObject().GetComponent<engine::Text>()->fontSize, 36);
    EXPECT_EQ(manager_->quitButton->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->fontSize, 20);
    ExpectVec(RectOf(dialog).size(), {700, 300}, "box");
    ExpectVec(RectOf(*dialog.GetChild(0)).size(), {600, 100}, "message is 100 narrower than the box");
    ExpectVec(RectOf(manager_->quitButton->transform()).anchoredPosition(), {0, -600}, "quit button");
}

TEST_F(QuitDialog, EscapeOpensItAndKeepsItOpenNoClosesItAndTheOpenDialogCoversTheQuitButton) {
    Load();
    const engine::Transform& panel = manager_->dialogPanel->transform();
    const engine::Transform& quit = manager_->quitButton->transform();
    EXPECT_FALSE(DialogShown());
    // Taken before the dialog opens, so that the different answer further down can only come from
    // the open dialog.
    EXPECT_EQ(HitAt(kQuitButton), manager_->quitButton.Get());
    PressEscape();
    EXPECT_TRUE(DialogShown());
    // One press gives one line although PressEscape runs two frames: the frame after the release
    // must not count again.
    EXPECT_EQ(world_.CountLogs(LogLevel::Info, "[QuitGameManager] Android back button pressed."), 1);
    EXPECT_EQ(world_.CountLogs(LogLevel::Info, "[QuitGameManager] Quit dialog shown."), 1);

    // Shown, the dialog is the canvas's last child: drawn over the quit button, and its dimming takes
    // the press where the quit button is.
    EXPECT_EQ(panel.GetSiblingIndex(), panel.parent()->childCount() - 1);
    EXPECT_LT(quit.GetSiblingIndex(), panel.GetSiblingIndex());
    EXPECT_EQ(HitAt(kQuitButton), manager_->dialogPanel.Get());
    Tap(kQuitButton);
    EXPECT_TRUE(DialogShown());
    // Still 1: the tap ended at the dimming layer and did not reach the quit button, which would
    // have shown the dialog again.
    EXPECT_EQ(world_.CountLogs(LogLevel::Info, "[QuitGameManager] Quit dialog shown."), 1);

    PressEscape();  // Escape never closes it
    EXPECT_TRUE(DialogShown());
    // Escape on an open dialog runs the showing again, so the count rises to 2 while the dialog
    // simply stays open.
    EXPECT_EQ(world_.CountLogs(LogLevel::Info, "[QuitGameManager] Quit dialog shown."), 2);

    Tap(kNo);
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(world_.HasLog(LogLevel::Info, "[QuitGameManager] Quit dialog closed."));
    EXPECT_FALSE(engine::Application::quitRequested());

    // Hidden, the dialog's buttons take no press: where Yes was, nothing quits.
    Tap(kYes);
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_EQ(HitAt(kQuitButton), manager_->quitButton.Get());
    Tap(kQuitButton);
    EXPECT_TRUE(DialogShown());
    // Two of these come from Escape and the third from the quit button, which works again now that
    // the dialog is hidden.
    EXPECT_EQ(world_.CountLogs(LogLevel::Info, "[QuitGameManager] Quit dialog shown."), 3);
}

// A closed how-to-play pager over the whole canvas, with a close button in its middle.
constexpr const char* kPager = R"(,
    {"id": "pager", "name": "Pager", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "HowToPlayPager", "closeButton": {"ref": "close", "component": "Button"}}],
     "children": [
      {"name": "Shade", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]}, {"type": "Image"}]},
      {"id": "close", "name": "Close", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
        {"type": "Image"}, {"type": "Button"}]}]})";

TEST_F(QuitDialog, AnOpenPagerCoversTheQuitButtonAndEscapeClosesItBeforeItOpensTheDialog) {
    Load("", kPager);
    // The overlays come right after the backdrop, which is child 0, so the pager is child 1 until
    // it opens.
    GameObject& pagerObject = manager_->targetCanvas->transform().GetChild(1)->gameObject();
    ASSERT_EQ(pagerObject.name(), "Pager");
    pagerObject.GetComponent<game::HowToPlayPager>()->Open();
    world_.Step(1);
    ASSERT_TRUE(pagerObject.activeSelf());

    // Open, the pager is in front of the quit button: its shade takes the press, and no dialog opens.
    const engine::Transform& quit = manager_->quitButton->transform();
    // The pager was child 1, with only the backdrop before it, so this holds only if opening it
    // moved it past the quit button.
    EXPECT_LT(quit.GetSiblingIndex(), pagerObject.transform().GetSiblingIndex());
    // Child 0 is the shade, an image without a control, so HitAt answers with the shade's own
    // object.
    EXPECT_EQ(HitAt(kQuitButton), &pagerObject.transform().GetChild(0)->gameObject());
    Tap(kQuitButton);
    EXPECT_FALSE(DialogShown());
    EXPECT_FALSE(world_.HasLog(LogLevel::Info, "[QuitGameManager] Quit dialog shown."));

    // Escape closes the pager and opens nothing.
    PressEscape();
    // Closing the pager uses up the press: neither of the two frames that PressEscape runs may go
    // on to open the dialog.
    EXPECT_FALSE(pagerObject.activeSelf());
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(world_.HasLog(LogLevel::Info, "[QuitGameManager] Android back button pressed."));
    EXPECT_TRUE(world_.HasLog(LogLevel::Info, "[QuitGameManager] Escape closed the how-to-play pager."));
    EXPECT_FALSE(world_.HasLog(LogLevel::Info, "[QuitGameManager] Quit dialog shown."));

    // With nothing else open, the next Escape opens the dialog, in front of the pager's place too.
    PressEscape();
    EXPECT_TRUE(DialogShown());
    // The count stays at 1 because the pager is already closed, which leaves this press to the
    // dialog.
    EXPECT_EQ(world_.CountLogs(LogLevel::Info, "[QuitGameManager] Escape closed the how-to-play pager."), 1);
    EXPECT_LT(pagerObject.transform().GetSiblingIndex(), manager_->dialogPanel->transform().GetSiblingIndex());
}

std::string TextOf(const engine::Transform& element) { return element.gameObject().GetComponent<engine::Text>()->text; }

// The texts follow the stored language, on the next frame after a switch and at once for a language
// stored before the scene starts: Japanese exactly as they are, English, and the fixed default text for
// an index that has none.
TEST_F(QuitDialog, TheTextsFollowTheStoredLanguage) {
    // The order matters: the key manager has to exist before a language can be stored, and the
    // language has to be stored before Load so that the dialog starts out in it. The key manager
    // is carried over that scene load.
    testsupport::CarryKeyManager(world_);
    game::AESHelper::SetEncryptedInt("langID", 1);
    Load();
    const engine::Transform& box = *manager_->dialogPanel->transform().GetChild(0);
    const engine::Transform& quit = manager_->quitButton->transform();
    struct Case {
        int langID;
        const char* message;
        const char* yes;
        const char* no;
        const char* quitLabel;
    };
    // Indices 2 and -1 lie on either side of the two languages, and the last row returns to 1 to
    // show that the default texts give way again.
    const Case cases[] = {
        {1, "Quit the game?", "Yes", "No", "Quit"},
        {0, "ゲームを終了しますか？", "はい", "いいえ", "終了"},
        {2, "Default Text", "Default Text", "Default Text", "Default Text"},
        {-1, "Default Text", "Default Text", "Default Text", "Default Text"},
        {1, "Quit the game?", "Yes", "No", "Quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langID);
        // The first row is the language stored before Load, so it is checked without another write
        // or frame.
        if (&c != &cases[0]) {
            game::AESHelper::SetEncryptedInt("langID", c.langID);
            world_.Step(1);
        }
        EXPECT_EQ(TextOf(*box.GetChild(0)), c.message);
        EXPECT_EQ(TextOf(*box.GetChild(1)->GetChild(0)), c.yes);
        EXPECT_EQ(TextOf(*box.GetChild(2)->GetChild(0)), c.no);
        EXPECT_EQ(TextOf(*quit.GetChild(0)), c.quitLabel);
    }
    // Each of the two rows without texts puts four default texts on show, eight in all, yet the
    // warning comes once for each switch: one for 2 and one for -1.
    EXPECT_EQ(world_.CountLogs(LogLevel::Warning, "Invalid langID, default text will be used."), 2);
}

// In a play the dialog comes only with Escape, and while it is open the game stands still: no time
// passes and the sounds are held. No lets the game go on where it stopped: the first frame after is a
// plain one. The manager going away while it is open gives the time back too.
TEST_F(QuitDialog, InAPlayTheGameStandsStillWhileItIsOpen) {
    Load(R"(, "showQuitButton": false, "pauseWhileOpen": true)");
    EXPECT_EQ(manager_->quitButton.Get(), nullptr);
    EXPECT_EQ(GameObject::Find("QuitButton"), nullptr);
    EXPECT_FALSE(world_.HasLog(LogLevel::Info, "[QuitGameManager] Quit button created successfully."));
    engine::Mixer& mixer = engine::Mixer::Current();
    const float dt = world_.deltaTime();

    PressEscape();
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(mixer.paused());
    const float stoppedAt = engine::Time::time();
    world_.Step(30);
    // Compared exactly, as a time scale of 0 adds nothing in any of the 30 frames.
    EXPECT_EQ(engine::Time::time(), stoppedAt);
    EXPECT_TRUE(mixer.paused());

    Tap(kNo);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(mixer.paused());
    world_.Step(1);
    // The frame that read the tap on No still added no time, so the clock is just one frame past
    // the stop; neither that frame nor the 30 before it are made up for.
    EXPECT_FLOAT_EQ(engine::Time::time(), stoppedAt + dt);

    PressEscape();
    ASSERT_TRUE(DialogShown());
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    // Replaces the scene, and the manager with it, while the dialog is open. The time scale and
    // the mixer do not belong to the scene, so a pause that was not undone would hold the next
    // scene too. manager_ is not used after this.
    ASSERT_TRUE(world_.LoadSceneText(R"({"objects": []})"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(mixer.paused());
}

TEST_F(QuitDialog, YesAsksTheApplicationToQuit) {
    Load();
    Tap(kQuitButton);
    ASSERT_TRUE(DialogShown());
    // Opening the dialog asks for nothing yet; only Yes does.
    EXPECT_FALSE(engine::Application::quitRequested());
    Tap(kYes);
    // The request is a flag, so the test goes on after it, and the fixture's destructor clears it.
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_TRUE(world_.HasLog(LogLevel::Info, "[QuitGameManager] Quitting game..."));
}

// Uses a world of its own, because the fixture's Load puts a canvas into every scene it builds.
TEST(QuitDialogWithoutCanvas, BuildsNothingAndEscapeOnlyWarns) {
    engine::testing::World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [{"name": "Quit", "components": [{"type": "QuitGameManager"}]}]})"))
        << world.LogText();
    world.Step(1);
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "[QuitGameManager] Canvas not found in the scene!"));
    EXPECT_EQ(GameObject::Find("QuitButton"), nullptr);
    engine::Input::Current().PressKey(engine::KeyCode::Escape);
    world.Step(1);
    // The missing canvas was reported as an error at the start; with no panel built, Escape ends
    // in this warning.
    EXPECT_TRUE(world.HasLog(LogLevel::Warning, "[QuitGameManager] Dialog panel is null. Cannot show dialog."));
}

// Presses Escape in frame 2 (the dialog opens in frame 3) and taps Yes in frame 4 (the UI reads it in frame 5).
class QuitByHand : public engine::Component {
public:
    // Not owned: it has to be set before the loop starts and outlive the run.
    engine::ManualPointerSource* pointer = nullptr;
    void Update() override {
        if (engine::Time::frameCount() == 2) engine::Input::Current().PressKey(engine::KeyCode::Escape);
        if (engine::Time::frameCount() != 4) return;
        // Where the Yes button shows, whatever room the viewport leaves for the ad banner.
        GameObject* yes = GameObject::Find("YesButton");
        // A failing ASSERT leaves only this Update. Without the tap nothing asks to quit, and the
        // run's frame count then fails in the test as well.
        ASSERT_NE(yes, nullptr);
        engine::Canvas* canvas = yes->GetComponent<engine::Image>()->canvas();
        // The canvas itself gives the pixel, as the fixed half-size mapping of ScreenPoint holds
        // only for the fixture's screen.
        pointer->Tap(canvas->LocalToScreenPoint(yes->transform(), {0.0f, 0.0f}));
    }
};

TEST(QuitFromTheTitle, YesEndsTheRunAfterThatFrameAndTheStoreIsSaved) {
    engine::Application::ClearQuitRequest();
    testsupport::TempFolder data("quit-title");
    engine::Options options;
    options.headless = true;
    // An upper bound, so that the loop ends even if the quit never comes; ending at frame 5 shows
    // that it was Yes that stopped it.
    options.frames = 60;
    options.windowWidth = 540;
    options.windowHeight = 960;
    options.dataDir = data.path().string();
    engine::ManualPointerSource pointer;
    {
        // The inner block destroys the engine before the saved file is read, while the pointer
        // source, declared outside, outlives it.
        engine::Engine engine(options);
        ASSERT_TRUE(engine.StartDisplay());
        // The start-up scene moves on to the title at the end of frame 1.
        ASSERT_TRUE(engine.Boot("Assets/Scenes/Build/First/Boot"));
        engine.runtime().GetSystem<engine::UiSystem>().SetPointerSource(&pointer);
        // Set without asking for a save, so finding it on disk later shows that ending the run
        // wrote the store.
        engine::Keepbox::Current().SetInt("quitProbe", 7);
        GameObject& hand = GameObject::Create("hand");
        hand.AddComponent<QuitByHand>().pointer = &pointer;
        // The hand acts in frames 2 and 4, but the start-up scene is replaced at the end of frame
        // 1, so it has to survive that load.
        engine::DontDestroyOnLoad(hand);
        engine.Loop();
        // Escape goes down in frame 2, the dialog opens in 3, the tap is made in 4 and the UI
        // reads it in 5, which is also the last frame.
        EXPECT_EQ(engine.runtime().frameCount(), 5);
        EXPECT_TRUE(engine::Application::quitRequested());
        EXPECT_TRUE(engine.Finish());
    }
    const std::string saved = testsupport::ReadFile(data / "keepbox.json");
    // Looks for the exact text, so it also depends on the store writing its JSON without spaces
    // and in this key order.
    EXPECT_NE(saved.find(R"("quitProbe":{"type":"int","value":7})"), std::string::npos) << saved;
    engine::Application::ClearQuitRequest();
}

}  // namespace

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

/// Gives a scene a way to leave the game: a red quit button near the bottom of the screen and a
/// confirmation dialog, both built in `Awake` out of UI elements on a canvas of the scene, so no scene has
/// to carry them. The dialog is a 70 % black layer over the whole canvas holding a card with the question
/// and the Yes and No buttons, in the look of the game's other panels (a cream card, the game's button
/// art); it starts hidden. The quit button and the Escape key (the Android back button) show it, No hides
/// it, Yes quits the application (the engine saves the preference store as it ends the run).
///
/// Layers: the dialog comes to the front of its canvas each time it is shown, so its dimming covers the
/// quit button and everything else there; an overlay (the how-to-play pager, the records panel, the
/// credits page, the settings panel) does the same as it opens. Escape closes the topmost overlay first: with one open
/// it closes the one opened last and opens nothing; with the dialog open it shows the dialog again (Escape never closes
/// the dialog); otherwise it opens the dialog. In a play whose pause would open or is open
/// (`PauseMenu::TakesEscape`), Escape is the pause's and the dialog is left alone. Without a canvas nothing
/// is built and Escape only logs a warning.
///
/// Languages: the texts follow the stored language ("langID", asked once a frame as every localized
/// label asks, ChosenLanguageIndex()): language 0 shows the text fields, language n the n-th entry of
/// `translations`; an index with no texts shows "Default Text" with a warning.
///
/// In a play (`pauseWhileOpen`) the game stands still while the dialog is open: the time scale is 0, so
/// physics, sequences, tweens and the countdown wait, and every sound is held; No lets it go on from
/// where it stopped, with no time passed.
class QuitGameManager : public engine::Component {
public:
    /// The texts of one language.
    struct Texts {
        std::string dialogMessage;
        std::string yesButtonText;
        std::string noButtonText;
        std::string quitButtonText;
        static void Describe(engine::Fields<Texts>& fields);
    };

    std::string dialogMessage = "ゲームを終了しますか？";
    std::string yesButtonText = "はい";
    std::string noButtonText = "いいえ";
    /// Canvas units.
    float dialogWidth = 600.0f;
    float dialogHeight = 400.0f;
    /// Font sizes are cut to whole numbers when applied (47.9 gives 47).
    float messageFontSize = 48.0f;
    float buttonFontSize = 36.0f;
    std::string quitButtonText = "終了";
    float quitButtonWidth = 300.0f;
    float quitButtonHeight = 100.0f;
    float quitButtonFontSize = 48.0f;
    /// Where the quit button's centre sits above the canvas centre (negative: below it).
    float quitButtonYOffset = -800.0f;

    /// What was built: the dimming panel that is the dialog, the quit button and the canvas holding both.
    /// A scene may name the canvas; left unset, it is the first canvas of the scene.
    engine::Ref<engine::GameObject> dialogPanel;
    engine::Ref<engine::GameObject> quitButton;
    engine::Ref<engine::Canvas> targetCanvas;

    /// The texts of languages 1, 2, ... in the order of the language list (language 0 is the fields above).
    std::vector<Texts> translations{{"Quit the game?", "Yes", "No", "Quit"}};
    /// False builds no quit button: the dialog then opens only with Escape (a play shows no quit button).
    bool showQuitButton = true;
    /// The game stands still while the dialog is open (see above).
    bool pauseWhileOpen = false;

    /// Shows the dialog (also when it is shown already) in front of everything on its canvas. Wired to the
    /// quit button and the Escape key.
    void ShowQuitDialog();
    /// Hides the dialog. Wired to the No button.
    void CloseDialog();
    /// Asks the application to quit after this frame. Wired to the Yes button.
    void QuitGame();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    static void Describe(engine::Fields<QuitGameManager>& fields);

private:
    void CreateQuitDialog();
    void CreateQuitButton();
    /// A 200 x 80 button in the game's button art at `position` (centre anchors) under `parent`, with a
    /// "Text" child; returns that label.
    engine::Text& CreateButton(engine::Transform& parent, const std::string& name, const std::string& text,
                               engine::Vec2 position, std::function<void()> onClick);
    /// Closes the topmost open overlay of the scene; false when none is open.
    bool CloseTopmostOverlay();
    void ApplyLanguage(int langID);
    void PausePlay();
    void ResumePlay();

    engine::Ref<engine::Text> messageLabel_;
    engine::Ref<engine::Text> yesLabel_;
    engine::Ref<engine::Text> noLabel_;
    engine::Ref<engine::Text> quitLabel_;
    int appliedLangID_ = -1;
    bool pausing_ = false;
    float timeScaleBeforePause_ = 1.0f;
    bool mixerPausedBefore_ = false;
};

}  // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

#include <functional>
#include <string>

namespace engine {
class Canvas;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// Gives a scene a way to leave the game: a red quit button near the bottom of the screen and a
/// confirmation dialog, both built in `Awake` out of plain UI elements on the first canvas of the scene,
/// so no scene has to carry them. The dialog is a 70 % black layer over the whole canvas holding a
/// white box with the question and the Yes and No buttons; it starts hidden. The quit button and the
/// Escape key (the Android back button) show it, No hides it, Yes quits the application (the engine
/// saves the preference store as it ends the run).
///
/// The quit button is built after the dialog, so it stays above the dimming layer and pressable while
/// the dialog is open; pressing it then only shows the dialog again. Escape never closes the dialog.
/// Without a canvas nothing is built and Escape only logs a warning.
class QuitGameManager : public engine::Component {
public:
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
    engine::Ref<engine::GameObject> dialogPanel;
    engine::Ref<engine::GameObject> quitButton;
    engine::Ref<engine::Canvas> targetCanvas;

    /// Shows the dialog (also when it is shown already). Wired to the quit button and the Escape key.
    void ShowQuitDialog();
    /// Hides the dialog. Wired to the No button.
    void CloseDialog();
    /// Asks the application to quit after this frame. Wired to the Yes button.
    void QuitGame();

    void Awake() override;
    void Update() override;
    static void Describe(engine::Fields<QuitGameManager>& fields);

private:
    void CreateQuitDialog();
    void CreateQuitButton();
    /// A grey 200 x 80 button at `position` (centre anchors) under `parent`, with a "Text" child.
    engine::GameObject& CreateButton(engine::Transform& parent, const std::string& name, const std::string& text,
                                     engine::Vec2 position, std::function<void()> onClick);
};

}  // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

/// The pause of a play. Escape, a gamepad's Start button or the small pause button of the play's HUD
/// (`pauseButton`, wired to `Open`) open `panel` during `Main` and `BossAppear`, when nothing else covers
/// the game: never during a full-screen ad (the input is captured), while something else holds the game
/// still (the time scale is 0) or once the play has ended (the game-over screen, the results, the
/// ending). The HUD button is only on show while a pause is offered.
///
/// While the panel is open the game is held (`Runtime::Hold` with this object): game time, physics,
/// sequences, tweens, timers and the countdown stand still and every sound is held, exactly as while the
/// window is in the background; only this object and what lies under it (the panel) go on. The panel's
/// choices: `Resume` (also Escape or Start again) lets the play go on from where it stopped, its next
/// frame a plain one; `Retry` starts `retryScene` (the same stage; the stored difficulty is kept) from the
/// start; `ToTitle` goes to `titleScene`. Leaving the scene, or this object going away, ends the hold.
///
/// The component sits on the root of the pause canvas, above `panel`, so that it keeps running while it
/// holds the game.
class PauseMenu : public engine::Component {
public:
    /// The dimming layer with the card and its buttons; hidden until a pause opens.
    engine::Ref<engine::GameObject> panel;
    /// The HUD's pause button; shown only while a pause is offered. Optional.
    engine::Ref<engine::GameObject> pauseButton;
    /// The play scene itself, started afresh by `Retry`.
    engine::SceneReference retryScene;
    engine::SceneReference titleScene;

    /// Whether a pause may open now (see above).
    bool CanPause() const;
    bool IsOpen() const { return holding_; }
    /// Whether Escape, in this frame, belongs to a pause of the scene (one is open, or would open):
    /// the quit dialog leaves it alone then.
    static bool TakesEscape();

    /// Opens the pause when one is offered; otherwise does nothing but log why.
    void Open();
    void Resume();
    void Retry();
    void ToTitle();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    static void Describe(engine::Fields<PauseMenu>& fields);

private:
    /// Ends the hold and hides the panel.
    void Close();
    void ShowPauseButton(bool shown);

    bool holding_ = false;
};

}  // namespace game

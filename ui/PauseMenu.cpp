/*
 * Runs the pause as two states kept in holding_. Update polls the keys and refreshes the HUD
 * button, Open enters the hold, and Close is the shared way out for Resume, Retry, ToTitle and
 * OnDisable. CanPause gates the button, the keys and Open alike.
 */
#include "ui/PauseMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene/Registry.h"

#include "game/flow/GameController.h"

#include <string>

namespace game {

ENGINE_COMPONENT(PauseMenu)

namespace {

bool PauseKeyDown() {
    return engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
           engine::Input::GetKeyDown(engine::KeyCode::GamepadStart);
}

}  // namespace

void PauseMenu::Describe(engine::Fields<PauseMenu>& fields) {
    fields.Setting("panel", &PauseMenu::panel)
        .Setting("pauseButton", &PauseMenu::pauseButton)
        .Setting("retryScene", &PauseMenu::retryScene)
        .Setting("titleScene", &PauseMenu::titleScene)
        .Call("Open", &PauseMenu::Open)
        .Call("Resume", &PauseMenu::Resume)
        .Call("Retry", &PauseMenu::Retry)
        .Call("ToTitle", &PauseMenu::ToTitle);
}

bool PauseMenu::CanPause() const {
    // Refusing a missing panel here is what lets Open dereference panel without its own check.
    if (holding_ || !panel) return false;
    const GameController* controller = GameController::Instance().Get();
    // A play that is lost or won is over, even while its state still shows the play.
    if (!controller || controller->PlayHasEnded()) return false;
    const GameState state = controller->gameState();
    if (state != GameState::Main && state != GameState::BossAppear) return false;
    // A full-screen ad holds the input; the quit dialog holds the time.
    return !engine::Input::isCaptured() && engine::Time::timeScale() > 0.0f;
}

bool PauseMenu::TakesEscape() {
    for (const PauseMenu* menu : engine::FindObjectsOfType<PauseMenu>()) {
        // CanPause is false while a pause is open, so IsOpen is asked too; otherwise the Escape
        // that resumes would also count for the quit dialog.
        if (menu->IsOpen() || menu->CanPause()) return true;
    }
    return false;
}

void PauseMenu::Awake() {
    if (engine::GameObject* shown = panel.Get()) shown->SetActive(false);
    ShowPauseButton(false);
}

void PauseMenu::Update() {
    // The return keeps the press that resumes from reaching the Open below and reopening the pause
    // in the same frame.
    if (holding_) {
        if (PauseKeyDown()) Resume();
        return;
    }
    const bool offered = CanPause();
    ShowPauseButton(offered);
    if (offered && PauseKeyDown()) Open();
}

void PauseMenu::OnDisable() { Close(); }

void PauseMenu::ShowPauseButton(bool shown) {
    engine::GameObject* button = pauseButton.Get();
    // Update calls this on each frame without a hold, so SetActive runs only when the state really
    // changes.
    if (button && button->activeSelf() != shown) button->SetActive(shown);
}

void PauseMenu::Open() {
    if (!CanPause()) {
        engine::Log::Info("[PauseMenu] no pause now: the play is not under way");
        return;
    }
    engine::GameObject& shown = *panel.Get();
    shown.SetActive(true);
    holding_ = true;
    ShowPauseButton(false);
    // The pad's south button presses the panel's buttons where the pointer is.
    engine::Input::SetGamepadSouthClicks(true);
    engine::Runtime::Current().Hold(gameObject());
    engine::Log::Info("[PauseMenu] paused");
}

void PauseMenu::Close() {
    if (!holding_) return;
    // Cleared first, so a later Close, such as OnDisable after Retry, stops at the guard and each
    // Open is matched by one ReleaseHold.
    holding_ = false;
    if (engine::GameObject* shown = panel.Get()) shown->SetActive(false);
    engine::Runtime::Current().ReleaseHold();
}

void PauseMenu::Resume() {
    if (!holding_) return;
    Close();
    engine::Log::Info("[PauseMenu] resumed");
}

void PauseMenu::Retry() {
    // Unlike Resume, this also works with no pause open: Close then does nothing and the scene
    // still loads.
    Close();
    engine::Log::Info("[PauseMenu] retry: " + retryScene.path);
    engine::SceneManager::LoadScene(retryScene.path);
}

void PauseMenu::ToTitle() {
    Close();
    engine::Log::Info("[PauseMenu] to the title: " + titleScene.path);
    engine::SceneManager::LoadScene(titleScene.path);
}

}  // namespace game

/*
 * Keeps the play's score and the combo of enemy hits, and writes both to their labels. The two Add
 * methods take the hits, drop them in the Ending state, and finish in RefreshDisplay. Update runs
 * the combo timer down and closes the combo once it expires, as ResetCombo does on demand.
 */
#include "game/score/ScoreManager.h"

#include "engine/core/Format.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"

#include "game/flow/GameController.h"

#include <climits>

namespace game {

ENGINE_COMPONENT(ScoreManager)

namespace {

// Scores and counts stop at the int limit instead of wrapping into negative numbers.
int SaturatingAdd(int a, long long b) {
    // Summing in 64 bits keeps INT_MAX + 1 exact, so the comparison below sees the true value.
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

}  // namespace

void ScoreManager::Describe(engine::Fields<ScoreManager>& fields) {
    fields.Setting("flipperHitScore", &ScoreManager::flipperHitScore)
        .Setting("enemyHitScore", &ScoreManager::enemyHitScore)
        .Setting("comboTimeLimit", &ScoreManager::comboTimeLimit)
        .Setting("scoreText", &ScoreManager::scoreText)
        .Setting("comboContainer", &ScoreManager::comboContainer)
        .Setting("comboText", &ScoreManager::comboText)
        .Setting("oddText", &ScoreManager::oddText)
        .Private("currentScore", &ScoreManager::currentScore)
        .Private("comboCount", &ScoreManager::comboCount)
        .Private("comboTimer", &ScoreManager::comboTimer)
        .Private("comboActive", &ScoreManager::comboActive)
        .Call("ResetCombo", &ScoreManager::ResetCombo);
}

// Counts 1, 2, 3 give 1, 2, 4, and 9 reaches 256. The early return for 9 and up also keeps a long
// combo from shifting past the width of an int.
int ScoreManager::ComboMultiplier(int count) {
    if (count <= 0) return 1;
    if (count >= 9) return 256;
    return 1 << (count - 1);
}

void ScoreManager::Awake() { ClaimOrDestroyDuplicate(*this); }

void ScoreManager::Start() {
    if (engine::Transform* container = comboContainer.Get()) engine::Tween::LocalMoveX(*container, -800.0f, 0.0f);
    RefreshDisplay();
}

bool ScoreManager::Scoring() { return GameController::Instance()->gameState() != GameState::Ending; }

void ScoreManager::AddFlipperHitScore() {
    if (!Scoring()) return;
    currentScore = SaturatingAdd(currentScore, flipperHitScore);
    RefreshDisplay();
}

void ScoreManager::AddEnemyHitScore() {
    if (!Scoring()) return;
    comboActive = true;
    comboCount = SaturatingAdd(comboCount, 1);
    // Every enemy hit restores the full limit, so it bounds the gap between two hits, not the
    // length of the combo.
    comboTimer = comboTimeLimit;
    // The count is raised first, so an opening hit multiplies by 1: at the default 100, three
    // quick hits add 100, 200 and 400. The product is widened before the addition can saturate it.
    currentScore = SaturatingAdd(currentScore, static_cast<long long>(enemyHitScore) * ComboMultiplier(comboCount));
    RefreshDisplay();
}

void ScoreManager::ResetCombo() {
    comboCount = 0;
    comboActive = false;
    RefreshDisplay();
    SlideOut();
}

void ScoreManager::Update() {
    if (!comboActive) return;
    comboTimer -= engine::Time::deltaTime();
    if (comboTimer > 0.0f) return;
    // The count must be cleared before the refresh: RefreshDisplay then updates the score alone
    // and leaves the old combo texts in place while they slide out. With a count of 2 or more it
    // would slide the display in again.
    comboCount = 0;
    comboActive = false;
    RefreshDisplay();
    SlideOut();
}

void ScoreManager::SlideOut() {
    if (engine::Transform* container = comboContainer.Get()) engine::Tween::LocalMoveX(*container, -900.0f, 0.1f);
}

void ScoreManager::RefreshDisplay() {
    if (engine::Text* label = scoreText.Get()) label->text = engine::Format(" {0}", currentScore);
    engine::Text* combo = comboText.Get();
    // A single hit is not shown as a combo; the display begins with the second.
    if (!combo || comboCount < 2) return;
    // The display slides in anew on every refresh of a running combo.
    engine::Tween::LocalMoveX(*comboContainer, -900.0f, 0.0f);
    engine::Tween::LocalMoveX(*comboContainer, -200.0f, 0.1f);
    combo->text = engine::ToText(comboCount);
    oddText->text = engine::Format("x{0}", ComboMultiplier(comboCount));
}

}  // namespace game

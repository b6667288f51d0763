/*
 * Fills the game-over figures from the score, distance and high-score managers once the controller
 * reports GameOver. Update writes all three texts in the first such frame, then only the score
 * when it changes. LateUpdate waits for the screen's alpha to rise above 0 and starts the card's
 * slide. The two steps are latched separately by `filled_` and `entered_`, which are not reset
 * here, so each happens once per component.
 */
#include "ui/GameOverSummary.h"

#include "engine/core/Culture.h"
#include "engine/scene/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "effects/WipeIn.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/score/HighScoreManager.h"
#include "game/score/HighScorePopup.h"
#include "game/score/ScoreManager.h"
#include "storage/AESHelper.h"

#include <algorithm>

namespace game {

ENGINE_COMPONENT(GameOverSummary)

void GameOverSummary::Describe(engine::Fields<GameOverSummary>& fields) {
    fields.Setting("scoreText", &GameOverSummary::scoreText)
        .Setting("distanceText", &GameOverSummary::distanceText)
        .Setting("bestText", &GameOverSummary::bestText)
        .Setting("distanceManager", &GameOverSummary::distanceManager)
        .Setting("retryImage", &GameOverSummary::retryImage)
        .Setting("shownWith", &GameOverSummary::shownWith)
        .Setting("screen", &GameOverSummary::screen)
        .Setting("entrance", &GameOverSummary::entrance);
}

std::string GameOverSummary::CoveredText(float startingDistance, float remaining) {
    // With 500 to start and 120.4 left, 379.6 is covered and shown as "380 m"; with 510 left, -10
    // becomes 0. The upper bound is itself kept at 0 or more because std::clamp needs its bounds
    // in order, which a negative starting distance would break.
    const float covered = std::clamp(startingDistance - remaining, 0.0f, std::max(startingDistance, 0.0f));
    return engine::Culture::FormatFixed(covered, 0) + " m";
}

std::string GameOverSummary::BestText() {
    const HighScoreManager* manager = HighScoreManager::Instance().Get();
    if (!manager) return NO_BEST;
    const auto rows = manager->GetHighScores(DifficultyFromStored(AESHelper::GetEncryptedInt("difficultyNum", 1)));
    if (rows.empty()) return NO_BEST;
    // The first row is taken as the best, so this relies on the table being ordered best first.
    return HighScorePopup::FormatScoreWithLeadingZeros(rows.front()->score);
}

void GameOverSummary::Update() {
    if (engine::Image* retry = retryImage.Get()) {
        const engine::Image* with = shownWith.Get();
        // Done before the game-over test below, so the retry picture follows its partner in every
        // game state.
        if (with && retry->enabled() != with->enabled()) retry->SetEnabled(with->enabled());
    }
    const GameController* controller = GameController::Instance().Get();
    if (!controller || controller->gameState() != GameState::GameOver) return;
    const ScoreManager* scores = ScoreManager::Instance().Get();
    const int score = scores ? scores->GetCurrentScore() : 0;
    // `filled_` is needed beside the score test: a play lost with 0 points equals the initial
    // `shownScore_` and would otherwise never be filled in.
    if (filled_ && score == shownScore_) return;
    shownScore_ = score;
    if (engine::Text* label = scoreText.Get()) label->text = HighScorePopup::FormatScoreWithLeadingZeros(score);
    if (filled_) return;
    filled_ = true;
    if (engine::Text* label = distanceText.Get()) {
        const DistanceManager* distance = distanceManager.Get();
        label->text = distance ? CoveredText(distance->startingDistance, distance->currentDistance) : NO_BEST;
    }
    if (engine::Text* label = bestText.Get()) label->text = BestText();
}

// After the frame's sequences, one of which fades the screen in: the card is put beyond the edge before
// the frame is drawn, so it is never seen in its place first.
void GameOverSummary::LateUpdate() {
    if (entered_) return;
    const GameController* controller = GameController::Instance().Get();
    const engine::CanvasGroup* group = screen.Get();
    // An alpha of 0 means the screen is still unseen, so the slide waits instead of running where
    // nobody sees it.
    if (!controller || controller->gameState() != GameState::GameOver || !group || group->alpha() <= 0.0f) return;
    entered_ = true;
    if (WipeIn* wipe = entrance.Get()) wipe->SlideInAgain();
}

}  // namespace game

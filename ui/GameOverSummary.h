#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <string>

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace game {

class DistanceManager;
class WipeIn;

/// The figures of a lost play on the game-over screen: the score, the distance covered and the best
/// score of the difficulty's high-score table ("----" while that table is empty). It fills them in the
/// first frame the play is over and keeps the score current after that (an egg still bouncing may score
/// while the screen fades in). The retry button's picture shows with the title button's, so both buttons
/// come on together. The summary's card slides in (`entrance`) the frame the game-over screen (`screen`)
/// comes into view in a lost play. Every reference is optional.
class GameOverSummary : public engine::Component {
public:
    static constexpr const char* NO_BEST = "----";

    engine::Ref<engine::Text> scoreText;
    /// Shows the metres covered: the starting distance less what is left, never below 0.
    engine::Ref<engine::Text> distanceText;
    engine::Ref<engine::Text> bestText;
    engine::Ref<DistanceManager> distanceManager;
    /// Switched on and off with `shownWith`.
    engine::Ref<engine::Image> retryImage;
    engine::Ref<engine::Image> shownWith;
    /// The game-over screen's group, faded in by the game's controller some seconds after the loss.
    engine::Ref<engine::CanvasGroup> screen;
    /// Slides the card in when `screen` first shows.
    engine::Ref<WipeIn> entrance;

    /// "<n> m" for the metres covered out of `startingDistance` with `remaining` left, rounded to whole
    /// metres and kept within 0..startingDistance.
    static std::string CoveredText(float startingDistance, float remaining);
    /// The best score of the table kept for the stored "difficultyNum", or NO_BEST when it is empty or
    /// there is no high-score manager.
    static std::string BestText();

    void Update() override;
    void LateUpdate() override;
    static void Describe(engine::Fields<GameOverSummary>& fields);

private:
    bool filled_ = false;
    bool entered_ = false;
    int shownScore_ = 0;
};

}  // namespace game

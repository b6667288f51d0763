#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "game/score/ScoreManager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/render/RenderTestSupport.h"

using engine::Text;
using engine::TextAnchor;
using game::ScoreManager;

namespace {

/// A horizontal span in the combo holder's space, in canvas units.
struct Span {
    float left = 0.0f;
    float right = 0.0f;
};

/// Where a label's drawn block lies across the holder: its rect, and within it the rendered width
/// placed by the label's alignment.
Span DrawnSpan(const Text& label, Span& box) {
    const engine::RectTransform& rect = *label.gameObject().GetComponent<engine::RectTransform>();
    const float centre = label.transform().localPosition().x;
    box = {centre - rect.size().x * 0.5f, centre + rect.size().x * 0.5f};
    const float width = label.renderedSize().x;
    switch (label.alignment) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft: return {box.left, box.left + width};
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: return {box.right - width, box.right};
        default: return {centre - width * 0.5f, centre + width * 0.5f};
    }
}

}  // namespace

// The count and its multiplier sit side by side; whatever their lengths, each stays inside its own box
// and a clear gap stays between the digits and the "x". Counts run far beyond any play's (a combo
// needs an enemy hit every 3 s) and the multiplier up to its cap.
TEST(ComboHud, CountAndMultiplierNeverOverlap) {
    constexpr float kMinGap = 16.0f;
    const int drawnCounts[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 88, 99, 100, 111, 888, 999, 1000, 9999};
    for (const char* scene : {"Assets/Scenes/Build/Game", "Assets/Scenes/Build/GameLegs"}) {
        SCOPED_TRACE(scene);
        // At the reference size one canvas unit is one pixel, so measured widths are exact.
        engine::testing::OffscreenWorld target(1080, 1920);
        ASSERT_TRUE(target.world().LoadScene(scene)) << target.world().LogText();
        target.world().Step(1);
        ScoreManager& score = *ScoreManager::Instance();
        int count = 0;
        for (const int drawn : drawnCounts) {
            while (count < drawn) {
                score.AddEnemyHitScore();
                ++count;
            }
            target.world().Step(1);
            SCOPED_TRACE(count);
            ASSERT_EQ(score.comboText->text, std::to_string(count));
            ASSERT_EQ(score.oddText->text, "x" + std::to_string(ScoreManager::ComboMultiplier(count)));
            Span countBox;
            Span oddBox;
            const Span digits = DrawnSpan(*score.comboText, countBox);
            const Span odd = DrawnSpan(*score.oddText, oddBox);
            EXPECT_GT(digits.right - digits.left, 0.0f);
            EXPECT_GE(digits.left, countBox.left);
            EXPECT_LE(odd.right, oddBox.right);
            EXPECT_GE(odd.left - digits.right, kMinGap)
                << "count " << digits.left << ".." << digits.right << ", multiplier " << odd.left << ".." << odd.right;
            EXPECT_LE(score.comboText->renderedSize().y,
                      score.comboText->gameObject().GetComponent<engine::RectTransform>()->size().y);
        }
    }
}

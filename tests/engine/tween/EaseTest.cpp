/*
 * Checks EvaluateEase, which turns a time from 0 to 1 into eased progress, from four sides: its
 * ends, chosen points, the symmetry within a family of curves, and the overshoot of some. The
 * point table ties curves to their formulas, and the symmetry test carries that over to forms
 * without a row of their own. Eases are listed by hand, so a new one is tested only after it is
 * added to kAllEases and, if it belongs to one, to the families.
 */
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Ease;
using engine::EvaluateEase;

constexpr float kPi = engine::Mathf::kPi;

// Unset is listed with the real curves because it can be evaluated too, and must keep the same
// ends.
const std::vector<Ease> kAllEases = {
    Ease::Unset,     Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,
    Ease::OutQuad,   Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,
    Ease::OutQuart,  Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,
    Ease::OutExpo,   Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,
    Ease::OutBack,   Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,
    Ease::OutBounce, Ease::InOutBounce,
};

TEST(Ease, EveryEaseMapsZeroToZeroAndOneToOneAndClampsOutside) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-6f);
        // Compared exactly, not nearly: a time outside the range must give the very value of the
        // nearer end.
        EXPECT_EQ(EvaluateEase(ease, -0.5f), EvaluateEase(ease, 0.0f));
        EXPECT_EQ(EvaluateEase(ease, 1.5f), EvaluateEase(ease, 1.0f));
    }
}

TEST(Ease, KnownValuesFollowTheirCurves) {
    // With this constant the two Back rows at 0.5 come to about -0.088 for InBack and 1.088 for
    // OutBack, equally far outside their ends.
    const float backC1 = 1.70158f;
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Each expected value is worked from the curve's formula: OutQuad at 0.5 is 1 - 0.5 * 0.5 =
    // 0.75. OutBounce at 1 / 2.75 is the seam between its first two arcs, where both reach 1.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::Unset, 0.5f, 0.75f},  // the default is OutQuad
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 4.0f * 0.25f * 0.25f * 0.25f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(kPi / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(kPi / 4.0f)},
        {Ease::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
        {Ease::OutExpo, 0.5f, 1.0f - std::pow(2.0f, -5.0f)},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutBack, 0.5f, 1.0f + (backC1 + 1.0f) * -0.125f + backC1 * 0.25f},
        {Ease::InBack, 0.5f, (backC1 + 1.0f) * 0.125f - backC1 * 0.25f},
        {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutElastic, 0.1f, std::pow(2.0f, -1.0f) * std::sin((1.0f - 0.75f) * 2.0f * kPi / 3.0f) + 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
}

// Each family's In, Out and InOut are one curve seen three ways: Out is In turned half round, InOut is
// point-symmetric about (0.5, 0.5), and (except Back and Elastic, which use their own constants for
// InOut) its first half is In squeezed into half the time.
TEST(Ease, FamiliesAreMirrorImagesOfTheirInCurve) {
    struct Family {
        const char* name;
        Ease in;
        Ease out;
        Ease inOut;
        bool inOutIsSqueezedIn;
    };
    const Family families[] = {
        {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
        {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
        {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
        {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
        {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
        {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
        {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
        {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
        {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
        {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        // Runs from 0.05 to about 0.95 in tenths, which keeps clear of the ends and of 0.5, where
        // the halves of InOut meet.
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            SCOPED_TRACE(t);
            EXPECT_NEAR(EvaluateEase(family.out, t), 1.0f - EvaluateEase(family.in, 1.0f - t), 1e-5f);
            EXPECT_NEAR(EvaluateEase(family.inOut, t), 1.0f - EvaluateEase(family.inOut, 1.0f - t), 1e-5f);
            if (family.inOutIsSqueezedIn && t < 0.5f) {
                // The table above shows the relation for Quad: InOut at 0.25 is 0.125, half of In
                // at 0.5, which is 0.25.
                EXPECT_NEAR(EvaluateEase(family.inOut, t), EvaluateEase(family.in, 2.0f * t) / 2.0f, 1e-5f);
            }
        }
    }
}

TEST(Ease, OvershootingEasesLeaveTheUnitRangeOnTheWay) {
    struct Case {
        Ease ease;
        bool above;  // above 1, or below 0
    };
    // InOutBack has two rows because it dips below 0 in its first half and passes 1 in its second.
    const Case cases[] = {
        {Ease::OutBack, true},    {Ease::InBack, false},    {Ease::InOutBack, true},
        {Ease::InOutBack, false}, {Ease::OutElastic, true}, {Ease::InElastic, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        bool left = false;
        for (int i = 1; i < 100; ++i) {
            const float value = EvaluateEase(c.ease, static_cast<float>(i) / 100.0f);
            // Once set, left stays set, so one of the 99 samples beyond the wanted end is enough.
            left = left || (c.above ? value > 1.0f : value < 0.0f);
        }
        EXPECT_TRUE(left);
    }
}

}  // namespace

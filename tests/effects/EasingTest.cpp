/*
 * Checks Easing::UseEasing, which turns a start, an end, a time, a duration and a curve type into
 * an eased value, and checks the names that the field codec writes for the curve types. One table
 * pins each curve at five times. Smaller case lists then cover times outside the duration,
 * durations that are not positive, types with no curve, the midpoint of two-part curves, the ends,
 * and the flash parameters. The tests share only constant data and one naming helper, so they can
 * run in any order. The curve values 0 to 45 tie the file together: the table, the name list and
 * the casts from int rely on that order.
 */
#include "engine/scene/FieldCodec.h"

#include "effects/Easing.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <string>

namespace game {
namespace {

// Expected values of one curve, sampled for two motions. Apart from rounding, scaled is 3 - 8 *
// unit, because the second motion covers a range of -8: EaseInQuad at a quarter of the time has
// 0.0625 in unit and 3 - 0.5 = 2.5 in scaled. Values may leave the range. EaseInBack has about
// -0.064 at the same point, which in the falling motion becomes about 3.513, above the start.
struct CurveRow {
    // Must equal the row's index in the table; the curve test stops at the first row where it does
    // not.
    EasingType type;
    // Values at t = 0, 0.25, 0.5, 0.75 and 1, from 0 to 1 over one second.
    std::array<float, 5> unit;
    // The same times from 3 to -5 over two seconds.
    std::array<float, 5> scaled;
};

// Computed independently from the curve formulas in single precision: every constant, product, sum and
// function result rounded to a 32-bit float in turn, in the order each formula is written.
const CurveRow kCurves[] = {
    {EasingType::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {3.0f, 1.0f, -1.0f, -3.0f, -5.0f}},
    {EasingType::EaseInSine,
     {0.0f, 0.07612049579620361f, 0.2928932309150696f, 0.6173166036605835f, 1.0f},
     {3.0f, 2.391036033630371f, 0.6568541526794434f, -1.938532829284668f, -5.0f}},
    {EasingType::EaseOutSine,
     {0.0f, 0.3826834559440613f, 0.7071067690849304f, 0.9238795042037964f, 1.0f},
     {3.0f, -0.061467647552490234f, -2.6568541526794434f, -4.391036033630371f, -5.0f}},
    {EasingType::EaseInOutSine,
     {0.0f, 0.1464466154575348f, 0.5f, 0.8535534143447876f, 1.0f},
     {3.0f, 1.8284270763397217f, -1.0f, -3.828427314758301f, -5.0f}},
    {EasingType::EaseOutInSine,
     {0.0f, 0.7071067690849304f, 0.0f, 0.2928932309150696f, 1.0f},
     {3.0f, -2.6568541526794434f, 3.0f, 0.6568541526794434f, -5.0f}},
    {EasingType::EaseInQuad, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}, {3.0f, 2.5f, 1.0f, -1.5f, -5.0f}},
    {EasingType::EaseOutQuad, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}, {3.0f, -0.5f, -3.0f, -4.5f, -5.0f}},
    {EasingType::EaseInOutQuad, {0.0f, 0.25f, 0.0f, 0.75f, 1.0f}, {3.0f, 1.0f, 3.0f, -3.0f, -5.0f}},
    {EasingType::EaseOutInQuad, {0.0f, 0.75f, 0.0f, 0.25f, 1.0f}, {3.0f, -3.0f, 3.0f, 1.0f, -5.0f}},
    {EasingType::EaseInCubic, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}, {3.0f, 2.875f, 2.0f, -0.375f, -5.0f}},
    {EasingType::EaseOutCubic, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}, {3.0f, -1.625f, -4.0f, -4.875f, -5.0f}},
    {EasingType::EaseInOutCubic, {0.0f, 0.125f, 0.0f, 0.875f, 1.0f}, {3.0f, 2.0f, 3.0f, -4.0f, -5.0f}},
    {EasingType::EaseOutInCubic, {0.0f, 0.875f, 0.0f, 0.125f, 1.0f}, {3.0f, -4.0f, 3.0f, 2.0f, -5.0f}},
    {EasingType::EaseInQuart, {0.0f, 0.00390625f, 0.0625f, 0.31640625f, 1.0f}, {3.0f, 2.96875f, 2.5f, 0.46875f, -5.0f}},
    {EasingType::EaseOutQuart,
     {0.0f, 0.68359375f, 0.9375f, 0.99609375f, 1.0f},
     {3.0f, -2.46875f, -4.5f, -4.96875f, -5.0f}},
    {EasingType::EaseInOutQuart, {0.0f, 0.0625f, 0.0f, 0.9375f, 1.0f}, {3.0f, 2.5f, 3.0f, -4.5f, -5.0f}},
    {EasingType::EaseOutInQuart, {0.0f, 0.9375f, 0.0f, 0.0625f, 1.0f}, {3.0f, -4.5f, 3.0f, 2.5f, -5.0f}},
    {EasingType::EaseInQuint,
     {0.0f, 0.0009765625f, 0.03125f, 0.2373046875f, 1.0f},
     {3.0f, 2.9921875f, 2.75f, 1.1015625f, -5.0f}},
    {EasingType::EaseOutQuint,
     {0.0f, 0.7626953125f, 0.96875f, 0.9990234375f, 1.0f},
     {3.0f, -3.1015625f, -4.75f, -4.9921875f, -5.0f}},
    {EasingType::EaseInOutQuint, {0.0f, 0.03125f, 0.0f, 0.96875f, 1.0f}, {3.0f, 2.75f, 3.0f, -4.75f, -5.0f}},
    {EasingType::EaseOutInQuint, {0.0f, 0.96875f, 0.0f, 0.03125f, 1.0f}, {3.0f, -4.75f, 3.0f, 2.75f, -5.0f}},
    {EasingType::EaseInExpo,
     {0.0009765625f, 0.005524271633476019f, 0.03125f, 0.1767766922712326f, 1.0f},
     {2.9921875f, 2.955805778503418f, 2.75f, 1.5857864618301392f, -5.0f}},
    {EasingType::EaseOutExpo,
     {0.0f, 0.8232232928276062f, 0.96875f, 0.9944757223129272f, 0.9990234375f},
     {3.0f, -3.5857863426208496f, -4.75f, -4.955805778503418f, -4.9921875f}},
    {EasingType::EaseInOutExpo,
     {0.0009765625f, 0.03125f, 0.0f, 0.96875f, 0.9990234375f},
     {2.9921875f, 2.75f, 3.0f, -4.75f, -4.9921875f}},
    {EasingType::EaseOutInExpo,
     {0.0f, 0.96875f, 0.0009765625f, 0.03125f, 1.0f},
     {3.0f, -4.75f, 2.9921875f, 2.75f, -5.0f}},
    {EasingType::EaseInCirc,
     {0.0f, 0.031754136085510254f, 0.1339746117591858f, 0.3385621905326843f, 1.0f},
     {3.0f, 2.745966911315918f, 1.9282031059265137f, 0.2915024757385254f, -5.0f}},
    {EasingType::EaseOutCirc,
     {0.0f, 0.6614378094673157f, 0.8660253882408142f, 0.9682458639144897f, 1.0f},
     {3.0f, -2.2915024757385254f, -3.9282031059265137f, -4.745966911315918f, -5.0f}},
    {EasingType::EaseInOutCirc,
     {0.0f, 0.1339746117591858f, 0.0f, 0.8660253882408142f, 1.0f},
     {3.0f, 1.9282031059265137f, 3.0f, -3.9282031059265137f, -5.0f}},
    {EasingType::EaseOutInCirc,
     {0.0f, 0.8660253882408142f, 0.0f, 0.1339746117591858f, 1.0f},
     {3.0f, -3.9282031059265137f, 3.0f, 1.9282031059265137f, -5.0f}},
    {EasingType::EaseInElastic,
     {0.0f, 0.3826834559440613f, 0.7071067690849304f, 0.9238795042037964f, 1.0f},
     {3.0f, -0.061467647552490234f, -2.6568541526794434f, -4.391036033630371f, -5.0f}},
    {EasingType::EaseOutElastic,
     {0.0f, 0.3826834559440613f, 0.7071067690849304f, 0.9238795042037964f, 1.0f},
     {3.0f, -0.061467647552490234f, -2.6568541526794434f, -4.391036033630371f, -5.0f}},
    {EasingType::EaseInOutElastic,
     {0.0f, 0.7071067690849304f, 0.0f, 0.7071067690849304f, 1.0f},
     {3.0f, -2.6568541526794434f, 3.0f, -2.6568541526794434f, -5.0f}},
    {EasingType::EaseOutInElastic,
     {0.0f, 0.7071067690849304f, 0.0f, 0.7071067690849304f, 1.0f},
     {3.0f, -2.6568541526794434f, 3.0f, -2.6568541526794434f, -5.0f}},
    {EasingType::EaseInBack,
     {-0.0f, -0.0641365647315979f, -0.08769750595092773f, 0.1825903058052063f, 1.0f},
     {3.0f, 3.513092517852783f, 3.701580047607422f, 1.5392775535583496f, -5.0f}},
    {EasingType::EaseOutBack,
     {0.0f, 0.8174096941947937f, 1.0876975059509277f, 1.0641365051269531f, 1.0f},
     {3.0f, -3.5392775535583496f, -5.701580047607422f, -5.513092041015625f, -5.0f}},
    {EasingType::EaseInOutBack,
     {-0.0f, -0.08769750595092773f, 0.0f, 1.0876975059509277f, 1.0f},
     {3.0f, 3.701580047607422f, 3.0f, -5.701580047607422f, -5.0f}},
    {EasingType::EaseOutInBack,
     {0.0f, 1.0876975059509277f, -0.0f, -0.08769750595092773f, 1.0f},
     {3.0f, -5.701580047607422f, 3.0f, 3.701580047607422f, -5.0f}},
    {EasingType::EaseInBounce, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}, {3.0f, -1.625f, -4.0f, -4.875f, -5.0f}},
    {EasingType::EaseOutBounce,
     {0.0f, 0.0087890625f, 0.03125f, 0.0263671875f, 0.0f},
     {3.0f, 2.9296875f, 2.75f, 2.7890625f, 3.0f}},
    {EasingType::EaseInOutBounce, {0.0f, 0.875f, 0.0f, 0.03125f, 0.0f}, {3.0f, -4.0f, 3.0f, 2.75f, 3.0f}},
    {EasingType::EaseOutInBounce, {0.0f, 0.03125f, 0.0f, 0.875f, 1.0f}, {3.0f, 2.75f, 3.0f, -4.0f, -5.0f}},
    {EasingType::EaseFlash,
     {0.0f, 1.4204481840133667f, 1.0f, 0.8513491153717041f, 1.125f},
     {3.0f, -8.363585472106934f, -5.0f, -3.810792922973633f, -6.0f}},
    {EasingType::EaseInFlash,
     {0.0f, 1.4204481840133667f, 1.0f, 0.8513491153717041f, 1.125f},
     {3.0f, -8.363585472106934f, -5.0f, -3.810792922973633f, -6.0f}},
    {EasingType::EaseOutFlash,
     {0.0f, 0.4204481840133667f, -0.3535533845424652f, 0.1486508846282959f, -2.9812201596257637e-09f},
     {3.0f, -0.3635854721069336f, 5.828427314758301f, 1.8107929229736328f, 3.0f}},
    {EasingType::EaseInOutFlash,
     {0.0f, 1.0f, 0.0f, -0.3535533845424652f, -2.9812201596257637e-09f},
     {3.0f, -5.0f, 3.0f, 5.828427314758301f, 3.0f}},
    {EasingType::EaseOutInFlash,
     {0.0f, -0.3535533845424652f, 0.0f, 1.0f, 1.125f},
     {3.0f, 5.828427314758301f, 3.0f, -5.0f, -6.0f}},
};

// Fractions of the duration, matched by index to the five columns of a table row, so a change here
// needs new numbers in both arrays of each row. All five are exact in binary, and so are their
// doubles, so the two motions reach the curve with the same ratio and no rounding from the time
// itself.
constexpr std::array<float, 5> kRatios{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// Takes the name from the codec instead of a second list, so failure messages use the same text as
// written fields. It suits only values that have a curve: the codec writes others as a number, not
// as a string, which is why the test for unknown types traces the bare int.
std::string NameOf(EasingType type) { return engine::FieldCodec<EasingType>::Write(type).get<std::string>(); }

// EXPECT_FLOAT_EQ allows four units in the last place: room for the rounding of the platform's sin, cos,
// exp2 and pow, and nothing more.
TEST(Easing, EveryCurveFollowsItsFormulaAtFiveTimes) {
    // Together with the check of each row's type against its index, this proves that the values 0
    // to 45 have one row each, with no gap or duplicate. A new curve at value 46 would need a row
    // and a new count here, and the tests that use 46 as the first value without a curve would
    // have to move up.
    ASSERT_EQ(std::size(kCurves), 46u);
    for (std::size_t i = 0; i < std::size(kCurves); ++i) {
        const CurveRow& row = kCurves[i];
        // An assertion that ends the test, since after a missing or swapped row the later rows
        // would be out of step too and would bury the cause under repeated failures.
        ASSERT_EQ(static_cast<std::size_t>(row.type), i) << "rows follow the value order";
        for (std::size_t k = 0; k < kRatios.size(); ++k) {
            SCOPED_TRACE(NameOf(row.type) + " at t = " + std::to_string(kRatios[k]));
            // With a range of 1 and a duration of 1 s, the time is the ratio and the result is the
            // bare curve value.
            EXPECT_FLOAT_EQ(Easing::UseEasing(0.0f, 1.0f, kRatios[k], 1.0f, row.type), row.unit[k]);
            // The same ratio by another route: a falling range, a start other than zero and a
            // duration that has to be divided out. For EaseOutQuad at the second column the time
            // is 0.5 s of 2 s, so the ratio is 0.25, the curve gives 0.4375, and 3 - 8 * 0.4375 =
            // -0.5.
            EXPECT_FLOAT_EQ(Easing::UseEasing(3.0f, -5.0f, 2.0f * kRatios[k], 2.0f, row.type), row.scaled[k]);
        }
    }
}

TEST(Easing, TimeOutsideTheDurationIsClampedToTheCurvesEnds) {
    struct Case {
        EasingType type;
        // Seconds into a motion of 2 s, so the ratio is half of this.
        float time;
        float expected;
    };
    // From 0 to 10 over 2 s.
    const Case cases[] = {
        {EasingType::EaseInQuad, 1.9f, 9.025f},         // inside, just before the end
        {EasingType::EaseInQuad, 2.0f, 10.0f},          // the end
        {EasingType::EaseInQuad, 2.5f, 10.0f},          // past the end
        {EasingType::EaseInQuad, 1000.0f, 10.0f},       //
        {EasingType::EaseInQuad, 0.2f, 0.1f},           // inside, just after the start
        {EasingType::EaseInQuad, 0.0f, 0.0f},           // the start
        {EasingType::EaseInQuad, -0.5f, 0.0f},          // before the start
        {EasingType::EaseOutExpo, 7.0f, 9.990234375f},  // f(1), which stops short of the end value
        {EasingType::EaseInExpo, -3.0f, 0.009765625f},  // f(0), which lies past the start value
        {EasingType::EaseOutBounce, 3.0f, 0.0f},        // f(1) = 0: back at the start
        {EasingType::EaseInBack, -1.0f, 0.0f},          // the dip is not reached from before the start
        {EasingType::EaseOutBack, 9.0f, 10.0f},         // nor the peak from after the end
        {EasingType::EaseFlash, 4.0f, 11.25f},          // 1 + 0.5^3 of the way
        {EasingType::Linear, 3.0f, 10.0f},              //
        {EasingType::Linear, -3.0f, 0.0f},              //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.type) + " at " + std::to_string(c.time) + " s");
        // For EaseInQuad at 1.9 s the ratio is 0.95, its square 0.9025, and a range of 10 makes
        // that 9.025. At 2.5 s the ratio 1.25 is cut to 1, giving 10 where the plain square would
        // give 15.625.
        EXPECT_FLOAT_EQ(Easing::UseEasing(0.0f, 10.0f, c.time, 2.0f, c.type), c.expected);
    }
}

// When the duration is zero, negative or not a number, no ratio is usable and the sign of the time
// alone decides: from time 0 on the motion is at its end value, before that at its start value. A
// positive duration, however short, still goes through the curve, as the last three cases show:
// 0.0005 s of 0.001 s is half the time, a quarter of the way from 2 to 6, so 3.
TEST(Easing, AMotionWithNoLengthIsOverOnceItsTimeHasCome) {
    struct Case {
        float time;
        // May be zero, negative or not a number; only the values above zero lead to a division
        // that means anything.
        float duration;
        float expected;
    };
    // EaseInQuad from 2 to 6.
    const Case cases[] = {
        {0.0f, 0.0f, 6.0f},           // 0 / 0 would be not a number
        {1.0f, 0.0f, 6.0f},           //
        {-1.0f, 0.0f, 2.0f},          //
        {0.0f, -2.0f, 6.0f},          //
        {1.0f, -2.0f, 6.0f},          // the ratio would be negative: the start for ever
        {-1.0f, -2.0f, 2.0f},         //
        {-3.0f, -2.0f, 2.0f},         // the ratio would be 1.5
        {0.0f, std::nanf(""), 6.0f},  //
        {0.0f, 0.001f, 2.0f},         // a short positive duration still starts at the start
        {0.0005f, 0.001f, 3.0f},      //
        {0.001f, 0.001f, 6.0f},       //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.time) + ", duration " + std::to_string(c.duration));
        const float value = Easing::UseEasing(2.0f, 6.0f, c.time, c.duration, EasingType::EaseInQuad);
        // The comparison below would fail for a value that is not a number as well; this check
        // states that cause separately in the output.
        EXPECT_FALSE(std::isnan(value));
        EXPECT_FLOAT_EQ(value, c.expected);
    }
}

// An int cast to the enum may match no curve, whether just past the last value, far beyond it or
// negative. Such a type must still give a usable motion, so it falls back to the straight line,
// and the time is clamped for it just as for a known curve.
TEST(Easing, ATypeOutsideTheCurvesEasesLinearly) {
    // From 0 to 8 at a quarter of the time: linear gives 2.
    for (const int value : {46, 47, 1000, INT_MAX, -1, -46, INT_MIN}) {
        SCOPED_TRACE(value);
        EXPECT_FLOAT_EQ(Easing::UseEasing(0.0f, 8.0f, 0.25f, 1.0f, static_cast<EasingType>(value)), 2.0f);
        // Twice the duration stops at the end value 8; without the clamp the straight line would
        // run on to 16. The check after it does the same before the start, where the line would
        // give -16.
        EXPECT_FLOAT_EQ(Easing::UseEasing(0.0f, 8.0f, 2.0f, 1.0f, static_cast<EasingType>(value)), 8.0f);
        EXPECT_FLOAT_EQ(Easing::UseEasing(0.0f, 8.0f, -2.0f, 1.0f, static_cast<EasingType>(value)), 0.0f);
    }
    // The last and first known values keep their own curves.
    EXPECT_FLOAT_EQ(Easing::UseEasing(0.0f, 8.0f, 0.25f, 1.0f, static_cast<EasingType>(45)),
                    8.0f * -0.3535533845424652f);
    EXPECT_FLOAT_EQ(Easing::UseEasing(0.0f, 8.0f, 0.25f, 1.0f, static_cast<EasingType>(0)), 2.0f);
}

// A two-part curve runs its first half at ratio 2t and its second at 2t - 1, and each half covers
// the whole range instead of half of it. The value therefore jumps at t = 0.5 for most of these
// types: EaseInOutQuad climbs to 10, drops to 0 and climbs again. EaseInOutSine is a single smooth
// curve and passes through 5. Code that uses these types has to expect the jump.
TEST(Easing, InOutAndOutInCurvesStartAgainAtTheMidpoint) {
    struct Case {
        EasingType type;
        float beforeMidpoint;  // the first half's curve at its end
        // The ratio 0.5 itself already belongs to the second half, so this is that half's value at
        // its local ratio 0.
        float atMidpoint;      // the second half's curve at its start
    };
    // From 0 to 10.
    const Case cases[] = {
        {EasingType::EaseInOutSine, 5.0f, 5.0f},  // the one continuous curve
        {EasingType::EaseOutInSine, 10.0f, 0.0f},
        {EasingType::EaseInOutQuad, 10.0f, 0.0f},
        {EasingType::EaseOutInQuad, 10.0f, 0.0f},
        {EasingType::EaseInOutCubic, 10.0f, 0.0f},
        {EasingType::EaseOutInCubic, 10.0f, 0.0f},
        {EasingType::EaseInOutQuart, 10.0f, 0.0f},
        {EasingType::EaseOutInQuart, 10.0f, 0.0f},
        {EasingType::EaseInOutQuint, 10.0f, 0.0f},
        {EasingType::EaseOutInQuint, 10.0f, 0.0f},
        {EasingType::EaseInOutExpo, 10.0f, 0.0f},
        {EasingType::EaseOutInExpo, 9.990234375f, 0.009765625f},
        {EasingType::EaseInOutCirc, 10.0f, 0.0f},
        {EasingType::EaseOutInCirc, 10.0f, 0.0f},
        {EasingType::EaseInOutElastic, 10.0f, 0.0f},
        {EasingType::EaseOutInElastic, 10.0f, 0.0f},
        {EasingType::EaseInOutBack, 10.0f, 0.0f},
        {EasingType::EaseOutInBack, 10.0f, 0.0f},
        {EasingType::EaseInOutBounce, 10.0f, 0.0f},
        {EasingType::EaseOutInBounce, 0.0f, 0.0f},  // its first half already ends at the start
        {EasingType::EaseInOutFlash, 11.25f, 0.0f},
        {EasingType::EaseOutInFlash, 0.0f, 0.0f},  // likewise
    };
    // The largest float below one half, 0.5 - 2^-25, so the sample is as close to the midpoint as
    // possible and still in the first half. Doubled, it is 1 - 2^-24. For EaseInOutCirc that
    // leaves a root of about 2^-23, roughly 0.000345, which is 0.00345 short over a range of 10
    // and just within the bound of 0.005 below.
    const float justBefore = std::nextafter(0.5f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.type));
        // The circle curves are steep at the end of their first half, hence the loose bound.
        EXPECT_NEAR(Easing::UseEasing(0.0f, 10.0f, justBefore, 1.0f, c.type), c.beforeMidpoint, 5e-3f);
        // This bound can be tight because the sample is exact. It also has to be: EaseOutInExpo
        // restarts at 2^-10 of the range, 0.009765625, and the check must tell that from 0.
        EXPECT_NEAR(Easing::UseEasing(0.0f, 10.0f, 0.5f, 1.0f, c.type), c.atMidpoint, 1e-5f);
    }
    // EaseInOutQuad rises to 10 again over the second half.
    EXPECT_FLOAT_EQ(Easing::UseEasing(0.0f, 10.0f, 0.75f, 1.0f, EasingType::EaseInOutQuad), 7.5f);
    EXPECT_FLOAT_EQ(Easing::UseEasing(0.0f, 10.0f, 1.0f, 1.0f, EasingType::EaseInOutQuad), 10.0f);
}

// The ends are not snapped to the start and end values. EaseInExpo is 2^(10(t - 1)) and so begins
// at 2^-10, while EaseOutExpo is 1 - 2^(-10t) and stops that much short. The expected numbers are
// sums of powers of two that a float holds exactly, which allows EXPECT_EQ here where other tests
// need a tolerance.
TEST(Easing, ExpoAndBounceEndsLieWhereTheirFormulasPutThem) {
    // From 2 to 6: 2^-10 of the range is 1/256.
    EXPECT_EQ(Easing::UseEasing(2.0f, 6.0f, 0.0f, 1.0f, EasingType::EaseInExpo), 2.00390625f);
    EXPECT_EQ(Easing::UseEasing(2.0f, 6.0f, 1.0f, 1.0f, EasingType::EaseInExpo), 6.0f);
    EXPECT_EQ(Easing::UseEasing(2.0f, 6.0f, 0.0f, 1.0f, EasingType::EaseOutExpo), 2.0f);
    // 6 - 4 / 1024: the motion is over, yet the value is not 6.
    EXPECT_EQ(Easing::UseEasing(2.0f, 6.0f, 1.0f, 1.0f, EasingType::EaseOutExpo), 5.99609375f);
    // EaseOutBounce ends exactly at the start, after its hump of 0.6^3 * 0.4^2 of the range at 0.6.
    EXPECT_EQ(Easing::UseEasing(2.0f, 6.0f, 1.0f, 1.0f, EasingType::EaseOutBounce), 2.0f);
    // The table values of EaseOutBounce fit t^3 * (1 - t)^2, which is zero at both ends and
    // highest at t = 0.6, here about 2.13824.
    EXPECT_NEAR(Easing::UseEasing(2.0f, 6.0f, 0.6f, 1.0f, EasingType::EaseOutBounce), 2.0f + 4.0f * 0.03456f, 1e-6f);
    // This check and the next place the peak: at 0.55 the value is about 2.1348 and at 0.65 about
    // 2.1346, both under the 2.13824 at 0.6.
    EXPECT_LT(Easing::UseEasing(2.0f, 6.0f, 0.55f, 1.0f, EasingType::EaseOutBounce), 2.0f + 4.0f * 0.03456f);
    EXPECT_LT(Easing::UseEasing(2.0f, 6.0f, 0.65f, 1.0f, EasingType::EaseOutBounce), 2.0f + 4.0f * 0.03456f);
    // With the default flash parameters (3, 0.5) EaseFlash ends 1 + 0.5^3 of the way and EaseOutFlash
    // back at the start.
    EXPECT_FLOAT_EQ(Easing::UseEasing(2.0f, 6.0f, 1.0f, 1.0f, EasingType::EaseFlash), 6.5f);
    EXPECT_FLOAT_EQ(Easing::UseEasing(2.0f, 6.0f, 1.0f, 1.0f, EasingType::EaseInFlash), 6.5f);
    // Compared with a tolerance because the sine at the end is not exactly zero in single
    // precision; the table above has about -3e-9 for it.
    EXPECT_FLOAT_EQ(Easing::UseEasing(2.0f, 6.0f, 1.0f, 1.0f, EasingType::EaseOutFlash), 2.0f);
}

// With n flashes and decay d, the expected values fit 1 - cos(pi * n * t) * d^(n * t) for
// EaseFlash and EaseInFlash, and sin(pi * n * t) * d^(n * t) for EaseOutFlash. For n = 2 and d =
// 0.25 at t = 0.5, n * t is 1, the cosine is -1 and the result 1.25; at t = 1 the cosine is 1 and
// the result 1 - 0.0625 = 0.9375. With n = -3 the power becomes 0.5^-3 = 8, hence 9.
TEST(Easing, FlashCurvesFollowTheirCountAndDecay) {
    struct Case {
        EasingType type;
        int flashCount;
        // Factor by which the swing shrinks each time flashCount * t grows by one.
        float decayFactor;
        float t;
        float expected;
    };
    // From 0 to 1; computed independently like the table above.
    const Case cases[] = {
        {EasingType::EaseFlash, 2, 0.25f, 0.5f, 1.25f},
        {EasingType::EaseFlash, 2, 0.25f, 1.0f, 0.9375f},
        {EasingType::EaseInFlash, 2, 0.25f, 0.5f, 1.25f},
        {EasingType::EaseOutFlash, 1, 0.5f, 0.5f, 0.7071067690849304f},
        {EasingType::EaseFlash, 0, 0.5f, 0.3f, 0.0f},  // no flash: the value stays at the start
        {EasingType::EaseOutFlash, 0, 0.5f, 0.3f, 0.0f},
        {EasingType::EaseFlash, -3, 0.5f, 1.0f, 9.0f},  // a negative count grows instead of decaying
        {EasingType::EaseFlash, 3, 1.0f, 1.0f, 2.0f},   // no decay
        {EasingType::EaseFlash, 3, 0.0f, 0.5f, 1.0f},   // instant decay
        {EasingType::EaseFlash, 5, 0.8f, 0.3f, 0.9999996423721313f},
        {EasingType::EaseOutFlash, 5, 0.8f, 0.3f, -0.7155417799949646f},
        {EasingType::EaseInOutFlash, 5, 0.8f, 0.3f, 1.5120000839233398f},
        {EasingType::EaseOutInFlash, 5, 0.8f, 0.7f, 0.35999995470046997f},
        {EasingType::EaseOutInFlash, 1, 0.5f, 0.7f, 0.7658088803291321f},
        {EasingType::EaseInOutFlash, 1, 0.5f, 0.3f, 1.2038753032684326f},
        // Other curves ignore them.
        {EasingType::EaseOutBack, 7, 0.9f, 0.5f, 1.0876975059509277f},
        {EasingType::Linear, 7, 0.9f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.type) + " with " + std::to_string(c.flashCount) + " flashes, decay " +
                     std::to_string(c.decayFactor) + " at t = " + std::to_string(c.t));
        // The two-part forms apply the formula to the local ratio of their half. EaseInOutFlash
        // with 5 flashes and decay 0.8 at t = 0.3 has the local ratio 0.6, so n * t is 3 and the
        // result 1 + 0.8^3 = 1.512.
        EXPECT_FLOAT_EQ(Easing::UseEasing(0.0f, 1.0f, c.t, 1.0f, c.type, c.flashCount, c.decayFactor), c.expected);
    }
}

// Pins the written names as well as the numbers behind them. Renaming a curve, or inserting one
// anywhere but at the end, changes what the codec writes for a value and fails here.
TEST(EasingType, SceneFilesNameEveryCurveInValueOrder) {
    // Spelled out by hand, with the index as the enum value, so that the codec is compared with
    // something other than itself.
    const char* const names[] = {
        "Linear",          "EaseInSine",       "EaseOutSine",      "EaseInOutSine", "EaseOutInSine",
        "EaseInQuad",      "EaseOutQuad",      "EaseInOutQuad",    "EaseOutInQuad", "EaseInCubic",
        "EaseOutCubic",    "EaseInOutCubic",   "EaseOutInCubic",   "EaseInQuart",   "EaseOutQuart",
        "EaseInOutQuart",  "EaseOutInQuart",   "EaseInQuint",      "EaseOutQuint",  "EaseInOutQuint",
        "EaseOutInQuint",  "EaseInExpo",       "EaseOutExpo",      "EaseInOutExpo", "EaseOutInExpo",
        "EaseInCirc",      "EaseOutCirc",      "EaseInOutCirc",    "EaseOutInCirc", "EaseInElastic",
        "EaseOutElastic",  "EaseInOutElastic", "EaseOutInElastic", "EaseInBack",    "EaseOutBack",
        "EaseInOutBack",   "EaseOutInBack",    "EaseInBounce",     "EaseOutBounce", "EaseInOutBounce",
        "EaseOutInBounce", "EaseFlash",        "EaseInFlash",      "EaseOutFlash",  "EaseInOutFlash",
        "EaseOutInFlash",
    };
    for (int value = 0; value < static_cast<int>(std::size(names)); ++value) {
        EXPECT_EQ(NameOf(static_cast<EasingType>(value)), names[value]) << value;
    }
    // A value with no curve is written as its number.
    EXPECT_EQ(engine::FieldCodec<EasingType>::Write(static_cast<EasingType>(46)), 46);
}

}  // namespace
}  // namespace game

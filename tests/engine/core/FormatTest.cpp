/*
 * Checks the text that Format and ToText produce: which argument a placeholder picks, how a format
 * suffix shapes a number, and where the current culture counts. CultureGuard sets that culture for
 * one test, since Format takes it from process-wide state.
 */
#include "engine/core/Format.h"

#include <gtest/gtest.h>

namespace {

// The initializer of saved runs before the constructor body calls SetCurrent, so it holds the
// culture that was there before.
struct CultureGuard {
    engine::CultureInfo saved = engine::Culture::Current();
    explicit CultureGuard(const engine::CultureInfo& culture) { engine::Culture::SetCurrent(culture); }
    ~CultureGuard() { engine::Culture::SetCurrent(saved); }
};

}  // namespace

TEST(Format, NumberedPlaceholdersTakeTheGameTexts) {
    CultureGuard invariant(engine::Culture::Invariant());
    struct Case {
        std::string got;
        std::string expected;
    };
    // A bool is written as True, doubled braces become single ones, and a placeholder past the
    // last argument stays in the text.
    const Case cases[] = {
        {engine::Format("motorSpeed {0} → {1}", -1000.0f, 1000.0f), "motorSpeed -1000 → 1000"},
        {engine::Format("{0}: motorSpeed = {1}", std::string("LeftEar"), 0.5f), "LeftEar: motorSpeed = 0.5"},
        {engine::Format(" {0}", 1234), " 1234"},
        {engine::Format("x{0}", 256), "x256"},
        {engine::Format("({0}, {1})", engine::Vec2(1, 2.5f).x, 3), "(1, 3)"},
        {engine::Format("{0:F2}|{1:D3}", 1.0f, 7), "1.00|007"},
        {engine::Format("{{0}} {1} {0}", 'a' == 'a', 2), "{0} 2 True"},
        {engine::Format("{2} stays", 1), "{2} stays"},
        {engine::ToText(engine::Vec3(1, 2.5f, 0)), "(1.00, 2.50, 0.00)"},
        {engine::ToText(0.00001f), "1E-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, FloatsFollowTheCultureButVectorsStayInvariant) {
    engine::CultureInfo comma;
    comma.decimalSeparator = ",";
    comma.groupSeparator = ".";
    CultureGuard guard(comma);
    EXPECT_EQ(engine::Format("{0}", 2.5f), "2,5");
    EXPECT_EQ(engine::Format("{0:F2}", 2.5), "2,50");
    EXPECT_EQ(engine::ToText(engine::Vec2(1, 2.5f)), "(1.00, 2.50)");
}

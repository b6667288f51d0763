/*
 * Checks that generated push keys sort as text in the order they were made and carry their
 * creation time. A key has 20 characters: eight for the milliseconds, then a tail. Tests that need
 * exact times pass in a clock lambda and a number that varies the tail, so one of them can move
 * time while the maker is in use. TimeOf reads the milliseconds back from the first eight
 * characters.
 */
#include "engine/cloud/detail/PushKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using engine::cloud::detail::PushKeys;

bool InAlphabet(const std::string& key) { return key.find_first_not_of(PushKeys::kAlphabet) == std::string::npos; }

TEST(PushKeys, TimePrefixIsTheMillisecondsInBase64DigitsOfAscendingBytes) {
    struct Case {
        std::int64_t ms;
        const char* prefix;
    };
    // Digits: '-' is 0, '0' is 1, ... so 64 is "10" in base 64, written "------0-".
    const Case cases[] = {{0, "--------"}, {1, "-------0"}, {63, "-------z"}, {64, "------0-"}, {65, "------00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        PushKeys keys([ms = c.ms] { return ms; }, 7);
        const std::string key = keys.Next();
        ASSERT_EQ(key.size(), 20u);
        EXPECT_EQ(key.substr(0, 8), c.prefix);
        EXPECT_TRUE(InAlphabet(key)) << key;
        EXPECT_EQ(PushKeys::TimeOf(key), c.ms);
    }
}

TEST(PushKeys, KeysOfOneMillisecondAndOfAClockThatStepsBackStillIncrease) {
    std::int64_t now = 1'700'000'000'000;
    PushKeys keys([&now] { return now; }, 11);
    std::string last = keys.Next();
    for (int i = 0; i < 2000; ++i) {
        if (i == 1000) now -= 5000;  // the clock is set back
        const std::string key = keys.Next();
        ASSERT_GT(key, last) << "key " << i;
        // The time part keeps the latest time seen, never the earlier one the clock went back to.
        ASSERT_EQ(PushKeys::TimeOf(key), 1'700'000'000'000) << key;
        last = key;
    }
    // The clock stood 5000 ms behind the latest time used, so adding 10'000 puts it 5000 ms past
    // that time and the time part moves on again.
    now += 10'000;
    const std::string later = keys.Next();
    EXPECT_GT(later, last);
    EXPECT_EQ(PushKeys::TimeOf(later), 1'700'000'005'000);
}

TEST(PushKeys, SystemClockKeysAreUniqueAndInTheOrderMade) {
    PushKeys keys;
    std::set<std::string> seen;
    std::string last;
    for (int i = 0; i < 20000; ++i) {
        const std::string key = keys.Next();
        ASSERT_GT(key, last);
        ASSERT_TRUE(seen.insert(key).second);
        last = key;
    }
    // Two makers in one millisecond differ by their random tails.
    PushKeys a([] { return 5; }, 1);
    PushKeys b([] { return 5; }, 2);
    EXPECT_NE(a.Next().substr(8), b.Next().substr(8));
}

TEST(PushKeys, TimeOfRefusesWhatIsNotAKey) {
    EXPECT_EQ(PushKeys::TimeOf("short"), -1);
    // This text has the full 20 characters, so it is refused for the '!' among its time digits,
    // not for its length.
    EXPECT_EQ(PushKeys::TimeOf("-------!------------"), -1);
}

}  // namespace

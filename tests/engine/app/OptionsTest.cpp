/*
 * Feeds command lines to the option parser and checks both what it accepts and the exact wording
 * of what it refuses. The tests go through one helper that builds an argv from a list of strings,
 * then look at the returned options or at the error text. The refusal tests are tables of
 * arguments and an expected piece of the message, so a new rule usually means a new row. Limits
 * are tested from both sides: the largest accepted value in one test, the first value beyond it in
 * another. Messages are also checked for what they must not contain, such as raw control
 * characters or a password.
 */
#include "engine/app/Options.h"
#include "engine/cloud/CloudUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/ControlText.h"

namespace engine {
namespace {

// Takes the arguments without the program name and puts one in front, as a real argv has it. A
// refusal comes back as an empty optional with the reason in `error`.
std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
    // Must come before the pointers are collected: inserting moves the strings, and pointers taken
    // earlier would dangle. The pointers are borrowed from `args`, which lives until this function
    // returns.
    args.insert(args.begin(), "earflip");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return Options::Parse(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, NumbersTooLargeForTheirOptionAreOutOfRangeAndOthersAreNotNumbers) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Overflow and bad syntax give different messages, and syntax wins when both apply:
    // '99999999999xwide' is reported as malformed, although its width alone would be out of range.
    // Several rows sit one step past a limit, such as 4294967296 for a seed, 16385 for a window
    // side and 2147483648 for plays. A negative number is out of range for frames, plays and
    // window sides, but for a seed it counts as not being a number of the right kind.
    const Case cases[] = {
        {{"--frames", "99999999999999999999"}, "--frames '99999999999999999999' is out of range"},
        {{"--frames", "-1"}, "--frames '-1' is out of range: it takes 0 to 9223372036854775807 frames"},
        {{"--frames", "12a"}, "--frames needs a whole number of frames, not '12a'"},
        {{"--seed", "4294967296"}, "--seed '4294967296' is out of range: it takes 0 to 4294967295"},
        {{"--seed", "-1"}, "--seed needs a non-negative whole number, not '-1'"},
        {{"--dt", "1e999"}, "--dt '1e999' is out of range"},
        {{"--dt", "1e-999"}, "--dt '1e-999' is out of range"},
        {{"--dt", "2"}, "--dt '2' is out of range: it takes seconds per frame above 0 and at most 1"},
        {{"--dt", "0"}, "--dt '0' is out of range"},
        {{"--dt", "nan"}, "--dt needs seconds per frame, not 'nan'"},
        {{"--dt", "fast"}, "--dt needs seconds per frame, not 'fast'"},
        {{"--screenshot", "99999999999999999999:a.png"}, "--screenshot '99999999999999999999:a.png' is out of range"},
        {{"--screenshot", "0:a.png"}, "--screenshot '0:a.png' is out of range"},
        {{"--screenshot", "x:a.png"}, "--screenshot needs FRAME:FILE with a whole number FRAME"},
        {{"--screenshot", "5:"}, "--screenshot needs FRAME:FILE, not '5:'"},
        {{"--window", "16385x960"}, "--window '16385x960' is out of range: it takes 1 to 16384 pixels a side"},
        {{"--window", "540x0"}, "--window '540x0' is out of range"},
        {{"--window", "99999999999x960"}, "--window '99999999999x960' is out of range"},
        {{"--window", "540"}, "--window needs WIDTHxHEIGHT in pixels, not '540'"},
        {{"--window", "540x"}, "--window needs WIDTHxHEIGHT in pixels, not '540x'"},
        {{"--window", "540*960"}, "--window needs WIDTHxHEIGHT in pixels"},
        {{"--window", "-540x960"}, "--window '-540x960' is out of range"},
        {{"--window", "99999999999xwide"}, "--window needs WIDTHxHEIGHT in pixels"},
        {{"--window"}, "--window needs a value"},
        {{"--autoplay=yes"}, "unknown option '--autoplay=yes'"},
        {{"--autoplay", "--autoplay-plays", "-1"},
         "--autoplay-plays '-1' is out of range: it takes 0 to 2147483647 plays"},
        {{"--autoplay", "--autoplay-plays", "2147483648"}, "--autoplay-plays '2147483648' is out of range"},
        {{"--autoplay", "--autoplay-plays", "many"}, "--autoplay-plays needs a whole number of plays, not 'many'"},
        {{"--cloud"}, "--cloud needs a value"},
        {{"--cloud", "couch.example.net/earflip"},
         "--cloud needs an http:// or https:// URL of a database, not 'couch.example.net/earflip'"},
        {{"--cloud", "ftp://couch.example.net/earflip"}, "--cloud needs an http:// or https:// URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string error;
        EXPECT_FALSE(Parse(c.args, error));
        // Looks for the expected text anywhere in the error, so a row may give just the part that
        // matters and leave out the explanation after it.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    // The same address without a user and password is echoed in the table above. Here the reason
    // must still be given, but the password must stay out of the terminal.
    EXPECT_FALSE(Parse({"--cloud", "player:s3cret@couch.example.net/earflip"}, error));
    EXPECT_NE(error.find("--cloud needs an http:// or https:// URL"), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << "a password typed without the scheme is not echoed";
}

TEST(Options, AutoplayIsOffUnlessAskedForAndPlaysOneGameUnlessToldOtherwise) {
    std::string error;
    std::optional<Options> defaults = Parse({"--headless"}, error);
    // An assertion, not an expectation, because the lines after it dereference the optional.
    ASSERT_TRUE(defaults) << error;
    EXPECT_FALSE(defaults->autoplay);
    // --autoplay is a bare flag. With --seed right behind it, a parser that took the next argument
    // as its value would lose the seed.
    std::optional<Options> on = Parse({"--autoplay", "--seed", "3", "--frames", "10"}, error);
    ASSERT_TRUE(on) << error;
    EXPECT_TRUE(on->autoplay);
    EXPECT_EQ(on->seed, 3u) << "the option after it is read as an option, not as its value";
    EXPECT_EQ(on->frames, 10);
    EXPECT_EQ(on->autoplayPlays, 1);
    EXPECT_EQ(on->difficulty, "");
    // The built-in player's own options may come before --autoplay as well as after it.
    std::optional<Options> set = Parse({"--difficulty", "normal", "--autoplay-plays", "0", "--autoplay"}, error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(set->difficulty, "normal");
    EXPECT_EQ(set->autoplayPlays, 0);
    const std::string usage = Options::Usage();
    EXPECT_NE(usage.find("[--autoplay [--difficulty easy|normal] [--autoplay-plays N]]"), std::string::npos);
}

TEST(Options, TheBuiltInPlayersOptionsNeedAutoplayAndAKnownDifficulty) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The first two rows are valid values without the flag they depend on, the next two are
    // unknown words, and the last ends before its value. Difficulty names are case-sensitive, so
    // 'Easy' is refused where 'easy' is taken.
    const Case cases[] = {
        {{"--difficulty", "easy"}, "--difficulty sets up the built-in player: it needs --autoplay"},
        {{"--autoplay-plays", "3", "--headless"}, "--autoplay-plays sets up the built-in player: it needs --autoplay"},
        {{"--autoplay", "--difficulty", "hard"}, "--difficulty needs easy or normal, not 'hard'"},
        {{"--autoplay", "--difficulty", "Easy"}, "--difficulty needs easy or normal, not 'Easy'"},
        {{"--autoplay", "--difficulty"}, "--difficulty needs a value"},
    };
    for (const Case& c : cases) {
        // Names both ends of the command line, since the last argument alone would not say which
        // option a row is about.
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        std::string error;
        EXPECT_FALSE(Parse(c.args, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    std::optional<Options> easy = Parse({"--autoplay", "--difficulty", "easy"}, error);
    ASSERT_TRUE(easy) << error;
    EXPECT_EQ(easy->difficulty, "easy");
}

TEST(Options, TheLargestNumbersEachOptionTakesAreAccepted) {
    std::string error;
    // The upper limits are inclusive. The screenshot frame equals the frame budget, so it also
    // passes the check that refuses frames past the end. Its value is split at the first colon:
    // 9223372036854775807 is the frame and 'x:y.png', colon included, is the file.
    std::optional<Options> options = Parse({"--frames", "9223372036854775807", "--seed", "4294967295", "--dt", "1",
                                            "--screenshot", "9223372036854775807:x:y.png"},
                                           error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->frames, 9223372036854775807LL);
    EXPECT_EQ(options->seed, 4294967295u);
    EXPECT_EQ(options->dt, 1.0f);
    // Stops the test here if nothing was stored, because the next lines index the first element.
    ASSERT_EQ(options->screenshots.size(), 1u);
    EXPECT_EQ(options->screenshots[0].frame, 9223372036854775807LL);
    EXPECT_EQ(options->screenshots[0].file, "x:y.png");
}

// A refused value is echoed in the message, which goes to the terminal: nothing in it may end the line
// or drive the terminal. A cloud URL with such a character, or longer than the cap, is never echoed (it may
// hold a password), only what is wrong with it.
TEST(Options, ARefusedValueIsEchoedOnOneLineAndACloudUrlsTextIsCheckedFirst) {
    // The prefix is 22 bytes long, so with the cap of 2048 this adds 2026 letters and lands
    // exactly on the cap. A change to the prefix has to change the 22 as well.
    const std::string atCap = "http://127.0.0.1:5984/" + std::string(cloud::kMaxCloudUrlBytes - 22, 'a');
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The byte positions count from 1: 'couch' is five bytes, so the newline after it is byte 6,
    // and 22 bytes of prefix plus 'ear' put the other one at byte 26. The 'couch' row also has no
    // scheme, yet the control character is what gets reported, so that check runs first. The last
    // row is 2018 bytes, under the cap, so it reaches the scheme check and tests that a long echo
    // is shortened.
    const Case cases[] = {
        {{"--frames", "1\n[error] forged"}, "--frames needs a whole number of frames, not '1\\n[error] forged'"},
        {{"--seed", "\x1B[2J"}, "--seed needs a non-negative whole number, not '\\x1B[2J'"},
        {{"--x\ry"}, "unknown option '--x\\ry'"},
        {{"--autoplay", "--difficulty", "easy\t"}, "--difficulty needs easy or normal, not 'easy\\t'"},
        {{"--screenshot", "1\x7F"}, "--screenshot needs FRAME:FILE, not '1\\x7F'"},
        {{"--cloud", "couch\n.example.net"}, "--cloud refuses the URL: it holds the control character \\n (byte 6)"},
        {{"--cloud", "http://127.0.0.1:5984/ear\nflip"},
         "--cloud refuses the URL: it holds the control character \\n (byte 26), which no URL has"},
        {{"--cloud", "http://127.0.0.1\t:5984/earflip"}, "--cloud refuses the URL: it holds the control character \\t"},
        {{"--cloud", "http://127.0.0.1:5984/earflip\x7F"},
         "--cloud refuses the URL: it holds the control character \\x7F"},
        {{"--cloud", atCap + "a"}, "--cloud refuses the URL: it is 2049 bytes long, more than the 2048"},
        {{"--cloud", "couch.example.net/" + std::string(2000, 'e')},
         "--cloud needs an http:// or https:// URL of a database, not 'couch.example.net/eee"},
    };
    for (const Case& c : cases) {
        // Escapes the control characters in the test's own output too, and cuts the URLs of some
        // 2000 bytes to 80.
        SCOPED_TRACE(::testing::PrintToString(c.args.back().substr(0, 80)));
        std::string error;
        EXPECT_FALSE(Parse(c.args, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(testsupport::HasRawControl(error)) << error;
        EXPECT_LT(error.size(), 1024u) << "the echo of a long value is cut";
    }
    std::string error;
    // The other side of the limit: 2048 bytes are accepted and kept whole, while the table refuses
    // the same URL with one more letter.
    std::optional<Options> taken = Parse({"--cloud", atCap}, error);
    ASSERT_TRUE(taken) << error;
    EXPECT_EQ(taken->cloud, atCap);
    // Built from the constant, so changing the cap without changing the usage text fails here.
    EXPECT_NE(std::string(Options::Usage()).find("at most " + std::to_string(cloud::kMaxCloudUrlBytes) + " bytes"),
              std::string::npos)
        << "the usage says the cap the parser holds to";
}

TEST(Options, TheCloudIsTheEmbeddedDatabaseUnlessAServerUrlIsGiven) {
    std::string error;
    std::optional<Options> defaults = Parse({}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_EQ(defaults->cloud, "");
    for (const std::string url : {"http://127.0.0.1:5984/earflip", "https://couch.example.net/earflip"}) {
        std::optional<Options> options = Parse({"--cloud", url}, error);
        ASSERT_TRUE(options) << error;
        // The URL is stored as typed, for http and https alike.
        EXPECT_EQ(options->cloud, url);
    }
}

TEST(Options, TheWindowSizeIsReadAsWidthByHeightAndDefaultsToThePortraitWindow) {
    std::string error;
    std::optional<Options> defaults = Parse({}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_EQ(defaults->windowWidth, 540);
    EXPECT_EQ(defaults->windowHeight, 960);

    struct Case {
        const char* text;
        int width;
        int height;
    };
    // The last row takes the smallest and the largest side at once, which also shows that each
    // side is checked by itself and not as a ratio or an area.
    const Case cases[] = {{"1000x500", 1000, 500}, {"1080x2400", 1080, 2400}, {"1x16384", 1, 16384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<Options> options = Parse({"--headless", "--window", c.text}, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->windowWidth, c.width);
        EXPECT_EQ(options->windowHeight, c.height);
    }
}

TEST(Options, AScreenshotPastTheFrameBudgetIsRefused) {
    std::string error;
    // The budget is inclusive: with 10 frames, a screenshot of frame 10 is still taken as valid.
    std::optional<Options> last = Parse({"--frames", "10", "--screenshot", "10:last.png"}, error);
    ASSERT_TRUE(last) << error;
    EXPECT_EQ(last->screenshots[0].frame, 10);

    // Here --screenshot comes before --frames, so the comparison cannot be made while reading the
    // screenshot. It has to wait until the whole command line is known.
    EXPECT_FALSE(Parse({"--screenshot", "11:late.png", "--frames", "10"}, error));
    EXPECT_NE(error.find("--screenshot asks for frame 11, but --frames 10 ends the run before it"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace engine

/*
 * Sends awkward lines through Log::Error and compares what a sink receives with what lands in the
 * log file. The sink gets the escaped text with its level as a separate argument, while the file
 * puts "[error] " in front. The log's settings are static, so the test undoes each of them before
 * it checks the results.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

namespace engine {
namespace {

// Owns a copy of the text, because the sink is handed a view that need not outlive the call.
struct Captured {
    LogLevel level;
    std::string text;
};

}  // namespace

// A line put together without escaping its outside text still reaches the file and every sink as one
// line of UTF-8; a line that needs nothing is passed on as it was given.
TEST(Log, ALineWithAControlCharacterOrInvalidUtf8StaysOneLineInEverySink) {
    testsupport::TempFolder temp("log-lines");
    const std::string file = (temp / "logs" / "earflip.log").string();
    std::string error;
    ASSERT_TRUE(Log::OpenFile(file, error)) << error;
    std::vector<Captured> captured;
    const Log::SinkId sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        captured.push_back({level, std::string(text)});
    });
    Log::SetStderrEnabled(false);
    struct Case {
        const char* name;
        std::string given;
        std::string written;
    };
    // Backslashes already in the text are not doubled, so a written \x0A can stand for those four
    // characters as well as for an escaped byte.
    const Case cases[] = {
        {"plain", "[Test] plain ことば", "[Test] plain ことば"},
        {"a backslash stays", "[Test] C:\\x0A", "[Test] C:\\x0A"},
        {"a forged line", "[Test] a\n[error] [Keepbox] forged", "[Test] a\\n[error] [Keepbox] forged"},
        {"a carriage return and a tab", "[Test] a\rb\tc", "[Test] a\\rb\\tc"},
        {"DEL", "[Test] a\x7F", "[Test] a\\x7F"},
        {"invalid UTF-8", "[Test] a\xFF", "[Test] a\\xFF"},
        {"long, and not cut", "[Test] \n" + std::string(5000, 'z'), "[Test] \\n" + std::string(5000, 'z')},
    };
    for (const Case& c : cases) Log::Error(c.given);
    // The sink holds a reference to the local list and has to be gone before that list is.
    Log::RemoveSink(sink);
    Log::CloseFile();
    Log::SetStderrEnabled(true);

    // The loop below indexes the captured lines by case, so a missing line has to end the test
    // here.
    ASSERT_EQ(captured.size(), std::size(cases));
    std::string expectedFile;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(captured[i].level, LogLevel::Error);
        EXPECT_EQ(captured[i].text, cases[i].written);
        expectedFile += "[error] " + cases[i].written + "\n";
    }
    EXPECT_EQ(testsupport::ReadFile(file), expectedFile);
}

}  // namespace engine

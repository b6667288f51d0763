/*
 * Tries to read a regular file, a link, a FIFO, a folder, a device and a missing path, and checks
 * that only the first two deliver text. Each path is read directly with ReadRegularFile and again
 * through JsonReader, which must reach the same verdict and word it alike. The reads run in a
 * child process under a time limit, and the child's exit code carries the result back.
 */
#include "engine/core/JsonReader.h"
#include "engine/core/RegularFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Long enough for any loaded machine; a read that blocks never ends at all.
constexpr std::chrono::seconds kNoHang{30};

TEST(RegularFile, OnlyARegularFileIsReadAndNothingElseEverBlocks) {
    testsupport::TempFolder temp{"regular-file"};
    testsupport::WriteFile(temp / "plain.json", R"({"a":1})");
    fs::create_symlink(temp / "plain.json", temp / "link.json");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo((temp / "fifo.json").c_str(), 0600), 0);
    fs::create_directories(temp / "folder.json");
    struct Case {
        const char* name;
        fs::path file;
        int error;  // 0: read
    };
    const Case cases[] = {
        {"a regular file", temp / "plain.json", 0},
        {"a link to a regular file", temp / "link.json", 0},
        {"a FIFO nobody writes to", temp / "fifo.json", kNotRegularFileError},
        {"a folder", temp / "folder.json", EISDIR},
        {"a device", "/dev/zero", kNotRegularFileError},
        {"a missing file", temp / "missing.json", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In a child, so that a read that blocks fails the test instead of hanging the suite.
        const testsupport::ChildEnd end = testsupport::RunInChildWithin(
            [&] {
                std::string text;
                const bool read = ReadRegularFile(c.file, 100, text);
                // Taken at once, before the second read can overwrite errno.
                const int error = read ? 0 : errno;
                nlohmann::json document;
                const JsonReader::Result parsed = JsonReader::ReadFile(c.file, document);
                // Success needs the exact bytes written above; failure needs the Unreadable fault
                // with the text for the very error that the direct read gave.
                const bool same = read ? parsed.ok() && text == R"({"a":1})"
                                       : parsed.fault == JsonFault::Unreadable &&
                                             parsed.error == "cannot be read (" + ReadErrorText(error) + ")";
                // An expectation that failed inside the child would not reach the parent's test
                // result, so both checks are folded into the exit code.
                testsupport::ExitChild(error == c.error && same ? 0 : 1);
            },
            kNoHang);
        EXPECT_TRUE(end.Clean()) << end.Describe();
    }
    // This code has a wording of its own, whereas a system error such as ENOENT keeps the system's
    // text.
    EXPECT_EQ(ReadErrorText(kNotRegularFileError), "not a regular file");
    EXPECT_EQ(ReadErrorText(ENOENT), std::strerror(ENOENT));
    // What was refused is left as it is.
    EXPECT_TRUE(fs::is_fifo(temp / "fifo.json"));
}

}  // namespace
}  // namespace engine

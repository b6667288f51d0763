#include "engine/app/DataFolderLock.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/DataFolderHolder.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScene = "Assets/Scenes/Placeholder";
// Started through the start-up scene, the run logs when it is up (see WaitUntilRunning).
constexpr const char* kStartupScene = "Assets/Scenes/Build/First/Boot";
// Long enough for a start-up on any loaded machine; a run that hangs is killed at it.
constexpr std::chrono::seconds kLimit{60};

std::vector<std::string> GameArgs(const fs::path& data, std::vector<std::string> extra) {
    std::vector<std::string> args = {"earflip", "--headless", "--scene", kScene, "--data-dir", data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

int RunGame(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return Engine::Main(static_cast<int>(argv.size()), argv.data(), kStartupScene);
}

// The game in this process, quiet on stderr.
int RunGameHere(const std::vector<std::string>& args) {
    Log::SetStderrEnabled(false);
    const int code = RunGame(args);
    Log::SetStderrEnabled(true);
    return code;
}

struct ChildRun {
    testsupport::ChildEnd end;
    std::vector<std::string> stderrLines;
};

// The game in a forked child with its stderr in `errFile`; `started` as for RunInChildWithin.
ChildRun RunGameInChild(const std::vector<std::string>& args, const fs::path& errFile,
                        const std::function<void(int pid)>& started = {}) {
    ChildRun run;
    run.end = testsupport::RunInChildWithin(
        [&] {
            if (!std::freopen(errFile.c_str(), "w", stderr)) testsupport::ExitChild(99);
            testsupport::ExitChild(RunGame(args));
        },
        kLimit, started);
    std::istringstream lines(testsupport::ReadFile(errFile));
    for (std::string line; std::getline(lines, line);) run.stderrLines.push_back(line);
    return run;
}

// Waits, at most kLimit, until the game `pid` holds `data` and is past its start: its log says it starts
// the scene, so its stop signals are caught by then.
bool WaitUntilRunning(const fs::path& data, int pid) {
    if (!testsupport::WaitUntilHeldBy(data, pid, kLimit)) return false;
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    const std::string started = std::string("starting '") + kScene + "'";
    while (testsupport::ReadFile(data / "logs" / "earflip.log").find(started) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Every file and folder under `folder` with its bytes (folders and others by kind).
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        found[name] = entry.is_regular_file() ? testsupport::ReadFile(entry.path()) : "(not a file)";
    }
    return found;
}

std::string InUse(const fs::path& data, int pid) {
    return "the data folder " + data.string() + " is in use by another game (process " + std::to_string(pid) + ")";
}

// The second game's stderr says why it cannot start, once, and the same reason is its last line.
void ExpectRefused(const ChildRun& second, const std::string& reason) {
    EXPECT_TRUE(second.end.exited && second.end.code == Engine::kExitFailure) << second.end.Describe();
    ASSERT_EQ(second.stderrLines.size(), 2u) << ::testing::PrintToString(second.stderrLines);
    EXPECT_EQ(second.stderrLines[0].rfind("[error] [Engine] cannot start: " + reason + "; ", 0), 0u)
        << second.stderrLines[0];
    EXPECT_EQ(second.stderrLines[1], "[error] [Engine] exit code 1: " + reason);
}

// Held by another open of the lock file (here this process's own), the folder is left exactly as it is:
// no log line, no save, no cloud file, not even the lock file is rewritten.
TEST(EngineLock, ASecondGameIsRefusedWithOneAndWritesNothingInTheFolder) {
    testsupport::TempFolder temp("engine-lock");
    const fs::path data = temp / "data";
    ASSERT_EQ(RunGameHere(GameArgs(data, {"--frames", "3"})), Engine::kExitSuccess);
    {
        const DataFolderLock held = DataFolderLock::Take(data);
        ASSERT_TRUE(held.held()) << held.reason();
        const std::map<std::string, std::string> before = Contents(data);
        ASSERT_TRUE(before.count("keepbox.json") && before.count("logs/earflip.log"));
        const ChildRun second = RunGameInChild(GameArgs(data, {"--frames", "3"}), temp / "stderr.txt");
        ExpectRefused(second, InUse(data, ::getpid()));
        EXPECT_EQ(Contents(data), before);
    }
    // Let go, the folder takes the next game.
    const std::size_t logBefore = testsupport::ReadFile(data / "logs" / "earflip.log").size();
    const ChildRun next = RunGameInChild(GameArgs(data, {"--frames", "3"}), temp / "stderr.txt");
    EXPECT_TRUE(next.end.Clean()) << next.end.Describe();
    EXPECT_GT(testsupport::ReadFile(data / "logs" / "earflip.log").size(), logBefore);
}

// A running game holds its folder for its whole run; however it ends, a stop signal with its normal save
// or SIGKILL with no chance to clean up, the next game starts.
TEST(EngineLock, AGameHoldsItsFolderUntilItEndsHoweverItEnds) {
    testsupport::TempFolder temp("engine-lock");
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(::strsignal(signal));
        const fs::path data = temp / ("data-" + std::to_string(signal));
        ChildRun second;
        bool held = false;
        // No frame budget: only the signal ends the first game.
        const ChildRun first = RunGameInChild(GameArgs(data, {}), temp / "first.txt", [&](int pid) {
            held = WaitUntilRunning(data, pid);
            if (held) {
                second = RunGameInChild(GameArgs(data, {"--frames", "3"}), temp / "second.txt");
                ExpectRefused(second, InUse(data, pid));
            }
            ::kill(pid, signal);
        });
        ASSERT_TRUE(held);
        if (signal == SIGTERM) {
            EXPECT_TRUE(first.end.Clean()) << first.end.Describe();
        } else {
            EXPECT_TRUE(!first.end.exited && first.end.code == SIGKILL) << first.end.Describe();
        }
        // The refusal reached only the second game's stderr, never the first game's log.
        EXPECT_EQ(testsupport::ReadFile(data / "logs" / "earflip.log").find("in use by another game"),
                  std::string::npos);
        const ChildRun next = RunGameInChild(GameArgs(data, {"--frames", "3"}), temp / "next.txt");
        EXPECT_TRUE(next.end.Clean()) << next.end.Describe() << ::testing::PrintToString(next.stderrLines);
        EXPECT_TRUE(fs::is_regular_file(data / "keepbox.json"));
    }
}

// Main lets go of the folder when it returns, whether the run went well or failed, so that a process may
// run the game again on the same folder.
TEST(EngineLock, MainLetsGoOfTheFolderWhenItReturns) {
    testsupport::TempFolder temp("engine-lock");
    const fs::path data = temp / "data";
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        int code;
    };
    const Case cases[] = {
        {"a run that ends well", {"--frames", "3"}, Engine::kExitSuccess},
        {"a run whose scene does not load",
         {"--frames", "3", "--scene", "Assets/Scenes/Nowhere"},
         Engine::kExitFailure},
        {"the same folder again", {"--frames", "3"}, Engine::kExitSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunGameHere(GameArgs(data, c.extra)), c.code);
        const DataFolderLock after = DataFolderLock::Take(data);
        EXPECT_TRUE(after.held()) << after.reason();
    }
}

// Something other than a plain lock file in its place ends the game at once: the game never writes
// through a link nor waits on a FIFO, and touches nothing else in the folder.
TEST(EngineLock, ALockFileThatIsNoPlainFileEndsTheGameWithOne) {
    testsupport::TempFolder temp("engine-lock");
    struct Case {
        const char* name;
        void (*plant)(const fs::path& file, const fs::path& temp);
        std::string reason;
    };
    const Case cases[] = {
        {"a link", [](const fs::path& file, const fs::path& folder) { fs::create_symlink(folder / "elsewhere", file); },
         "is a symbolic link"},
        {"a FIFO", [](const fs::path& file, const fs::path&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "is not a regular file"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = temp / ("data" + std::to_string(++number));
        fs::create_directories(data);
        const fs::path file = data / DataFolderLock::kFileName;
        c.plant(file, temp.path());
        const ChildRun run = RunGameInChild(GameArgs(data, {"--frames", "3"}), temp / "stderr.txt");
        ExpectRefused(run, "the lock file " + file.string() + " " + c.reason);
        EXPECT_EQ(Contents(data).size(), 1u);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "elsewhere")));
}

}  // namespace
}  // namespace engine

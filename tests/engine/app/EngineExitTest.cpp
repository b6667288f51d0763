#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"
#include "tests/engine/render/RenderTestSupport.h"

using testsupport::WriteFile;

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScene = "Assets/Scenes/Placeholder";

struct Outcome {
    int code = -1;
    std::string lastLine;
};

// Runs the game's main with `args` after the program name, headless, and keeps the last log line.
Outcome RunMain(std::vector<std::string> args) {
    args.insert(args.begin(), {"earflip", "--headless", "--scene", kScene});
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    Outcome run;
    Log::SetStderrEnabled(false);
    const Log::SinkId sink = Log::AddSink([&](LogLevel, std::string_view line) { run.lastLine = line; });
    run.code = Engine::Main(static_cast<int>(argv.size()), argv.data(), kScene);
    Log::RemoveSink(sink);
    Log::SetStderrEnabled(true);
    return run;
}

// The same in a child process that cannot override permissions (when the tests run as root it becomes
// the unprivileged user), so that a read-only folder really is read-only to the game.
Outcome RunMainWithoutPrivileges(std::vector<std::string> args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        const Outcome run = RunMain(std::move(args));
        const ssize_t sent = ::write(pipeFds[1], run.lastLine.data(), run.lastLine.size());
        ::_exit(sent == static_cast<ssize_t>(run.lastLine.size()) ? run.code : 101);
    }
    ::close(pipeFds[1]);
    Outcome run;
    char buffer[1024];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        run.lastLine.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct ChildRun {
    testsupport::ChildEnd end;
    std::vector<std::string> stderrLines;
};

// The game's main in a forked child with stderr on (into a file), `prepare` run in the child first.
ChildRun RunMainInChild(
    std::vector<std::string> args, const fs::path& errFile, const std::function<void()>& prepare = [] {}) {
    args.insert(args.begin(), {"earflip", "--headless", "--scene", kScene});
    ChildRun run;
    run.end = testsupport::RunInChild([&] {
        std::vector<const char*> argv;
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        if (!std::freopen(errFile.c_str(), "w", stderr)) testsupport::ExitChild(99);
        prepare();
        testsupport::ExitChild(Engine::Main(static_cast<int>(argv.size()), argv.data(), kScene));
    });
    std::istringstream lines(testsupport::ReadFile(errFile));
    for (std::string line; std::getline(lines, line);) run.stderrLines.push_back(line);
    return run;
}

std::size_t LinesWith(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

// The log is never written through a link or into something that is not a file: the run goes on without
// it, says so once on stderr and ends with 1. What the link points to keeps every byte.
TEST(EngineExit, ALogFileThatIsNoPlainFileIsRefusedOnStderrAndEndsWithOne) {
    testsupport::TempFolder temp("engine-log");
    WriteFile(temp / "elsewhere.txt", "someone else's file\n");
    struct Case {
        const char* name;
        std::function<void(const fs::path& log)> plant;
        std::string reason;
    };
    const Case cases[] = {
        {"a link to another file", [&](const fs::path& log) { fs::create_symlink(temp / "elsewhere.txt", log); },
         "is a symbolic link"},
        {"a link to nothing yet",
         [&](const fs::path& log) { fs::create_symlink(temp / "made-through-the-link.txt", log); },
         "is a symbolic link"},
        {"a FIFO", [](const fs::path& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); }, "is not a regular file"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = temp / ("data" + std::to_string(++number));
        fs::create_directories(data / "logs");
        c.plant(data / "logs" / "earflip.log");
        const ChildRun run =
            RunMainInChild({"--frames", "3", "--verbose", "--data-dir", data.string()}, temp / "stderr.txt");
        EXPECT_TRUE(run.end.exited && run.end.code == Engine::kExitFailure) << run.end.Describe();
        const std::string refusal = "the log file " + (data / "logs" / "earflip.log").string() + " " + c.reason;
        EXPECT_EQ(LinesWith(run.stderrLines, "[error] [Engine] " + refusal), 1u);
        ASSERT_FALSE(run.stderrLines.empty());
        EXPECT_NE(run.stderrLines.back().find("exit code 1: " + refusal), std::string::npos) << run.stderrLines.back();
        // The run went on: its save was made.
        EXPECT_TRUE(fs::exists(data / "keepbox.json"));
    }
    EXPECT_EQ(testsupport::ReadFile(temp / "elsewhere.txt"), "someone else's file\n");
    EXPECT_FALSE(fs::exists(temp / "made-through-the-link.txt"));
}

// A log that stops taking lines part way (a full disk; here a file-size limit it has reached) says so once
// on stderr, and the run ends with 1 and that reason last. Everything else of the run is still kept.
TEST(EngineExit, ALogThatCannotBeWrittenSaysSoOnceOnStderrAndEndsWithOne) {
    testsupport::TempFolder temp("engine-log");
    constexpr std::size_t kLimit = 64 * 1024;
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "the log at the limit" : "room left");
        const fs::path data = temp / (full ? "full" : "room");
        fs::create_directories(data / "logs");
        const std::string earlier(full ? kLimit : 10, 'x');
        WriteFile(data / "logs" / "earflip.log", earlier);
        // Each screenshot logs a line (small ones, far below the limit); screenshots go outside the data
        // folder, which refuses them.
        const fs::path shots = temp / (full ? "full-shots" : "room-shots");
        fs::create_directories(shots);
        std::vector<std::string> args = {"--frames", "3",          "--verbose",  "--window",
                                         "90x160",   "--data-dir", data.string()};
        for (const char* shot : {"1:a", "2:b", "3:c"})
            args.insert(args.end(), {"--screenshot", shot[0] + (":" + (shots / (shot + 2)).string()) + ".png"});
        const ChildRun run = RunMainInChild(args, temp / "stderr.txt", [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kLimit, kLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) testsupport::ExitChild(98);
        });
        const std::string log = testsupport::ReadFile(data / "logs" / "earflip.log");
        EXPECT_TRUE(fs::exists(data / "keepbox.json"));
        EXPECT_TRUE(fs::exists(shots / "c.png"));
        const std::string fault = "the log file " + (data / "logs" / "earflip.log").string() + " cannot be written (";
        if (!full) {
            EXPECT_TRUE(run.end.Clean()) << run.end.Describe();
            EXPECT_GT(log.size(), earlier.size());
            EXPECT_EQ(LinesWith(run.stderrLines, fault), 0u);
            continue;
        }
        EXPECT_TRUE(run.end.exited && run.end.code == Engine::kExitFailure) << run.end.Describe();
        EXPECT_EQ(log, earlier);
        // The line itself, and the reason again in the last line.
        EXPECT_EQ(LinesWith(run.stderrLines, "[error] [Log] " + fault), 1u);
        EXPECT_EQ(LinesWith(run.stderrLines, fault), 2u);
        ASSERT_FALSE(run.stderrLines.empty());
        EXPECT_NE(run.stderrLines.back().find("exit code 1: " + fault), std::string::npos) << run.stderrLines.back();
        // Lines after the fault still reach the terminal.
        EXPECT_EQ(LinesWith(run.stderrLines, "[info] [Render] screenshot saved"), 3u);
    }
}

TEST(EngineExit, ARunThatKeepsNothingItWroteEndsWithOneAndTheReasonLast) {
    testsupport::TempFolder temp("engine-exit");
    WriteFile(temp / "plain", "not a folder");
    struct Case {
        const char* name;
        std::string dataDir;
        std::vector<std::string> extra;
        std::string reason;
    };
    const Case cases[] = {
        {"a data folder under a file", "/dev/null", {}, "the data folder /dev/null cannot be created"},
        {"a data folder nobody may make", "/proc/forbidden", {}, "the data folder /proc/forbidden cannot be created"},
        {"a data folder that is a file", (temp / "plain").string(), {}, "could not be saved"},
        {"a screenshot that cannot be written",
         (temp / "data").string(),
         {"--screenshot", "2:/proc/forbidden.png"},
         "the screenshot /proc/forbidden.png could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--frames", "3", "--data-dir", c.dataDir};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Outcome run = RunMain(args);
        EXPECT_EQ(run.code, Engine::kExitFailure);
        EXPECT_NE(run.lastLine.find("exit code 1"), std::string::npos) << run.lastLine;
        EXPECT_NE(run.lastLine.find(c.reason), std::string::npos) << run.lastLine;
    }

    // The same runs with somewhere to write succeed.
    const Outcome fine = RunMain(
        {"--frames", "3", "--data-dir", (temp / "data").string(), "--screenshot", "2:" + (temp / "shot.png").string()});
    EXPECT_EQ(fine.code, Engine::kExitSuccess) << fine.lastLine;
    EXPECT_TRUE(fs::exists(temp / "data" / "keepbox.json"));
    EXPECT_TRUE(fs::exists(temp / "shot.png"));
}

TEST(EngineExit, AFinalSaveThatFailsEndsWithOne) {
    testsupport::TempFolder temp("engine-exit");
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    // The logs can be written, only the save cannot: its folder is read-only.
    fs::create_directories(temp / "data" / "logs");
    ASSERT_EQ(::chmod((temp / "data" / "logs").c_str(), 0777), 0);
    ASSERT_EQ(::chmod((temp / "data").c_str(), 0555), 0);
    const Outcome readOnly = RunMainWithoutPrivileges({"--frames", "3", "--data-dir", (temp / "data").string()});
    ::chmod((temp / "data").c_str(), 0755);
    EXPECT_EQ(readOnly.code, Engine::kExitFailure) << readOnly.lastLine;
    EXPECT_NE(
        readOnly.lastLine.find("the save data " + (temp / "data" / "keepbox.json").string() + " could not be saved"),
        std::string::npos)
        << readOnly.lastLine;
    EXPECT_EQ(readOnly.lastLine.find("log file"), std::string::npos) << readOnly.lastLine;
    EXPECT_FALSE(fs::exists(temp / "data" / "keepbox.json"));
}

TEST(EngineExit, SaveFilesThatCannotBeReadAreLeftAsTheyAreAndTheRunEndsWithOne) {
    testsupport::TempFolder temp("engine-exit");
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    const fs::path data = temp / "data";
    const std::vector<std::pair<std::string, std::string>> saves = {
        {"keepbox.json", R"({"version":1,"entries":{"muted":{"type":"int","value":1}}})"},
        {"cloud/database.json", R"({"users":{"u1":{"loginCount":4}}})"},
        {"cloud/auth.json", R"({"version":1,"uid":"u1"})"},
    };
    fs::create_directories(data / "cloud");
    for (const auto& [name, contents] : saves) {
        WriteFile(data / name, contents);
        ASSERT_EQ(::chmod((data / name).c_str(), 0), 0);
    }
    // The player may write the folders: only the game's care keeps the files where they are.
    for (const fs::path& folder : {data, data / "cloud"}) ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    if (!testsupport::ReadDeniedWithoutPrivileges((data / "keepbox.json").string())) {
        GTEST_SKIP() << "permissions do not hold here";
    }

    // The start-up scene, whose cloud sign-in opens the cloud's files in the first frame.
    const Outcome run = RunMainWithoutPrivileges(
        {"--scene", "Assets/Scenes/Build/First/Boot", "--frames", "3", "--data-dir", data.string()});
    EXPECT_EQ(run.code, Engine::kExitFailure) << run.lastLine;
    EXPECT_NE(run.lastLine.find("exit code 1"), std::string::npos) << run.lastLine;
    for (const auto& [name, contents] : saves) {
        SCOPED_TRACE(name);
        EXPECT_NE(run.lastLine.find((data / name).string() + " cannot be read (" + std::strerror(EACCES) + ")"),
                  std::string::npos)
            << run.lastLine;
        EXPECT_EQ(fs::status(data / name).permissions(), fs::perms::none);
        ASSERT_EQ(::chmod((data / name).c_str(), 0600), 0);
        EXPECT_EQ(testsupport::ReadFile(data / name), contents);
    }
    // Nothing moved aside, nothing new but the log and the lock file.
    auto names = [](const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(names(data), (std::vector<std::string>{"cloud", "earflip.lock", "keepbox.json", "logs"}));
    EXPECT_EQ(names(data / "cloud"), (std::vector<std::string>{"auth.json", "database.json"}));
}

// The last line of the run's log file.
std::string LastLogLine(const fs::path& dataDir) {
    const std::string text = testsupport::ReadFile(dataDir / "logs" / "earflip.log");
    const std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Long enough for a start-up on any loaded machine; a run that blocks never ends at all.
constexpr std::chrono::seconds kNoHang{60};

TEST(EngineExit, AFifoInASaveFilesPlaceIsLeftAsItIsAndTheRunStillEnds) {
    testsupport::TempFolder temp("engine-exit");
    const std::vector<std::string> saves = {"keepbox.json", "cloud/database.json", "cloud/auth.json"};
    for (const std::string& refused : saves) {
        SCOPED_TRACE(refused);
        const fs::path data = temp / ("data-" + std::to_string(&refused - saves.data()));
        fs::create_directories(data / "cloud");
        ASSERT_EQ(::mkfifo((data / refused).c_str(), 0600), 0);
        // In a child with a time limit: a read that blocks would otherwise hang the suite.
        const testsupport::ChildEnd end = testsupport::RunInChildWithin(
            [&] {
                const Outcome run = RunMain(
                    {"--scene", "Assets/Scenes/Build/First/Boot", "--frames", "3", "--data-dir", data.string()});
                testsupport::ExitChild(run.code);
            },
            kNoHang);
        EXPECT_TRUE(end.exited) << end.Describe();
        EXPECT_EQ(end.code, Engine::kExitFailure) << end.Describe();
        const std::string last = LastLogLine(data);
        EXPECT_NE(last.find("exit code 1"), std::string::npos) << last;
        EXPECT_NE(last.find((data / refused).string() + " cannot be read (not a regular file)"), std::string::npos)
            << last;
        EXPECT_TRUE(fs::is_fifo(data / refused));
        // The other saves are the run's own as usual, the store's only when its file was not refused.
        EXPECT_EQ(fs::is_regular_file(data / "keepbox.json"), refused != "keepbox.json");
    }
}

TEST(EngineExit, AStopSignalEndsTheRunWithItsNormalSaveEvenWithAFifoInTheCloudsPlace) {
    testsupport::TempFolder temp("engine-exit");
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(::strsignal(signal));
        const fs::path data = temp / ("data-" + std::to_string(signal));
        fs::create_directories(data / "cloud");
        for (const char* name : {"cloud/database.json", "cloud/auth.json"}) {
            ASSERT_EQ(::mkfifo((data / name).c_str(), 0600), 0);
        }
        const fs::path log = data / "logs" / "earflip.log";
        bool signalled = false;
        // No frame budget: only the signal ends this run.
        const testsupport::ChildEnd end = testsupport::RunInChildWithin(
            [&] {
                const Outcome run = RunMain({"--scene", "Assets/Scenes/Build/First/Boot", "--data-dir", data.string()});
                testsupport::ExitChild(run.code);
            },
            kNoHang,
            [&](int pid) {
                // The signal goes once the game has met both FIFOs (the cloud opens its files at its
                // first request, some frames in), so the run is past them and still going; the log says
                // when. The stop signals are caught long before that.
                const auto deadline = std::chrono::steady_clock::now() + kNoHang;
                const auto metBoth = [&] {
                    const std::string text = testsupport::ReadFile(log);
                    return text.find((data / "cloud/database.json").string() + " cannot be read") !=
                               std::string::npos &&
                           text.find((data / "cloud/auth.json").string() + " cannot be read") != std::string::npos;
                };
                while (!metBoth() && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                signalled = ::kill(pid, signal) == 0;
            });
        ASSERT_TRUE(signalled);
        EXPECT_TRUE(end.exited) << end.Describe();
        EXPECT_EQ(end.code, Engine::kExitFailure) << end.Describe();
        const std::string last = LastLogLine(data);
        for (const char* name : {"cloud/database.json", "cloud/auth.json"}) {
            EXPECT_NE(last.find((data / name).string() + " cannot be read (not a regular file)"), std::string::npos)
                << last;
            EXPECT_TRUE(fs::is_fifo(data / name));
        }
        EXPECT_TRUE(fs::is_regular_file(data / "keepbox.json"));
    }
}

TEST(EngineExit, AScreenshotInsideTheDataFolderIsRefusedWithTwoAndNothingWritten) {
    testsupport::TempFolder temp("engine-exit");
    const fs::path data = temp / "data";
    fs::create_directories(temp / "elsewhere");
    fs::create_symlink(data / "cloud", temp / "elsewhere" / "into-data");
    const std::string inside[] = {
        (data / "cloud" / "auth.json").string(),
        (data / "keepbox.json").string(),
        (data / "new.png").string(),
        (temp / "elsewhere" / ".." / "data" / "x.png").string(),
        (temp / "elsewhere" / "into-data").string(),
    };
    for (const std::string& file : inside) {
        SCOPED_TRACE(file);
        const Outcome run = RunMain({"--frames", "3", "--data-dir", data.string(), "--screenshot", "2:" + file});
        EXPECT_EQ(run.code, Engine::kExitUsage);
        // Refused before the run: no data folder, no log, no picture.
        EXPECT_FALSE(fs::exists(data));
    }
    const std::string outside = (temp / "elsewhere" / "shot.png").string();
    const Outcome run = RunMain({"--frames", "3", "--data-dir", data.string(), "--screenshot", "2:" + outside});
    EXPECT_EQ(run.code, Engine::kExitSuccess) << run.lastLine;
    EXPECT_TRUE(fs::is_regular_file(outside));
    EXPECT_TRUE(fs::is_regular_file(data / "keepbox.json"));
}

TEST(EngineExit, BadOptionsEndWithTwo) {
    for (const char* option : {"--autoplay=yes", "--frames=3", "--bogus"}) {
        SCOPED_TRACE(option);
        // A frame budget, so that an option taken for a good one still ends the run.
        const char* argv[] = {"earflip", "--headless", "--frames", "1", option};
        EXPECT_EQ(Engine::Main(5, argv, kScene), Engine::kExitUsage);
    }
}

TEST(EngineExit, HeadlessScreenshotsDrawOnlyTheFramesTheyAreTakenOf) {
    testsupport::TempFolder temp("engine-exit");
    struct Case {
        std::vector<Options::Screenshot> shots;
        std::uint64_t frames;
    };
    const Case cases[] = {
        {{}, 30},  // the null renderer walks every frame
        {{{5, (temp / "five.png").string()}}, 1},
        {{{5, (temp / "a.png").string()}, {5, (temp / "b.png").string()}, {30, (temp / "last.png").string()}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots.size());
        Options options;
        options.headless = true;
        options.frames = 30;
        options.dataDir = (temp / "data").string();
        options.screenshots = c.shots;
        Engine engine(options);
        ASSERT_TRUE(engine.StartDisplay());
        Renderer* renderer = engine.runtime().GetSystem<RenderSystem>().renderer();
        ASSERT_TRUE(renderer);
        ASSERT_TRUE(engine.Boot(kScene));
        engine.Loop();
        EXPECT_EQ(renderer->stats().frames, c.frames);
        for (const Options::Screenshot& shot : c.shots) EXPECT_TRUE(fs::exists(shot.file)) << shot.file;
        EXPECT_TRUE(engine.failures().empty());
    }
}

TEST(EngineExit, AHeadlessRunTakesTheWindowSizeAsItsScreen) {
    testing::ScreenSizeScope restore(540, 960);
    testsupport::TempFolder temp("engine-window");
    Options options;
    options.headless = true;
    options.frames = 2;
    options.dataDir = (temp / "data").string();
    options.windowWidth = 1000;
    options.windowHeight = 500;
    options.screenshots = {{2, (temp / "wide.png").string()}};
    Engine engine(options);
    ASSERT_TRUE(engine.StartDisplay());
    EXPECT_EQ(Screen::width(), 1000);
    EXPECT_EQ(Screen::height(), 500);
    ASSERT_TRUE(engine.Boot(kScene));
    engine.Loop();
    EXPECT_TRUE(engine.failures().empty());
    // The scene's aspect keeper fits 9:16 into it: 500 * 9 / 16 = 281.25 wide, centred.
    const Rect viewport = Camera::main()->pixelRect();
    EXPECT_NEAR(viewport.x, 359.375f, 1.0e-3f);
    EXPECT_NEAR(viewport.width, 281.25f, 1.0e-3f);
    EXPECT_NEAR(viewport.height, 500.0f, 1.0e-3f);
    std::string error;
    std::shared_ptr<Texture> shot = Texture::LoadFile(temp / "wide.png", error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width(), 1000);
    EXPECT_EQ(shot->height(), 500);
}

}  // namespace
}  // namespace engine

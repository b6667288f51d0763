#include "engine/app/Engine.h"
#include "engine/core/AtomicFile.h"
#include "engine/prefs/Keepbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/ScriptedWriteHook.h"
#include "tests/common/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStartUp = "Assets/Scenes/Build/First/Boot";

struct GameRun {
    testsupport::ChildEnd end;
    std::string out;
    std::vector<std::string> log;
    std::vector<std::string> err;
    // The cloud's file writes the hook saw fail, counted in the child.
    int refused = 0;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Fails the writes of the files in the cloud's folder as a full disk would, when `full`. Called on the
// cloud's worker and on the main thread (the save) alike.
class CloudDiskFull : public engine::AtomicWriteHook {
public:
    explicit CloudDiskFull(bool full) : full_(full) {}
    std::atomic<int> refused{0};

    int BeforeStep(engine::AtomicWriteStep& step) override {
        const bool cloud = step.file && step.file->parent_path().filename() == "cloud";
        if (!full_ || !cloud || step.kind != engine::AtomicWriteStepKind::Write) return 0;
        ++refused;
        return ENOSPC;
    }

private:
    const bool full_;
};

// One won Easy play of the game as the executable starts it, in a child; with `fullCloudDisk` every write
// of a file in the cloud's folder fails as on a full disk (ENOSPC), while every other file finds room.
GameRun PlayOnce(const fs::path& data, bool fullCloudDisk) {
    fs::create_directories(data);
    const fs::path out = data / "stdout.txt";
    const fs::path err = data / "stderr.txt";
    const fs::path refused = data / "refused.txt";
    GameRun run;
    run.end = testsupport::RunInChild([&] {
        CloudDiskFull hook(fullCloudDisk);
        testsupport::WriteHookInstalled installed(hook);
        std::vector<std::string> options = {
            "earflip", "--headless", "--data-dir", data.string(), "--autoplay", "--autoplay-plays", "1", "--difficulty",
            "easy",    "--seed",     "7",          "--frames",    "20000"};
        std::vector<const char*> argv;
        for (const std::string& option : options) argv.push_back(option.c_str());
        if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
            testsupport::ExitChild(99);
        const int code = engine::Engine::Main(static_cast<int>(argv.size()), argv.data(), kStartUp);
        testsupport::WriteFile(refused, std::to_string(hook.refused.load()));
        testsupport::ExitChild(code);
    });
    run.out = testsupport::ReadFile(out);
    run.log = Lines(testsupport::ReadFile(data / "logs" / "earflip.log"));
    run.err = Lines(testsupport::ReadFile(err));
    const std::string count = testsupport::ReadFile(refused);
    run.refused = count.empty() ? -1 : std::stoi(count);
    return run;
}

// A disk with no room for the cloud's files loses the play's records however many error lines say so: the
// run ends with 1 and says why on its last line (in the log and on stderr). The play itself, its summary and
// the save are kept as ever. Each case plays once with room (signed in, a record kept) and then again.
TEST(FullDisk, CloudWritesLostForLackOfSpaceEndTheRunWithOneAndTheReasonLast) {
    testsupport::TempFolder temp("full-disk");
    const fs::path usual = temp / "usual";
    const fs::path data = temp / "full";
    for (const fs::path& folder : {usual, data}) ASSERT_TRUE(PlayOnce(folder, false).end.Clean());
    const std::string databaseBefore = testsupport::ReadFile(data / "cloud" / "database.json");
    ASSERT_FALSE(databaseBefore.empty());

    const GameRun room = PlayOnce(usual, false);
    ASSERT_TRUE(room.end.Clean()) << room.end.Describe();
    EXPECT_EQ(room.refused, 0);
    EXPECT_NE(testsupport::ReadFile(usual / "cloud" / "database.json"), databaseBefore);

    const GameRun full = PlayOnce(data, true);
    EXPECT_TRUE(full.end.exited && full.end.code == engine::Engine::kExitFailure) << full.end.Describe();
    // The login count and the play's record at least; the database keeps what it had.
    ASSERT_GE(full.refused, 2);
    EXPECT_EQ(testsupport::ReadFile(data / "cloud" / "database.json"), databaseBefore);
    const std::string reason = "the disk had no room for the cloud's data: " + std::to_string(full.refused) +
                               " cloud writes were lost, the first to " + (data / "cloud" / "database.json").string() +
                               " (No space left on device)";
    ASSERT_FALSE(full.log.empty());
    EXPECT_NE(full.log.back().find("[error] [Engine] exit code 1: "), std::string::npos) << full.log.back();
    EXPECT_NE(full.log.back().find(reason), std::string::npos) << full.log.back();
    ASSERT_FALSE(full.err.empty());
    EXPECT_EQ(full.err.back(), full.log.back());

    // Nothing else is lost: the same play, its summary, and the save with the second win in it.
    EXPECT_EQ(full.out, room.out);
    EXPECT_NE(full.out.find("autoplay: won Easy"), std::string::npos) << full.out;
    const engine::Keepbox kept(data);
    const engine::Keepbox expected(usual);
    EXPECT_EQ(kept.GetString("clearCount"), expected.GetString("clearCount"));
    EXPECT_TRUE(kept.HasKey("HighScore_Easy"));

    // On a first start the sign-in's file is the first write refused, and nothing is sent after it.
    const fs::path fresh = temp / "fresh";
    const GameRun first = PlayOnce(fresh, true);
    EXPECT_TRUE(first.end.exited && first.end.code == engine::Engine::kExitFailure) << first.end.Describe();
    EXPECT_EQ(first.refused, 1);
    EXPECT_FALSE(fs::exists(fresh / "cloud" / "auth.json"));
    ASSERT_FALSE(first.log.empty());
    EXPECT_NE(first.log.back().find("1 cloud write was lost, the first to " + (fresh / "cloud" / "auth.json").string() +
                                    " (No space left on device)"),
              std::string::npos)
        << first.log.back();
    EXPECT_TRUE(engine::Keepbox(fresh).HasKey("clearCount"));
}

}  // namespace

/*
 * Checks that a save cut short by a kill or a full disk leaves the file with the whole old
 * progress or the whole new one. The fixture first saves both states to learn their exact bytes,
 * then puts the old file back. Tests install a ScriptedWriteHook that picks one step of the save
 * and either kills the forked child doing it or makes the step fail with an error number. What
 * remains is judged by the bytes on disk, by the names left in the folder and by a fresh Keepbox
 * opened there.
 */
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/prefs/Keepbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/common/FileText.h"
#include "tests/common/ScriptedWriteHook.h"
#include "tests/common/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::AtomicWriteStep;
using engine::AtomicWriteStepKind;
using engine::Keepbox;
using engine::Log;
using engine::LogLevel;
using testsupport::ReadFile;
using testsupport::ScriptedWriteHook;
using testsupport::WriteFile;
using testsupport::WriteHookInstalled;

// Two states of the player's progress, different in size and keys so that a mix of them shows.
struct Progress {
    std::string name;
    std::int32_t best;
    float volume;
    bool cleared;
};
// The name makes up nearly the whole file, so the new state needs eight writes of 4 KiB and the
// old one three. The volumes 0.25 and 0.75 are exact in binary, which lets Holds compare them with
// ==.
const Progress kOld{std::string(9000, 'o'), 120, 0.25f, false};
const Progress kNew{std::string(30000, 'n'), 480, 0.75f, true};

// Starting from nothing matters: without DeleteAll, "cleared" would survive a change back to the
// old state, and replaced keys would keep their earlier places.
void Apply(Keepbox& store, const Progress& progress) {
    store.DeleteAll();
    store.SetString("name", progress.name);
    store.SetInt("best", progress.best);
    store.SetFloat("volume", progress.volume);
    if (progress.cleared) store.SetString("cleared", "the last boss is down");
}

// The key list is compared in order, so a "cleared" that is left over or missing already fails
// here.
bool Holds(const Keepbox& store, const Progress& progress) {
    std::vector<std::string> keys{"name", "best", "volume"};
    if (progress.cleared) keys.push_back("cleared");
    return store.Keys() == keys && store.GetString("name") == progress.name && store.GetInt("best") == progress.best &&
           store.GetFloat("volume") == progress.volume;
}

// The hook is asked before a step is carried out, so a kill at Rename still comes before the
// rename; of the steps of a save, FlushFolder alone follows it.
bool BeforeTheRename(AtomicWriteStepKind kind) { return kind != AtomicWriteStepKind::FlushFolder; }

class KeepboxCrash : public testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        // The sink captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        sink = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) errors.emplace_back(text);
        });
        Keepbox store(folder);
        Apply(store, kOld);
        ASSERT_TRUE(store.Save());
        oldText = ReadFile(File());
        // The same store now saves over its own file. The texts recorded here serve as the exact
        // bytes that later saves must reproduce.
        Apply(store, kNew);
        ASSERT_TRUE(store.Save());
        newText = ReadFile(File());
        ResetToOld();
    }

    void TearDown() override {
        Log::RemoveSink(sink);
        Log::SetStderrEnabled(true);
    }

    fs::path File() const { return folder / "keepbox.json"; }
    void ResetToOld() const { WriteFile(File(), oldText); }

    std::vector<std::string> OtherFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != "keepbox.json") names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // Saves the new progress over the old one in a child process that runs `hook`, which is to kill it;
    // returns the child's pid once it is gone.
    pid_t SaveInAChildThatDies(ScriptedWriteHook& hook) {
        // The child gets a copy of the fixture but shares the folder on disk, so the parent can
        // inspect what the child managed to write.
        pid_t child = ::fork();
        if (child == 0) {
            Keepbox store(folder);
            Apply(store, kNew);
            WriteHookInstalled installed(hook);
            // This call is not meant to return. If the hook fails to kill, the _exit below ends
            // the child normally, which the parent reports, and keeps it from running on into the
            // parent's test.
            store.Save();
            ::_exit(0);
        }
        EXPECT_GT(child, 0);
        int status = 0;
        // Waiting also reaps the child. Until then a killed process still holds its pid, and its
        // temporary file could pass for that of a running writer.
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver was not killed: " << status;
        return child;
    }

    // What the next start of the game finds: exactly the old or the new progress, loaded without a word
    // of damage, and nothing else left in the folder.
    void ExpectTheNextStartFinds(const Progress& progress, const std::string& text) {
        // The bytes are compared before the store is opened, since opening it removes the
        // temporary file and may touch the folder.
        EXPECT_EQ(ReadFile(File()), text) << "the file is neither the old save nor the new one";
        errors.clear();
        Keepbox reopened(folder);
        EXPECT_TRUE(Holds(reopened, progress));
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(OtherFiles(), std::vector<std::string>{});
    }

    // Must stay declared before `folder`, which is a reference into it and is initialised in
    // declaration order.
    testsupport::TempFolder temp{"keepbox-crash"};
    const fs::path& folder = temp.path();
    Log::SinkId sink = 0;
    std::vector<std::string> errors;
    std::string oldText;
    std::string newText;
};

TEST_F(KeepboxCrash, AKillAtAnyStepOfASaveLeavesTheOldOrTheNewProgress) {
    // Writes of 4 KiB, so that the save has several of them to be killed at.
    constexpr std::size_t kChunk = 4096;
    std::vector<AtomicWriteStep> steps;
    {
        // A trial run with no step chosen to die: the save succeeds and the recorder's list tells
        // the loop below which steps there are to be killed at.
        ScriptedWriteHook recorder;
        recorder.chunk = kChunk;
        WriteHookInstalled installed(recorder);
        Keepbox store(folder);
        Apply(store, kNew);
        ASSERT_TRUE(store.Save());
        steps = recorder.seen;
    }
    ASSERT_EQ(ReadFile(File()), newText);
    std::vector<AtomicWriteStepKind> kinds;
    for (const AtomicWriteStep& step : steps) kinds.push_back(step.kind);
    // The division rounds up, so a last partial chunk counts: about 30200 bytes give (30200 +
    // 4095) / 4096 = 8 writes.
    std::vector<AtomicWriteStepKind> expectedKinds((newText.size() + kChunk - 1) / kChunk, AtomicWriteStepKind::Write);
    // The order is what protects the progress. The data reaches the disk before the rename puts it
    // in place, and the folder is flushed last so that the new name lasts as well.
    expectedKinds.insert(expectedKinds.end(), {AtomicWriteStepKind::FlushFile, AtomicWriteStepKind::Rename,
                                               AtomicWriteStepKind::FlushFolder});
    ASSERT_EQ(kinds, expectedKinds);

    for (const AtomicWriteStep& step : steps) {
        SCOPED_TRACE("killed before step " + std::to_string(step.number));
        ResetToOld();
        ScriptedWriteHook killer;
        killer.chunk = kChunk;
        const int number = step.number;
        // Steps are told apart by number, because the several writes of one save share a kind.
        killer.at = [number](const AtomicWriteStep& now) { return now.number == number; };
        const pid_t saver = SaveInAChildThatDies(killer);

        // The temporary file holds what was written before the kill, until the next start removes it.
        const fs::path temporary = folder / ("keepbox.json.tmp-" + std::to_string(saver));
        if (BeforeTheRename(step.kind)) {
            EXPECT_TRUE(fs::exists(temporary));
        }
        if (step.kind == AtomicWriteStepKind::Write) {
            // The offset of a write equals the bytes already written: killed before the third
            // chunk, the file holds 2 * 4096 = 8192 of them.
            EXPECT_EQ(ReadFile(temporary), newText.substr(0, step.offset));
        } else if (BeforeTheRename(step.kind)) {
            EXPECT_EQ(ReadFile(temporary), newText);
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
        }
        if (BeforeTheRename(step.kind)) {
            ExpectTheNextStartFinds(kOld, oldText);
        } else {
            ExpectTheNextStartFinds(kNew, newText);
        }
    }
}

TEST_F(KeepboxCrash, AKillInTheMiddleOfAWriteLeavesTheOldProgress) {
    std::mt19937 random(2024);
    // Both ends are left out so that there is text on each side of the cut.
    std::uniform_int_distribution<std::size_t> offsets(1, newText.size() - 1);
    for (int run = 0; run < 40; ++run) {
        ResetToOld();
        const std::size_t offset = offsets(random);
        SCOPED_TRACE("killed after byte " + std::to_string(offset));
        ScriptedWriteHook killer;
        // One write is made to end at the offset, so the next one starts exactly there and the
        // condition below catches it.
        killer.splitAt = offset;
        killer.at = [offset](const AtomicWriteStep& step) {
            return step.kind == AtomicWriteStepKind::Write && step.offset == offset;
        };
        const pid_t saver = SaveInAChildThatDies(killer);
        EXPECT_EQ(ReadFile(folder / ("keepbox.json.tmp-" + std::to_string(saver))), newText.substr(0, offset));
        ExpectTheNextStartFinds(kOld, oldText);
    }
}

TEST_F(KeepboxCrash, AFullDiskKeepsTheOldFileAndTheNextSaveSucceeds) {
    // Gives the file a private mode that a replacement created afresh would not have by itself; it
    // is checked after the later save.
    ASSERT_EQ(::chmod(File().c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::size_t splitAt;
        std::function<bool(const AtomicWriteStep&)> at;
        int reason;
    };
    const Case cases[] = {
        {"no space for the first byte", 0,
         [](const AtomicWriteStep& step) { return step.kind == AtomicWriteStepKind::Write; }, ENOSPC},
        {"space runs out halfway", 15000,
         [](const AtomicWriteStep& step) { return step.kind == AtomicWriteStepKind::Write && step.offset > 0; },
         ENOSPC},
        // Filesystems that allocate late report the full disk when the file is flushed.
        {"no space found at the flush", 0,
         [](const AtomicWriteStep& step) { return step.kind == AtomicWriteStepKind::FlushFile; }, ENOSPC},
        {"over the quota", 0, [](const AtomicWriteStep& step) { return step.kind == AtomicWriteStepKind::Write; },
         EDQUOT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetToOld();
        Keepbox store(folder);
        Apply(store, kNew);
        errors.clear();
        {
            // The hook lives in this block alone; once it is uninstalled, the second save of the
            // same store can go through.
            ScriptedWriteHook full;
            full.splitAt = c.splitAt;
            full.at = c.at;
            full.failWith = c.reason;
            WriteHookInstalled installed(full);
            EXPECT_FALSE(store.Save());
        }
        EXPECT_EQ(ReadFile(File()), oldText);
        EXPECT_EQ(OtherFiles(), std::vector<std::string>{});
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("[Keepbox] cannot save " + File().string())) << errors[0];
        EXPECT_NE(errors[0].find(std::strerror(c.reason)), std::string::npos) << errors[0];
        EXPECT_TRUE(Holds(Keepbox(folder), kOld));

        // Space is back: the same store saves, and the file is still private.
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(ReadFile(File()), newText);
        struct stat info {};
        ASSERT_EQ(::stat(File().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Still the one line from the failed save: neither the load in between nor the second save
        // logged an error.
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(OtherFiles(), std::vector<std::string>{});
    }
}

}  // namespace

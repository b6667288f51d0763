/*
 * Exercises the lock that keeps a data folder to one game at a time, checking the state, the exact
 * reason text and what is left on disk. A test takes the lock in a fresh temporary folder, then
 * takes it again in the same process, or from a child or around a spawned program, to see who is
 * turned away. Release comes from the lock object's scope ending or its process dying, so the
 * braces and the order of declarations matter. The later tests put other things where the lock
 * file or the folder should be and check that they come through unaltered.
 */
#include "engine/app/DataFolderLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/common/ChildProcess.h"
#include "tests/common/DataFolderHolder.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

// POSIX leaves this declaration to the program; the spawn test hands it on so that the child gets
// the same environment.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;
using State = DataFolderLock::State;

// Long enough for a start on any loaded machine.
constexpr std::chrono::seconds kLimit{60};

// The whole expected text of a lock file, so 1234 gives "1234" and a newline; comparing for
// equality also catches leftover bytes.
std::string Pid(pid_t pid) { return std::to_string(pid) + "\n"; }

TEST(DataFolderLock, OneHolderAtATimeUntilItIsReleased) {
    testsupport::TempFolder data("lock");
    const fs::path file = data / DataFolderLock::kFileName;
    const std::string inUse = "the data folder " + data.path().string() + " is in use by another game (process " +
                              std::to_string(::getpid()) + ")";
    {
        // The inner scope decides the release: the lock ends up in `moved`, which is destroyed at
        // the closing brace.
        DataFolderLock first = DataFolderLock::Take(data.path());
        ASSERT_EQ(first.state(), State::Held) << first.reason();
        EXPECT_TRUE(first.reason().empty());
        EXPECT_EQ(testsupport::ReadFile(file), Pid(::getpid()));
        // Another open of the same file, even in this process, is another game.
        const DataFolderLock second = DataFolderLock::Take(data.path());
        EXPECT_EQ(second.state(), State::InUse);
        EXPECT_EQ(second.reason(), inUse);
        // Handed on, it still holds.
        const DataFolderLock moved = std::move(first);
        EXPECT_TRUE(moved.held());
        // Reading `first` after the move is deliberate: if it still claimed the lock, two objects
        // would answer for one hold.
        EXPECT_FALSE(first.held());
        EXPECT_EQ(DataFolderLock::Take(data.path()).state(), State::InUse);
    }
    // Released; the file stays, and the next holder writes its own id over the old one.
    EXPECT_TRUE(fs::is_regular_file(file));
    // Longer than any id written over it, so a missing truncation shows: 1234 and its newline
    // would leave "04999" and the second line behind. It also shows that text in the file, without
    // a live holder, does not count as a lock.
    testsupport::WriteFile(file, "4194304999\nleft over from another game\n");
    const DataFolderLock again = DataFolderLock::Take(data.path());
    EXPECT_EQ(again.state(), State::Held) << again.reason();
    EXPECT_EQ(testsupport::ReadFile(file), Pid(::getpid()));
}

// However the holder ends, even killed where it cannot clean up, its lock goes with it.
TEST(DataFolderLock, ALockDiesWithItsProcess) {
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "exited without letting go");
        testsupport::TempFolder data("lock");
        // Set only by the parent's callback; if the child never gets the lock, it stays false and
        // the expectation below fails.
        bool refusedWhileHeld = false;
        std::string reason;
        const testsupport::ChildEnd end = testsupport::RunInChildWithin(
            [&] {
                // Waits to be killed, or ends at the parent's word (SIGUSR1) without running any destructor.
                if (!killed) std::signal(SIGUSR1, [](int) { ::_exit(0); });
                // Taken after the handler is installed: the parent signals as soon as it sees the
                // lock held, and SIGUSR1's default action would kill the child instead of letting
                // it exit with 0.
                const DataFolderLock lock = DataFolderLock::Take(data.path());
                if (!lock.held()) testsupport::ExitChild(2);
                // The loop never ends, so `lock` is never destroyed and only the end of the
                // process can release it.
                for (;;) ::pause();
            },
            kLimit,
            [&](int pid) {
                if (!testsupport::WaitUntilHeldBy(data.path(), pid, kLimit)) return;
                const DataFolderLock refused = DataFolderLock::Take(data.path());
                refusedWhileHeld = refused.state() == State::InUse;
                reason = refused.reason();
                ::kill(pid, killed ? SIGKILL : SIGUSR1);
            });
        EXPECT_TRUE(refusedWhileHeld) << reason;
        EXPECT_NE(reason.find("(process "), std::string::npos) << reason;
        EXPECT_EQ(end.exited, !killed) << end.Describe();
        // `code` is the signal number for a killed child and the exit status for one that exited.
        EXPECT_EQ(end.code, killed ? SIGKILL : 0) << end.Describe();
        const DataFolderLock next = DataFolderLock::Take(data.path());
        EXPECT_EQ(next.state(), State::Held) << next.reason();
    }
}

// A program started while the lock is held (a browser opened for a link) never inherits it: once the
// game lets go, the folder is free although the program still runs.
TEST(DataFolderLock, ProgramsStartedWhileHeldDoNotKeepIt) {
    testsupport::TempFolder data("lock");
    // Both ASSERTs below return from the test if they fail, so the later kill never runs with -1,
    // which would signal every process the user may reach.
    pid_t program = -1;
    {
        const DataFolderLock lock = DataFolderLock::Take(data.path());
        ASSERT_TRUE(lock.held()) << lock.reason();
        char sleep[] = "sleep";
        char forever[] = "3600";
        char* argv[] = {sleep, forever, nullptr};
        // With no file actions or attributes, the program inherits every descriptor not marked
        // close-on-exec, so nothing in this call keeps the lock from it.
        ASSERT_EQ(::posix_spawnp(&program, "sleep", nullptr, nullptr, argv, environ), 0);
    }
    // The lock went out of scope at the brace above, while the program still has most of its hour
    // to sleep.
    const DataFolderLock after = DataFolderLock::Take(data.path());
    EXPECT_EQ(after.state(), State::Held) << after.reason();
    ::kill(program, SIGKILL);
    // Waiting after the kill reaps the program, so no zombie outlives the test.
    int status = 0;
    ::waitpid(program, &status, 0);
}

TEST(DataFolderLock, WhatStandsInTheLockFilesPlaceIsRefusedAndLeftAsItIs) {
    testsupport::TempFolder temp("lock");
    const fs::path other = temp / "someone-elses.txt";
    testsupport::WriteFile(other, "keep me\n");
    struct Case {
        const char* name;
        // Returns void because the FIFO case uses ASSERT_EQ, which needs that; a failure there
        // leaves only the lambda, not the test.
        std::function<void(const fs::path& file)> plant;
        std::function<bool(const fs::path& file)> unchanged;
        std::string reason;
    };
    // The dangling link's target must not come into being, as it would if the file were created
    // through the link. A FIFO with no other end can block an open, so that case also needs Take
    // to return. The hard link brings the count to 2; replacing the file would drop it to 1.
    const Case cases[] = {
        {"a link to another file", [&](const fs::path& file) { fs::create_symlink(other, file); },
         [](const fs::path& file) { return fs::is_symlink(file); }, "is a symbolic link"},
        {"a link to nothing yet", [&](const fs::path& file) { fs::create_symlink(temp / "made-through.lock", file); },
         [&](const fs::path& file) { return fs::is_symlink(file) && !fs::exists(temp / "made-through.lock"); },
         "is a symbolic link"},
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         [](const fs::path& file) { return fs::is_fifo(file); }, "is not a regular file"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); },
         [](const fs::path& file) { return fs::is_directory(file) && fs::is_empty(file); }, "is not a regular file"},
        {"another name of another file", [&](const fs::path& file) { fs::create_hard_link(other, file); },
         [&](const fs::path& file) { return fs::hard_link_count(file) == 2; }, "has other names (hard links)"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = temp / ("data" + std::to_string(++number));
        fs::create_directories(data);
        const fs::path file = data / DataFolderLock::kFileName;
        c.plant(file);
        const DataFolderLock lock = DataFolderLock::Take(data);
        EXPECT_EQ(lock.state(), State::Refused);
        EXPECT_EQ(lock.reason(), "the lock file " + file.string() + " " + c.reason);
        EXPECT_TRUE(c.unchanged(file));
    }
    // Both the symbolic and the hard link lead to this file, so an id written through either would
    // show here.
    EXPECT_EQ(testsupport::ReadFile(other), "keep me\n");
}

// Where no file can be made, nothing is locked: no save can be made there either. A lock file an
// earlier game left in a folder that has since become read-only still locks.
TEST(DataFolderLock, AFolderThatTakesNoFileIsNotGuarded) {
    testsupport::TempFolder temp("lock");
    testsupport::WriteFile(temp / "plain", "a file");
    struct Case {
        fs::path folder;
        std::string reason;
    };
    const Case cases[] = {
        {temp / "missing", "does not exist"},
        {temp / "plain", "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const DataFolderLock lock = DataFolderLock::Take(c.folder);
        EXPECT_EQ(lock.state(), State::Unguarded);
        EXPECT_EQ(lock.reason(), "the data folder " + c.folder.string() + " " + c.reason);
    }
    // Taking the lock must not create the missing folder as a side effect.
    EXPECT_FALSE(fs::exists(temp / "missing"));

    // The child without privileges needs search permission on the parent folder to reach the ones
    // inside it.
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    for (const bool leftBehind : {false, true}) {
        SCOPED_TRACE(leftBehind ? "with a lock file from before" : "without a lock file");
        const fs::path data = temp / (leftBehind ? "read-only-with" : "read-only");
        fs::create_directories(data);
        // Written before the chmod, while the folder still takes new files. The "1" is a marker:
        // if it survives, the lock was taken without writing an id.
        if (leftBehind) testsupport::WriteFile(data / DataFolderLock::kFileName, "1\n");
        ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
        // 3: the folder is not read-only to the child after all (permissions do not hold here).
        const testsupport::ChildEnd end = testsupport::RunWithoutPrivileges([&] {
            if (::access(data.c_str(), W_OK) == 0) testsupport::ExitChild(3);
            const DataFolderLock lock = DataFolderLock::Take(data);
            if (!leftBehind) {
                const bool unguarded =
                    lock.state() == State::Unguarded &&
                    lock.reason() == "the data folder " + data.string() + " takes no lock file (Permission denied)";
                // The verdict travels as an exit code, because a failed expectation in the child
                // would not be recorded in the parent.
                testsupport::ExitChild(unguarded ? 0 : 1);
            }
            // The second Take runs while `lock` is alive, so InUse proves that the old file really
            // locks and is not merely reported as held.
            testsupport::ExitChild(lock.held() && DataFolderLock::Take(data).state() == State::InUse ? 0 : 1);
        });
        ::chmod(data.c_str(), 0755);
        // Checked after the folder is writable again, since the skip returns from the test at once
        // and the temporary folder still has to be emptied.
        if (end.exited && (end.code == 3 || end.code == testsupport::kCannotDropPrivileges)) {
            GTEST_SKIP() << "permissions do not hold here";
        }
        EXPECT_TRUE(end.Clean()) << end.Describe();
        // Nothing made, nothing rewritten.
        EXPECT_EQ(fs::exists(data / DataFolderLock::kFileName), leftBehind);
        if (leftBehind) {
            EXPECT_EQ(testsupport::ReadFile(data / DataFolderLock::kFileName), "1\n");
        }
    }
}

}  // namespace
}  // namespace engine

/*
 * Exercises the atomic file replacement of the engine: whole contents, file modes, links,
 * failures, concurrent writers, the step hook and the cleanup of abandoned temporaries. Each test
 * works in its own temporary folder, writes through WriteFileAtomically, then compares the
 * target's text and often the folder's complete listing, so that a temporary left behind shows up
 * as an extra name. Cases that depend on permissions run in a child process without root's
 * privileges, because root would get past them. The umask and folder modes are process or disk
 * state shared beyond one call, so guards put them back, and a hook is installed only for the
 * scope that needs it.
 */
#include "engine/core/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/ScriptedWriteHook.h"
#include "tests/common/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::AtomicWriteStep;
using engine::AtomicWriteStepKind;
using testsupport::ReadFile;
using testsupport::ScriptedWriteHook;
using testsupport::TempFolder;
using testsupport::WriteFile;
using testsupport::WriteHookInstalled;

// Sorted because a directory iterator gives entries in no specified order, while the tests compare
// the result with a fixed list.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Uses lstat so that a link is not followed, and masks with 07777 to drop the file type bits,
// leaving permissions with setuid, setgid and sticky: a regular file of st_mode 0100644 gives
// 0644.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The temporary name a write from this process tries first.
std::string FirstTemporaryName(const std::string& fileName) { return fileName + ".tmp-" + std::to_string(::getpid()); }

// Puts the umask back when the test ends.
struct UmaskGuard {
    // umask sets the new mask and returns the previous one, so a single call both applies and
    // saves. The mask belongs to the whole process, so without the restore it would reach later
    // tests.
    explicit UmaskGuard(mode_t mask) : saved(::umask(mask)) {}
    ~UmaskGuard() { ::umask(saved); }
    mode_t saved;
};

// Gives a folder a mode for the test and makes it writable again afterwards, so that it can be removed.
struct ModeGuard {
    ModeGuard(fs::path folder_, mode_t mode) : folder(std::move(folder_)) {
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0) << folder;
    }
    // Declare the guard after the TempFolder that holds the folder: locals are destroyed in
    // reverse order, so the write permission is back before the tree is removed.
    ~ModeGuard() { ::chmod(folder.c_str(), 0755); }
    fs::path folder;
};

// The result as the parent sees it. A pipe or child that fails also comes back as not written,
// with a text of its own that contains no target path.
struct Outcome {
    bool written = false;
    std::string error;
};

// Runs the write in a child process that cannot override permissions (when the tests run as root, it
// becomes the unprivileged user), so that a read-only folder really is read-only to it.
Outcome WriteWithoutPrivileges(const fs::path& path, const std::string& contents) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {false, "pipe failed"};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group has to go first: once setuid has given up root, the process may no longer
        // change its group. Exit code 2 reaches the parent as "the writer failed", not as a result
        // of the write.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        std::string error;
        bool written = engine::WriteFileAtomically(path, contents, error);
        // The first byte is the result and the rest is the error text: success with no error is
        // sent as "1", a failure as "0cannot ...". A message is therefore never empty, which lets
        // the parent take an empty one as a child that did not report.
        std::string message = (written ? "1" : "0") + error;
        ssize_t sent = ::write(pipeFds[1], message.data(), message.size());
        ::_exit(sent == static_cast<ssize_t>(message.size()) ? 0 : 3);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[512];
    // Reads until end of file, which comes only once no process holds the write end; that is why
    // the parent closed its own copy first. Reading before waitpid also keeps a child with a long
    // message from blocking on a full pipe while the parent waits for it.
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The text counts only if the child ended normally with code 0, so a crash or a short write
    // cannot pass for an outcome.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) return {false, "the writer failed"};
    return {message[0] == '1', message.substr(1)};
}

TEST(AtomicFile, ReplacesTheWholeContentsAndLeavesNothingElse) {
    TempFolder folder("atomic");
    const fs::path file = folder / "data.json";
    // The order matters, since each text replaces the one before it in the same file. The third
    // needs its explicit length of 12 (ten characters with the NUL, then two bytes), as a plain
    // literal would end at the NUL.
    const std::string contents[] = {
        std::string(200000, 'x'),                // larger than one write usually takes
        "short",                                 // shorter than before: no tail of the old text
        std::string("nul\0inside\xFF\xFE", 12),  // bytes as they are
        "",
    };
    for (const std::string& text : contents) {
        SCOPED_TRACE(text.size());
        std::string error;
        ASSERT_TRUE(engine::WriteFileAtomically(file, text, error)) << error;
        EXPECT_EQ(ReadFile(file), text);
        EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"data.json"});
    }
}

TEST(AtomicFile, AnExistingFileKeepsItsModeAndANewOneTakesTheUmask) {
    // Fixes the mask so that the expected mode of a new file does not depend on how the suite was
    // started: 0666 without the bits of 022 is 0644.
    UmaskGuard mask(022);
    TempFolder folder("atomic");
    struct Case {
        const char* name;
        bool exists;
        mode_t before;
        mode_t after;
    };
    const Case cases[] = {
        {"private", true, 0600, 0600},
        {"group", true, 0640, 0640},
        {"open", true, 0666, 0666},  // wider than the umask lets a new file be
        {"new", false, 0, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / c.name;
        if (c.exists) {
            WriteFile(file, "old");
            // chmod ignores the umask, so 0666 is set exactly; creating the file with that mode
            // would have lost the write bits of group and others.
            ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
        }
        std::string error;
        ASSERT_TRUE(engine::WriteFileAtomically(file, "new", error)) << error;
        EXPECT_EQ(ModeOf(file), c.after);
        EXPECT_EQ(ReadFile(file), "new");
    }
}

TEST(AtomicFile, NeverWritesThroughALink) {
    TempFolder folder("atomic");
    const fs::path outside = folder / "outside.txt";
    const fs::path target = folder / "data.json";
    WriteFile(outside, "keep me");

    // A link where the temporary file would go: to a file, and dangling (creating through it would
    // make the file it names).
    const fs::path plantedLink = folder / FirstTemporaryName("data.json");
    const fs::path danglingTarget = folder / "made-through-a-link";
    fs::create_symlink(outside, plantedLink);
    std::string error;
    // The name tried first is taken, yet the write must succeed under another one. The checks
    // after it cover both sides: the target is a real file, and the link and the file it names are
    // as they were.
    ASSERT_TRUE(engine::WriteFileAtomically(target, "new", error)) << error;
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(ReadFile(outside), "keep me");
    EXPECT_TRUE(fs::is_symlink(plantedLink));
    EXPECT_EQ(fs::read_symlink(plantedLink), outside);

    fs::remove(plantedLink);
    fs::create_symlink(danglingTarget, plantedLink);
    ASSERT_TRUE(engine::WriteFileAtomically(target, "newer", error)) << error;
    EXPECT_EQ(ReadFile(target), "newer");
    // symlink_status does not follow links, so this fails if anything at all was made at that
    // path, even another dangling link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(danglingTarget)));
    EXPECT_TRUE(fs::is_symlink(plantedLink));

    // A link at the target itself is replaced by the file, and what it named is left alone.
    fs::remove(target);
    // Renaming over a link replaces the link itself, whereas opening the target for writing would
    // have changed outside.txt.
    fs::create_symlink(outside, target);
    ASSERT_TRUE(engine::WriteFileAtomically(target, "replaced", error)) << error;
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(ReadFile(target), "replaced");
    EXPECT_EQ(ReadFile(outside), "keep me");
}

TEST(AtomicFile, FailuresReportThePathAndTheReasonAndLeaveNoTemporary) {
    TempFolder folder("atomic");
    // The unprivileged writer has to reach the folders below.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    fs::create_directories(folder / "readonly");
    WriteFile(folder / "readonly" / "data.json", "old");
    // Comes after data.json was written, since a folder of mode 0555 lets an ordinary user create
    // nothing in it.
    ModeGuard readOnly(folder / "readonly", 0555);
    WriteFile(folder / "plainfile", "x");
    fs::create_directories(folder / "busy" / "data.json" / "inside");
    // The unprivileged child must be able to create its temporary here; otherwise the case would
    // stop early with EACCES and not reach the rename that gives EISDIR.
    ASSERT_EQ(::chmod((folder / "busy").c_str(), 0777), 0);

    struct Case {
        const char* name;
        fs::path target;
        // An errno value. The error must contain its strerror text, so the expectation follows the
        // system's own wording.
        int reason;
    };
    const Case cases[] = {
        {"missing folder", folder / "missing" / "data.json", ENOENT},
        {"a file in the folder's place", folder / "plainfile" / "data.json", ENOTDIR},
        {"read-only folder", folder / "readonly" / "data.json", EACCES},
        // Fails only at the rename, after the temporary file has been written.
        {"a folder in the file's place", folder / "busy" / "data.json", EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = WriteWithoutPrivileges(c.target, "new contents");
        EXPECT_FALSE(outcome.written);
        EXPECT_NE(outcome.error.find(c.target.string()), std::string::npos) << outcome.error;
        EXPECT_NE(outcome.error.find(std::strerror(c.reason)), std::string::npos) << outcome.error;
        const fs::path parent = c.target.parent_path();
        // Two of the parents cannot be listed, one being missing and the other a plain file, and
        // iterating over them would throw.
        if (fs::is_directory(parent)) {
            for (const std::string& name : Names(parent)) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        }
    }
    EXPECT_EQ(ReadFile(folder / "readonly" / "data.json"), "old");
    EXPECT_TRUE(fs::is_directory(folder / "busy" / "data.json" / "inside"));
}

TEST(AtomicFile, WritersOfOneProcessNeverShareATemporaryFile) {
    TempFolder folder("atomic");
    const fs::path file = folder / "data.json";
    constexpr int kWriters = 8;
    constexpr int kWritesEach = 20;
    std::vector<std::string> texts;
    // Each writer has its own letter and length, from 50000 times 'a' to 57000 times 'h', so a
    // file mixed from two writes, or cut short, equals none of the texts.
    for (int i = 0; i < kWriters; ++i) texts.push_back(std::string(50000 + 1000 * i, static_cast<char>('a' + i)));
    // One counter for each thread, so no lock is needed; they are read only after the joins.
    std::vector<int> failures(kWriters, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < kWritesEach; ++n) {
                std::string error;
                if (!engine::WriteFileAtomically(file, texts[static_cast<std::size_t>(i)], error)) ++failures[i];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
    EXPECT_NE(std::find(texts.begin(), texts.end(), ReadFile(file)), texts.end()) << "a mix of two writes";
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"data.json"});
}

TEST(AtomicFile, TheHookSeesEveryStepInOrderAndCanSplitTheWrites) {
    TempFolder folder("atomic");
    const fs::path file = folder / "data.json";
    ScriptedWriteHook hook;
    // Ten bytes in chunks of 4 give writes at offsets 0, 4 and 8, the last of 2 bytes, then the
    // three steps that follow the data: six in all, numbered from 1.
    hook.chunk = 4;
    {
        WriteHookInstalled installed(hook);
        std::string error;
        ASSERT_TRUE(engine::WriteFileAtomically(file, "0123456789", error)) << error;
    }
    EXPECT_EQ(ReadFile(file), "0123456789");
    struct Seen {
        AtomicWriteStepKind kind;
        std::size_t offset;
        std::size_t length;
    };
    const Seen expected[] = {
        {AtomicWriteStepKind::Write, 0, 4},  {AtomicWriteStepKind::Write, 4, 4},
        {AtomicWriteStepKind::Write, 8, 2},  {AtomicWriteStepKind::FlushFile, 0, 0},
        {AtomicWriteStepKind::Rename, 0, 0}, {AtomicWriteStepKind::FlushFolder, 0, 0},
    };
    ASSERT_EQ(hook.seen.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hook.seen[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(hook.seen[i].kind, expected[i].kind);
        EXPECT_EQ(hook.seen[i].offset, expected[i].offset);
        EXPECT_EQ(hook.seen[i].length, expected[i].length);
    }

    // Once removed, a hook sees nothing more.
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomically(file, "again", error)) << error;
    EXPECT_EQ(hook.seen.size(), std::size(expected));
}

// A hook asking for an empty or a longer write gets the write as it was: the contents are written whole
// and nothing past them.
TEST(AtomicFile, AHookCannotEmptyOrLengthenAWrite) {
    struct Asking : engine::AtomicWriteHook {
        std::size_t length = 0;
        // Returning 0 lets the step go ahead; only the length asked for is changed, and only for
        // writes.
        int BeforeStep(AtomicWriteStep& step) override {
            if (step.kind == AtomicWriteStepKind::Write) step.length = length;
            return 0;
        }
    };
    TempFolder folder("atomic");
    // For the five bytes of "whole": nothing, far more than there is, and the largest size_t,
    // which would wrap around if it were added to an offset unchecked.
    const std::size_t asks[] = {0, 1 << 20, static_cast<std::size_t>(-1)};
    for (std::size_t ask : asks) {
        SCOPED_TRACE(ask);
        Asking hook;
        hook.length = ask;
        // Declared after the hook it installs, so it is destroyed first and the hook is not left
        // installed once it is gone.
        WriteHookInstalled installed(hook);
        std::string error;
        ASSERT_TRUE(engine::WriteFileAtomically(folder / "data.json", "whole", error)) << error;
        EXPECT_EQ(ReadFile(folder / "data.json"), "whole");
    }
}

TEST(AtomicFile, AStepThatFailsIsReportedAndLeavesNoTemporary) {
    TempFolder folder("atomic");
    const fs::path file = folder / "data.json";
    struct Case {
        int number;  // of the step that fails, with chunks of 4 bytes for "new contents"
        const char* what;
        bool replaced;
    };
    // The 12 bytes of "new contents" take writes 1 to 3, so the file flush is step 4, the rename
    // step 5 and the folder flush step 6. Only a failure after step 5 finds the new text in place,
    // although the call still reports failure.
    const Case cases[] = {
        {1, "cannot write", false},           {3, "cannot write", false},  // after 8 bytes
        {4, "cannot flush", false},           {5, "cannot rename", false},
        {6, "cannot flush the folder", true},  // after the rename: the new file is in place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        WriteFile(file, "old");
        ScriptedWriteHook hook;
        hook.chunk = 4;
        hook.failWith = EIO;
        hook.at = [&c](const AtomicWriteStep& step) { return step.number == c.number; };
        std::string error;
        {
            WriteHookInstalled installed(hook);
            EXPECT_FALSE(engine::WriteFileAtomically(file, "new contents", error));
        }
        EXPECT_TRUE(error.starts_with(c.what)) << error;
        EXPECT_NE(error.find(std::strerror(EIO)), std::string::npos) << error;
        EXPECT_EQ(ReadFile(file), c.replaced ? "new contents" : "old");
        EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"data.json"});
        // The failing step is itself recorded, so a count equal to its number means that it was
        // reached and that nothing the hook can see came after it.
        EXPECT_EQ(hook.seen.size(), static_cast<std::size_t>(c.number)) << "steps ran after the failure";
    }
}

TEST(AtomicFile, AbandonedTemporariesOfGoneProcessesAreRemoved) {
    TempFolder folder("atomic");
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    // Reaping is what makes the process gone: an exited child that has not been waited for is
    // still a zombie, and kill with signal 0 would find it.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    // The parent is a running process other than this one, which tests a live writer apart from
    // the case of the test's own temporary.
    const std::string alive = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"data.json.tmp-" + dead, true},
        {"data.json.tmp-" + dead + "-2", true},
        {"data.json.tmp-" + dead + "-100", true},
        {"data.json.tmp-" + alive, false},  // its writer may be in the middle of a write
        {FirstTemporaryName("data.json"), false},
        {"data.json.tmp-" + dead + "-1", false},  // not a name a writer makes
        {"data.json.tmp-" + dead + "x", false},
        {"data.json.tmp-", false},
        {"other.json.tmp-" + dead, false},  // another file's
        {"data.json", false},
    };
    // The files all exist before the single cleanup, so it has to tell them apart by name within
    // one folder.
    for (const Case& c : cases) WriteFile(folder / c.name, "x");
    engine::RemoveAbandonedTemporaries(folder / "data.json");
    for (const Case& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
}

// A writer the cleanup may not probe (another user's process: kill answers EPERM, never to root, so the
// cleanup runs as an unprivileged user) may be alive: its temporary is kept. A gone one's still goes.
TEST(AtomicFile, ATemporaryOfAWriterThatCannotBeProbedIsKept) {
    TempFolder folder("atomic");
    // Removing a file needs write permission on its folder, not on the file, so this lets the
    // unprivileged child delete what the test's user made.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    // Process 1 is always alive and never the unprivileged user's.
    const std::string othersLive = "data.json.tmp-1";
    const std::string gonesOwn = "data.json.tmp-" + std::to_string(gone);
    WriteFile(folder / othersLive, "x");
    WriteFile(folder / gonesOwn, "x");
    const testsupport::ChildEnd end = testsupport::RunWithoutPrivileges([&] {
        // Signal 0 delivers nothing and only checks that the process exists and may be signalled.
        // Unless the answer is EPERM the situation under test does not arise, and code 3 tells the
        // parent to skip.
        if (::kill(1, 0) == 0 || errno != EPERM) testsupport::ExitChild(3);
        engine::RemoveAbandonedTemporaries(folder / "data.json");
    });
    // Both skips must come before the check for a clean end, which would report these exit codes
    // as failures.
    if (end.exited && end.code == testsupport::kCannotDropPrivileges) GTEST_SKIP() << "cannot drop root here";
    if (end.exited && end.code == 3) GTEST_SKIP() << "process 1 can be probed here";
    ASSERT_TRUE(end.Clean()) << end.Describe();
    EXPECT_TRUE(fs::exists(folder / othersLive)) << "a writer that may be alive keeps its temporary";
    // Guards against a hollow pass: a cleanup that did nothing would also have kept the other
    // temporary.
    EXPECT_FALSE(fs::exists(folder / gonesOwn)) << "the cleanup ran and could remove";
}

}  // namespace

#include "engine/core/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr int kMaxAttempts = 100;
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kPermissionBits = 0777;

std::atomic<AtomicWriteHook*> gHook{nullptr};

std::string Reason(int error) { return std::strerror(error); }

// Numbers the steps of one write and shows each to the hook installed when the write began.
class Steps {
public:
    explicit Steps(const fs::path& file) : hook_(gHook.load(std::memory_order_acquire)), file_(&file) {}

    // 0 when the step may run, else the errno it is to fail with (and errno is set to it).
    int Before(AtomicWriteStepKind kind, std::size_t offset = 0, std::size_t* length = nullptr) {
        if (!hook_) return 0;
        AtomicWriteStep step;
        step.kind = kind;
        step.number = ++count_;
        step.file = file_;
        step.offset = offset;
        step.length = length ? *length : 0;
        int injected = hook_->BeforeStep(step);
        // A hook may shorten a write, never lengthen it past the contents or empty it.
        if (length && step.length >= 1 && step.length < *length) *length = step.length;
        if (injected != 0) errno = injected;
        return injected;
    }

private:
    AtomicWriteHook* hook_;
    const fs::path* file_;
    int count_ = 0;
};

// The pid in the name carries the writer, so that a later run can tell an abandoned file from one
// being written; the attempt number only separates writers of the same process.
std::string TemporaryName(const fs::path& path, int attempt) {
    std::string name = path.filename().string() + std::string(kTemporaryMark) + std::to_string(::getpid());
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name;
}

// The writer's pid in what follows kTemporaryMark ("<pid>" or "<pid>-<attempt>"), nullopt for any
// other text.
std::optional<pid_t> WriterOf(std::string_view rest) {
    const char* end = rest.data() + rest.size();
    pid_t pid = 0;
    auto parsed = std::from_chars(rest.data(), end, pid);
    if (parsed.ec != std::errc() || pid <= 0) return std::nullopt;
    if (parsed.ptr == end) return pid;
    if (*parsed.ptr != '-') return std::nullopt;
    int attempt = 0;
    auto suffix = std::from_chars(parsed.ptr + 1, end, attempt);
    if (suffix.ec != std::errc() || suffix.ptr != end || attempt < 2 || attempt > kMaxAttempts) return std::nullopt;
    return pid;
}

fs::path FolderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

bool WriteAll(int fd, std::string_view data, Steps& steps) {
    std::size_t offset = 0;
    while (offset < data.size()) {
        std::size_t length = data.size() - offset;
        if (steps.Before(AtomicWriteStepKind::Write, offset, &length) != 0) return false;
        ssize_t written = ::write(fd, data.data() + offset, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        offset += static_cast<std::size_t>(written);
    }
    return true;
}

// Creates the temporary file for `path`: exclusively, so that nothing already there (a file of another
// writer, a planted link) is ever opened, and trying the next name while one is taken.
int CreateTemporary(const fs::path& path, const fs::path& folder, mode_t mode, fs::path& temporary) {
    for (int attempt = 1; attempt <= kMaxAttempts;) {
        temporary = folder / TemporaryName(path, attempt);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno == EINTR) continue;
        if (errno != EEXIST) return -1;
        ++attempt;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view contents, std::string& error) {
    const fs::path folder = FolderOf(path);
    // open() filters the mode through the umask, so an existing file's bits are set again afterwards.
    struct stat existing {};
    const bool keepMode = ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const mode_t mode = keepMode ? (existing.st_mode & kPermissionBits) : kNewFileMode;

    fs::path temporary;
    int fd = CreateTemporary(path, folder, mode, temporary);
    if (fd < 0) {
        const int code = errno;
        error = "cannot create a temporary file for " + path.string() + " (" + Reason(code) + ")";
        errno = code;
        return false;
    }
    auto abandon = [&](std::string_view step, int code) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        error = std::string(step) + " " + temporary.string() + " (" + Reason(code) + ")";
        errno = code;
        return false;
    };
    Steps steps(path);
    if (keepMode && ::fchmod(fd, mode) != 0) return abandon("cannot set the mode of", errno);
    if (!WriteAll(fd, contents, steps)) return abandon("cannot write", errno);
    // Without the flush, a crash after the rename could leave a renamed but empty file.
    if (steps.Before(AtomicWriteStepKind::FlushFile) != 0 || ::fsync(fd) != 0) return abandon("cannot flush", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close", errno);
    if (steps.Before(AtomicWriteStepKind::Rename) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        error = "cannot rename " + temporary.string() + " over " + path.string() + " (" + Reason(code) + ")";
        errno = code;
        return false;
    }

    // The rename itself lives in the folder: flush it so that it survives a power loss too.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        const int code = errno;
        error = "cannot open the folder " + folder.string() + " to flush it (" + Reason(code) + ")";
        errno = code;
        return false;
    }
    int synced = steps.Before(AtomicWriteStepKind::FlushFolder) != 0 ? -1 : ::fsync(folderFd);
    int code = errno;
    ::close(folderFd);
    if (synced != 0) {
        error = "cannot flush the folder " + folder.string() + " (" + Reason(code) + ")";
        errno = code;
        return false;
    }
    return true;
}

AtomicWriteHook* SetAtomicWriteHook(AtomicWriteHook* hook) { return gHook.exchange(hook, std::memory_order_acq_rel); }

void RemoveAbandonedTemporaries(const fs::path& path) {
    const std::string prefix = path.filename().string() + std::string(kTemporaryMark);
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        std::optional<pid_t> writer = WriterOf(std::string_view(name).substr(prefix.size()));
        if (!writer) continue;
        // kill(pid, 0) probes without sending anything; only ESRCH says the process is gone.
        if (::kill(*writer, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

std::filesystem::path FreeAsideName(const std::filesystem::path& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path.string() + ".corrupt-" + stamp;
    std::string aside = base;
    std::error_code ec;
    for (int suffix = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++suffix)
        aside = base + "-" + std::to_string(suffix);
    return aside;
}

fs::path KeepAsFound(const fs::path& path, bool& moved) {
    moved = false;
    fs::path aside = FreeAsideName(path);
    for (int tries = 0; tries < kMaxAttempts; ++tries) {
        if (::link(path.c_str(), aside.c_str()) == 0) return aside;
        if (errno != EEXIST) break;
        aside = FreeAsideName(path);
    }
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        moved = true;
        return aside;
    }
    return {};
}

bool AppendDurably(int fd, const fs::path& path, std::string_view contents, std::string& error) {
    Steps steps(path);
    if (!WriteAll(fd, contents, steps)) {
        const int code = errno;
        error = "cannot write to " + path.string() + " (" + Reason(code) + ")";
        errno = code;
        return false;
    }
    if (steps.Before(AtomicWriteStepKind::FlushFile) != 0 || ::fdatasync(fd) != 0) {
        const int code = errno;
        error = "cannot flush " + path.string() + " (" + Reason(code) + ")";
        errno = code;
        return false;
    }
    return true;
}

}  // namespace engine

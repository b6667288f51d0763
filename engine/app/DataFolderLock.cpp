#include "engine/app/DataFolderLock.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Never through a link, never kept by a program the game starts, never waiting on a FIFO or a device.
int OpenLockFile(const std::string& path, int access) {
    int fd;
    do {
        fd = ::open(path.c_str(), access | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The holder's process id as the holder wrote it, when it names a process that is still there (a lock
// file opened read-only keeps what an earlier game wrote); 0 when it does not.
pid_t HolderOf(int fd) {
    char text[24];
    const ssize_t got = ::pread(fd, text, sizeof text, 0);
    if (got <= 0) return 0;
    const std::string_view written(text, static_cast<std::size_t>(got));
    const std::size_t end = written.find('\n');
    if (end == std::string_view::npos || end == 0) return 0;
    pid_t pid = 0;
    const auto [last, error] = std::from_chars(written.data(), written.data() + end, pid);
    if (error != std::errc() || last != written.data() + end || pid <= 0) return 0;
    return ::kill(pid, 0) == 0 || errno == EPERM ? pid : 0;
}

}  // namespace

DataFolderLock DataFolderLock::Take(const fs::path& dataFolder) {
    const std::string folder = dataFolder.string();
    const std::string file = (dataFolder / kFileName).string();
    auto refused = [&](const std::string& why) {
        return DataFolderLock(State::Refused, "the lock file " + file + " " + why, -1);
    };
    auto unguarded = [&](const std::string& why) {
        return DataFolderLock(State::Unguarded, "the data folder " + folder + " " + why, -1);
    };

    // Looked at before it is opened, so that a FIFO or a device in its place is never opened at all.
    struct stat seen {};
    if (::lstat(file.c_str(), &seen) == 0) {
        if (S_ISLNK(seen.st_mode)) return refused("is a symbolic link");
        if (!S_ISREG(seen.st_mode)) return refused("is not a regular file");
    }
    bool writable = true;
    int fd = OpenLockFile(file, O_RDWR | O_CREAT);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // A lock file left by an earlier game locks as well read-only; without one, a folder that takes no
        // new file takes no save either.
        const int createError = errno;
        writable = false;
        fd = OpenLockFile(file, O_RDONLY);
        if (fd < 0 && errno == ENOENT)
            return unguarded("takes no lock file (" + std::string(std::strerror(createError)) + ")");
    }
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return unguarded("does not exist");
        if (error == ENOTDIR) return unguarded("is not a folder");
        // What the look above could not see: something put there since.
        if (error == ELOOP) return refused("is a symbolic link");
        if (error == EISDIR) return refused("is not a regular file");
        return refused("cannot be opened (" + std::string(std::strerror(error)) + ")");
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return refused("is not a regular file");
    }
    // The holder's id is written into it: through another name it would land in some other file.
    if (opened.st_nlink != 1) {
        ::close(fd);
        return refused("has other names (hard links)");
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const pid_t holder = HolderOf(fd);
            ::close(fd);
            return DataFolderLock(State::InUse,
                                  "the data folder " + folder + " is in use by another game" +
                                      (holder > 0 ? " (process " + std::to_string(holder) + ")" : ""),
                                  -1);
        }
        ::close(fd);
        return unguarded("cannot be locked (" + std::string(std::strerror(error)) + ")");
    }
    if (writable) {
        // Only for the message of a game refused later; the lock holds whether or not this is written.
        const std::string id = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] const bool noted =
            ::ftruncate(fd, 0) == 0 && ::pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
    }
    return DataFolderLock(State::Held, {}, fd);
}

// What is moved from holds nothing any more.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : state_(std::exchange(other.state_, State::Unguarded)),
      reason_(std::move(other.reason_)),
      fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this == &other) return *this;
    if (fd_ >= 0) ::close(fd_);
    state_ = std::exchange(other.state_, State::Unguarded);
    reason_ = std::move(other.reason_);
    fd_ = std::exchange(other.fd_, -1);
    return *this;
}

DataFolderLock::~DataFolderLock() {
    // Closing the last descriptor of the open file releases its lock.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine

#include "engine/core/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Closes a descriptor on every way out, keeping errno as the failure left it.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ < 0) return;
        const int error = errno;
        ::close(fd_);
        errno = error;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text) {
    text.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer that may never come.
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return false;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) {
        // A folder says so as reading it would; anything else is only "not a regular file".
        errno = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFileError;
        return false;
    }
    // A regular file never blocks, but the flag is taken off so reads behave as usual.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    char buffer[65536];
    // One byte past the limit is enough to know the file is too big; the rest is never read.
    const std::size_t wanted = maxBytes + 1;
    while (text.size() < wanted) {
        const std::size_t ask = std::min(sizeof buffer, wanted - text.size());
        const ssize_t got = ::read(fd.get(), buffer, ask);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

std::string ReadErrorText(int error) {
    if (error == kNotRegularFileError) return "not a regular file";
    return std::strerror(error);
}

}  // namespace engine

/*
 * Replaces a file by writing a temporary one beside it, flushing, closing and then renaming it, so
 * a failure before the rename leaves the old contents in place.
 */
#include "storage/detail/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace game::detail {

void WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    const std::string temporary = path.string() + ".tmp-" + std::to_string(::getpid());
    auto fail = [&](const char* step, int error, bool removeTemporary) {
        if (removeTemporary) ::unlink(temporary.c_str());
        throw std::runtime_error(std::string("cannot ") + step + " " + path.string() + ": " + std::strerror(error));
    };
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Nothing was opened, so there is no temporary file to remove.
    if (fd < 0) fail("write", errno, false);
    while (!contents.empty()) {
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close may overwrite errno.
            int error = errno;
            ::close(fd);
            fail("write", error, true);
        }
        // One write may take only part: if 4 of 10 bytes go out, the next round writes the
        // remaining 6.
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        fail("flush", error, true);
    }
    if (::close(fd) != 0) fail("write", errno, true);
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail("replace", errno, true);
}

}  // namespace game::detail

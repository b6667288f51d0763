#include "tests/common/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

TempFolder::TempFolder(std::string_view label) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("earflip-" + std::string(label) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // A test that failed half-way may leave anything behind; cleaning up must not throw over it.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport

#pragma once

#include <filesystem>
#include <string_view>

namespace testsupport {

/// A fresh folder of its own (mode 0700) under the system's temporary folder, named
/// "earflip-<label>-XXXXXX" and made unique by mkdtemp, so that tests running at once never share one.
/// Removed with everything in it on destruction. Throws std::runtime_error when it cannot be made.
class TempFolder {
public:
    /// `label` only helps to tell whose a leftover folder was.
    explicit TempFolder(std::string_view label = "test");
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport

#pragma once

#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzzsupport {

/// A data folder of this process's own ("earflip-fuzz-<name>-XXXXXX" under the temporary folder),
/// emptied before every input and removed at exit.
class DataFolder {
public:
    explicit DataFolder(std::string_view name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("earflip-fuzz-" + std::string(name) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& Empty() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(entry.path(), ec);
        return path_;
    }

private:
    std::filesystem::path path_;
};

/// Keeps the error lines of the code under test about damaged files off stderr while it lives.
class QuietLog {
public:
    QuietLog() { engine::Log::SetStderrEnabled(false); }
    ~QuietLog() { engine::Log::SetStderrEnabled(true); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

}  // namespace fuzzsupport

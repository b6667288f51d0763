#pragma once

#include "engine/app/DataFolderLock.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/common/FileText.h"

namespace testsupport {

/// Waits, at most `limit`, until the process `pid` holds the data folder `dataDir`: its lock file names
/// that process, which the holder writes once it has the lock. False when the limit passed first.
inline bool WaitUntilHeldBy(const std::filesystem::path& dataDir, int pid, std::chrono::milliseconds limit) {
    const std::string expected = std::to_string(pid) + "\n";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (ReadFile(dataDir / engine::DataFolderLock::kFileName) != expected) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace testsupport

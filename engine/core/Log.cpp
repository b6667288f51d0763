#include "engine/core/Log.h"

#include "engine/core/Printable.h"
#include "engine/core/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    Log::SinkId id;
    Log::Sink sink;
};

struct LogState {
    std::mutex mutex;
    std::vector<SinkEntry> sinks;
    Log::SinkId nextId = 1;
    bool stderrEnabled = true;
    LogLevel stderrLevel = LogLevel::Info;
    std::FILE* file = nullptr;
    std::string filePath;
    // Why the file stopped taking lines; empty while it takes them.
    std::string fileFault;
};

LogState& State() {
    static LogState state;
    return state;
}

void WriteFramed(std::FILE* out, LogLevel level, std::string_view text) {
    std::fprintf(out, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(text.size()), text.data());
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    // Whatever a caller put together, a line stays one line of UTF-8: a newline or another control
    // character in it, or a byte that is not UTF-8, is written escaped, so no text can forge a line. Outside text is
    // escaped (and cut) by the caller with Printable(); this only catches what slipped through.
    std::string escaped;
    const bool hasControl = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (hasControl || !IsValidUtf8(text)) {
        escaped = Printable(text, std::numeric_limits<std::size_t>::max());
        text = escaped;
    }
    LogState& state = State();
    // Sinks are copied out so that a sink may log or remove itself without deadlocking.
    std::vector<SinkEntry> sinks;
    std::string lostFile;
    {
        std::lock_guard lock(state.mutex);
        if (state.stderrEnabled && level >= state.stderrLevel) WriteFramed(stderr, level, text);
        if (state.file) {
            WriteFramed(state.file, level, text);
            if (std::fflush(state.file) != 0 || std::ferror(state.file)) {
                // A full disk fails every later line too: the file is given up, and that is said once,
                // where it can still be read.
                const int code = errno;
                std::fclose(state.file);
                state.file = nullptr;
                state.fileFault = "the log file " + Printable(state.filePath) + " cannot be written (" +
                                  std::strerror(code) + "); the rest of the run's lines are not kept in it";
                lostFile = state.fileFault;
            }
        }
        if (!state.sinks.empty()) sinks = state.sinks;
    }
    for (const SinkEntry& entry : sinks) entry.sink(level, text);
    if (!lostFile.empty()) Write(LogLevel::Error, "[Log] " + lostFile);
}

Log::SinkId Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    SinkId id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(SinkId id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.sinks, [id](const SinkEntry& entry) { return entry.id == id; });
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrEnabled = enabled;
}

void Log::SetStderrLevel(LogLevel lowest) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrLevel = lowest;
}

bool Log::OpenFile(const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Never through a link (the lines would land in whatever it points to), and never waiting on
    // something that is not a file (a FIFO without a reader).
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int code = errno;
        struct stat found {};
        const bool there = ::lstat(path.c_str(), &found) == 0;
        if (there && S_ISLNK(found.st_mode)) {
            error = "is a symbolic link";
        } else if (there && !S_ISREG(found.st_mode)) {
            error = "is not a regular file";
        } else {
            error = std::string("cannot be opened (") + std::strerror(code) + ")";
        }
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "is not a regular file";
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : ::fdopen(fd, "a");
    if (!file) {
        error = std::string("cannot be opened (") + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = file;
    state.filePath = path;
    state.fileFault.clear();
    return true;
}

std::string Log::FileFault() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.fileFault;
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = nullptr;
}

}  // namespace engine

#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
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
    LogState& state = State();
    // Sinks are copied out so that a sink may log or remove itself without deadlocking.
    std::vector<SinkEntry> sinks;
    {
        std::lock_guard lock(state.mutex);
        if (state.stderrEnabled && level >= state.stderrLevel) WriteFramed(stderr, level, text);
        if (state.file) {
            WriteFramed(state.file, level, text);
            std::fflush(state.file);
        }
        if (state.sinks.empty()) return;
        sinks = state.sinks;
    }
    for (const SinkEntry& entry : sinks) entry.sink(level, text);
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

bool Log::OpenFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return false;
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = file;
    return true;
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = nullptr;
}

}  // namespace engine

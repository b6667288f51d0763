#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// The game's log. Lines are UTF-8 and carry no trailing newline; sinks add their own framing. A line
/// given with a control character or a byte that is not UTF-8 in it is written (to every sink) as
/// Printable() shows it, uncut, so that it stays one line; outside text in a line goes through
/// Printable() or PrintableQuoted() where the line is made, which also caps its length.
/// Sinks are called in the order they were added, on the thread that logs (the main loop).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    using SinkId = int;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Adds a sink and returns the id that removes it again.
    static SinkId AddSink(Sink sink);
    static void RemoveSink(SinkId id);

    /// The stderr sink is on by default; tests switch it off to keep their output quiet.
    static void SetStderrEnabled(bool enabled);
    /// The lowest level stderr shows (default Info: every line). Lines below it still reach the file and
    /// the sinks; the game shows warnings and errors only unless it runs with --verbose.
    static void SetStderrLevel(LogLevel lowest);

    /// Appends every line to a file (created with its folders). False, with `error` saying why ("is a
    /// symbolic link", "is not a regular file", "cannot be opened (<reason>)"), when it cannot be opened;
    /// a link there is never followed and nothing waits on a FIFO.
    static bool OpenFile(const std::string& path, std::string& error);
    /// Empty while the open file takes every line. Once a line cannot be written (a full disk), the file
    /// is closed and this says so: "the log file <path> cannot be written (<reason>); ...", which is also
    /// logged once as an error, to stderr and the sinks. Cleared by the next OpenFile.
    static std::string FileFault();
    static void CloseFile();

    static const char* LevelName(LogLevel level);
};

}  // namespace engine

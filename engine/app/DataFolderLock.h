#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// One game at a time on a data folder: an advisory lock (`flock`, exclusive) on the file `earflip.lock`
/// in the folder, held from before anything in the folder is read until the lock is destroyed. Two games
/// on one folder would each save over the other's records; the second is refused instead.
///
/// The lock belongs to the open file, not to the file's existence: it ends with the process however the
/// process ends (a crash, SIGKILL), so a lock file left by a dead game never blocks the next one, and the
/// file itself stays in the folder. The file is opened close-on-exec, so a program the game starts never
/// keeps the lock alive, and never through a link: anything but a plain file of one name there is
/// refused and left as it is. While held, the file holds the holder's process id and a newline, for the
/// refusal message of the next game.
///
/// Reading the preference store needs no lock: `keepbox.json` is replaced whole (a finished temporary
/// renamed over it), so a reader such as the save-data tool sees one complete save or the next, never
/// half of one.
class DataFolderLock {
public:
    enum class State {
        /// This process holds the folder.
        Held,
        /// Another open lock file holds it: another game, in this process or another.
        InUse,
        /// What is in the lock file's place cannot be used: a link, a FIFO, a folder, a device, a file
        /// with other names (hard links), or a lock file that cannot be opened in a folder that takes files.
        Refused,
        /// The folder is missing or takes no new file (read-only), or its file system has no locks: no
        /// lock could be taken. Where no file can be made, no save can be either, so nothing a second
        /// game does is lost to this one.
        Unguarded,
    };

    /// The lock file's name inside the data folder.
    static constexpr const char* kFileName = "earflip.lock";

    /// Tries once, without waiting, to lock `dataFolder` (which it never creates).
    static DataFolderLock Take(const std::filesystem::path& dataFolder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    /// Releases the lock (closes the file; the file stays).
    ~DataFolderLock();

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    /// Empty when held; otherwise why not, as a sentence part that names the folder or the file:
    /// "the data folder D is in use by another game (process 123)", "the lock file D/earflip.lock is a
    /// symbolic link", "the data folder D takes no lock file (Read-only file system)".
    const std::string& reason() const { return reason_; }

private:
    DataFolderLock(State state, std::string reason, int fd) : state_(state), reason_(std::move(reason)), fd_(fd) {}

    State state_;
    std::string reason_;
    int fd_;
};

}  // namespace engine

#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace game {

/// The save-data export from the command line (the earflip-savedata tool):
///
///     earflip-savedata [--data-dir D] [--scene PATH] --out FILE [--format json|txt] KEY:Type ...
///
/// Reads `D/keepbox.json` (default: the game's data folder) with the `EncryptionKeyManager` settings of
/// the scene PATH (a scene path, default the start-up scene, or a `.scene.json` file) and writes the listed keys, each
/// read as its Type (a `DataType` name: Int, Float, String, Bool, List, Vector2, Vector3, Dictionary; the last ':' of
/// an argument separates it from the key), to FILE in the forms of `AESDataExploration`. Without --format the form
/// follows FILE's extension (".txt" gives txt, anything else json). FILE's folder is created when missing.
///
/// The data folder is never changed: FILE may not lie in it, and the tool reads keepbox.json into memory
/// without copying it anywhere, so a file this build cannot read is reported, not moved aside as the game
/// would. It takes no lock on the folder and needs none, so it exports while a game runs: it only reads,
/// and the game replaces keepbox.json whole, so the export holds the last complete save. An entry the
/// game would leave out for its nesting is named on `err` and exports as absent.
/// An entry the game keeps without the cipher (such as "muted" or "hasSeenOP") is exported as it is
/// stored.
class SaveDataCommand {
public:
    static constexpr int kDone = 0;
    /// The export could not be made: no saved data, a damaged file, no key manager in the scene, an entry
    /// that does not decode (the message names its key), or a file that cannot be written.
    static constexpr int kFailed = 1;
    /// The command line is wrong; the usage follows the message. So is an --out FILE that resolves (after
    /// links, "." and "..") to the data folder or anything in it: that would overwrite the game's own
    /// data with the export, whatever the state of the files.
    static constexpr int kBadArguments = 2;
    /// The export was written, but some of the keys have no entry in the store: they are named on `err`
    /// and marked absent in the file, so that a missing value is never taken for a stored default.
    static constexpr int kSomeAbsent = 3;

    /// Runs the tool on `args` (argv without the program name): messages for the user go to `out` (the
    /// result) and `err` (problems); engine log lines go to the engine log as usual. Creates its own
    /// runtime and store and puts back the installed store before returning.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    static const char* Usage();
};

}  // namespace game

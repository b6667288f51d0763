#pragma once

#include <string>
#include <vector>

namespace engine::cloud {

/// Makes a database on a CouchDB-protocol server ready for the game, as its administrator: creates the
/// database if it is missing, opens it to every user of the server, and installs (or replaces) the
/// design document `_design/earflip`, whose `validate_doc_update` function lets a signed-in user write
/// only the documents the game writes under `users/<that user's name>/`, each with only its one value
/// of the form the game writes; removals, other ids and other fields are refused by the server. The
/// server's administrators may write anything.
///
/// Blocks on the network: for the setup tool, never for the game. Running it again changes nothing but
/// the design document's revision.
class CouchSetup {
public:
    /// `databaseUrl` as for `--cloud`. True when every step was done; `done` gets one line per step.
    /// False with `error` set at the first step that failed. The password reaches neither.
    static bool Run(const std::string& databaseUrl, const std::string& admin, const std::string& password,
                    std::vector<std::string>& done, std::string& error);

    /// Empty when `databaseUrl` is one Run can take (as `--cloud` takes it: http:// or https://, a database
    /// name, at most 2048 bytes, no control character); otherwise "the URL <as the log shows it> <why not>".
    static std::string UrlFault(const std::string& databaseUrl);

    /// The JavaScript source of the `validate_doc_update` function that Run installs.
    static const char* ValidateFunction();
};

}  // namespace engine::cloud

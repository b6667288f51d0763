#pragma once

#include "engine/cloud/Backend.h"
#include "engine/cloud/detail/CouchAnswer.h"
#include "engine/cloud/detail/HttpClient.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::cloud::detail {

/// The database on a server that speaks the CouchDB HTTP API (Apache CouchDB, or any server compatible
/// with it), reached at a database URL such as `https://couch.example.net/earflip`.
///
/// Each node the game writes is one document whose id is the node's path ("users/<uid>/loginCount",
/// "users/<uid>/clears/<key>") and whose body is `{"value": <the node's value>}`. Reading a node that
/// is no document gathers the documents below it into one object, so `users/<uid>/clears` reads as
/// every clear record. Writing a value over a node keeps the documents below it; the game never does.
///
/// Sign-in: the first start makes the device its own server user (a self-signup in `_users` with a
/// random name and a random 32-byte password) and keeps the credential in `<data>/cloud/auth.json`
/// (`{"version":1,"uid":"<name>","server":"<database URL>","password":"<hex>"}`, mode 0600); later starts
/// sign in with it and hold a cookie session. The user id is the user name. A credential kept for
/// another server is replaced by a new user for this one; one that is there but cannot be read (no
/// permission, an I/O error) is left as it is, the sign-in fails naming the reason, and UnreadFiles()
/// lists it. Without a data folder the user lasts as long
/// as the backend. The credential is never written to a log line or an error.
///
/// Server time: the `Date` header of the server's answers (whole seconds), plus the time since that
/// answer came, so a server-timestamp placeholder is the server's clock to within a second. A plain
/// CouchDB has no clock of its own to write with.
///
/// Transactions are optimistic: a Read keeps the document's revision, and CompareAndWrite writes with
/// it; a server that answers 409 (another writer came first) makes it a Conflict. A plain write that
/// meets a conflict fetches the current revision and writes again, a bounded number of times.
///
/// Every answer passes CheckCouchAnswer before anything here acts on it (its clock and cookie too): an
/// answer that is not what its request takes fails the call with the fault named, never counts as done.
///
/// Every call blocks on the network (the cloud's worker thread) and ends within the HttpClient's
/// timeouts; nothing is retried or queued beyond that.
class CouchBackend final : public Backend {
public:
    static constexpr int kMaxWriteTries = 5;

    /// `databaseUrl` is checked by CheckDependencies(), not here.
    CouchBackend(std::string databaseUrl, std::filesystem::path dataDir);

    DependencyStatus CheckDependencies() override;
    bool SignInAnonymously(std::string& userId, std::string& error) override;
    std::int64_t ServerTimeMs() override;
    bool Read(const Path& path, Value& value, std::string& error) override;
    bool Write(const Path& path, const Value& value, std::string& error) override;
    Commit CompareAndWrite(const Path& path, const Value& expected, const Value& value, std::string& error) override;
    void Interrupt() override { http_.Interrupt(); }
    /// The credential file, once a sign-in has found it there but unreadable. Any thread.
    std::vector<std::string> UnreadFiles() const override;

    /// Why `url` cannot be a database URL (too long or a control character in it: CloudUrlTextFault; not
    /// http(s), holds credentials, no database name...); empty when it can. The server's root is the URL
    /// without its last path segment.
    static std::string UrlFault(const std::string& url);
    /// `url` as a log line may show it: its scheme, server, port and path. Everything before the last
    /// "@" (of the part before the query; of the whole URL when a "?" or "#" comes before any "/") becomes
    /// "<credentials>", a query "?<query>" and a fragment "#<fragment>", and the rest goes through
    /// Printable() (control characters spelled out, cut after kPrintableMaxBytes).
    static std::string Shown(const std::string& url);

private:
    /// Waits a random while after a lost commit, longer after each loss in a row (up to 64 ms), so that
    /// devices counting on one node at once do not keep colliding until one of them gives up.
    void BackOffAfterConflict();
    // What this backend last saw of a document: its revision (empty: there was none) and its value.
    struct Known {
        std::string revision;
        Value value;
    };

    // Every request goes through CheckCouchAnswer: what is not `expected` is a fault, never acted on.
    CouchAnswer Send(std::string_view method, const std::string& url, const CouchExpected& expected,
                     const std::string& body = {});
    CouchAnswer Checked(const HttpResponse& response, const CouchExpected& expected);
    static std::string Failed(const std::string& what, const CouchAnswer& answer);
    // Opens a cookie session with the credential: the status of the answer (0: none); `error` set unless 200.
    long OpenSession(std::string& error);
    bool LoadCredential();
    bool StoreCredential(std::string& error);
    bool SignUp(std::string& error);
    std::string DocumentUrl(const std::string& id) const;
    // GETs one document: true with `found` false when there is none.
    bool Fetch(const std::string& id, bool& found, Known& known, std::string& error);
    bool ReadBelow(const std::string& id, Value& value, std::string& error);
    // PUT (or DELETE, for null) with the given revision; the status of the answer, 0 when it failed.
    long Put(const std::string& id, const std::string& revision, const Value& value, std::string& error);

    std::string databaseUrl_;
    std::string serverUrl_;
    std::filesystem::path folder_;
    HttpClient http_;
    std::string userName_;
    std::string password_;
    std::string session_;
    bool signedIn_ = false;
    std::int64_t dateOffsetMs_ = 0;
    bool haveDate_ = false;
    std::unordered_map<std::string, Known> known_;
    int conflictStreak_ = 0;
    std::minstd_rand jitter_{std::random_device{}()};
    // Set by a sign-in on the worker, read by the main thread at shutdown.
    mutable std::mutex unreadMutex_;
    std::string credentialUnread_;
};

}  // namespace engine::cloud::detail

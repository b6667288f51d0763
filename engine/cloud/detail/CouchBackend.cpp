/*
 * Keeps a tree of values in a CouchDB database over HTTP, one document for each written path: the
 * id is the keys joined by "/", the data sits under "value". Requests go out through Send, or
 * OpenSession for the login, and Checked judges the answer before its clock or cookie is used.
 * Signing in loads or makes a credential, then opens the session that later requests carry. known_
 * remembers the last revision and value of each id, filled by Fetch and Put; writes rely on it to
 * save a read and on a 409 to learn that it is stale. Only credentialUnread_ has a lock, so the
 * operations must not run at the same time.
 */
#include "engine/cloud/detail/CouchBackend.h"

#include "engine/cloud/CloudUrl.h"
#include "engine/cloud/detail/Tree.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace engine::cloud::detail {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAuthFile = "auth.json";
constexpr int kAuthVersion = 1;
constexpr std::size_t kUserNameLength = 28;
// Stored as hex, so the password text is 64 characters long.
constexpr std::size_t kPasswordBytes = 32;

std::int64_t SystemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Bytes from the kernel's random source: a password has to be unguessable, not just spread out.
bool RandomBytes(unsigned char* out, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        // getrandom may be interrupted by a signal or give fewer bytes than asked for, so the loop
        // goes on from what is filled. On failure errno is left for the caller's message.
        const ssize_t got = getrandom(out + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // High half first: the byte 0x3f becomes "3f".
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xF];
    }
    return text;
}

// Accepts just the form Hex writes, 64 lower-case digits; the same bytes in upper case are
// refused.
bool IsPassword(const std::string& text) {
    if (text.size() != 2 * kPasswordBytes) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// {"users", "ann"} gives "users/ann"; the root path gives an empty id, which callers treat apart
// because no document can stand for it.
std::string DocumentId(const Path& path) {
    std::string id;
    for (const std::string& key : path) id += (id.empty() ? "" : "/") + key;
    return id;
}

bool Succeeded(long status) { return status >= 200 && status < 300; }

constexpr CouchRefusal kNotFound{404, "not_found"};
constexpr CouchRefusal kConflict{409, "conflict"};
constexpr CouchRefusal kUnauthorized{401, "unauthorized"};
constexpr CouchRefusal kForbidden{403, "forbidden"};

// Makes `file` a regular file that only its owner can read before the credential goes into it, so the
// password never sits in a file others may read, not even for a moment.
bool PrepareSecretFile(const fs::path& file, std::string& error) {
    struct stat info {};
    // lstat looks at a link itself, so a symbolic link is removed instead of followed. A directory
    // cannot be unlinked; the open below then fails and reports it.
    if (::lstat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) ::unlink(file.c_str());
    // The mode given here counts only when the file is created; one that already exists keeps its
    // wider permissions until the fchmod. O_NOFOLLOW makes the open fail if a link has appeared
    // since the lstat.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + file.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    const bool restricted = ::fchmod(fd, 0600) == 0;
    // Saved at once, because close may overwrite errno.
    const int fault = errno;
    ::close(fd);
    if (!restricted) {
        error = "cannot restrict " + file.string() + " to its owner (" + std::strerror(fault) + ")";
        return false;
    }
    return true;
}

}  // namespace

CouchBackend::CouchBackend(std::string databaseUrl, fs::path dataDir) : databaseUrl_(std::move(databaseUrl)) {
    while (!databaseUrl_.empty() && databaseUrl_.back() == '/') databaseUrl_.pop_back();
    // Trailing slashes are gone by now, so "host/game/" gives the database "host/game" and the
    // server "host", and ids can be added with a single "/". The text is not judged here;
    // CheckDependencies does that through UrlFault.
    const std::size_t slash = databaseUrl_.rfind('/');
    serverUrl_ = slash == std::string::npos ? databaseUrl_ : databaseUrl_.substr(0, slash);
    // With no data folder, folder_ stays empty: no credential is loaded or stored, and the user
    // lasts only as long as this object.
    if (!dataDir.empty()) folder_ = dataDir / "cloud";
}

// Returns a phrase to put after the URL, or an empty string when it fits. Slashes at the end are
// dropped as in the constructor, so what is judged is what will be used.
std::string CouchBackend::UrlFault(const std::string& url) {
    if (std::string fault = CloudUrlTextFault(url); !fault.empty()) return fault;
    std::string_view text = url;
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    std::string_view rest;
    if (text.substr(0, 7) == "http://") {
        rest = text.substr(7);
    } else if (text.substr(0, 8) == "https://") {
        rest = text.substr(8);
    } else {
        return "does not start with http:// or https://";
    }
    const std::size_t slash = rest.find('/');
    // With no slash, find gives npos and the whole rest is the authority; the missing database is
    // reported further down, after the checks on the server part.
    const std::string_view authority = rest.substr(0, slash);
    if (authority.empty()) return "names no server";
    if (authority.find('@') != std::string_view::npos) {
        return "holds credentials; the game signs in with its own, and an administrator's belong to the setup";
    }
    if (slash == std::string_view::npos) return "names no database (it ends with the server: add /<database>)";
    const std::string_view database = rest.substr(slash + 1);
    // Tested before the characters one by one, so that an extra segment or a query gets its own
    // message and not the general one about characters.
    if (database.find('/') != std::string_view::npos) return "has more than one path segment after the server";
    if (database.find_first_of("?#") != std::string_view::npos) return "holds a query or a fragment";
    if (database.empty() || !(database.front() >= 'a' && database.front() <= 'z')) {
        return "has a database name that does not start with a lower-case letter";
    }
    for (const char c : database) {
        const bool fits = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '(' ||
                          c == ')' || c == '+' || c == '-';
        if (!fits) return "has a database name with a character a CouchDB name does not take";
    }
    return {};
}

std::string CouchBackend::Shown(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    // What comes before an "@" may be a name and password: in the server's part, or past a "/" or "?"
    // that was part of the password. Where a "?" or "#" comes before any "/", the password may hold it, so
    // the last "@" of all ends the credentials.
    const std::size_t path = url.find('/', start);
    const std::size_t query = url.find_first_of("?#", start);
    // With no "/" at all, path is npos and any query position is smaller, so the whole text is
    // searched. For "u:a?b@h/game" the "?" at 3 comes before the "/" at 7; the "@" found is at 5
    // and "u:a?b" is hidden.
    const std::size_t searchEnd = query != std::string::npos && query < path ? url.size() : query;
    const std::size_t at = url.substr(0, searchEnd).rfind('@');
    std::string bare = url.substr(0, start);
    std::size_t rest = start;
    if (at != std::string::npos && at >= start) {
        bare += "<credentials>";
        // The "@" itself stays in the output. The search for a query starts from here too, so a
        // "?" inside the password is not taken for one.
        rest = at;
    }
    // A query or a fragment may carry a token; only that there is one is shown.
    const std::size_t tail = url.find_first_of("?#", rest);
    bare += url.substr(rest, tail == std::string::npos ? std::string::npos : tail - rest);
    if (tail != std::string::npos && url[tail] == '?') bare += "?<query>";
    if (tail != std::string::npos && url.find('#', tail) != std::string::npos) bare += "#<fragment>";
    return Printable(bare);
}

CouchAnswer CouchBackend::Checked(const HttpResponse& response, const CouchExpected& expected) {
    CouchAnswer answer = CheckCouchAnswer(response, expected, serverUrl_);
    // Only an answer that is what its request takes tells the server's clock or renews the cookie
    // (CouchDB renews one that is getting old on any answer).
    if (!answer.ok()) return answer;
    // Before the sign-in is done no cookie is taken here; OpenSession stores the first one itself.
    if (!response.sessionCookie.empty() && signedIn_) session_ = response.sessionCookie;
    if (response.dateMs >= 0) {
        // Kept as a difference so that it moves on with the local clock: server 5000 and local
        // 3000 give 2000, and at local 3500 ServerTimeMs returns 5500.
        dateOffsetMs_ = response.dateMs - SystemNowMs();
        haveDate_ = true;
    }
    return answer;
}

CouchAnswer CouchBackend::Send(std::string_view method, const std::string& url, const CouchExpected& expected,
                               const std::string& body) {
    HttpClient::Request request;
    request.method = method;
    request.url = url;
    request.body = body;
    request.sessionCookie = session_;
    // The answer is judged once, at the end, whichever of the two sends it came from.
    HttpResponse response = http_.Send(request);
    // A session that ran out while the game played is opened again once, with the kept credential.
    if (response.status == 401 && signedIn_ &&
        CheckCouchAnswer(response, {expected.reply, expected.id, {kUnauthorized}}, serverUrl_).Refused(401)) {
        // If the session cannot be reopened, the first 401 is what gets judged and reported, so
        // this text is dropped.
        std::string ignored;
        // OpenSession uses http_ directly and not Send, so a 401 to the login cannot lead back
        // here.
        if (OpenSession(ignored) == 200) {
            // The request still carries the cookie that was refused.
            request.sessionCookie = session_;
            response = http_.Send(request);
        }
    }
    return Checked(response, expected);
}

std::string CouchBackend::Failed(const std::string& what, const CouchAnswer& answer) {
    return "[Kelvane] " + what + ": " + answer.fault;
}

// Goes from the cheapest check to the most specific: the URL's text, then the server, then the
// database. The first that fails decides the status, and its reason goes to the log.
DependencyStatus CouchBackend::CheckDependencies() {
    const std::string fault = UrlFault(databaseUrl_);
    if (!fault.empty()) {
        Log::Error("[Kelvane] the cloud URL " + Shown(databaseUrl_) + " " + fault);
        return DependencyStatus::UnavailableInvalid;
    }
    const CouchAnswer root = Send("GET", serverUrl_ + "/", {CouchReply::Welcome});
    if (!root.ok()) {
        Log::Error(Failed("the server " + Shown(serverUrl_) + " is not a CouchDB server that answers", root));
        return DependencyStatus::UnavailableOther;
    }
    // A database open only to signed-in users refuses this anonymous look; the sign-in comes next.
    const CouchAnswer database = Send("GET", databaseUrl_,
                                      {CouchReply::Database,
                                       databaseUrl_.substr(databaseUrl_.rfind('/') + 1),
                                       {kNotFound, kUnauthorized, kForbidden}});
    // Refusals the request takes count as ok, so 401 and 403 pass both this test and the next and
    // end as Available; only a 404 means the database is missing.
    if (!database.ok()) {
        Log::Error(Failed("the database " + Shown(databaseUrl_) + " cannot be looked at", database));
        return DependencyStatus::UnavailableOther;
    }
    if (database.Refused(kNotFound.status)) {
        Log::Error("[Kelvane] the database " + Shown(databaseUrl_) +
                   " does not exist; make it with earflip-cloud-setup");
        return DependencyStatus::UnavailableMissing;
    }
    return DependencyStatus::Available;
}

// False has two meanings. Either there is no credential for this server, and the caller may make a
// new one, or the file could not be read; credentialUnread_ is then set and the caller has to
// stop.
bool CouchBackend::LoadCredential() {
    if (folder_.empty()) return false;
    const fs::path file = folder_ / kAuthFile;
    RemoveAbandonedTemporaries(file);
    std::string text;
    Value document;
    if (!JsonReader::ReadText(file, JsonReader::kMaxBytes, text)) {
        // ENOTDIR also means there is no file: a part of the folder's path is not a directory.
        if (errno != ENOENT && errno != ENOTDIR) {
            // Not a missing credential: one that may be there is never replaced by a new user.
            const std::lock_guard<std::mutex> lock(unreadMutex_);
            credentialUnread_ = file.string() + " cannot be read (" + ReadErrorText(errno) + ")";
        }
        return false;
    }
    // A file that can be read but does not hold a fitting credential is not marked as unread, so
    // the sign-in makes a new user and writes over it.
    if (!JsonReader::Parse(text, document).ok()) return false;
    if (!document.is_object() || document.value("version", 0) != kAuthVersion) return false;
    const Value uid = document.value("uid", Value());
    const Value server = document.value("server", Value());
    const Value password = document.value("password", Value());
    // A missing member came back as null above and fails here like one of the wrong type.
    if (!uid.is_string() || !server.is_string() || !password.is_string()) return false;
    // A file kept by the embedded database, or for another server, holds no credential for this one.
    if (server.get<std::string>() != databaseUrl_ || !IsPassword(password.get<std::string>())) return false;
    const std::string name = uid.get<std::string>();
    if (name.empty() || !KeyFault(name).empty()) return false;
    // Set only once every check has passed; a refused file leaves both members as they were.
    userName_ = name;
    password_ = password.get<std::string>();
    return true;
}

bool CouchBackend::StoreCredential(std::string& error) {
    // Having nowhere to keep the credential is no failure, so the sign-in goes on.
    if (folder_.empty()) return true;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        error = "cannot create the folder " + folder_.string() + " (" + ec.message() + ")";
        return false;
    }
    const fs::path file = folder_ / kAuthFile;
    // Must come before the write, as it settles the file's type and permissions while there is no
    // new password in it.
    if (!PrepareSecretFile(file, error)) return false;
    const Value document = {
        {"version", kAuthVersion}, {"uid", userName_}, {"server", databaseUrl_}, {"password", password_}};
    return WriteFileAtomically(file, document.dump(), error);
}

bool CouchBackend::SignUp(std::string& error) {
    // CouchDB requires this prefix on the ids in _users, followed by the same name as in "name".
    const std::string id = "org.couchdb.user:" + userName_;
    const Value user = {
        {"_id", id}, {"name", userName_}, {"password", password_}, {"roles", Value::array()}, {"type", "user"}};
    const CouchAnswer answer = Send("PUT", serverUrl_ + "/_users/" + HttpClient::Escape(id),
                                    {CouchReply::Written, id, {kConflict}}, user.dump());
    // A conflict is a refusal this request takes, so ok() holds for it too and has to be told
    // apart from a real success.
    if (answer.ok() && !answer.Refused(kConflict.status)) return true;
    if (answer.Refused(kConflict.status)) {
        error = "[Kelvane] sign-in failed: the server has the user " + userName_ +
                " of this device with another password; remove " + (folder_ / kAuthFile).string() +
                " to make a new user";
    } else {
        error = Failed("sign-in failed: the user " + userName_ + " cannot be made", answer);
    }
    return false;
}

// Returns 200 with session_ set, 401 when the server refuses the name and password, or 0 for any
// other failure; `error` is filled for the last two. SignInAnonymously signs up on a 401 only, so
// the two failures must stay distinct.
long CouchBackend::OpenSession(std::string& error) {
    const Value login = {{"name", userName_}, {"password", password_}};
    HttpClient::Request request;
    request.method = "POST";
    request.url = serverUrl_ + "/_session";
    request.body = login.dump();
    const HttpResponse response = http_.Send(request);
    const CouchAnswer answer = Checked(response, {CouchReply::Session, userName_, {kUnauthorized}});
    if (answer.Refused(kUnauthorized.status)) {
        error = "[Kelvane] sign-in failed: the server does not know the user " + userName_;
        return kUnauthorized.status;
    }
    if (!answer.ok()) {
        error = Failed("sign-in failed: no session for the user " + userName_, answer);
        return 0;
    }
    // Checked takes a cookie only while signedIn_ is set, so the first session has to be stored
    // here.
    session_ = response.sessionCookie;
    return 200;
}

bool CouchBackend::SignInAnonymously(std::string& userId, std::string& error) {
    if (signedIn_) {
        userId = userName_;
        return true;
    }
    const bool kept = LoadCredential();
    // LoadCredential ran first, so UnreadFiles tells whether its false meant "none" or "not
    // readable".
    if (!kept && !UnreadFiles().empty()) {
        error = "[Kelvane] sign-in failed: " + UnreadFiles().front() +
                "; it is left as it is, and no new user is made in its place";
        return false;
    }
    if (!kept) {
        unsigned char bytes[kPasswordBytes];
        unsigned char nameBytes[kUserNameLength];
        if (!RandomBytes(bytes, sizeof bytes) || !RandomBytes(nameBytes, sizeof nameBytes)) {
            error =
                std::string("[Kelvane] sign-in failed: no random bytes for a new user (") + std::strerror(errno) + ")";
            return false;
        }
        static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        userName_.clear();
        // sizeof counts the closing zero, so the divisor is 36: byte 255 leaves 3 and gives '3',
        // byte 10 gives 'a'.
        for (const unsigned char b : nameBytes) userName_ += kDigits[b % (sizeof kDigits - 1)];
        password_ = Hex(bytes, sizeof bytes);
        // Kept before the server hears of it: a user made on the server but lost here could never be used.
        std::string fault;
        if (!StoreCredential(fault)) {
            error = "[Kelvane] sign-in failed: the credential cannot be kept: " + fault;
            return false;
        }
    }
    // A kept credential whose user the server does not have (a sign-up that never reached it, a server
    // started afresh) is signed up again under the same name, so the user id stays the same.
    const long session = kept ? OpenSession(error) : 401;
    if (session != 200) {
        // Any failure but a 401 says nothing about whether the user exists, so no sign-up is tried
        // and the text from OpenSession stands.
        if (session != 401) return false;
        // The refused login is about to be put right, so its message must not remain after a
        // success.
        error.clear();
        if (!SignUp(error) || OpenSession(error) != 200) return false;
    }
    // Set last: from now on Send reopens a session that ran out and Checked takes renewed cookies.
    // After a failure before this line, the next call finds the stored credential and goes on with
    // the same user.
    signedIn_ = true;
    userId = userName_;
    return true;
}

std::vector<std::string> CouchBackend::UnreadFiles() const {
    // The lock lets this be called while LoadCredential runs on another thread.
    const std::lock_guard<std::mutex> lock(unreadMutex_);
    if (credentialUnread_.empty()) return {};
    return {credentialUnread_};
}

std::int64_t CouchBackend::ServerTimeMs() {
    // Asked only while no answer has carried a date. The result is not needed, since Checked
    // stores the offset; if there is still none, the local clock is used as it is.
    if (!haveDate_) Send("GET", serverUrl_ + "/", {CouchReply::Welcome});
    return SystemNowMs() + (haveDate_ ? dateOffsetMs_ : 0);
}

std::string CouchBackend::DocumentUrl(const std::string& id) const {
    return databaseUrl_ + "/" + HttpClient::Escape(id);
}

// Asks the server even when known_ has the id, and stores what it learns. `found` is false both
// for a missing document and for a failure; the return value tells them apart.
bool CouchBackend::Fetch(const std::string& id, bool& found, Known& known, std::string& error) {
    const CouchAnswer answer = Send("GET", DocumentUrl(id), {CouchReply::Node, id, {kNotFound}});
    found = false;
    known = Known{};
    if (!answer.ok()) {
        known_.erase(id);
        error = Failed("cannot read " + id, answer);
        return false;
    }
    if (!answer.Refused(kNotFound.status)) {
        found = true;
        // Both fields are sure to be there, as the Node reply has been checked for them.
        known.revision = answer.body["_rev"].get<std::string>();
        known.value = answer.body["value"];
    }
    // A missing document is remembered too, with an empty revision and a null value, so a later
    // Put creates it without a "_rev".
    known_[id] = known;
    return true;
}

bool CouchBackend::ReadBelow(const std::string& id, Value& value, std::string& error) {
    // "users" becomes "users/", which keeps "users2" out of the range; for the root the prefix is
    // empty and every id is in it.
    const std::string prefix = id.empty() ? std::string() : id + "/";
    // U+FFF0 sorts after every character a key can hold, so the range is exactly the ids below `id`.
    const std::string query = "?include_docs=true&startkey=" + HttpClient::Escape(Value(prefix).dump()) +
                              "&endkey=" + HttpClient::Escape(Value(prefix + "\xEF\xBF\xB0").dump());
    // The keys of _all_docs are JSON, hence the dump before the escaping above. The rows'
    // revisions are not put into known_.
    const CouchAnswer answer = Send("GET", databaseUrl_ + "/_all_docs" + query, {CouchReply::Rows, prefix});
    if (!answer.ok()) {
        error = Failed("cannot read " + (id.empty() ? std::string("/") : id), answer);
        return false;
    }
    Value tree = Value::object();
    for (const Value& row : answer.body["rows"]) {
        const std::string below = row["id"].get<std::string>().substr(prefix.size());
        if (below.empty() || below.front() == '_') continue;  // design documents are not the game's
        Path relative;
        std::size_t start = 0;
        // Splits at each slash: "a/b/c" pushes "a" and "b" here, and the last key, "c", after the
        // loop.
        for (std::size_t slash; (slash = below.find('/', start)) != std::string::npos; start = slash + 1) {
            relative.push_back(below.substr(start, slash - start));
        }
        relative.push_back(below.substr(start));
        // Qualified because the member function Put would hide the one for trees. The "value" is
        // there, as the check of the rows demands it for ids that do not start with "_".
        detail::Put(tree, relative, row["doc"].at("value"));
    }
    // Nothing below means null, the same as a path that holds nothing.
    value = tree.empty() ? Value() : tree;
    return true;
}

bool CouchBackend::Read(const Path& path, Value& value, std::string& error) {
    const std::string id = DocumentId(path);
    if (!id.empty()) {
        bool found = false;
        Known known;
        if (!Fetch(id, found, known, error)) return false;
        // A document at the path itself wins; the ones below are read only when there is none.
        if (found) {
            value = known.value;
            return true;
        }
    }
    return ReadBelow(id, value, error);
}

// Makes one attempt. Returns a 2xx status when written, 409 when `revision` is out of date, with
// `error` left alone, and 0 with `error` set for a fault. An empty revision means that no document
// is there, and a null value removes.
long CouchBackend::Put(const std::string& id, const std::string& revision, const Value& value, std::string& error) {
    const CouchExpected expected{CouchReply::Written, id, {kConflict}};
    CouchAnswer answer;
    if (value.is_null()) {
        if (revision.empty()) return 200;  // nothing there to remove
        answer = Send("DELETE", DocumentUrl(id) + "?rev=" + HttpClient::Escape(revision), expected);
    } else {
        Value document = {{"_id", id}};
        // Without a "_rev" CouchDB only creates; if the document exists it answers 409 and does
        // not replace it.
        if (!revision.empty()) document["_rev"] = revision;
        document["value"] = value;
        answer = Send("PUT", DocumentUrl(id), expected, document.dump());
    }
    if (!answer.ok() || answer.Refused(kConflict.status)) {
        // After a conflict the remembered revision is stale, and after a failure the write may or
        // may not have arrived, so the next use has to fetch.
        known_.erase(id);
        if (!answer.ok()) error = Failed("cannot write " + id, answer);
        return answer.status;
    }
    // A removed document has no revision left to write over.
    Known known;
    if (!value.is_null()) known = Known{answer.body["rev"].get<std::string>(), value};
    known_[id] = known;
    return answer.status;
}

// Overwrites whatever is there, taking up the newest revision after each conflict. With nothing
// remembered, the first try sends no revision; if that meets a document, the 409 makes the second
// try fetch its revision and write over it.
bool CouchBackend::Write(const Path& path, const Value& value, std::string& error) {
    const std::string id = DocumentId(path);
    if (id.empty()) {
        error = "[Kelvane] the whole database cannot be written at once on a CouchDB server";
        return false;
    }
    for (int attempt = 0; attempt < kMaxWriteTries; ++attempt) {
        // Looked up anew each time round, because a conflict in Put erases the entry.
        auto known = known_.find(id);
        if (known == known_.end()) {
            // The revision is needed to replace a document, and to remove one; a new one needs none, and
            // a write that meets one comes back with 409 and fetches it.
            if (value.is_null() || attempt > 0) {
                bool found = false;
                Known fetched;
                if (!Fetch(id, found, fetched, error)) return false;
                // Fetch has just stored the id, so this finds it, even when there is no document.
                known = known_.find(id);
            }
        }
        // Nothing is remembered at this point only on the first try with a value to write.
        const std::string revision = known == known_.end() ? std::string() : known->second.revision;
        const long status = Put(id, revision, value, error);
        if (Succeeded(status)) return true;
        if (status != 409) return false;
    }
    error = "[Kelvane] cannot write " + id + ": another writer changed it " + std::to_string(kMaxWriteTries) +
            " times while this write ran";
    return false;
}

Backend::Commit CouchBackend::CompareAndWrite(const Path& path, const Value& expected, const Value& value,
                                              std::string& error) {
    const std::string id = DocumentId(path);
    if (id.empty()) {
        error = "[Kelvane] a transaction cannot run on the whole database of a CouchDB server";
        return Commit::Failed;
    }
    auto known = known_.find(id);
    // A remembered value equal to `expected` saves the read. Should it be out of date, the
    // revision sent with it brings a 409, so no other writer's change is lost.
    if (known == known_.end() || known->second.value != expected) {
        bool found = false;
        Known fetched;
        if (!Fetch(id, found, fetched, error)) return Commit::Failed;
        // Read can build such a value from the documents below the path, but then no single
        // revision stands for it to be compared with.
        if (!found && !expected.is_null()) {
            error = "[Kelvane] a transaction at " + id + " needs one document there; it holds only documents below it";
            return Commit::Failed;
        }
        // With no document, fetched.value is null and matches a null `expected`, so creating one
        // goes on from here.
        if (fetched.value != expected) {
            BackOffAfterConflict();
            return Commit::Conflict;
        }
        // Fetch has stored the id, so `known` is valid for the write below.
        known = known_.find(id);
    }
    // Nothing was there and nothing is wanted, so this counts as written without a request.
    if (expected.is_null() && value.is_null()) return Commit::Written;
    const long status = Put(id, known->second.revision, value, error);
    if (Succeeded(status)) {
        conflictStreak_ = 0;
        return Commit::Written;
    }
    // Put has already set `error` for any other status.
    if (status != 409) return Commit::Failed;
    BackOffAfterConflict();
    return Commit::Conflict;
}

void CouchBackend::BackOffAfterConflict() {
    conflictStreak_ = std::min(conflictStreak_ + 1, 5);
    // The upper bound doubles with each conflict in a row: 4 ms after the first, 64 ms from the
    // fifth on, and a commit that writes sets it back. The random wait keeps two writers that
    // collided from trying again in step. The sleep holds up the calling thread.
    std::uniform_int_distribution<int> wait(0, 2 << conflictStreak_);
    std::this_thread::sleep_for(std::chrono::milliseconds(wait(jitter_)));
}

}  // namespace engine::cloud::detail

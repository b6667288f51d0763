#pragma once

#include "engine/cloud/Backend.h"
#include "engine/cloud/detail/HttpClient.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::cloud::detail {

/// What a request to a CouchDB-protocol server takes as its successful answer. Every one is a JSON
/// object (`Content-Type: application/json`, parameters such as a charset allowed) with these fields:
enum class CouchReply {
    /// GET /: status 200, "version" a string.
    Welcome,
    /// GET /<database>: status 200, "db_name" the database's name (CouchExpected::id).
    Database,
    /// PUT /<database>, PUT /<database>/_security: status 200, 201 or 202, "ok" true.
    Ok,
    /// PUT or DELETE of a document (a `_users` entry too): status 200, 201 or 202, "ok" true, "id" the
    /// id written (CouchExpected::id), "rev" a non-empty string.
    Written,
    /// GET of a document: status 200, "_id" the id asked for, "_rev" a non-empty string.
    Document,
    /// GET of a document the game writes: a Document that holds a "value".
    Node,
    /// GET _all_docs?include_docs=true over the ids that start with CouchExpected::id: status 200,
    /// "rows" an array of objects, each with "id" a string in that range and "doc" a Document of that
    /// id (a Node, unless it is a design document, whose id starts with "_").
    Rows,
    /// POST /_session: status 200, "ok" true, "name" the user's name (CouchExpected::id), and an
    /// `AuthSession` cookie.
    Session,
};

/// An error answer that a request acts on: its status and the `error` name CouchDB gives it (404
/// "not_found", 409 "conflict", 401 "unauthorized", 412 "file_exists", ...). Any other error status is
/// a failure of the request.
struct CouchRefusal {
    long status = 0;
    std::string_view error;
};

struct CouchExpected {
    CouchExpected(CouchReply kind, std::string checkedId = {}, std::vector<CouchRefusal> taken = {})
        : reply(kind), id(std::move(checkedId)), refusals(std::move(taken)) {}

    CouchReply reply;
    /// The id, name or prefix the reply is checked against (see CouchReply).
    std::string id;
    std::vector<CouchRefusal> refusals;
};

/// An answer as checked against what its request takes.
struct CouchAnswer {
    /// The answer's status when it is the reply or one of the refusals the request takes; 0 otherwise.
    long status = 0;
    /// The answer's JSON object, when `status` is set.
    Value body;
    /// Why the answer cannot be used, as a phrase that follows the request's name ("the server answered
    /// 200 with the content type \"text/html\", not application/json"); empty when it can. Short: it
    /// quotes at most a few dozen characters of what the server sent, never the whole body.
    std::string fault;

    bool ok() const { return fault.empty(); }
    /// The answer is the refusal with this status.
    bool Refused(long refusal) const { return ok() && status == refusal; }
};

/// The server's own words in a CouchDB error body ("forbidden: users/... is not yours"), shortened;
/// empty when it has none.
std::string CouchReason(const Value& body);

/// The one check every answer from a CouchDB-protocol server passes before anything acts on it: the
/// game's cloud and the setup tool both read answers only through it. `server` names the server in
/// the fault when no answer came ("no answer from <server> (...)"); it may be empty.
CouchAnswer CheckCouchAnswer(const HttpResponse& response, const CouchExpected& expected, std::string_view server);

}  // namespace engine::cloud::detail

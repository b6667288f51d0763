/*
 * Prepares a CouchDB-protocol database in a fixed series of blocking requests: create it, write
 * its `_security` object, read the design document's revision, then write that document with
 * `kValidate` in it. Each request goes through the local `send` with the replies it accepts, so a
 * step checks `ok()` first and only then asks which refusal came back. Run stops at the first
 * failure and undoes nothing; `done` keeps the lines of the steps before it.
 */
#include "engine/cloud/CouchSetup.h"

#include "engine/cloud/Backend.h"
#include "engine/cloud/detail/CouchAnswer.h"
#include "engine/cloud/detail/CouchBackend.h"
#include "engine/cloud/detail/HttpClient.h"
#include "engine/core/Printable.h"

namespace engine::cloud {
namespace {

constexpr std::string_view kDesignId = "_design/earflip";

// Runs in the server's JavaScript engine (CouchDB's SpiderMonkey or PouchDB's V8): plain ES5.
constexpr const char* kValidate = R"JS(function (newDoc, oldDoc, userCtx) {
  if (userCtx.roles.indexOf('_admin') !== -1) return;
  if (!userCtx.name) throw({unauthorized: 'sign in to write'});
  var id = newDoc._id;
  var parts = id.split('/');
  if (parts.length < 3 || parts[0] !== 'users' || parts[1] !== userCtx.name)
    throw({forbidden: id + ' is not under users/' + userCtx.name + '/'});
  if (newDoc._deleted) throw({forbidden: id + ' is never removed'});
  for (var key in newDoc) {
    if (key !== '_id' && key !== '_rev' && key !== '_revisions' && key !== 'value')
      throw({forbidden: id + ' holds only a value, not ' + key});
  }
  var value = newDoc.value;
  function record(fields) {
    if (typeof value !== 'object' || value === null || Array.isArray(value))
      throw({forbidden: id + ' takes a record object'});
    var names = Object.keys(value);
    var types = {};
    for (var i = 0; i < fields.length; i++) types[fields[i][0]] = fields[i][1];
    if (names.length !== fields.length) throw({forbidden: id + ' takes exactly the fields of its record'});
    for (var j = 0; j < names.length; j++) {
      if (types[names[j]] === undefined || typeof value[names[j]] !== types[names[j]])
        throw({forbidden: id + ' takes no field ' + names[j] + ' of that type'});
    }
  }
  if (parts.length === 3 && (parts[2] === 'lastLogin' || parts[2] === 'loginCount' ||
                             parts[2] === 'XButtonClickCount')) {
    if (typeof value !== 'number' || Math.floor(value) !== value || value < 0)
      throw({forbidden: id + ' takes a whole number'});
    return;
  }
  if (parts.length === 4 && parts[3] !== '' && parts[2] === 'clears') {
    record([['ts', 'string'], ['difficulty', 'string'], ['score', 'number'], ['distance', 'number']]);
    return;
  }
  if (parts.length === 4 && parts[3] !== '' && parts[2] === 'failures') {
    record([['ts', 'string'], ['difficulty', 'string']]);
    return;
  }
  throw({forbidden: id + ' is not a node the game writes'});
})JS";

using detail::CouchReply;
// Refusals a step may list as expected: a listed one passes `ok()` and is then told apart with
// `Refused`.
constexpr detail::CouchRefusal kNotFound{404, "not_found"};
constexpr detail::CouchRefusal kUnauthorized{401, "unauthorized"};
constexpr detail::CouchRefusal kForbidden{403, "forbidden"};
constexpr detail::CouchRefusal kExists{412, "file_exists"};

// Turns a URL ending in "db//" into one ending in "db", so that appending "/_security" later gives
// a single slash; a text of slashes alone becomes empty.
std::string WithoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

const char* CouchSetup::ValidateFunction() { return kValidate; }

// Judges the trimmed URL, the same form Run sends its requests to, and words it through `Shown`
// like the other messages here.
std::string CouchSetup::UrlFault(const std::string& databaseUrl) {
    const std::string url = WithoutTrailingSlashes(databaseUrl);
    const std::string fault = detail::CouchBackend::UrlFault(url);
    return fault.empty() ? std::string() : "the URL " + detail::CouchBackend::Shown(url) + " " + fault;
}

bool CouchSetup::Run(const std::string& databaseUrl, const std::string& admin, const std::string& password,
                     std::vector<std::string>& done, std::string& error) {
    // Overwrites whatever `error` held from an earlier call, whereas `done` is only appended to
    // and keeps the lines the caller had in it.
    error = UrlFault(databaseUrl);
    if (!error.empty()) return false;
    const std::string url = WithoutTrailingSlashes(databaseUrl);
    detail::HttpClient http;
    auto send = [&](std::string_view method, const std::string& target, const detail::CouchExpected& expected,
                    const std::string& body) {
        detail::HttpClient::Request request;
        request.method = method;
        request.url = target;
        request.body = body;
        request.user = admin;
        request.password = password;
        return detail::CheckCouchAnswer(http.Send(request), expected, {});
    };

    // All three refusals are listed although two of them end the run: that lets the code below
    // explain a 401 or 403 as a matter of the administrator's account and treat a 412 as success.
    const detail::CouchAnswer made = send("PUT", url, {CouchReply::Ok, {}, {kUnauthorized, kForbidden, kExists}}, "");
    if (!made.ok()) {
        error = "cannot make the database " + detail::CouchBackend::Shown(url) + ": " + made.fault;
        return false;
    }
    if (made.Refused(kUnauthorized.status) || made.Refused(kForbidden.status)) {
        error = "the server does not take " + Printable(admin) + " as its administrator: the server answered " +
                std::to_string(made.status) + " (" + detail::CouchReason(made.body) + ")";
        return false;
    }
    done.push_back(made.Refused(kExists.status)
                       ? "the database " + detail::CouchBackend::Shown(url) + " is there already"
                       : "made the database " + detail::CouchBackend::Shown(url));

    // In CouchDB, members with neither names nor roles leave the database open to everyone, not
    // closed to all. This is sent on every run, so a database that was there already gets the same
    // settings.
    const Value security = {{"admins", {{"names", Value::array()}, {"roles", Value::array()}}},
                            {"members", {{"names", Value::array()}, {"roles", Value::array()}}}};
    const detail::CouchAnswer opened = send("PUT", url + "/_security", {CouchReply::Ok}, security.dump());
    if (!opened.ok()) {
        error = "cannot open the database to the server's users: " + opened.fault;
        return false;
    }
    done.push_back("opened the database to every user of the server (the design document guards the writes)");

    const std::string designUrl = url + "/" + detail::HttpClient::Escape(kDesignId);
    Value design = {{"_id", kDesignId}, {"validate_doc_update", kValidate}};
    // A 404 is normal on a first run: the document does not exist yet, and the step goes on
    // without a revision.
    const detail::CouchAnswer current =
        send("GET", designUrl, {CouchReply::Document, std::string(kDesignId), {kNotFound}}, "");
    if (!current.ok()) {
        error = "cannot read the design document " + std::string(kDesignId) + ": " + current.fault;
        return false;
    }
    // CouchDB takes an update of an existing document only with its current revision and answers a
    // conflict otherwise. The PUT replaces the document whole, so other members it had are
    // dropped.
    if (!current.Refused(kNotFound.status)) design["_rev"] = current.body["_rev"];
    const detail::CouchAnswer installed =
        send("PUT", designUrl, {CouchReply::Written, std::string(kDesignId)}, design.dump());
    if (!installed.ok()) {
        error = "cannot install the design document " + std::string(kDesignId) + ": " + installed.fault;
        return false;
    }
    // `_rev` was set only when the GET found a document, so its presence tells a replacement from
    // a first installation.
    done.push_back(std::string(design.contains("_rev") ? "replaced" : "installed") + " the design document " +
                   std::string(kDesignId) + ": a user writes only the game's nodes under users/<own name>/");
    return true;
}

}  // namespace engine::cloud

#include "engine/cloud/CouchSetup.h"

#include "engine/cloud/Backend.h"
#include "engine/cloud/detail/CouchBackend.h"
#include "engine/cloud/detail/HttpClient.h"
#include "engine/core/JsonReader.h"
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

bool Succeeded(long status) { return status >= 200 && status < 300; }

std::string Answer(const detail::HttpResponse& response) {
    if (response.status == 0) return "no answer (" + response.error + ")";
    std::string text = "the server answered " + std::to_string(response.status);
    Value body;
    if (JsonReader::Parse(response.body, body).ok() && body.is_object()) {
        if (body["error"].is_string()) text += " (" + JsonReader::Shorten(body["error"].get<std::string>());
        if (body["reason"].is_string()) text += ": " + JsonReader::Shorten(body["reason"].get<std::string>());
        if (body["error"].is_string()) text += ")";
    }
    return text;
}

}  // namespace

const char* CouchSetup::ValidateFunction() { return kValidate; }

bool CouchSetup::Run(const std::string& databaseUrl, const std::string& admin, const std::string& password,
                     std::vector<std::string>& done, std::string& error) {
    std::string url = databaseUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    const std::string fault = detail::CouchBackend::UrlFault(url);
    if (!fault.empty()) {
        error = "the URL " + detail::CouchBackend::Shown(url) + " " + fault;
        return false;
    }
    detail::HttpClient http;
    auto send = [&](std::string_view method, const std::string& target, const std::string& body) {
        detail::HttpClient::Request request;
        request.method = method;
        request.url = target;
        request.body = body;
        request.user = admin;
        request.password = password;
        return http.Send(request);
    };

    const detail::HttpResponse made = send("PUT", url, "");
    if (made.status == 401 || made.status == 403) {
        error = "the server does not take " + Printable(admin) + " as its administrator: " + Answer(made);
        return false;
    }
    if (made.status == 412) {
        done.push_back("the database " + detail::CouchBackend::Shown(url) + " is there already");
    } else if (Succeeded(made.status)) {
        done.push_back("made the database " + detail::CouchBackend::Shown(url));
    } else {
        error = "cannot make the database " + detail::CouchBackend::Shown(url) + ": " + Answer(made);
        return false;
    }

    const Value security = {{"admins", {{"names", Value::array()}, {"roles", Value::array()}}},
                            {"members", {{"names", Value::array()}, {"roles", Value::array()}}}};
    const detail::HttpResponse opened = send("PUT", url + "/_security", security.dump());
    if (!Succeeded(opened.status)) {
        error = "cannot open the database to the server's users: " + Answer(opened);
        return false;
    }
    done.push_back("opened the database to every user of the server (the design document guards the writes)");

    const std::string designUrl = url + "/" + detail::HttpClient::Escape(kDesignId);
    Value design = {{"_id", kDesignId}, {"validate_doc_update", kValidate}};
    const detail::HttpResponse current = send("GET", designUrl, "");
    Value old;
    if (Succeeded(current.status) && JsonReader::Parse(current.body, old).ok() && old.is_object() &&
        old["_rev"].is_string()) {
        design["_rev"] = old["_rev"];
    } else if (current.status != 404) {
        error = "cannot read the design document " + std::string(kDesignId) + ": " + Answer(current);
        return false;
    }
    const detail::HttpResponse installed = send("PUT", designUrl, design.dump());
    if (!Succeeded(installed.status)) {
        error = "cannot install the design document " + std::string(kDesignId) + ": " + Answer(installed);
        return false;
    }
    done.push_back(std::string(design.contains("_rev") ? "replaced" : "installed") + " the design document " +
                   std::string(kDesignId) + ": a user writes only the game's nodes under users/<own name>/");
    return true;
}

}  // namespace engine::cloud

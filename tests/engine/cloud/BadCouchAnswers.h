#pragma once

#include "engine/cloud/detail/HttpClient.h"

#include <string>
#include <vector>

#include "tests/engine/cloud/ScriptedHttpServer.h"

namespace testsupport {

/// One answer to a document write (PUT /earflip/<id>), and what the cloud must make of it: the fault
/// its error line names after "cannot write <id>: " ("{id}" stands for the id written), or, when
/// `fault` is empty, a write that landed.
struct WriteAnswer {
    const char* name;
    int status;
    std::string contentType;
    std::string body;
    std::string fault;
    /// The body's size once padded with spaces after its JSON; 0: as it is.
    std::size_t size = 0;
};

/// Answers a server (or a proxy before it) may give a document write, each on one side of a rule: the
/// status, the content type, a JSON object, "ok" true, "id" the id written, "rev" a non-empty string,
/// and the body's size limit (at it and one byte over).
inline std::vector<WriteAnswer> DocumentWriteAnswers() {
    const std::string json = "application/json";
    const std::string written = R"({"ok":true,"id":"{id}","rev":"1-b"})";
    const std::size_t cap = engine::cloud::detail::HttpClient::kMaxBodyBytes;
    return {
        {"a proxy's HTML page", 200, "text/html", "<html><body>Saved!</body></html>",
         R"(the server answered 200 with the content type "text/html", not application/json)"},
        {"no content type", 201, "", written, "the server answered 201 with no content type, not application/json"},
        {"JSON named as text", 201, "text/plain; charset=utf-8", written,
         R"(the server answered 201 with the content type "text/plain; charset=utf-8", not application/json)"},
        {"a type that only starts like JSON", 201, "application/jsonp", written,
         R"(the server answered 201 with the content type "application/jsonp", not application/json)"},
        {"HTML named as JSON", 200, json, "<html></html>",
         R"(the server's answer (200) is not valid JSON (it begins "<html></html>"))"},
        {"truncated JSON", 201, json, R"({"ok":true,"id":"{id}","re)",
         R"(the server's answer (201) is not valid JSON (it begins "{\"ok\":true,\"id\":\"users/)"},
        {"an array", 200, json, "[]", "the server's answer (200) is array, not an object"},
        {"no ok", 201, json, R"({"id":"{id}","rev":"1-b"})", R"(the server's answer (201) has no "ok": true)"},
        {"ok false", 201, json, R"({"ok":false,"id":"{id}","rev":"1-b"})",
         R"(the server's answer (201) has no "ok": true)"},
        {"ok as text", 201, json, R"({"ok":"true","id":"{id}","rev":"1-b"})",
         R"(the server's answer (201) has no "ok": true)"},
        {"no id", 201, json, R"({"ok":true,"rev":"1-b"})", R"(the server's answer (201) has no "id", not "{id}")"},
        {"another id", 201, json, R"({"ok":true,"id":"{id}x","rev":"1-b"})",
         R"(the server's answer (201) has the id "{id}x", not "{id}")"},
        {"no rev", 201, json, R"({"ok":true,"id":"{id}"})", R"(the server's answer (201) has no "rev")"},
        {"an empty rev", 201, json, R"({"ok":true,"id":"{id}","rev":""})",
         R"(the server's answer (201) has an empty "rev")"},
        {"a rev that is no string", 201, json, R"({"ok":true,"id":"{id}","rev":7})",
         R"(the server's answer (201) has a "rev" that is not a string)"},
        {"a success that no write gets", 204, "", "", "the server answered 204, which this request never gets"},
        {"a conflict page from a proxy", 409, "text/html", "<html>busy</html>",
         R"(the server answered 409 with the content type "text/html", not application/json)"},
        {"a body one byte over the limit", 201, json, written, "the answer is larger than 16777216 bytes", cap + 1},
        {"a body at the limit", 201, json, written, "", cap},
        {"a content type with a charset", 201, "Application/JSON; charset=utf-8", written, ""},
        {"a write the server accepted for later", 202, json, written, ""},
    };
}

/// `text` with "{id}" replaced by `id`.
inline std::string WithId(std::string text, const std::string& id) {
    for (std::size_t at; (at = text.find("{id}")) != std::string::npos;) text.replace(at, 4, id);
    return text;
}

/// The body a server sends for `answer` to a write of `id`.
inline std::string Body(const WriteAnswer& answer, const std::string& id) {
    std::string body = WithId(answer.body, id);
    if (answer.size > body.size()) body.append(answer.size - body.size(), ' ');
    return body;
}

}  // namespace testsupport

/*
 * Decides whether a raw HTTP response may be acted on, and words the reason when it may not.
 * CheckCouchAnswer works from the outside in: transport, status, content type, JSON syntax, then
 * the fields the expected reply needs, stopping at the first fault. The helpers named for faults
 * share one convention: an empty string means the value fits, anything else is a verb phrase such
 * as 'has no "rev"' that the caller puts after its subject, so phrases nest from document to row
 * to answer. Nothing is kept between calls.
 */
#include "engine/cloud/detail/CouchAnswer.h"

#include "engine/core/JsonReader.h"
#include "engine/core/Printable.h"

#include <cctype>

namespace engine::cloud::detail {
namespace {

// What a fault quotes of the server's text: enough to tell an id from another, never a whole body.
constexpr std::size_t kQuotedBytes = 100;

std::string Quoted(std::string_view text) { return PrintableQuoted(text, kQuotedBytes); }

// Strings take the bounded quoting above, so a long id from the server cannot swell a fault.
std::string Shown(const Value& value) {
    return value.is_string() ? Quoted(value.get_ref<const std::string&>()) : JsonReader::Shown(value);
}

// "application/json", "application/json; charset=utf-8", "Application/JSON;charset=UTF-8"...
bool IsJsonType(std::string_view type) {
    // Without a ';' find gives npos, and substr then keeps the whole text.
    type = type.substr(0, type.find(';'));
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    constexpr std::string_view kJson = "application/json";
    if (type.size() != kJson.size()) return false;
    for (std::size_t i = 0; i < kJson.size(); ++i) {
        // tolower is undefined for a negative char, hence the cast; the equal sizes checked above
        // keep type[i] in range.
        if (std::tolower(static_cast<unsigned char>(type[i])) != kJson[i]) return false;
    }
    return true;
}

// Empty for a body that does not parse, so an HTML error page adds nothing to the fault.
std::string ServerReason(const std::string& body) {
    Value answer;
    if (!JsonReader::Parse(body, answer).ok()) return {};
    return CouchReason(answer);
}

// The pointer reaches into `object` and holds only while that value lives unchanged.
const Value* Member(const Value& object, std::string_view name) {
    const auto found = object.find(std::string(name));
    return found == object.end() ? nullptr : &*found;
}

// Empty when `object` has `name` as a non-empty string; else what is wrong with it.
std::string TextFault(const Value& object, std::string_view name) {
    const Value* member = Member(object, name);
    if (!member) return "has no \"" + std::string(name) + "\"";
    if (!member->is_string()) return "has a \"" + std::string(name) + "\" that is not a string";
    if (member->get_ref<const std::string&>().empty()) return "has an empty \"" + std::string(name) + "\"";
    return {};
}

// Empty when `object` has `name` as the string `wanted`.
std::string EqualFault(const Value& object, std::string_view name, const std::string& wanted) {
    const Value* member = Member(object, name);
    // TextFault cannot come back empty here, as the member is missing or not a string. The phrase
    // reads like 'has no "id", not "users/ann"'.
    if (!member || !member->is_string()) return TextFault(object, name) + ", not " + Quoted(wanted);
    if (member->get_ref<const std::string&>() != wanted) {
        return "has the " + std::string(name) + " " + Shown(*member) + ", not " + Quoted(wanted);
    }
    return {};
}

std::string OkFault(const Value& object) {
    const Value* ok = Member(object, "ok");
    // Only the boolean true counts; 1 or the string "true" is a fault.
    return ok && ok->is_boolean() && ok->get<bool>() ? std::string() : "has no \"ok\": true";
}

// A document of `id`: its "_id" and its "_rev", and a "value" when it is one the game writes.
std::string DocumentFault(const Value& document, const std::string& id, bool node) {
    std::string fault = EqualFault(document, "_id", id);
    if (fault.empty()) fault = TextFault(document, "_rev");
    // Only the presence of "value" is asked for, so a null one passes.
    if (fault.empty() && node && !Member(document, "value")) fault = "has no \"value\"";
    return fault;
}

std::string RowsFault(const Value& answer, const std::string& prefix) {
    const Value* rows = Member(answer, "rows");
    if (!rows || !rows->is_array()) return "has no \"rows\" list";
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const Value& row = (*rows)[i];
        const std::string where = "has a row " + std::to_string(i) + " that ";
        if (!row.is_object()) return where + "is not an object";
        const Value* id = Member(row, "id");
        if (!id || !id->is_string()) return where + "has no \"id\" string";
        const std::string& name = id->get_ref<const std::string&>();
        // The id must be longer than the prefix, not equal to it: with "users/", the id
        // "users/ann" passes and "users/" does not. This also keeps name[prefix.size()] below
        // within the text.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
            return where + "is outside the range asked for (" + Shown(*id) + ")";
        }
        const Value* doc = Member(row, "doc");
        if (!doc || !doc->is_object()) return where + "holds no document";
        // An id whose first character after the prefix is '_' may lack a "value".
        // CouchBackend::ReadBelow skips the same ids and reads "value" from the rest, so the two
        // tests have to stay alike.
        const std::string fault = DocumentFault(*doc, name, name[prefix.size()] != '_');
        if (!fault.empty()) return where + "holds a document that " + fault;
    }
    return {};
}

std::string ReplyFault(const HttpResponse& response, const Value& answer, const CouchExpected& expected) {
    switch (expected.reply) {
        case CouchReply::Welcome: return TextFault(answer, "version");
        case CouchReply::Database: return EqualFault(answer, "db_name", expected.id);
        case CouchReply::Ok: return OkFault(answer);
        case CouchReply::Written: {
            std::string fault = OkFault(answer);
            if (fault.empty()) fault = EqualFault(answer, "id", expected.id);
            if (fault.empty()) fault = TextFault(answer, "rev");
            return fault;
        }
        case CouchReply::Document: return DocumentFault(answer, expected.id, false);
        case CouchReply::Node: return DocumentFault(answer, expected.id, true);
        case CouchReply::Rows: return RowsFault(answer, expected.id);
        case CouchReply::Session: {
            std::string fault = OkFault(answer);
            if (fault.empty()) fault = EqualFault(answer, "name", expected.id);
            // The cookie comes from the response's headers, not its JSON, which is why this check
            // needs the response as well.
            if (fault.empty() && response.sessionCookie.empty()) fault = "sets no AuthSession cookie";
            return fault;
        }
    }
    return "is of no known kind";
}

bool IsSuccess(CouchReply reply, long status) {
    const bool write = reply == CouchReply::Ok || reply == CouchReply::Written;
    // 201 and 202 count as success for writes only; a read answered with 202 is a fault.
    return status == 200 || (write && (status == 201 || status == 202));
}

}  // namespace

std::string CouchReason(const Value& body) {
    if (!body.is_object()) return {};
    std::string reason;
    if (body.contains("error") && body["error"].is_string()) reason = body["error"].get<std::string>();
    if (body.contains("reason") && body["reason"].is_string()) {
        // "forbidden" and "not yours" give "forbidden: not yours"; a reason without an error
        // stands alone, with no colon.
        reason += (reason.empty() ? "" : ": ") + body["reason"].get<std::string>();
    }
    return JsonReader::Shorten(reason);
}

CouchAnswer CheckCouchAnswer(const HttpResponse& response, const CouchExpected& expected, std::string_view server) {
    CouchAnswer answer;
    const long status = response.status;
    // Status 0 means no usable HTTP answer. One that was too large did arrive, so it must not be
    // reported as "no answer".
    if (status == 0) {
        if (response.tooLarge) {
            answer.fault = response.error;
        } else {
            answer.fault = "no answer" + (server.empty() ? std::string() : " from " + std::string(server)) + " (" +
                           response.error + ")";
        }
        return answer;
    }
    const std::string answered = "the server answered " + std::to_string(status);
    const CouchRefusal* refusal = nullptr;
    for (const CouchRefusal& candidate : expected.refusals) {
        // The pointer reaches into expected.refusals, which outlives this call. Should two entries
        // share a status, the last one counts.
        if (candidate.status == status) refusal = &candidate;
    }
    // A refusal the request takes goes on through the same content type and JSON checks as a
    // success.
    if (!refusal && !IsSuccess(expected.reply, status)) {
        const std::string reason = ServerReason(response.body);
        answer.fault = answered + (reason.empty() ? std::string() : " (" + reason + ")");
        // Without this a 201 to a GET would read as if the server had done well: "the server
        // answered 201".
        if (status >= 200 && status < 300) answer.fault += ", which this request never gets";
        return answer;
    }
    if (!IsJsonType(response.contentType)) {
        answer.fault = answered + " with " +
                       (response.contentType.empty() ? std::string("no content type")
                                                     : "the content type " + Quoted(response.contentType)) +
                       ", not application/json";
        return answer;
    }
    Value body;
    const JsonReader::Result read = JsonReader::Parse(response.body, body);
    const std::string theAnswer = "the server's answer (" + std::to_string(status) + ") ";
    // A body over the reader's limit keeps the reader's own error, since calling it invalid JSON
    // would mislead.
    if (!read.ok()) {
        answer.fault = theAnswer + (read.fault == JsonReader::Fault::TooBig
                                        ? read.error
                                        : "is not valid JSON (it begins " + Quoted(response.body.substr(0, 40)) + ")");
        return answer;
    }
    if (!body.is_object()) {
        answer.fault = theAnswer + "is " + std::string(body.type_name()) + ", not an object";
        return answer;
    }
    if (refusal) {
        const Value* error = Member(body, "error");
        // The status alone is not enough: a 404 from something other than the database, such as a
        // proxy with its own JSON, must not pass for a missing document. The condition mirrors
        // EqualFault, so the phrase made from it is never empty.
        if (!error || !error->is_string() || error->get_ref<const std::string&>() != refusal->error) {
            answer.fault = theAnswer + EqualFault(body, "error", std::string(refusal->error));
            return answer;
        }
    } else {
        const std::string fault = ReplyFault(response, body, expected);
        if (!fault.empty()) {
            answer.fault = theAnswer + fault;
            return answer;
        }
    }
    // Set only after every check has passed, so a faulted answer keeps status 0 and Refused()
    // cannot match it.
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

}  // namespace engine::cloud::detail

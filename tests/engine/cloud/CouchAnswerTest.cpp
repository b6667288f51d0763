#include "engine/cloud/CouchSetup.h"
#include "engine/cloud/detail/CouchBackend.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/engine/cloud/BadCouchAnswers.h"
#include "tests/engine/cloud/ScriptedHttpServer.h"

namespace cloud = engine::cloud;
using cloud::Value;
using cloud::detail::CouchBackend;
using testsupport::ScriptedHttpServer;

namespace {

// The error lines logged while it lives.
class ErrorLines {
public:
    ErrorLines() {
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) lines.emplace_back(text);
        });
    }
    ~ErrorLines() { engine::Log::RemoveSink(sink_); }
    std::vector<std::string> lines;

private:
    engine::Log::SinkId sink_;
};

std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), by);
    return text;
}

// An answer of a test: "{user}" in its body stands for the name the device signed up with.
struct Canned {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string headers;
};

// A CouchDB imitation that answers the requests `odd` picks with `reply` and every other one as a server
// would.
struct OddServer {
    explicit OddServer(std::function<bool(const ScriptedHttpServer::Request&)> pick, Canned answer)
        : odd(std::move(pick)), reply_(std::move(answer)) {}
    void Reply(Canned answer) {
        const std::lock_guard<std::mutex> lock(mutex_);
        reply_ = std::move(answer);
    }
    std::string User() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return user_;
    }
    std::function<bool(const ScriptedHttpServer::Request&)> odd;
    std::atomic<bool> honest{false};

private:
    mutable std::mutex mutex_;
    Canned reply_;
    std::string user_;

public:
    ScriptedHttpServer server{[this](const ScriptedHttpServer::Request& request) {
        constexpr std::string_view kSignUp = "/_users/org.couchdb.user%3A";
        const std::lock_guard<std::mutex> lock(mutex_);
        if (request.method == "PUT" && request.target.rfind(kSignUp, 0) == 0) {
            user_ = request.target.substr(kSignUp.size());
        }
        if (honest.load() || !odd(request)) return testsupport::CouchLikeReply(request);
        return ScriptedHttpServer::Reply(reply_.status, reply_.contentType, Replaced(reply_.body, "{user}", user_),
                                         reply_.headers);
    }};
    std::string databaseUrl() const { return server.url() + "/earflip"; }
    int Count(const std::string& method, const std::string& prefix) const {
        int count = 0;
        for (const auto& request : server.Requests()) {
            count += request.method == method && request.target.rfind(prefix, 0) == 0;
        }
        return count;
    }
};

auto Is(const std::string& method, const std::string& prefix) {
    return [method, prefix](const ScriptedHttpServer::Request& request) {
        return request.method == method && request.target.rfind(prefix, 0) == 0;
    };
}

Canned Json(int status, const std::string& body, const std::string& headers = {}) {
    return {status, "application/json", body, headers};
}

}  // namespace

// A write is done only when the server says so in the words CouchDB uses; anything else fails it with
// the fault named, leaves no revision behind for the next write, and is never tried again as a conflict.
TEST(CouchAnswers, EachAnswerToADocumentWriteIsTakenOnlyWhenItIsTheServersRecordOfTheWrite) {
    for (const testsupport::WriteAnswer& answer : testsupport::DocumentWriteAnswers()) {
        SCOPED_TRACE(answer.name);
        std::string uid;
        OddServer fake(Is("PUT", "/earflip/users"), {});
        ASSERT_TRUE(fake.server.ok());
        CouchBackend backend(fake.databaseUrl(), {});
        ASSERT_EQ(backend.CheckDependencies(), cloud::DependencyStatus::Available);
        std::string error;
        ASSERT_TRUE(backend.SignInAnonymously(uid, error)) << error;
        const std::string id = "users/" + uid + "/loginCount";
        fake.Reply({answer.status, answer.contentType, testsupport::Body(answer, id), {}});

        const bool written = backend.Write({"users", uid, "loginCount"}, 3, error);
        EXPECT_EQ(written, answer.fault.empty()) << error;
        if (answer.fault.empty()) {
            EXPECT_EQ(error, "");
        } else {
            const std::string wanted = "[Kelvane] cannot write " + id + ": " + testsupport::WithId(answer.fault, id);
            EXPECT_EQ(error.substr(0, wanted.size()), wanted);
        }
        EXPECT_LT(error.size(), 300u) << "an error line quotes the answer, never dumps it";
        EXPECT_EQ(fake.Count("PUT", "/earflip/users"), 1) << "one answer, one try";

        // Only a write the server confirmed leaves its revision for the next write over the node.
        fake.honest = true;
        ASSERT_TRUE(backend.Write({"users", uid, "loginCount"}, 4, error)) << error;
        const std::string next = fake.server.Requests().back().body;
        EXPECT_EQ(next.find("\"_rev\":\"1-b\"") != std::string::npos, answer.fault.empty()) << next;
    }
}

// The same for every other request the game sends: the check before the sign-in, the sign-in itself,
// and the two kinds of read.
TEST(CouchAnswers, EachBadAnswerToACheckASignInOrAReadFailsItNamingTheRequestAndTheFault) {
    enum class Call { Check, SignIn, Read, ReadBelow };
    struct Case {
        const char* name;
        Call call;
        std::function<bool(const ScriptedHttpServer::Request&)> odd;
        Canned reply;
        std::string error;
    };
    const Canned html{200, "text/html", "<html></html>", {}};
    const std::string cookie = "Set-Cookie: AuthSession=c2NyaXB0ZWQ; Path=/\r\n";
    const Case cases[] = {
        {"the welcome as HTML", Call::Check, Is("GET", "/"), html,
         "the server {server} is not a CouchDB server that answers: the server answered 200 with the content type "
         "\"text/html\", not application/json"},
        {"a welcome without a version", Call::Check, Is("GET", "/"), Json(200, R"({"couchdb":"Welcome"})"),
         R"(is not a CouchDB server that answers: the server's answer (200) has no "version")"},
        {"another database", Call::Check, Is("GET", "/earflip"), Json(200, R"({"db_name":"other"})"),
         R"(cannot be looked at: the server's answer (200) has the db_name "other", not "earflip")"},
        {"a missing database as a proxy's page", Call::Check, Is("GET", "/earflip"),
         Canned{404, "text/html", "<html>Not Found</html>", {}},
         R"(cannot be looked at: the server answered 404 with the content type "text/html", not application/json)"},
        {"a missing database", Call::Check, Is("GET", "/earflip"),
         Json(404, R"({"error":"not_found","reason":"Database does not exist."})"),
         "the database {database} does not exist; make it with earflip-cloud-setup"},
        {"a sign-up without its id", Call::SignIn, Is("PUT", "/_users/"), Json(201, R"({"ok":true,"rev":"1-a"})"),
         R"(cannot be made: the server's answer (201) has no "id", not "org.couchdb.user:)"},
        {"a sign-up as a proxy's page", Call::SignIn, Is("PUT", "/_users/"), html,
         "cannot be made: the server answered 200 with the content type \"text/html\""},
        {"a session without a cookie", Call::SignIn, Is("POST", "/_session"),
         Json(200, R"({"ok":true,"name":"{user}","roles":[]})"),
         "no session for the user {user}: the server's "
         "answer (200) sets no AuthSession cookie"},
        {"a session of another user", Call::SignIn, Is("POST", "/_session"),
         Json(200, R"({"ok":true,"name":"someone","roles":[]})", cookie),
         R"(the server's answer (200) has the name "someone", not "{user}")"},
        {"a session refused by a proxy", Call::SignIn, Is("POST", "/_session"),
         Canned{401, "text/html", "<html>Log in</html>", cookie},
         "no session for the user {user}: the server answered 401 with the content type \"text/html\""},
        {"a document of another id", Call::Read, Is("GET", "/earflip/users"),
         Json(200, R"({"_id":"users/x/loginCount","_rev":"1-a","value":1})"),
         R"(cannot read users/{user}/loginCount: the server's answer (200) has the _id "users/x/loginCount", not)"},
        {"a document without a revision", Call::Read, Is("GET", "/earflip/users"),
         Json(200, R"({"_id":"users/{user}/loginCount","value":1})"),
         R"(cannot read users/{user}/loginCount: the server's answer (200) has no "_rev")"},
        {"a document without a value", Call::Read, Is("GET", "/earflip/users"),
         Json(200, R"({"_id":"users/{user}/loginCount","_rev":"1-a"})"),
         R"(cannot read users/{user}/loginCount: the server's answer (200) has no "value")"},
        {"no document, from a proxy", Call::Read, Is("GET", "/earflip/users"),
         Canned{404, "text/html", "<html>Not Found</html>", {}},
         R"(cannot read users/{user}/loginCount: the server answered 404 with the content type "text/html")"},
        {"no document, in other words", Call::Read, Is("GET", "/earflip/users"), Json(404, R"({"error":"gone"})"),
         R"(cannot read users/{user}/loginCount: the server's answer (404) has the error "gone", not "not_found")"},
        {"a range without rows", Call::ReadBelow, Is("GET", "/earflip/_all_docs"), Json(200, R"({"total_rows":0})"),
         R"(cannot read users/{user}: the server's answer (200) has no "rows" list)"},
        {"a row outside the range", Call::ReadBelow, Is("GET", "/earflip/_all_docs"),
         Json(200,
              R"({"rows":[{"id":"users/x/loginCount","doc":{"_id":"users/x/loginCount","_rev":"1-a","value":1}}]})"),
         "the server's answer (200) has a row 0 that is outside the range asked for (\"users/x/loginCount\")"},
        {"a row that is no object", Call::ReadBelow, Is("GET", "/earflip/_all_docs"), Json(200, R"({"rows":[7]})"),
         "the server's answer (200) has a row 0 that is not an object"},
        {"a row without its document", Call::ReadBelow, Is("GET", "/earflip/_all_docs"),
         Json(200, R"({"rows":[{"id":"users/{user}/loginCount"}]})"),
         "the server's answer (200) has a row 0 that holds no document"},
        {"a row whose document has no value", Call::ReadBelow, Is("GET", "/earflip/_all_docs"),
         Json(200,
              R"({"rows":[{"id":"users/{user}/loginCount","doc":{"_id":"users/{user}/loginCount","_rev":"1-a"}}]})"),
         R"(the server's answer (200) has a row 0 that holds a document that has no "value")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OddServer fake(c.odd, c.reply);
        ASSERT_TRUE(fake.server.ok());
        ErrorLines logged;
        CouchBackend backend(fake.databaseUrl(), {});
        std::string uid;
        std::string error;
        if (c.call == Call::Check) {
            EXPECT_NE(backend.CheckDependencies(), cloud::DependencyStatus::Available);
            ASSERT_EQ(logged.lines.size(), 1u);
            error = logged.lines[0];
        } else if (c.call == Call::SignIn) {
            EXPECT_FALSE(backend.SignInAnonymously(uid, error));
            uid = fake.User();
        } else {
            // The honest answers until the device is signed in, then the one under test.
            fake.honest = true;
            ASSERT_TRUE(backend.SignInAnonymously(uid, error)) << error;
            fake.honest = false;
            Value value;
            const cloud::Path path =
                c.call == Call::Read ? cloud::Path{"users", uid, "loginCount"} : cloud::Path{"users", uid};
            EXPECT_FALSE(backend.Read(path, value, error));
            EXPECT_TRUE(value.is_null()) << value.dump();
        }
        if (c.call != Call::Check) {
            ASSERT_FALSE(uid.empty());
        }
        const std::string wanted = Replaced(Replaced(Replaced(c.error, "{user}", uid), "{server}", fake.server.url()),
                                            "{database}", fake.databaseUrl());
        EXPECT_NE(error.find(wanted), std::string::npos) << error;
        EXPECT_EQ(error.rfind("[Kelvane] ", 0), 0u) << error;
    }
}

// The setup reads the server's answers through the same check: a step whose answer is not what it
// asked for fails the setup there, with the step and the fault named, and the steps after it are not run.
TEST(CouchAnswers, TheSetupStopsAtTheFirstStepWhoseAnswerIsNotWhatItAskedFor) {
    auto exactly = [](const std::string& method, const std::string& target) {
        return [method, target](const ScriptedHttpServer::Request& request) {
            return request.method == method && request.target == target;
        };
    };
    struct Case {
        const char* name;
        std::function<bool(const ScriptedHttpServer::Request&)> odd;
        Canned reply;
        std::size_t done;
        std::string error;
    };
    const Case cases[] = {
        {"the database made, in a proxy's words",
         exactly("PUT", "/earflip"),
         {201, "text/html", "<html></html>", {}},
         0,
         "cannot make the database {database}: the server answered 201 with the content type \"text/html\", not "
         "application/json"},
        {"a proxy's login page",
         exactly("PUT", "/earflip"),
         {401, "text/html", "<html>Log in</html>", {}},
         0,
         "cannot make the database {database}: the server answered 401 with the content type \"text/html\", not "
         "application/json"},
        {"an administrator refused", exactly("PUT", "/earflip"),
         Json(401, R"({"error":"unauthorized","reason":"Wrong password."})"), 0,
         "the server does not take admin as its administrator: the server answered 401 (unauthorized: Wrong "
         "password.)"},
        {"the database there already, in other words", exactly("PUT", "/earflip"), Json(412, R"({"error":"exists"})"),
         0,
         R"(cannot make the database {database}: the server's answer (412) has the error "exists", not "file_exists")"},
        {"the database opened without ok", exactly("PUT", "/earflip/_security"), Json(200, R"({"ok":false})"), 1,
         R"(cannot open the database to the server's users: the server's answer (200) has no "ok": true)"},
        {"a design document without a revision", exactly("GET", "/earflip/_design%2Fearflip"),
         Json(200, R"({"_id":"_design/earflip"})"), 2,
         R"(cannot read the design document _design/earflip: the server's answer (200) has no "_rev")"},
        {"another document installed", exactly("PUT", "/earflip/_design%2Fearflip"),
         Json(201, R"({"ok":true,"id":"_design/other","rev":"1-c"})"), 2,
         R"(cannot install the design document _design/earflip: the server's answer (201) has the id "_design/other", not "_design/earflip")"},
        {"every answer as the server gives it", exactly("-", "-"), {}, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OddServer fake(c.odd, c.reply);
        ASSERT_TRUE(fake.server.ok());
        std::vector<std::string> done;
        std::string error;
        EXPECT_EQ(cloud::CouchSetup::Run(fake.databaseUrl(), "admin", "not-a-secret", done, error), c.error.empty());
        EXPECT_EQ(done.size(), c.done);
        EXPECT_EQ(error, Replaced(c.error, "{database}", fake.databaseUrl()));
        EXPECT_EQ(error.find("not-a-secret"), std::string::npos);
    }
}

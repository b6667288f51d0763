/*
 * Decides which backend the cloud's operations run on and hands the rest to one shared CloudCore.
 * The constructor turns the options into a maker function, which the core runs when the backend is
 * first needed. Until then ChooseDatabase() may swap that maker, unless the options already named
 * a backend or a server. A process-wide pointer holds the installed instance that Current()
 * returns.
 */
#include "engine/cloud/Kelvane.h"

#include "engine/cloud/Backend.h"
#include "engine/cloud/detail/CloudCore.h"
#include "engine/cloud/detail/CouchBackend.h"
#include "engine/cloud/detail/EmbeddedBackend.h"
#include "engine/core/Log.h"

namespace engine::cloud {
namespace {

Kelvane*& Installed() {
    static Kelvane* installed = nullptr;
    return installed;
}

// The one place that makes the backend for where the data goes. Called at the first request.
detail::CloudCore::BackendMaker MakerFor(const std::string& databaseUrl, const std::filesystem::path& dataDir) {
    // The makers capture copies, because they run later, when the caller's strings may be gone.
    if (databaseUrl.empty()) return [dataDir] { return std::make_shared<detail::EmbeddedBackend>(dataDir); };
    return [databaseUrl, dataDir] {
        Log::Info("[Kelvane] the cloud keeps its data in the database at " + detail::CouchBackend::Shown(databaseUrl));
        return std::make_shared<detail::CouchBackend>(databaseUrl, dataDir);
    };
}

// A backend object in the options wins over a server URL given with it.
detail::CloudCore::BackendMaker InitialMaker(const KelvaneOptions& options) {
    if (options.backend) return [backend = options.backend] { return backend; };
    return MakerFor(options.serverUrl, options.dataDir);
}

}  // namespace

// With a given backend databaseUrl_ stays empty even if the options also hold a URL, so that URL
// is never reported as the destination.
Kelvane::Kelvane(KelvaneOptions options)
    : dataDir_(options.dataDir),
      givenBackend_(options.backend != nullptr),
      givenServer_(!options.backend && !options.serverUrl.empty()),
      databaseUrl_(options.backend ? std::string() : options.serverUrl),
      core_(std::make_shared<detail::CloudCore>(InitialMaker(options))) {}

std::string Kelvane::Destination() const {
    // Must come before the test for an empty URL, which is also true for a given backend.
    if (givenBackend_) return "the backend";
    if (databaseUrl_.empty()) return "the embedded database";
    return "the database at " + detail::CouchBackend::Shown(databaseUrl_);
}

bool Kelvane::ChooseDatabase(const std::string& databaseUrl) {
    const std::string wanted = databaseUrl.empty() ? std::string("the embedded database")
                                                   : "the database at " + detail::CouchBackend::Shown(databaseUrl);
    // Asking for the very server named at start-up is agreement, so it succeeds without a log
    // line.
    if (givenServer_ && databaseUrl == databaseUrl_) return true;
    if (givenBackend_ || givenServer_) {
        // The command line is the player's (or the tester's) word for this one run; it beats the build.
        Log::Info("[Kelvane] the cloud uses " + Destination() + " given at start-up, not " + wanted);
        return false;
    }
    // Stands before the lateness check, so repeating the current choice still succeeds after the
    // backend was made.
    if (databaseUrl == databaseUrl_) return true;
    auto tooLate = [&] {
        Log::Error("[Kelvane] " + wanted +
                   " was chosen after the cloud's first request and is ignored: the cloud stays on " + Destination() +
                   " (choose the database in an Awake, before anything starts a cloud operation)");
        return false;
    };
    if (core_->BackendMade()) return tooLate();
    if (!databaseUrl.empty()) {
        const std::string fault = detail::CouchBackend::UrlFault(databaseUrl);
        if (!fault.empty()) {
            Log::Error("[Kelvane] the database URL " + detail::CouchBackend::Shown(databaseUrl) + " " + fault +
                       "; the cloud stays on " + Destination());
            return false;
        }
    }
    // Another thread may have made the backend since the check above. SetBackendMaker() tests and
    // replaces under one lock, so its answer decides. The URL is stored only afterwards, which
    // keeps Destination() true in the refusal line.
    if (!core_->SetBackendMaker(MakerFor(databaseUrl, dataDir_))) return tooLate();
    databaseUrl_ = databaseUrl;
    return true;
}

Kelvane::~Kelvane() {
    // An instance installed in place of this one stays installed.
    if (Installed() == this) Installed() = nullptr;
    core_->Shutdown();
    // The one word about what was lost, however the run ends: every operation that did not get through.
    const std::string notSent = core_->NotSent();
    if (!notSent.empty()) Log::Error("[Kelvane] " + notSent);
}

std::vector<std::string> Kelvane::UnreadFiles() const {
    if (!core_->BackendMade()) return {};
    return core_->backend().UnreadFiles();
}

std::string Kelvane::StorageFull() const {
    if (!core_->BackendMade()) return {};
    return core_->backend().StorageFull();
}

void Kelvane::Shutdown(std::chrono::steady_clock::time_point deadline) { core_->Shutdown(deadline); }

void Kelvane::Shutdown() { core_->Shutdown(); }

std::string Kelvane::NotSent() const { return core_->NotSent(); }

void Kelvane::WaitForIdle() { core_->WaitForIdle(); }

bool Kelvane::WaitForIdle(std::chrono::milliseconds limit) { return core_->WaitForIdle(limit); }

bool Kelvane::WaitForIdle(std::chrono::steady_clock::time_point deadline) { return core_->WaitForIdle(deadline); }

Backend& Kelvane::backend() { return core_->backend(); }

Kelvane& Kelvane::Current() {
    Kelvane* installed = Installed();
    if (installed) return *installed;
    // Built on the first call that finds nothing installed, with default options. It is not
    // entered in Installed(), so a later SetCurrent() takes over from it.
    static Kelvane fallback;
    return fallback;
}

void Kelvane::SetCurrent(Kelvane* kelvane) { Installed() = kelvane; }

}  // namespace engine::cloud

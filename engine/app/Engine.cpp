#include "engine/app/Engine.h"

#include "engine/ads/AdService.h"
#include "engine/app/DataDir.h"
#include "engine/app/DataFolderLock.h"
#include "engine/app/MuteToggle.h"
#include "engine/app/OnScreenNote.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Application.h"
#include "engine/core/AssetFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Screen.h"
#include "engine/platform/headless/NullRenderer.h"
#include "engine/platform/headless/SilentAudioDevice.h"
#include "engine/platform/sdl/SdlEventPump.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/platform/sdl/SdlGamepads.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneLoader.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace engine {
namespace {

// How long the end of a run waits for the cloud's last writes, all told: what is still unanswered then
// is given up and named (a server that never answers holds the quit up no longer than this).
constexpr std::chrono::milliseconds kCloudGrace{2000};

// Ctrl+C or a polite kill ends the loop after the frame, so the store is still saved on the way out.
extern "C" void OnStopSignal(int) { Application::Quit(); }

}  // namespace

Engine::Engine(Options options) : options_(std::move(options)) {
    // Caught before anything is read, so a stop asked for while the saves load still ends the run after
    // its first frame, with the normal save, and is never cleared away.
    Application::ClearQuitRequest();
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    // The game still plays without a usable data folder, but nothing it does will be kept: the run fails.
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        Fail("the data folder " + Printable(dataDir_) + " cannot be created: " + ec.message());
        Log::Error("[Engine] " + failures_.back());
    }
    std::string logFault;
    if (!Log::OpenFile(dataDir_ + "/logs/earflip.log", logFault)) {
        Fail("the log file " + Printable(dataDir_ + "/logs/earflip.log") + " " + logFault +
             "; this run keeps no log file");
        Log::Error("[Engine] " + failures_.back());
    }
    prefs_ = std::make_unique<Keepbox>(dataDir_);
    Keepbox::SetCurrent(prefs_.get());
    // A save that is there but cannot be read is left alone: the game plays on, keeping nothing.
    if (!prefs_->ReadFault().empty()) {
        Fail("the save data " + Printable(prefs_->FilePath().string()) + " " + prefs_->ReadFault() +
             "; it is left as it is and nothing is saved this run");
    }
    cloud_ = std::make_unique<cloud::Kelvane>(cloud::KelvaneOptions{dataDir_, nullptr, options_.cloud});
    cloud::Kelvane::SetCurrent(cloud_.get());
    RuntimeOptions runtimeOptions;
    runtimeOptions.seed = options_.seed;
    runtimeOptions.assetRoot = options_.assets;
    runtime_ = std::make_unique<Runtime>(runtimeOptions);
    SceneLoader::Install(*runtime_);
    // The ad service starts with the game, on its default (simulated) backend, so scenes find it ready.
    runtime_->GetSystem<ads::AdService>();
    // Sets the mixer to the stored mute choice before any scene starts its music.
    runtime_->GetSystem<MuteToggle>();
    Application::SetAutoplay(options_.autoplay);
    Application::ResetAutoplay();
    Application::SetAutoplayPlays(options_.autoplayPlays);
    if (options_.difficulty == "easy") Application::SetAutoplayDifficulty(Application::AutoplayDifficulty::Easy);
    if (options_.difficulty == "normal") Application::SetAutoplayDifficulty(Application::AutoplayDifficulty::Normal);
}

Engine::~Engine() {
    Finish();
    Application::SetAutoplay(false);
    Application::ResetAutoplay();
    Keepbox::SetCurrent(nullptr);
    Log::CloseFile();
}

bool Engine::Finish() {
    if (finished_) return saved_;
    finished_ = true;
    // The last frames may have started cloud writes whose outcome a sequence waits to log: they get a short
    // while to complete, and the sequences one more look, before the scene goes. What has no answer by
    // then is given up first, so that look sees it fail.
    const auto cloudDeadline = std::chrono::steady_clock::now() + kCloudGrace;
    if (runtime_ && cloud_) {
        if (!cloud_->WaitForIdle(cloudDeadline)) cloud_->Shutdown(cloudDeadline);
        runtime_->SettleSequences();
    }
    // The scene's textures go before the renderer that holds their copies, the renderer before its window.
    runtime_.reset();
    renderer_.reset();
    window_.reset();
    // The cloud's files that could not be read were left alone, and what the game sent there was lost.
    for (const std::string& unread : cloud_->UnreadFiles()) Fail("the cloud data " + unread + ", left as it is");
    // After the scene, whose last steps may still start cloud writes: they have what is left of the while.
    cloud_->Shutdown(cloudDeadline);
    // Each operation that did not get through is named in the cloud's one error line; records were lost.
    const std::string notSent = cloud_->NotSent();
    if (!notSent.empty()) Fail(notSent);
    // Each write lost for lack of space has its error line; the run fails once for all of them.
    const std::string full = cloud_->StorageFull();
    if (!full.empty()) Fail(full);
    cloud_.reset();
    // Saved last: the scene's OnDestroy steps may still write preferences. The store logs why it failed.
    saved_ = prefs_->Save();
    // An unreadable save is already a failure of the run, and its refused saves say nothing new.
    if (!saved_ && prefs_->ReadFault().empty())
        Fail("the save data " + Printable(dataDir_ + "/keepbox.json") + " could not be saved");
    // A log that stopped taking lines (a full disk) has said so on stderr; what it lost fails the run.
    const std::string logFault = Log::FileFault();
    if (!logFault.empty()) Fail(logFault);
    return saved_;
}

bool Engine::StartDisplay() {
    std::string error;
    if (!options_.headless) {
        sdl::WindowOptions windowOptions;
        // Closing the window ends the game the same way the game itself quits: after the current frame.
        windowOptions.onQuit = [] { Application::Quit(); };
        windowOptions.width = options_.windowWidth;
        windowOptions.height = options_.windowHeight;
        window_ = sdl::SdlWindow::Open(windowOptions, error);
        if (window_) {
            renderer_ = sdl::SdlRenderer::ForWindow(window_->handle(), true, error);
            if (!renderer_) window_.reset();
        }
        if (!window_) {
            Log::Error("[Window] cannot open the window: " + error + " (without a display, run with --headless)");
            return false;
        }
        window_->UpdateScreenSize();
        runtime_->GetSystem<sdl::SdlEventPump>();
        sdl::InstallSdlInput();
        runtime_->GetSystem<sdl::SdlGamepads>();
        // Before the boot scene, so music that starts on load reaches the device. Without one the game
        // runs muted after one warning.
        runtime_->GetSystem<Mixer>().OpenDevice();
    } else {
        Screen::SetSize(options_.windowWidth, options_.windowHeight);
        // Headless runs play through a silent device: the sounds keep the frame clock, no SDL audio starts.
        Mixer& mixer = runtime_->GetSystem<Mixer>();
        mixer.SetDevice(std::make_unique<headless::SilentAudioDevice>());
        mixer.OpenDevice();
        if (!options_.screenshots.empty()) {
            // Headless screenshots draw with SDL's software renderer on a memory surface: no video subsystem.
            renderer_ = sdl::SdlRenderer::Offscreen(Screen::width(), Screen::height(), error);
            if (!renderer_) Log::Error("[Render] no offscreen target for screenshots: " + error);
            // Software drawing costs far more than the frame itself; nobody sees the frames in between.
            drawOnlyScreenshots_ = renderer_ != nullptr;
        }
    }
    if (!renderer_) renderer_ = std::make_unique<headless::NullRenderer>(PixelSize{Screen::width(), Screen::height()});
    runtime_->GetSystem<RenderSystem>().SetRenderer(renderer_.get());
    return true;
}

// The game stands still while its window is in the background: no frame runs, so game time, physics,
// tweens and timers wait, and the mixer holds every sound where it is. Only the window's events are
// pumped, to hear the focus come back or the window close. The last frame stays on show under the
// paused overlay, drawn again whenever the window system shows the window afresh (uncovered, resized).
void Engine::WaitForFocus() {
    Log::Info("[Engine] paused while the window is in the background");
    Mixer& mixer = runtime_->GetSystem<Mixer>();
    // Sounds held before (the game's own pause) stay held after.
    const bool wasPaused = mixer.paused();
    mixer.SetPaused(true);
    OnScreenNote& note = runtime_->GetSystem<OnScreenNote>();
    note.SetPaused(true);
    RenderSystem& render = runtime_->GetSystem<RenderSystem>();
    // This drawing covers whatever the window was shown afresh for until now.
    if (window_) window_->TakeExposed();
    render.Redraw();
    while (!Application::isFocused() && !Application::quitRequested()) {
        sdl::PumpEvents();
        if (window_ && window_->TakeExposed()) render.Redraw();
        if (!Application::isFocused()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    note.SetPaused(false);
    mixer.SetPaused(wasPaused);
    Log::Info("[Engine] playing on");
}

bool Engine::Boot(const std::string& scenePath, const std::string& startupScene) {
    if (!startupScene.empty() && scenePath != startupScene) {
        if (!runtime_->LoadSceneNow(startupScene)) {
            Log::Error("[Engine] cannot start '" + Printable(scenePath) + "' directly: the start-up scene '" +
                       startupScene + "', which brings up what every scene relies on, did not load");
            return false;
        }
        Log::Info("[Engine] starting '" + Printable(scenePath) + "' directly, with what '" + startupScene +
                  "' carries over");
    }
    return runtime_->LoadSceneNow(scenePath);
}

void Engine::Loop() {
    using Clock = std::chrono::steady_clock;
    const bool wallClock = options_.dt <= 0.0f && !options_.headless;
    const float fixedDt = options_.dt > 0.0f ? options_.dt : 1.0f / 60.0f;
    Clock::time_point frameStart = Clock::now();
    bool focused = Application::isFocused();
    bool heldLastFrame = false;
    for (long long frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
        if (Application::quitRequested()) break;
        // Headless runs have no window to lose, and never pause.
        bool resumed = false;
        // The game's own pause ends as the focus pause does: with a plain frame.
        if (heldLastFrame && !runtime_->held()) resumed = true;
        if (!options_.headless && !Application::isFocused()) {
            WaitForFocus();
            if (Application::quitRequested()) break;
            resumed = true;
        }
        const long long number = runtime_->frameCount() + 1;
        bool shotThisFrame = false;
        for (const Options::Screenshot& shot : options_.screenshots) {
            if (shot.frame != number) continue;
            shotThisFrame = true;
            ScreenCapture::CaptureScreenshot(shot.file, [this, file = shot.file](bool saved, const std::string& why) {
                if (!saved) Fail("the screenshot " + Printable(file) + " could not be written: " + Printable(why));
            });
        }
        if (drawOnlyScreenshots_) {
            runtime_->GetSystem<RenderSystem>().SetRenderer(shotThisFrame ? renderer_.get() : nullptr);
        }
        float dt = fixedDt;
        if (wallClock) {
            const Clock::time_point now = Clock::now();
            // The time spent in the background is not the game's: the frame after a pause is a plain one.
            dt = frame == 0 || resumed ? 1.0f / 60.0f : std::chrono::duration<float>(now - frameStart).count();
            frameStart = now;
            // A stall (a debugger, a dragged window) must not fire a burst of catch-up frames.
            if (dt > 0.1f) dt = 0.1f;
        }
        heldLastFrame = runtime_->held();
        runtime_->RunFrame(dt);
        // Losing the focus is often the last the game hears before it is killed in the background, so
        // progress is saved then, once per loss of focus.
        const bool nowFocused = Application::isFocused();
        if (focused && !nowFocused) prefs_->Save();
        focused = nowFocused;
        if (wallClock && Application::targetFrameRate() > 0) {
            const auto budget = std::chrono::duration<double>(1.0 / Application::targetFrameRate());
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(budget));
        }
    }
    for (const Options::Screenshot& shot : options_.screenshots) {
        if (shot.frame > runtime_->frameCount()) {
            Log::Warning("[Engine] no screenshot " + Printable(shot.file) + ": the run ended before frame " +
                         std::to_string(shot.frame));
        }
    }
}

void Engine::EndAutoplay() {
    if (!options_.autoplay) return;
    const std::vector<std::string>& summaries = Application::autoplayReports();
    for (const std::string& summary : summaries) std::printf("%s\n", summary.c_str());
    // Flushed now: a caller may end the process without running the C library's exit.
    std::fflush(stdout);
    const int plays = options_.autoplayPlays;
    if (plays == 0 || static_cast<int>(summaries.size()) >= plays) return;
    Fail("the run ended after " + std::to_string(runtime_->frameCount()) + " frames with " +
         std::to_string(summaries.size()) + " of " + std::to_string(plays) + " autoplay plays finished");
    std::fprintf(stderr, "earflip: --autoplay: %s (give it more --frames)\n", failures_.back().c_str());
}

int Engine::Main(int argc, const char* const* argv, const std::string& startupScene) {
    std::string error;
    std::optional<Options> options = Options::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "earflip: %s\n%s", error.c_str(), Options::Usage());
        return kExitUsage;
    }
    if (options->help) {
        std::fputs(Options::Usage(), stdout);
        return kExitSuccess;
    }
    // A picture over the save (or anything else of the game's) would be taken for damaged data at the
    // next start, so a screenshot is never written in the data folder; nothing at all is written then.
    const std::string dataDir = options->dataDir.empty() ? DefaultDataDir() : options->dataDir;
    for (const Options::Screenshot& shot : options->screenshots) {
        if (!LeadsIntoDataFolder(shot.file, dataDir)) continue;
        std::fprintf(stderr,
                     "earflip: --screenshot %s is in the game's data folder %s and would replace its save data; "
                     "write the screenshot outside that folder\n%s",
                     Printable(shot.file).c_str(), Printable(dataDir).c_str(), Options::Usage());
        return kExitUsage;
    }
    // Without its assets the game cannot even show its title; nothing is written then either.
    const AssetFolder assets = FindAssetFolder(ProcessAssetLookup(options->assets));
    if (!assets.found()) {
        std::fprintf(stderr, "earflip: %s\n", assets.error.c_str());
        return kExitFailure;
    }
    options->assets = assets.root.string();
    // The terminal shows what needs attention; the log file keeps every line (with --verbose, so does the
    // terminal). Put back when the run ends, for whoever calls Main next in this process.
    Log::SetStderrLevel(options->verbose ? LogLevel::Info : LogLevel::Warning);
    struct StderrLevelReset {
        ~StderrLevelReset() { Log::SetStderrLevel(LogLevel::Info); }
    } stderrLevelReset;
    // One game at a time on a data folder, which it holds from before anything in it is read or written
    // (the store, the cloud files, the log) until Main returns: a second game would save over the
    // first's records. A refused game writes nothing there, not even to the log.
    std::error_code folderError;
    std::filesystem::create_directories(dataDir, folderError);
    const DataFolderLock lock = DataFolderLock::Take(dataDir);
    if (lock.state() == DataFolderLock::State::InUse || lock.state() == DataFolderLock::State::Refused) {
        Log::Error("[Engine] cannot start: " + lock.reason() +
                   (lock.state() == DataFolderLock::State::InUse
                        ? "; two games on one data folder would save over each other's records: close the "
                          "other game, or give this one its own --data-dir"
                        : "; that file keeps a second game out of the data folder: remove what is there and "
                          "start again"));
        Log::Error("[Engine] exit code 1: " + lock.reason());
        return kExitFailure;
    }
    // A folder that is missing has its own error line below.
    if (!lock.held() && std::filesystem::is_directory(dataDir, folderError)) {
        Log::Warning("[Engine] " + lock.reason() + "; nothing keeps a second game out of it this run");
    }
    Engine engine(*options);
    const std::string scene = options->scene.empty() ? startupScene : options->scene;
    if (!engine.StartDisplay()) {
        engine.Fail("the window did not open");
    } else if (!engine.Boot(scene, startupScene)) {
        Log::Error("[Engine] cannot start: the scene '" + Printable(scene) + "' did not load");
        engine.Fail("the scene '" + Printable(scene) + "' did not load");
    } else {
        engine.Loop();
        engine.EndAutoplay();
    }
    engine.Finish();
    if (engine.failures().empty()) return kExitSuccess;
    std::string reasons;
    for (const std::string& reason : engine.failures()) reasons += (reasons.empty() ? "" : "; ") + reason;
    // The last line of the run, so whoever started it reads why it failed without searching the log.
    Log::Error("[Engine] exit code 1: " + reasons);
    return kExitFailure;
}

}  // namespace engine

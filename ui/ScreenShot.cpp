/*
 * Takes a screenshot on a key press, files it under the user's pictures folder and previews it on
 * a raw image. Update plays the shutter sound and starts the save, which checks both folder names,
 * finds the pictures folder, creates the levels below it and asks for the capture. A sequence then
 * waits for the file, loads it back from disk as a texture and runs the preview over several
 * frames. The sequences share the one display object, so each sets its picture, size, opacity and
 * place anew before showing it.
 */
#include "ui/ScreenShot.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace game {

ENGINE_COMPONENT(ScreenShot)

namespace {

/// Half a second is enough for the capture, which is written at the end of the frame it was asked in.
constexpr float kWriteWait = 0.5f;
/// The corner positions keep the preview this many canvas units in from both edges.
constexpr float kInset = 10.0f;

}  // namespace

void ScreenShot::Describe(engine::Fields<ScreenShot>& fields) {
    fields.Setting("shutter", &ScreenShot::shutter)
        .Setting("audioSource", &ScreenShot::audioSource)
        .Setting("screenshotDisplay", &ScreenShot::screenshotDisplay)
        .Setting("studioFolderName", &ScreenShot::studioFolderName)
        .Setting("gameFolderName", &ScreenShot::gameFolderName)
        .Setting("screenshotKey", &ScreenShot::screenshotKey)
        .Setting("viewScreenShot", &ScreenShot::viewScreenShot)
        .Setting("enableFadeOut", &ScreenShot::enableFadeOut)
        .Setting("displayTime", &ScreenShot::displayTime)
        .Setting("fadeOutTime", &ScreenShot::fadeOutTime)
        .Setting("screenshotSize", &ScreenShot::screenshotSize)
        .Setting("dontDestroyOnLoad", &ScreenShot::dontDestroyOnLoad)
        .Setting("screenshotPosition", &ScreenShot::screenshotPosition)
        .Setting("customPosition", &ScreenShot::customPosition);
}

// The digits run from year to second at fixed width, so sorting the names also sorts the shots by
// time.
std::string ScreenShot::FileNameFor(const engine::DateTime& time) {
    // The invariant culture: the pattern has no separators, but the digits must never be localised.
    return "CameraScreenShot_" + engine::Culture::FormatDateTime(time, "yyyyMMddHHmmss", engine::Culture::Invariant()) +
           ".png";
}

// An empty path is the answer for "no folder known", and the caller has to check for it before
// appending to it. A variable that is set but empty counts as not set.
std::filesystem::path ScreenShot::PicturesFolder() {
    // A relative XDG folder would land wherever the game was started from; the XDG rules ignore it.
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Pictures";
    return {};
}

bool ScreenShot::IsSingleFolderName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 is needed: it keeps the NUL in the set of refused characters, where a plain
    // literal would end before it. A NUL inside a name would cut the path short in system calls.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void ScreenShot::Awake() {
    if (!dontDestroyOnLoad) return;
    // Only the instance that gets registered goes on to be kept over scene loads; for any other
    // outcome Awake ends here.
    if (ClaimOrDestroyDuplicate(*this) != Claim::Registered) return;
    engine::DontDestroyOnLoad(gameObject());
    engine::Log::Info("このオブジェクトはシーン遷移後も破棄されません。");
}

void ScreenShot::Update() {
    if (!engine::Input::GetKeyDown(screenshotKey)) return;
    engine::Log::Info("スクリーンショットを撮影");
    // The sound is optional: a missing clip or source gives a warning, and the shot is taken all
    // the same.
    if (!shutter) {
        engine::Log::Warning("シャッター音が設定されていません。");
    } else if (engine::AudioSource* source = audioSource.Get()) {
        source->PlayOneShot(shutter);
    } else {
        engine::Log::Warning(
            "[ScreenShot] no audioSource to play the shutter sound on; the screenshot is taken "
            "without it");
    }
    SaveScreenshot();
}

void ScreenShot::SaveScreenshot() {
    // The names come from the scene; each must stay one folder, so no setting can reach outside the
    // pictures folder or write at its top.
    for (const auto& [key, name] :
         {std::pair{"studioFolderName", &studioFolderName}, std::pair{"gameFolderName", &gameFolderName}}) {
        // Both names are checked before the disk is touched, so a bad second name does not leave
        // the first folder behind.
        if (!IsSingleFolderName(*name)) {
            engine::Log::Error(std::string("[ScreenShot] no screenshot: ") + key + " '" + *name +
                               "' must name one folder (not empty, not '.' or '..', no '/' or '\\')");
            return;
        }
    }
    std::filesystem::path folder = PicturesFolder();
    if (folder.empty()) {
        engine::Log::Error(
            "[ScreenShot] no screenshot: there is no pictures folder (neither XDG_PICTURES_DIR nor "
            "HOME is set)");
        return;
    }
    // Goes one level at a time, studio folder first and game folder inside it, so an error line
    // names the level that failed. A folder that already exists is no error.
    for (const std::string* name : {&studioFolderName, &gameFolderName}) {
        folder /= *name;
        std::error_code ec;
        // create_directories also makes a missing pictures folder on the first level.
        std::filesystem::create_directories(folder, ec);
        // The error_code overload reports a failure here instead of throwing out of Update.
        if (ec) {
            engine::Log::Error("[ScreenShot] no screenshot: the folder " + engine::Printable(folder.string()) +
                               " cannot be created: " + ec.message());
            return;
        }
    }
    CaptureScreenShot((folder / FileNameFor(clock())).string());
}

void ScreenShot::CaptureScreenShot(const std::string& filePath) {
    engine::ScreenCapture::CaptureScreenshot(filePath);
    engine::Log::Info("Screenshot saved to: " + engine::Printable(filePath));
    StartSequence(DisplayScreenshot(filePath));
}

// Takes the path by value because the sequence outlives the call: the caller's string is a
// temporary that is gone by the time the wait ends.
engine::Sequence ScreenShot::DisplayScreenshot(std::string filePath) {
    co_await engine::WaitForSeconds(kWriteWait);
    std::string error;
    std::shared_ptr<engine::Texture> picture = engine::Texture::LoadFile(filePath, error);
    if (!picture) {
        engine::Log::Warning("[ScreenShot] no preview: " + engine::Printable(filePath) + " cannot be read: " + error);
        co_return;
    }
    if (viewScreenShot) {
        if (engine::RawImage* display = screenshotDisplay.Get()) {
            display->texture = std::move(picture);
            // Undoes the shrinking of an earlier fade, which leaves the display smaller than its
            // setting.
            display->rectTransform()->sizeDelta = screenshotSize;
            // An earlier preview may have faded out; this one starts fully visible.
            engine::Color color = display->color();
            color.a = 1.0f;
            display->SetColor(color);
            SetScreenshotPosition();
            SetScreenshotDisplayActive(true);
        } else {
            engine::Log::Warning("Raw ImageがNullです。");
        }
    }
    // Ends the sequence before any hiding, so the picture stays up.
    if (displayTime <= 0.0f) co_return;
    co_await engine::WaitForSeconds(displayTime);
    if (!enableFadeOut) {
        SetScreenshotDisplayActive(false);
        co_return;
    }
    float elapsed = 0.0f;
    // With a `fadeOutTime` of 0 or less the loop is skipped, so nothing is divided by zero and the
    // preview is hidden at once.
    while (elapsed < fadeOutTime) {
        const float t = std::clamp(elapsed / fadeOutTime, 0.0f, 1.0f);
        // Looked up again on each pass, since the display may go away between frames; the timing
        // runs on without it.
        if (engine::RawImage* display = screenshotDisplay.Get()) {
            engine::Color color = display->color();
            color.a = 1.0f - t;
            display->SetColor(color);
            // Scales from the full setting, not from the current size, so the shrinking does not
            // compound. Halfway through, t is 0.5: the alpha is 0.5 and a size of 200 becomes 200
            // * 0.75 = 150.
            display->rectTransform()->sizeDelta = screenshotSize * (1.0f - 0.5f * t);
        }
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    SetScreenshotDisplayActive(false);
}

void ScreenShot::SetScreenshotPosition() {
    engine::RawImage* display = screenshotDisplay.Get();
    if (!display) return;
    // Anchors and pivot at the same point, so the anchored position is the preview's offset from it.
    struct Placement {
        engine::Vec2 corner;
        engine::Vec2 position;
    };
    // The starting value is the centred placement, so Center needs no assignment of its own, and a
    // value outside the enum would end up centred too.
    Placement placement{{0.5f, 0.5f}, {0.0f, 0.0f}};
    switch (screenshotPosition) {
        case ScreenshotPosition::Center: break;
        // The offsets point inwards from the chosen corner: at the top right both are negative, at
        // the bottom left both are positive.
        case ScreenshotPosition::TopRight: placement = {{1.0f, 1.0f}, {-kInset, -kInset}}; break;
        case ScreenshotPosition::BottomRight: placement = {{1.0f, 0.0f}, {-kInset, kInset}}; break;
        case ScreenshotPosition::TopLeft: placement = {{0.0f, 1.0f}, {kInset, -kInset}}; break;
        case ScreenshotPosition::BottomLeft: placement = {{0.0f, 0.0f}, {kInset, kInset}}; break;
        case ScreenshotPosition::Custom: placement = {{0.0f, 0.0f}, customPosition}; break;
    }
    engine::RectTransform& rect = *display->rectTransform();
    rect.anchorMin = placement.corner;
    rect.anchorMax = placement.corner;
    rect.pivot = placement.corner;
    rect.SetAnchoredPosition(placement.position);
}

void ScreenShot::SetScreenshotDisplayActive(bool active) {
    if (engine::RawImage* display = screenshotDisplay.Get()) {
        display->gameObject().SetActive(active);
    } else {
        engine::Log::Warning("Raw ImageがNullです。");
    }
}

}  // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Culture.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/Sequence.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/FieldsFwd.h"

#include "ui/KeyCodeNames.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class AudioClip;
class AudioSource;
class RawImage;
}  // namespace engine

namespace game {

/// Takes a screenshot when `screenshotKey` goes down: plays the shutter sound, writes the whole screen
/// as a PNG at screen resolution to
///
///     <pictures folder>/<studioFolderName>/<gameFolderName>/CameraScreenShot_yyyyMMddHHmmss.png
///
/// (local time; two shots within one second share the name and the later replaces the earlier), and
/// half a second later shows the picture in `screenshotDisplay` at `screenshotSize`, placed by
/// `screenshotPosition`, for `displayTime` seconds, then fades and shrinks it to half size over
/// `fadeOutTime` and hides it. Missing folders are made. Each folder name must be one folder: a name
/// that is empty, ".", "..", or holds '/' or '\' is refused with an error line and nothing is taken.
///
/// Every shot starts its own preview sequence; two running at once drive the one preview, and the
/// earlier one's hiding may cut the later preview short. Each preview is shown at full opacity, also
/// after an earlier one faded out. `displayTime` 0 or less leaves the preview up until the next shot.
///
/// With `dontDestroyOnLoad` the first such instance is kept over scene loads as `Instance()`; a later
/// one set the same way destroys its own object. Without it the component works in its own scene only.
class ScreenShot : public engine::Component, private engine::SceneSingleton<ScreenShot> {
public:
    enum class ScreenshotPosition { Center, TopRight, BottomRight, TopLeft, BottomLeft, Custom };

    std::shared_ptr<const engine::AudioClip> shutter;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::RawImage> screenshotDisplay;
    std::string studioFolderName;
    std::string gameFolderName;
    engine::KeyCode screenshotKey = engine::KeyCode::Space;
    bool viewScreenShot = true;
    bool enableFadeOut = true;
    /// Seconds of game time.
    float displayTime = 3.0f;
    float fadeOutTime = 1.0f;
    /// Canvas units.
    engine::Vec2 screenshotSize{200.0f, 200.0f};
    bool dontDestroyOnLoad = false;
    ScreenshotPosition screenshotPosition = ScreenshotPosition::BottomRight;
    /// The preview's anchored position for `Custom` (anchors and pivot at the bottom-left corner).
    engine::Vec2 customPosition{-10.0f, 10.0f};

    /// The local time the file names come from; not a scene setting (tests hold it still).
    std::function<engine::DateTime()> clock = &engine::DateTime::NowLocal;

    /// The instance kept over scene loads, or empty.
    static engine::Ref<ScreenShot> Instance() { return Registered(); }

    /// "CameraScreenShot_" + yyyyMMddHHmmss + ".png".
    static std::string FileNameFor(const engine::DateTime& time);
    /// The user's pictures folder: `$XDG_PICTURES_DIR` when it is an absolute path, else `$HOME/Pictures`;
    /// empty when neither is known.
    static std::filesystem::path PicturesFolder();
    /// Whether `name` names exactly one folder inside another (see the class comment).
    static bool IsSingleFolderName(std::string_view name);

    void Awake() override;
    void Update() override;
    static void Describe(engine::Fields<ScreenShot>& fields);

private:
    void SaveScreenshot();
    void CaptureScreenShot(const std::string& filePath);
    engine::Sequence DisplayScreenshot(std::string filePath);
    void SetScreenshotPosition();
    void SetScreenshotDisplayActive(bool active);
};

}  // namespace game

template <>
struct engine::EnumNames<game::ScreenShot::ScreenshotPosition> {
    static constexpr std::array<std::pair<std::string_view, game::ScreenShot::ScreenshotPosition>, 6> values{{
        {"Center", game::ScreenShot::ScreenshotPosition::Center},
        {"TopRight", game::ScreenShot::ScreenshotPosition::TopRight},
        {"BottomRight", game::ScreenShot::ScreenshotPosition::BottomRight},
        {"TopLeft", game::ScreenShot::ScreenshotPosition::TopLeft},
        {"BottomLeft", game::ScreenShot::ScreenshotPosition::BottomLeft},
        {"Custom", game::ScreenShot::ScreenshotPosition::Custom},
    }};
};

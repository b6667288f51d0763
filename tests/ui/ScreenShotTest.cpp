/*
 * Tests the screenshot feature: how files are named, where they are written, how the on-screen
 * preview behaves over time, and how a kept instance survives scene loads. Most cases use a
 * fixture that builds a small scene from JSON, presses F12 for one frame, then steps the world by
 * 0.25 s frames and looks at logs, files and the preview image. The environment variable for the
 * pictures folder is process-wide state, so a scope object redirects it to a temporary folder and
 * restores it afterwards. The last tests load the game's own scenes and exercise the shared
 * instance.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/testing/World.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

#include "ui/ScreenShot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"
#include "tests/engine/render/RenderTestSupport.h"

using engine::Color;
using engine::DateTime;
using engine::GameObject;
using engine::LogLevel;
using engine::Vec2;
using game::ScreenShot;
namespace fs = std::filesystem;

namespace {

TEST(ScreenShotName, IsTheLocalTimeToTheSecond) {
    struct Case {
        DateTime time;
        const char* name;
    };
    // Fields are zero-padded to a fixed width, so January 2nd becomes "0102" and midnight becomes
    // "000000". The other rows cover the last second of a year and a leap day.
    const Case cases[] = {
        {{2025, 1, 2, 13, 45, 1}, "CameraScreenShot_20250102134501.png"},
        {{2026, 12, 31, 23, 59, 59}, "CameraScreenShot_20261231235959.png"},
        {{2024, 2, 29, 0, 0, 0}, "CameraScreenShot_20240229000000.png"},
    };
    // Digits stay plain whatever the player's culture.
    engine::CultureInfo comma = engine::Culture::Invariant();
    comma.decimalSeparator = ",";
    comma.dateSeparator = ".";
    comma.timeSeparator = "-";
    // The current culture is global, so it is saved here and put back after the loop. The loop
    // uses EXPECT rather than ASSERT, so a failing case still reaches the restore.
    const engine::CultureInfo before = engine::Culture::Current();
    engine::Culture::SetCurrent(comma);
    for (const Case& c : cases) EXPECT_EQ(ScreenShot::FileNameFor(c.time), c.name);
    engine::Culture::SetCurrent(before);
}

TEST(ScreenShotName, AFolderNameMustBeOneFolder) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // Only exactly "." and ".." are refused among the dotted names; "..." and ".hidden" are
    // ordinary folder names. A separator is refused at the start, middle or end, and the backslash
    // counts as one too.
    const Case cases[] = {
        {"EarFlip", true}, {"My Studio", true}, {"ゲーム", true}, {"...", true},   {".hidden", true}, {"", false},
        {".", false},      {"..", false},       {"a/b", false},   {"/abs", false}, {"b/", false},     {"a\\b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenShot::IsSingleFolderName(c.name), c.accepted) << "'" << c.name << "'";
}

/// Points the pictures folder at a fresh temporary folder for one test, and back.
class PicturesFolderScope {
public:
    PicturesFolderScope() {
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid once setenv changes the variable.
        if (const char* old = std::getenv("XDG_PICTURES_DIR")) before_ = old;
        setenv("XDG_PICTURES_DIR", folder_.path().c_str(), 1);
    }
    ~PicturesFolderScope() {
        // An empty optional means the variable was not set at all, which differs from set to an
        // empty string, so it is unset again rather than given a value.
        if (before_) {
            setenv("XDG_PICTURES_DIR", before_->c_str(), 1);
        } else {
            unsetenv("XDG_PICTURES_DIR");
        }
    }
    const fs::path& path() const { return folder_.path(); }

private:
    // Declared as a member, the folder exists before the constructor body reads its path and
    // outlives the destructor body, so the variable is restored before the folder object is
    // destroyed.
    testsupport::TempFolder folder_{"pictures"};
    std::optional<std::string> before_;
};

TEST(ScreenShotFolder, ComesFromXdgPicturesDirElseHome) {
    PicturesFolderScope pictures;
    EXPECT_EQ(ScreenShot::PicturesFolder(), pictures.path());
    // A relative value is ignored and the folder falls back to Pictures under HOME. Overwriting
    // the variable here is harmless to later tests, because the scope restores the value it saved
    // at construction.
    setenv("XDG_PICTURES_DIR", "relative/pics", 1);
    const char* home = std::getenv("HOME");
    // Must stop the test on null, since building an fs::path from a null pointer is undefined.
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(ScreenShot::PicturesFolder(), fs::path(home) / "Pictures");
}

// Gives the file name CameraScreenShot_20250102134501.png, so tests can predict the path without
// reading the real clock.
const DateTime kShotTime{2025, 1, 2, 13, 45, 1};

/// A 108 x 192 picture (a camera clearing to `cameraColor`) with a ScreenShot on F12 whose preview is an
/// inactive raw image on a canvas; the frame time is 0.25 s, so the waits fall on whole frames.
class Screenshots : public ::testing::Test {
protected:
    Screenshots() { world().SetDeltaTime(0.25f); }

    engine::testing::World& world() { return target_.world(); }

    // `settings` is pasted after the last property of the ScreenShot component, and `extra` after
    // the last object of the scene, so each must be empty or start with a comma. The function
    // returns void because ASSERT_TRUE needs that.
    void Load(const std::string& settings = "", const std::string& extra = "") {
        ASSERT_TRUE(world().LoadSceneText(R"({"objects": [
            {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": [1, 0, 0, 1]}]},
            {"id": "canvas", "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
             "children": [{"id": "preview", "name": "Preview", "active": false, "components": [
                 {"type": "RectTransform"}, {"type": "RawImage"}]}]},
            {"id": "shot", "name": "Shot", "components": [{"type": "ScreenShot", "screenshotKey": "F12",
                "studioFolderName": "Studio", "gameFolderName": "Game",
                "screenshotDisplay": {"ref": "preview", "component": "RawImage"})" +
                                          settings + "}]}" + extra + "]}"))
            << world().LogText();
        // Each load builds new objects, so the cached pointers are fetched again here; pointers
        // kept from an earlier load must not be used.
        shot_ = GameObject::Find("Shot")->GetComponent<ScreenShot>();
        // The lambda reads `now_` when it is called, so a test can change the time between two
        // shots without setting the clock again.
        shot_->clock = [this] { return now_; };
        camera_ = GameObject::Find("Camera")->GetComponent<engine::Camera>();
        preview_ = shot_->screenshotDisplay.Get();
    }
    /// Presses F12 for one frame (the shot is taken in it) and lets it go in the next.
    void PressKey() {
        engine::Input::Current().PressKey(engine::KeyCode::F12);
        world().Step(1);
        engine::Input::Current().ReleaseKey(engine::KeyCode::F12);
    }
    // The default is the fixed start time, not `now_`; a test that moves the clock has to pass the
    // new time itself.
    fs::path ShotFile(const DateTime& time = kShotTime) const {
        return pictures_.path() / "Studio" / "Game" / ScreenShot::FileNameFor(time);
    }
    std::vector<fs::path> FilesUnderPictures() const {
        std::vector<fs::path> files;
        // The iteration order is unspecified, so callers compare the list only when they expect at
        // most one file and otherwise check its size. Folders are skipped.
        for (const auto& entry : fs::recursive_directory_iterator(pictures_.path())) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        return files;
    }
    bool PreviewShown() const { return preview_->gameObject().activeSelf(); }
    Vec2 PreviewSize() const { return preview_->rectTransform()->sizeDelta; }

    // Declared before the world, so it is destroyed after it and the redirected pictures folder
    // stays in force for the world's whole life.
    PicturesFolderScope pictures_;
    engine::testing::OffscreenWorld target_{108, 192};
    ScreenShot* shot_ = nullptr;
    engine::Camera* camera_ = nullptr;
    engine::RawImage* preview_ = nullptr;
    DateTime now_ = kShotTime;
};

TEST_F(Screenshots, TheKeyWritesThePngUnderTheTwoFoldersAndWarnsWithoutAShutter) {
    Load();
    world().Step(1);
    EXPECT_TRUE(FilesUnderPictures().empty());
    PressKey();
    EXPECT_TRUE(world().HasLog(LogLevel::Info, "スクリーンショットを撮影"));
    EXPECT_TRUE(world().HasLog(LogLevel::Warning, "シャッター音が設定されていません。"));
    EXPECT_TRUE(world().HasLog(LogLevel::Info, "Screenshot saved to: " + ShotFile().string()));
    ASSERT_EQ(FilesUnderPictures(), std::vector<fs::path>{ShotFile()});
    std::string error;
    auto png = engine::Texture::LoadFile(ShotFile(), error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width(), 108);
    EXPECT_EQ(png->height(), 192);
    // The centre of the 108 x 192 picture, which holds the camera's red clear colour as nothing
    // else is drawn in front of it.
    EXPECT_TRUE(engine::testing::Near(png->PixelAt(54, 96), Color::Red()));

    // The key is read on its press only: holding it or other keys takes nothing more.
    engine::Input::Current().PressKey(engine::KeyCode::Space);
    world().Step(3);
    EXPECT_EQ(world().CountLogs(LogLevel::Info, "スクリーンショットを撮影"), 1);
}

TEST_F(Screenshots, TheShutterPlaysOnTheAudioSource) {
    // The settings refer to the object "se", which the second argument adds to the scene, so the
    // reference resolves within the same load.
    Load(R"(, "shutter": {"clip": "audio/button"}, "audioSource": {"ref": "se", "component": "AudioSource"})",
         R"(, {"id": "se", "name": "SE", "components": [{"type": "AudioSource"}]})");
    engine::AudioSource& source = *shot_->audioSource;
    EXPECT_FALSE(source.isPlaying());
    PressKey();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FALSE(world().HasLog(LogLevel::Warning, "シャッター音"));
    EXPECT_TRUE(fs::exists(ShotFile()));
}

TEST_F(Screenshots, TwoShotsInOneSecondShareTheFileAndTheLaterWins) {
    Load();
    PressKey();
    // The clock stands still, so both shots get the same name; the changed clear colour is what
    // tells which picture the file holds.
    camera_->backgroundColor = Color::Blue();
    world().Step(1);
    PressKey();
    ASSERT_EQ(FilesUnderPictures(), std::vector<fs::path>{ShotFile()});
    std::string error;
    auto png = engine::Texture::LoadFile(ShotFile(), error);
    ASSERT_TRUE(png) << error;
    EXPECT_TRUE(engine::testing::Near(png->PixelAt(54, 96), Color::Blue()));

    // One second later the name changes, and both files stay.
    now_.second = 2;
    PressKey();
    EXPECT_EQ(FilesUnderPictures().size(), 2u);
    EXPECT_TRUE(fs::exists(ShotFile(now_)));
}

TEST_F(Screenshots, AFolderNameThatIsNotOneFolderIsRefused) {
    const char* names[] = {"", ".", "..", "../up", "a/b", "/abs"};
    for (const char* key : {"studioFolderName", "gameFolderName"}) {
        for (const char* name : names) {
            SCOPED_TRACE(std::string(key) + " = '" + name + "'");
            // The scene text already sets this key to a valid name, so it now appears twice and
            // the case relies on the later value taking effect.
            Load(std::string(", \"") + key + "\": \"" + name + "\"");
            // Without this, the error logged for an earlier name could satisfy the check for the
            // present one.
            world().ClearLogs();
            PressKey();
            world().Step(4);
            EXPECT_TRUE(world().HasLog(LogLevel::Error, std::string("[ScreenShot] no screenshot: ") + key));
            EXPECT_FALSE(world().HasLog(LogLevel::Info, "Screenshot saved to"));
            EXPECT_TRUE(FilesUnderPictures().empty());
            // Catches empty folders as well, which the file list leaves out: a refused name must
            // not leave even "Studio" behind.
            EXPECT_TRUE(fs::is_empty(pictures_.path()));
            // As the studio folder, "../up" would land beside the pictures folder, outside what
            // the checks above can see.
            EXPECT_FALSE(fs::exists(pictures_.path().parent_path() / "up"));
        }
    }
}

TEST_F(Screenshots, ThePreviewComesAfterHalfASecondStaysThenFadesAndShrinksToHalf) {
    Load(R"(, "screenshotSize": [240, 160])");
    PressKey();  // the press frame: the wait of 0.5 s starts
    world().Step(1);
    EXPECT_FALSE(PreviewShown()) << "0.25 s after the press";
    world().Step(1);
    ASSERT_TRUE(PreviewShown()) << "0.5 s after the press";
    ASSERT_TRUE(preview_->texture);
    // The texture keeps the captured width of 108 while the rectangle takes the configured 240 x
    // 160, so the two sizes are independent.
    EXPECT_EQ(preview_->texture->width(), 108);
    EXPECT_EQ(preview_->color().a, 1.0f);
    EXPECT_EQ(PreviewSize().x, 240.0f);
    EXPECT_EQ(PreviewSize().y, 160.0f);

    // displayTime 3 s: 12 frames, the last of which starts the fade at full size.
    world().Step(11);
    EXPECT_EQ(preview_->color().a, 1.0f) << "just before displayTime";
    world().Step(1);
    EXPECT_EQ(preview_->color().a, 1.0f) << "the fade's first frame is at t = 0";
    // Fade 1 s: t = 0.25, 0.5, 0.75 in the next frames, alpha 1 - t and size x (1 - t / 2).
    const float alphas[] = {0.75f, 0.5f, 0.25f};
    const float scales[] = {0.875f, 0.75f, 0.625f};
    for (int i = 0; i < 3; ++i) {
        world().Step(1);
        SCOPED_TRACE("fade frame " + std::to_string(i + 1));
        ASSERT_TRUE(PreviewShown());
        EXPECT_FLOAT_EQ(preview_->color().a, alphas[i]);
        EXPECT_FLOAT_EQ(PreviewSize().x, 240.0f * scales[i]);
        EXPECT_FLOAT_EQ(PreviewSize().y, 160.0f * scales[i]);
    }
    world().Step(1);
    EXPECT_FALSE(PreviewShown()) << "after fadeOutTime";

    // The next shot shows at full opacity and full size again.
    PressKey();
    world().Step(2);
    ASSERT_TRUE(PreviewShown());
    EXPECT_EQ(preview_->color().a, 1.0f);
    EXPECT_EQ(PreviewSize().x, 240.0f);
}

TEST_F(Screenshots, WithoutFadeThePreviewGoesAtOnceAfterDisplayTime) {
    Load(R"(, "enableFadeOut": false, "displayTime": 1)");
    PressKey();
    world().Step(2);
    ASSERT_TRUE(PreviewShown());
    // The preview appeared on frame 2 after the press, so this reaches frame 5; the 1 s display
    // time ends on frame 6.
    world().Step(3);
    EXPECT_TRUE(PreviewShown()) << "0.75 s into displayTime 1 s";
    world().Step(1);
    EXPECT_FALSE(PreviewShown()) << "at displayTime";
    EXPECT_EQ(preview_->color().a, 1.0f);
}

TEST_F(Screenshots, DisplayTimeZeroLeavesThePreviewUpAndViewOffShowsNothing) {
    Load(R"(, "displayTime": 0)");
    PressKey();
    // Forty frames are 10 s, well past frame 18, where the default 3 s display and 1 s fade would
    // have ended.
    world().Step(40);
    EXPECT_TRUE(PreviewShown());
    EXPECT_EQ(preview_->color().a, 1.0f);

    Load(R"(, "viewScreenShot": false)");
    PressKey();
    // Checked frame by frame, so that even a preview shown for a single frame would be noticed.
    for (int frame = 0; frame < 24; ++frame) {
        world().Step(1);
        ASSERT_FALSE(PreviewShown()) << "frame " << frame;
    }
    EXPECT_FALSE(preview_->texture);
    EXPECT_TRUE(fs::exists(ShotFile()));
}

TEST_F(Screenshots, AnEarlierPreviewsEndCutsALaterOneShort) {
    Load(R"(, "enableFadeOut": false, "displayTime": 2)");
    PressKey();  // frame 0 of the first shot: shown from frame 2, hidden at frame 10 (2 s is 8 frames)
    world().Step(3);
    ASSERT_TRUE(PreviewShown());
    PressKey();  // frame 4: the second shot would show from frame 6 to frame 14
    world().Step(5);
    EXPECT_TRUE(PreviewShown()) << "frame 9";
    world().Step(1);
    EXPECT_FALSE(PreviewShown()) << "frame 10: the first shot's end hid the second preview";
    // Runs past frame 14, the second shot's own end, to show that the preview does not come back
    // in between.
    world().Step(5);
    EXPECT_FALSE(PreviewShown()) << "frame 15";
}

TEST_F(Screenshots, ThePreviewSitsWhereItsPositionSays) {
    struct Case {
        const char* position;
        Vec2 anchor;
        Vec2 anchored;
    };
    // The anchor is the named corner and the offset moves 10 units inward, so it is negative on
    // the right and top. Each case also sets customPosition, which shows that only "Custom" uses
    // it, measured from the bottom left.
    const Case cases[] = {
        {"Center", {0.5f, 0.5f}, {0, 0}}, {"TopRight", {1, 1}, {-10, -10}}, {"BottomRight", {1, 0}, {-10, 10}},
        {"TopLeft", {0, 1}, {10, -10}},   {"BottomLeft", {0, 0}, {10, 10}}, {"Custom", {0, 0}, {30, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Load(std::string(R"(, "customPosition": [30, -40], "screenshotPosition": ")") + c.position + "\"");
        PressKey();
        world().Step(2);
        ASSERT_TRUE(PreviewShown());
        engine::RectTransform& rect = *preview_->rectTransform();
        // Both anchors and the pivot must coincide: with equal anchors the size does not stretch
        // with the canvas, and the pivot keeps the image's own corner at the offset.
        for (Vec2 v : {rect.anchorMin, rect.anchorMax, rect.pivot}) {
            EXPECT_EQ(v.x, c.anchor.x);
            EXPECT_EQ(v.y, c.anchor.y);
        }
        EXPECT_FLOAT_EQ(rect.anchoredPosition().x, c.anchored.x);
        EXPECT_FLOAT_EQ(rect.anchoredPosition().y, c.anchored.y);
    }
}

TEST(ScreenShotInTheGame, TitleAndPlayTakeScreenshotsOnF12AndNotOnTheKickKey) {
    for (const char* scene : {"Assets/Scenes/Build/First/Title", "Assets/Scenes/Build/Game"}) {
        SCOPED_TRACE(scene);
        PicturesFolderScope pictures;
        engine::testing::OffscreenWorld target(108, 192);
        engine::testing::World& world = target.world();
        world.SetDeltaTime(0.25f);
        ASSERT_TRUE(world.LoadScene(scene)) << world.LogText();
        world.Step(1);
        // Space is held for two frames before F12 is touched, so a screenshot log at this point
        // could only come from the wrong key.
        engine::Input::Current().PressKey(engine::KeyCode::Space);
        world.Step(2);
        engine::Input::Current().ReleaseKey(engine::KeyCode::Space);
        EXPECT_FALSE(world.HasLog(LogLevel::Info, "スクリーンショットを撮影"));
        engine::Input::Current().PressKey(engine::KeyCode::F12);
        world.Step(1);
        engine::Input::Current().ReleaseKey(engine::KeyCode::F12);
        EXPECT_TRUE(world.HasLog(LogLevel::Info, "スクリーンショットを撮影"));
        // No warning means that the scene itself supplies a shutter sound.
        EXPECT_FALSE(world.HasLog(LogLevel::Warning, "シャッター音"));
        const fs::path folder = pictures.path() / "EarFlip" / "Screenshots";
        // Has to stop the test on failure, because directory_iterator throws when the folder does
        // not exist.
        ASSERT_TRUE(fs::is_directory(folder));
        int pngs = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The clock is not replaced here, so only the fixed prefix of the name can be checked;
            // rfind from position 0 acts as a starts-with test.
            EXPECT_EQ(name.rfind("CameraScreenShot_", 0), 0u) << name;
            ++pngs;
        }
        EXPECT_EQ(pngs, 1);
        world.Step(2);  // the preview comes half a second later
        GameObject* preview = GameObject::Find("ScreenShotPreview");
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->GetComponent<engine::RawImage>()->texture);
    }
}

TEST(ScreenShotKept, TheFirstKeptInstanceSurvivesLoadsAndALaterOneRemovesItself) {
    engine::testing::World world;
    const std::string kept = R"({"objects": [{"name": "Shot", "components": [{"type": "ScreenShot",
        "dontDestroyOnLoad": true, "studioFolderName": "S", "gameFolderName": "G"}]}]})";
    ASSERT_TRUE(world.LoadSceneText(kept, "first")) << world.LogText();
    world.Step(1);
    ScreenShot* first = ScreenShot::Instance().Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "このオブジェクトはシーン遷移後も破棄されません。"), 1);

    // The same scene is loaded again, so a second ScreenShot that also asks to be kept meets the
    // first. The first stays registered, and the unchanged log count shows that the newcomer never
    // announced itself as kept.
    ASSERT_TRUE(world.LoadSceneText(kept, "second")) << world.LogText();
    world.Step(1);
    EXPECT_EQ(ScreenShot::Instance().Get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<ScreenShot>().size(), 1u);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "このオブジェクトはシーン遷移後も破棄されません。"), 1);

    // A scene-local one lives beside it and does not register.
    ASSERT_TRUE(
        world.LoadSceneText(R"({"objects": [{"name": "Local", "components": [{"type": "ScreenShot"}]}]})", "third"))
        << world.LogText();
    world.Step(1);
    EXPECT_EQ(ScreenShot::Instance().Get(), first);
    // The kept instance from the first scene plus the local one, which leaves dontDestroyOnLoad
    // unset and so is not removed as a duplicate.
    EXPECT_EQ(engine::FindObjectsOfType<ScreenShot>().size(), 2u);
}

}  // namespace

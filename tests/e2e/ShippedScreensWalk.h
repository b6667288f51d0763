#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include "effects/SceneSwitcher.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/score/HighScoreManager.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/SceneSearch.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace testsupport {

/// SDL's software renderer on a memory surface that also notes the text of every block it is asked to
/// rasterise: every label, button and card text that reaches the screen passes through it once.
class RecordingRenderer final : public engine::Renderer {
public:
    RecordingRenderer(int width, int height) {
        std::string error;
        inner_ = engine::sdl::SdlRenderer::Offscreen(width, height, error);
        EXPECT_TRUE(inner_) << error;
    }
    bool ok() const { return inner_ != nullptr; }

    engine::PixelSize outputSize() const override { return inner_->outputSize(); }
    void Clear(engine::Color color) override { inner_->Clear(color); }
    void SetClipRect(const engine::PixelRect* rect) override { inner_->SetClipRect(rect); }
    void DrawGeometry(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                      std::span<const int> indices) override {
        inner_->DrawGeometry(texture, vertices, indices);
    }
    std::shared_ptr<engine::Texture> RasterizeText(const engine::TextRequest& request) override {
        texts.push_back({request.text, where});
        return inner_->RasterizeText(request);
    }
    bool SavePng(const std::string& file, std::string& error) override { return inner_->SavePng(file, error); }
    void Present() override { inner_->Present(); }

    struct Drawn {
        std::string text;
        std::string where;  // the scene and the step of the walk
    };
    std::vector<Drawn> texts;
    std::string where;

private:
    std::unique_ptr<engine::sdl::SdlRenderer> inner_;
};

/// Every shipped scene, by the path the game loads it with ("Assets/Scenes/Build/First/Title").
inline std::vector<std::string> ShippedScenePaths(const engine::Runtime& runtime) {
    std::vector<std::string> paths;
    const std::filesystem::path root = runtime.assetRoot() / "Scenes" / "Build";
    const std::string suffix = ".scene.json";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = std::filesystem::relative(entry.path(), runtime.assetRoot()).generic_string();
        if (!entry.is_regular_file() || relative.size() <= suffix.size() ||
            relative.compare(relative.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        paths.push_back("Assets/" + relative.substr(0, relative.size() - suffix.size()));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

/// Every text label of the active scene that is switched on with all its parents.
inline std::vector<engine::Text*> ShownTexts() {
    std::vector<engine::Text*> found;
    for (const auto& object : engine::Runtime::Current().activeScene().objects()) {
        if (!object->activeInHierarchy()) continue;
        for (engine::Text* text : object->GetComponents<engine::Text>()) found.push_back(text);
    }
    return found;
}

/// Walks the shipped game at `width` x `height` with the language `langID`, the way a player meets it:
/// each scene from its start, the title with the how-to-play pager page by page, the records panel, the
/// credits page and the quit dialog, each cutscene to its last page, each stage's play with its pause
/// panel, its results (a first place) and a lost play to the game-over screen and the ad after it. `visit`
/// runs after every frame, with `where` naming the scene and the step.
class ShippedScreensWalk {
public:
    ShippedScreensWalk(int width, int height, int langID)
        : screen_(width, height), renderer_(width, height), langID_(langID) {
        world_.SetDeltaTime(0.1f);
        world_.runtime().GetSystem<engine::RenderSystem>().SetRenderer(&renderer_);
    }
    ~ShippedScreensWalk() { world_.runtime().GetSystem<engine::RenderSystem>().SetRenderer(nullptr); }

    RecordingRenderer& renderer() { return renderer_; }
    engine::testing::World& world() { return world_; }

    void Run(const std::function<void(const std::string& where)>& visit) {
        ASSERT_TRUE(renderer_.ok());
        visit_ = visit;
        // A key manager carried over every load, so the stored language holds from each scene's first frame.
        ASSERT_TRUE(world_.LoadSceneText(R"({"objects": [{"id": "keys", "name": "EncryptionKeyManager",
            "components": [{"type": "EncryptionKeyManager", "dontDestroyOnLoad": true}]}]})",
                                         "keys"));
        world_.Step(1);
        for (const std::string& path : ShippedScenePaths(world_.runtime())) {
            SCOPED_TRACE(path);
            game::AESHelper::SetEncryptedInt("langID", langID_);
            game::AESHelper::SetEncryptedInt("lastDifficulty", 0);
            ASSERT_TRUE(world_.LoadScene(path)) << world_.LogText();
            scene_ = path.substr(path.find_last_of('/') + 1);
            Frame("start");
            // A scene that hands over at once (the start-up scene) is walked as the scene it leads to.
            if (!SameScene()) continue;
            if (testsupport::FindEvenInactive("HowToPlay")) {
                WalkTitle();
            } else if (engine::FindObjectOfType<game::SceneSwitcher>()) {
                WalkCutscene();
            } else if (engine::FindObjectOfType<game::DistanceManager>()) {
                WalkPlay();
            }
        }
    }

private:
    bool SameScene() const { return engine::SceneManager::GetActiveScene().name() == scene_; }

    /// Runs frames while the scene stays until `done` holds after one, for at most `seconds` of game
    /// time; `visit` sees each frame drawn in the scene. True when `done` came to hold.
    bool Until(const std::string& step, const std::function<bool()>& done, float seconds) {
        renderer_.where = scene_ + ", " + step;
        const int frames = std::max(1, static_cast<int>(seconds / world_.deltaTime() + 0.5f));
        for (int i = 0; i < frames; ++i) {
            world_.Step(1);
            if (!SameScene()) return done();
            visit_(renderer_.where);
            if (done()) return true;
        }
        return false;
    }
    /// One frame, drawn with what the last step changed.
    void Frame(const std::string& step) {
        Until(
            step, [] { return true; }, 0.0f);
    }

    static void Press(const char* name) {
        engine::GameObject* button = engine::GameObject::Find(name);
        ASSERT_TRUE(button) << name << " is not shown";
        button->GetComponent<engine::Button>()->OnPointerClick();
    }

    void WalkTitle() {
        Press("HowToPlayButton");
        Frame("how-to-play page 1");
        for (int page = 2; engine::GameObject::Find("HowToPlayNext"); ++page) {
            Press("HowToPlayNext");
            Frame("how-to-play page " + std::to_string(page));
            ASSERT_LT(page, 20) << "the pager never reaches its last page";
        }
        Press("HowToPlayClose");
        Frame("pager closed");
        Press("RecordsButton");
        Frame("records");
        Press("RecordsClose");
        Press("CreditsButton");
        Frame("credits");
        Press("CreditsClose");
        Press("SettingsButton");
        Frame("settings");
        Press("SettingsClose");
        Frame("panels closed");
        engine::Input::Current().PressKey(engine::KeyCode::Escape);
        Frame("quit dialog");
        engine::Input::Current().ReleaseKey(engine::KeyCode::Escape);
        Frame("quit dialog");
    }

    void WalkCutscene() {
        EXPECT_TRUE(Until(
            "pages", [this] { return !SameScene(); }, 40.0f))
            << "the cutscene ends by itself";
    }

    void WalkPlay() {
        ASSERT_TRUE(Until(
            "opening",
            [] {
                auto controller = game::GameController::Instance();
                return controller && controller->gameState() == game::GameState::Main;
            },
            10.0f));
        // The pause panel, opened with Escape and closed the same way.
        engine::Input::Current().PressKey(engine::KeyCode::Escape);
        Frame("pause");
        engine::Input::Current().ReleaseKey(engine::KeyCode::Escape);
        Frame("pause");
        engine::Input::Current().PressKey(engine::KeyCode::Escape);
        Frame("resumed");
        engine::Input::Current().ReleaseKey(engine::KeyCode::Escape);
        // The results of a first place, as a won play shows them.
        if (auto* scores = game::HighScoreManager::Instance().Get()) {
            scores->RecordScore(1234, game::Difficulty::Easy);
            scores->RecordScore(987654, game::Difficulty::Easy);
            scores->currentScore = 987654;
        }
        game::AESHelper::SetEncryptedInt("lastRank", 0);
        engine::GameObject* results = testsupport::FindEvenInactive("ResultsCanvas");
        ASSERT_TRUE(results);
        results->SetActive(true);
        // The new-record text grows in and then stands at its own size.
        ASSERT_TRUE(Until(
            "results",
            [] {
                engine::GameObject* record = engine::GameObject::Find("NewRecord");
                return record && record->transform().childCount() > 0 &&
                       record->transform().GetChild(0)->localScale().x == 1.0f;
            },
            5.0f));
        if (engine::GameObject* watch = testsupport::FindEvenInactive("WatchEDButton")) {
            watch->SetActive(true);
            Frame("results with the ending button");
        }
        results->SetActive(false);
        // A loss: the distance runs out, the game-over screen, its button and the ad it asks for, which
        // closes itself and leads to the title.
        engine::FindObjectOfType<game::DistanceManager>()->currentDistance = 0.05f;
        ASSERT_TRUE(Until(
            "lost",
            [] {
                engine::GameObject* screen = engine::GameObject::Find("GameOverCanvas");
                return screen && screen->GetComponent<engine::CanvasGroup>()->blocksRaycasts;
            },
            15.0f))
            << "the game-over screen takes input";
        Frame("game-over screen");
        Press("GameOverButton");
        EXPECT_TRUE(Until(
            "the ad after the game-over screen", [this] { return !SameScene(); }, 15.0f));
    }

    engine::testing::ScreenSizeScope screen_;
    RecordingRenderer renderer_;
    // Declared after the renderer, so its scene and the textures it holds go first.
    engine::testing::World world_;
    int langID_;
    std::string scene_;
    std::function<void(const std::string&)> visit_;
};

}  // namespace testsupport

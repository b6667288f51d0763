/*
 * Turns a scene start or a button press into a scene load. Start goes straight to nextScene and
 * consults neither the ad nor the first-run setting. PushButton either calls LoadTargetScene
 * itself or leaves that call to the ad manager's callback, so both press paths share the one place
 * that reads and writes the stored flag.
 */
#include "ui/NextScene.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Keepbox.h"
#include "engine/scene/Registry.h"

#include "ads/MarquoManager.h"

namespace game {

ENGINE_COMPONENT(NextScene)

void NextScene::Describe(engine::Fields<NextScene>& fields) {
    fields.Setting("nextScene", &NextScene::nextScene)
        .Setting("skipScene", &NextScene::skipScene)
        .Setting("isStart", &NextScene::isStart)
        .Setting("enableOPSkip", &NextScene::enableOPSkip)
        .Setting("showAdBeforeTransition", &NextScene::showAdBeforeTransition)
        .Call("PushButton", &NextScene::PushButton);
}

void NextScene::Start() {
    if (isStart) engine::SceneManager::LoadScene(nextScene.path);
}

void NextScene::PushButton() {
    engine::Log::Info("[NextScene] PushButton called - showAdBeforeTransition: " +
                      engine::ToText(showAdBeforeTransition));
    if (showAdBeforeTransition) {
        if (MarquoManager* ads = MarquoManager::Instance().Get()) {
            engine::Log::Info("[NextScene] Showing interstitial ad before transition");
            // The callback may run after this component is gone, so it captures a Ref and looks it
            // up again rather than keeping a raw pointer.
            engine::Ref<NextScene> self = this;
            ads->ShowInterstitialAd([self] {
                NextScene* alive = self.Get();
                if (!alive) return;
                engine::Log::Info("[NextScene] Ad closed, loading target scene");
                alive->LoadTargetScene();
            });
            // The callback now owns the load; falling through would also load the scene without
            // waiting for the ad.
            return;
        }
        engine::Log::Warning("[NextScene] MarquoManager.Instance is null! Loading scene without ad");
    } else {
        engine::Log::Info("[NextScene] showAdBeforeTransition is false, loading scene immediately");
    }
    LoadTargetScene();
}

void NextScene::LoadTargetScene() {
    if (enableOPSkip) {
        engine::Keepbox& store = engine::Keepbox::Current();
        if (store.GetInt(KEY_HAS_SEEN_OP, 0) != 0) {
            engine::Log::Info("[NextScene] OP already seen - Skipping to game scene");
            engine::SceneManager::LoadScene(skipScene.path);
            return;
        }
        engine::Log::Info("[NextScene] First time - Loading OP scene");
        // Stored before the load, so an opening left halfway counts as seen: the first press reads
        // 0 and writes 1, the next reads 1 and takes skipScene.
        store.SetInt(KEY_HAS_SEEN_OP, 1);
        store.Save();
    }
    engine::SceneManager::LoadScene(nextScene.path);
}

}  // namespace game

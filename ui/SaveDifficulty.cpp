/*
 * Stores the difficulty chosen on the title and activates one of two transition objects. The level
 * goes through the encrypted store, while the seen-opening flag is a plain entry in the Keepbox. A
 * press writes the level before it activates anything, so the level is already stored when a
 * transition begins.
 */
#include "ui/SaveDifficulty.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Keepbox.h"
#include "engine/scene/Registry.h"

#include "storage/AESHelper.h"

namespace game {

ENGINE_COMPONENT(SaveDifficulty)

namespace {
constexpr int kNormal = 1;

// `field` is there for the error line, so an unset reference can be told from the other one.
void Activate(const engine::Ref<engine::GameObject>& object, const char* field) {
    if (engine::GameObject* target = object.Get()) {
        target->SetActive(true);
    } else {
        engine::Log::Error(std::string("[SaveDifficulty] ") + field + " is not set; the title stays.");
    }
}
}  // namespace

void SaveDifficulty::Describe(engine::Fields<SaveDifficulty>& fields) {
    fields.Setting("transitionObject_First", &SaveDifficulty::transitionObject_First)
        .Setting("transitionObject_Second", &SaveDifficulty::transitionObject_Second)
        .Setting("enableOPSkip", &SaveDifficulty::enableOPSkip)
        .Call("pushButton", &SaveDifficulty::pushButton);
}

// Runs at each start of the component, so a level stored earlier does not carry over.
void SaveDifficulty::Start() { AESHelper::SetEncryptedInt("difficultyNum", kNormal); }

void SaveDifficulty::pushButton(int levelnum) {
    AESHelper::SetEncryptedInt("difficultyNum", levelnum);
    engine::Log::Info("難易度を保存しました：" + engine::ToText(AESHelper::GetEncryptedInt("difficultyNum", 0)));
    if (!enableOPSkip) {
        engine::Log::Info("[SaveDifficulty] No opening before this stage - Loading game scene");
        Activate(transitionObject_Second, "transitionObject_Second");
        return;
    }
    engine::Keepbox& store = engine::Keepbox::Current();
    // A missing flag reads as 0, which means not seen; any other number counts as seen.
    if (store.GetInt(KEY_HAS_SEEN_OP, 0) != 0) {
        engine::Log::Info("[SaveDifficulty] OP already seen - Skipping to game scene");
        Activate(transitionObject_Second, "transitionObject_Second");
        return;
    }
    engine::Log::Info("[SaveDifficulty] First time - Loading OP scene");
    store.SetInt(KEY_HAS_SEEN_OP, 1);
    store.Save();
    Activate(transitionObject_First, "transitionObject_First");
}

}  // namespace game

#include "game/score/LoadData.h"

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"

#include "storage/AESHelper.h"

namespace game {

ENGINE_COMPONENT(LoadData)

void LoadData::Describe(engine::Fields<LoadData>& fields) { fields.Setting("distanceText", &LoadData::distanceText); }

void LoadData::Start() {
    if (!distanceText) {
        engine::Log::Warning("[LoadData] distanceText is not set on '" + gameObject().name() + "'; nothing to show");
        return;
    }
    if (!AESHelper::GetEncryptedBool("gameClear", false)) {
        distanceText->text = "----";
        return;
    }
    // Shown to one decimal, as a player reads a distance; the stored value keeps its full precision.
    distanceText->text = engine::Culture::FormatFixed(AESHelper::GetEncryptedFloat("time", 0.0f), 1) + " m";
}

}  // namespace game

#include "online/KelvaneSettings.h"

#include "engine/cloud/Kelvane.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(KelvaneSettings)

void KelvaneSettings::Describe(engine::Fields<KelvaneSettings>& fields) {
    fields.Setting("databaseUrl", &KelvaneSettings::databaseUrl);
}

// An empty setting chooses nothing, so that it never overrules a choice made before (the command line's
// is kept anyway) and never counts as a late choice when its scene is loaded again.
void KelvaneSettings::Awake() {
    if (databaseUrl.empty()) return;
    engine::cloud::Kelvane::Current().ChooseDatabase(databaseUrl);
}

}  // namespace game

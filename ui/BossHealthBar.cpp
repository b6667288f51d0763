#include "ui/BossHealthBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Slider.h"

#include "game/enemies/Boss.h"
#include "game/enemies/NextBoss.h"

namespace game {

ENGINE_COMPONENT(BossHealthBar)

void BossHealthBar::Describe(engine::Fields<BossHealthBar>& fields) {
    fields.Setting("bar", &BossHealthBar::bar).Setting("slider", &BossHealthBar::slider);
}

Boss* BossHealthBar::CurrentBoss() {
    // A succession shows no boss, even while the beaten one is still leaving.
    if (engine::FindObjectOfType<NextBoss>()) return nullptr;
    for (Boss* boss : engine::FindObjectsOfType<Boss>()) {
        if (!boss->isDie() && boss->MaxHealth() > 0) return boss;
    }
    return nullptr;
}

void BossHealthBar::Awake() {
    if (engine::GameObject* shown = bar.Get()) shown->SetActive(false);
}

void BossHealthBar::LateUpdate() {
    const Boss* boss = CurrentBoss();
    engine::GameObject* shown = bar.Get();
    if (shown && shown->activeSelf() != (boss != nullptr)) shown->SetActive(boss != nullptr);
    if (!boss) return;
    if (engine::Slider* gauge = slider.Get()) {
        gauge->SetNormalizedValue(boss->GetCurrentHealthPercentage());
    }
}

}  // namespace game

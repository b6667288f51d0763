/*
 * Shows the boss health bar while there is a boss to follow and keeps its slider at that boss's
 * health. CurrentBoss chooses afresh on each call, and LateUpdate turns its answer into the bar's
 * visibility and fill, so no choice is carried from one frame to the next.
 */
#include "ui/BossHealthBar.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Slider.h"

#include "game/enemies/Boss.h"
#include "game/enemies/NextBoss.h"

namespace game {

ENGINE_COMPONENT(BossHealthBar)

void BossHealthBar::Describe(engine::Fields<BossHealthBar>& fields) {
    fields.Setting("bar", &BossHealthBar::bar)
        .Setting("slider", &BossHealthBar::slider)
        .Setting("bosses", &BossHealthBar::bosses)
        .Setting("successions", &BossHealthBar::successions);
}

Boss* BossHealthBar::CurrentBoss() const {
    // A succession shows no boss, even while the beaten one is still leaving.
    for (const engine::Ref<NextBoss>& succession : successions) {
        if (const NextBoss* handover = succession.Get(); handover && handover->isActiveAndEnabled()) return nullptr;
    }
    for (const engine::Ref<Boss>& entry : bosses) {
        Boss* boss = entry.Get();
        // With several bosses active, the first in the list wins. One without a positive maximum
        // is passed over, as its health has nothing to be measured against.
        if (boss && boss->isActiveAndEnabled() && !boss->isDie() && boss->MaxHealth() > 0) return boss;
    }
    return nullptr;
}

// Keeps the bar hidden until the first LateUpdate decides.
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

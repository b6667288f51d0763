/*
 * Turns an egg entering the trigger into one TakeDamage call on the boss, which decides whether
 * the hit counts.
 */
#include "game/enemies/BossDamage.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Registry.h"

#include "game/eggs/Egg.h"
#include "game/enemies/Boss.h"

namespace game {

ENGINE_COMPONENT(BossDamage)

void BossDamage::Describe(engine::Fields<BossDamage>& fields) {
    fields.Setting("damageAmount", &BossDamage::damageAmount)
        .Setting("Tag", &BossDamage::Tag)
        .Setting("boss", &BossDamage::boss);
}

void BossDamage::OnTriggerEnter2D(engine::Collider2D& other) {
    Boss* target = boss.Get();
    if (!target || !other.gameObject().CompareTag(Tag)) return;
    const Egg* egg = other.gameObject().GetComponent<Egg>();
    // The mark is read only on entry: an egg marked while already inside deals nothing until it
    // enters again.
    if (egg && egg->IsColisionFlliper()) target->TakeDamage(damageAmount);
}

}  // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <string>

namespace game {

class Boss;

/// The boss's damage area, on a trigger collider: a collider tagged `Tag` whose object holds an egg
/// marked by a flipper (`Egg::IsColisionFlliper`) takes `damageAmount` off `boss` as it enters. Unmarked
/// eggs and anything else do nothing.
class BossDamage : public engine::Component {
public:
    int damageAmount = 10;
    std::string Tag = "Ball";
    engine::Ref<Boss> boss;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    static void Describe(engine::Fields<BossDamage>& fields);
};

}  // namespace game

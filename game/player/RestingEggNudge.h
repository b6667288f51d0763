#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

#include <vector>

namespace engine {
class Rigidbody2D;
}  // namespace engine

namespace game {

/// Keeps eggs from resting on a part of the rabbit that does not kick, such as its head between the
/// still ears in the legs stage. The part's collider is a roof whose ridge is above this object's
/// origin, so eggs roll off it by themselves, except one that comes down on the ridge itself, which
/// could balance there. An egg that starts touching within `ridgeHalfWidth` of the ridge, or that stays
/// slower than `restSpeed` for `restSeconds` in a row while touching, is given `nudgeSpeed` sideways,
/// away from the ridge (to the right when exactly above it). Goes on the object of the collider; eggs
/// are the bodies tagged "Ball".
class RestingEggNudge : public engine::Component {
public:
    /// Metres per second below which an egg counts as resting.
    float restSpeed = 0.3f;
    /// Seconds of rest before the nudge.
    float restSeconds = 0.25f;
    /// Sideways metres per second the nudge gives.
    float nudgeSpeed = 1.5f;
    /// Metres either side of the ridge within which a landing egg is nudged at once.
    float ridgeHalfWidth = 0.05f;

    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;
    static void Describe(engine::Fields<RestingEggNudge>& fields);

private:
    void Nudge(engine::Rigidbody2D& egg);

    struct Touching {
        engine::Ref<engine::Rigidbody2D> egg;
        /// Seconds it has been resting so far.
        float resting = 0.0f;
    };
    std::vector<Touching> touching_;
};

}  // namespace game

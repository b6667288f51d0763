#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class CameraShake;
struct DifficulityParamDataCenter;

/// Owns the rabbit's damage time: a hit in `Main` opens it (longer with every hit of the play), shakes
/// the camera and plays the damage sound; while it runs further hits are refused, the rabbit cannot kick
/// and the countdown drains faster by the difficulty's `fallSpeed`.
class PlayerDamageController : public engine::Component {
public:
    /// Seconds of the first damage time.
    float damageTimeDefault = 1.0f;
    /// Seconds added for every earlier hit of the play.
    float additionalDamageTime = 0.25f;
    std::shared_ptr<DifficulityParamDataCenter> difficulityParam;
    engine::Ref<CameraShake> cameraShake;
    engine::Ref<engine::AudioSource> sePlayer;
    std::shared_ptr<const engine::AudioClip> damageSE;

    /// True when the hit was taken; false (and nothing happens) outside `Main` or during damage time.
    bool TakeDamage();
    bool IsDamageTime() const { return isDamageTime; }
    /// The `fallSpeed` of the difficulty table's row for the stored difficulty, read now.
    float DamageDistanceMultiplier() const;

    /// Seconds left of the current damage time.
    float damageTimer = 0.0f;
    /// Hits taken so far in this scene.
    int damageCount = 0;
    /// A damage time is running.
    bool isDamageTime = false;

    void Update() override;
    static void Describe(engine::Fields<PlayerDamageController>& fields);
};

}  // namespace game

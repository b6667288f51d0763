#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class CircleCollider2D;
struct Prefab;
class SpriteRenderer;
}  // namespace engine

namespace game {

struct DifficulityParamDataCenter;
class Flipper;
class PlayerHealth;

/// A falling egg or ball (tag "Ball"). The physics moves and bounces it; the egg then rewrites its
/// velocity when it touches a flipper or a ball that a flipper has just struck, so that kicked eggs fly
/// upward at a guaranteed speed, within a cone around straight up, pulled toward the world origin.
///
/// A struck egg is marked for one second (tinted yellow). Only a marked egg counts: the boss's damage
/// receiver reads the mark, and a marked egg entering an enemy hit area (tag "EggB") breaks — it hides
/// and stops colliding, but keeps flying until it leaves the field. Leaving the field destroys the egg;
/// falling out at the bottom during play may leave the fall-out object aimed at the rabbit.
///
/// Units: world units, seconds, degrees. Contact reactions run after the physics step that began the
/// contact, so the velocity read there is the one the physics left.
class Egg : public engine::Component {
public:
    /// Per-difficulty values; the fall-out roll reads `eggSpawnProbability` of the stored difficulty.
    std::shared_ptr<DifficulityParamDataCenter> difficulityParamDataCenter;
    /// Below this world height the egg is destroyed (and may leave the fall-out object).
    float lowerDestroyYCoordinate = -5.0f;
    /// Above this world height the egg is destroyed.
    float upperDestroyYCoordinate = 5.0f;
    /// Beyond this distance from x = 0 the egg is destroyed.
    float horizontalDestroyXCoordinate = 5.0f;
    /// Looked up at start, only to warn when the scene has none.
    engine::Ref<PlayerHealth> playerHealth;
    /// The main camera at start; shaken on an enemy hit.
    engine::Ref<engine::Camera> mainCamera;
    /// Copied at the egg's position on an enemy hit; the copy is destroyed after 1 s.
    std::shared_ptr<const engine::Prefab> hitEffectPrefab;
    /// Copied, turned toward the rabbit, when the egg falls out at the bottom during play and the dice
    /// allow.
    std::shared_ptr<const engine::Prefab> fallOutPrefab;
    /// Plays the break sound; the "SEPlayer" object's source when the scene leaves it unset.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<const engine::AudioClip> eggBreak;
    /// Units per second given to a struck egg that is slower than this.
    float minimumBounceSpeed = 15.0f;
    /// Speed factor when the struck flipper's motor is active.
    float activeFlipperBounceMultiplier = 3.0f;
    /// Speed factor when the struck flipper's motor is at rest.
    float inactiveFlipperBounceMultiplier = 1.5f;
    /// Degrees from straight up allowed after an active-flipper or a ball strike.
    float maxDeviationAngle = 15.0f;
    /// 0..1, added to the vertical part of the bounce direction.
    float upwardBias = 0.3f;
    /// 0..1, weight of the pull toward the world origin.
    float centerBias = 0.2f;
    /// Consult the flipper's `IsAnimating()` and mark the egg on flipper strikes.
    bool requireFlipperAnimation = true;
    /// 0..1, extra factor when the flipper is neither kicking nor held open (0: the physics' own bounce
    /// stands); also part of the ball-to-ball factor.
    float inactiveFlipperBounceRate = 0.0f;
    /// The egg's own picture and colliders, taken at start.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::vector<engine::Ref<engine::CircleCollider2D>> circleColliders;
    /// The mark: struck by a flipper (or by a marked ball) within the last `collisionFliperTimer`.
    bool isCollisionFlliper = false;
    /// Seconds left of the mark.
    float collisionFliperTimer = 0.0f;

    /// A dark outline drawn behind the egg, on show while it is marked and the player's "marked-egg outline"
    /// switch is on (`ComfortSettings`), so the mark does not rest on its colour alone. Optional.
    engine::Ref<engine::GameObject> markOutline;
    /// The mark, read by the boss's damage receiver.
    bool IsColisionFlliper() const { return isCollisionFlliper; }

    static constexpr engine::Color kMarkedColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    static void Describe(engine::Fields<Egg>& fields);

private:
    void Mark();
    void Unmark();
    void ShowOutline(bool shown);
    void SetTint(engine::Color color);
    void FallOut();
    void HitBall(engine::GameObject& other);
    void HitFlipper(engine::GameObject& other);
    void BreakOnEnemy();
    /// Speeds a struck egg up: V = (vx, |vy|), raised to `minimumBounceSpeed` when slower, else times
    /// `factor`.
    engine::Vec2 BounceSpeed(engine::Vec2 velocity, float factor) const;
    /// Narrows V to within `maxDeviationAngle` of straight up, keeping its speed (V.y >= 0).
    engine::Vec2 ClampToCone(engine::Vec2 velocity) const;
    /// Adds the upward and centre pulls to V's direction, keeping its speed.
    engine::Vec2 BounceDirection(engine::Vec2 velocity) const;
    static void AddScore(bool enemyHit);
};

}  // namespace game

/*
 * Carries an egg from its pop-in to its removal. Start gathers the references, Update runs down
 * the mark and checks the field's edges, and the contact callbacks turn hits into velocity, score
 * or breakage. A strike passes through one chain: BounceSpeed sets the speed, ClampToCone may
 * narrow the angle, BounceDirection bends the path, and the result goes to the rigid body. The
 * mark ties the callbacks together: a strike sets it, a marked egg passes it on to the ball it
 * hits, and breaking on an enemy requires it.
 */
#include "game/eggs/Egg.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Tween.h"

#include "effects/SteadyView.h"
#include "game/flow/DifficulityParamDataCenter.h"
#include "game/flow/GameController.h"
#include "game/player/Flipper.h"
#include "game/player/PlayerHealth.h"
#include "game/score/ScoreManager.h"
#include "ui/ComfortSettings.h"

#include <cmath>
#include <stdexcept>

namespace game {

using engine::Vec2;

ENGINE_COMPONENT(Egg)

namespace {

constexpr float kZeroLength = 1.0e-5f;
constexpr float kMarkSeconds = 1.0f;
// Measured from the start of the current game state: an egg lost in the first 3 s of Main leaves
// no fall-out object.
constexpr float kFallOutAfterSeconds = 3.0f;
constexpr float kHitEffectSeconds = 1.0f;

// `Vec2::Normalized` already gives the zero vector at or below 1e-5; the speed rules need the same
// threshold for their own divisions.
Vec2 Direction(Vec2 v, float length) { return length > kZeroLength ? v / length : Vec2(); }

}  // namespace

void Egg::Describe(engine::Fields<Egg>& fields) {
    fields.Setting("difficulityParamDataCenter", &Egg::difficulityParamDataCenter)
        .Setting("lowerDestroyYCoordinate", &Egg::lowerDestroyYCoordinate)
        .Setting("upperDestroyYCoordinate", &Egg::upperDestroyYCoordinate)
        .Setting("horizontalDestroyXCoordinate", &Egg::horizontalDestroyXCoordinate)
        .Setting("playerHealth", &Egg::playerHealth)
        .Setting("mainCamera", &Egg::mainCamera)
        .Setting("hitEffectPrefab", &Egg::hitEffectPrefab)
        .Setting("fallOutPrefab", &Egg::fallOutPrefab)
        .Setting("audioSource", &Egg::audioSource)
        .Setting("eggBreak", &Egg::eggBreak)
        .Setting("minimumBounceSpeed", &Egg::minimumBounceSpeed)
        .Setting("activeFlipperBounceMultiplier", &Egg::activeFlipperBounceMultiplier)
        .Setting("inactiveFlipperBounceMultiplier", &Egg::inactiveFlipperBounceMultiplier)
        .Setting("maxDeviationAngle", &Egg::maxDeviationAngle)
        .Setting("upwardBias", &Egg::upwardBias)
        .Setting("centerBias", &Egg::centerBias)
        .Setting("requireFlipperAnimation", &Egg::requireFlipperAnimation)
        .Setting("inactiveFlipperBounceRate", &Egg::inactiveFlipperBounceRate)
        .Setting("spriteRenderer", &Egg::spriteRenderer)
        .Setting("circleColliders", &Egg::circleColliders)
        .Setting("markOutline", &Egg::markOutline)
        .Setting("isCollisionFlliper", &Egg::isCollisionFlliper)
        .Setting("collisionFliperTimer", &Egg::collisionFliperTimer);
}

void Egg::Awake() {
    // A copy wakes at once but starts only next frame, after that frame's physics: shrunk to nothing
    // and holding its own picture from the start, it neither hits anything at its template size nor
    // misses its tint when struck before it has started.
    transform().SetLocalScale(engine::Vec3(0.0f, 0.0f, 0.0f));
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void Egg::Start() {
    // The egg pops in from nothing.
    transform().SetLocalScale(engine::Vec3(0.0f, 0.0f, 0.0f));
    engine::Tween::Scale(transform(), 0.2f, 0.1f).SetEase(engine::Ease::OutBounce);

    playerHealth = engine::FindObjectOfType<PlayerHealth>();
    if (!playerHealth) engine::Log::Warning("PlayerHealth component not found in the scene.");

    mainCamera = engine::Camera::main();

    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (!spriteRenderer) engine::Log::Error("[Egg] SpriteRenderer not found on this object: " + gameObject().name());

    // The list is also a scene setting, so it is emptied first; otherwise the egg's colliders
    // would be added to whatever was loaded.
    circleColliders.clear();
    for (engine::CircleCollider2D* collider : gameObject().GetComponents<engine::CircleCollider2D>()) {
        circleColliders.emplace_back(collider);
    }
    // A source set in the scene is kept. The tag search is skipped for an egg without circle
    // colliders.
    if (!circleColliders.empty() && !audioSource) {
        if (engine::GameObject* sePlayer = engine::GameObject::FindWithTag("SEPlayer")) {
            audioSource = sePlayer->GetComponent<engine::AudioSource>();
        }
    }
}

void Egg::Update() {
    if (isCollisionFlliper) {
        collisionFliperTimer -= engine::Time::deltaTime();
        if (collisionFliperTimer <= 0.0f) Unmark();
    }

    const engine::Vec3 position = transform().position();
    // The bottom edge is tested first, so an egg that is both too low and too far sideways still
    // gets its fall-out roll. The limits are strict: an egg exactly on one stays. An egg broken on
    // an enemy is removed here too.
    if (position.y < lowerDestroyYCoordinate) {
        GameController* controller = GameController::Instance().Get();
        if (controller && controller->gameState() == GameState::Main &&
            controller->GameStateTimeElapsed() > kFallOutAfterSeconds && engine::GameObject::FindWithTag("Player")) {
            FallOut();
        }
        engine::Destroy(gameObject());
    } else if (position.y > upperDestroyYCoordinate || std::fabs(position.x) > horizontalDestroyXCoordinate) {
        engine::Destroy(gameObject());
    }
}

void Egg::FallOut() {
    engine::GameObject* rabbit = engine::GameObject::FindWithTag("Player");
    if (!rabbit || !fallOutPrefab) return;
    const engine::Vec3 position = transform().position();
    // Depth is dropped before normalizing. With the rabbit directly to the right the direction is
    // (1, 0), and atan2(-1, 0) gives -90 degrees, a clockwise quarter turn that points the copy's
    // up at the rabbit.
    const Vec2 toRabbit = (rabbit->transform().position() - position).xy().Normalized();
    // The look rotation with forward along the depth axis and up along `toRabbit` is a turn about z that
    // takes local up (0, 1) onto it; a zero direction leaves the copy unturned.
    const float rotationZ = toRabbit == Vec2() ? 0.0f : std::atan2(-toRabbit.x, toRabbit.y) * engine::Mathf::kRad2Deg;

    // The sum of three rolls bunches around the middle, so the threshold does not read as a
    // percentage. Just 220 combinations sum to less than 10, which makes a threshold of 10 pass in
    // well under 1 % of falls.
    const int roll = engine::Random::Range(0, 33) + engine::Random::Range(0, 33) + engine::Random::Range(0, 33);
    if (!difficulityParamDataCenter) {
        engine::Log::Error("[Egg] difficulityParamDataCenter is not set on " + gameObject().name() +
                           "; no fall-out object is left.");
        return;
    }
    int threshold = 0;
    try {
        threshold = difficulityParamDataCenter->CurrentRow().eggSpawnProbability;
    } catch (const std::out_of_range& error) {
        // A stored difficulty outside the table must not keep the egg alive below the field.
        engine::Log::Error(std::string("[Egg] No difficulty row for the stored difficultyNum (") + error.what() +
                           "); no fall-out object is left.");
        return;
    }
    // Strictly less, so a threshold of 0 leaves nothing even on a roll of 0.
    if (roll < threshold) engine::Instantiate(fallOutPrefab, position, rotationZ);
}

void Egg::Mark() {
    isCollisionFlliper = true;
    // Set rather than added to: a new strike during the mark restarts the full second.
    collisionFliperTimer = kMarkSeconds;
    SetTint(kMarkedColor);
    // The player's switch is read at each strike, so changing it takes effect from the next one.
    ShowOutline(ComfortSettings::EggOutline());
}

void Egg::Unmark() {
    isCollisionFlliper = false;
    SetTint(engine::Color::White());
    ShowOutline(false);
}

void Egg::ShowOutline(bool shown) {
    // SetActive is called only on a real change, as a marked egg may be struck again and Unmark
    // may find the outline already hidden.
    if (engine::GameObject* outline = markOutline.Get(); outline && outline->activeSelf() != shown)
        outline->SetActive(shown);
}

void Egg::SetTint(engine::Color color) {
    if (engine::SpriteRenderer* sprite = spriteRenderer.Get()) sprite->SetColor(color);
}

void Egg::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject& other = collision.gameObject();
    if (other.CompareTag("Ball")) {
        HitBall(other);
    } else if (other.CompareTag("Flipper")) {
        HitFlipper(other);
    }
}

void Egg::HitBall(engine::GameObject& other) {
    Egg* otherEgg = other.GetComponent<Egg>();
    if (!otherEgg) {
        engine::Log::Error("[Egg] Egg component not found on collided Ball!");
        return;
    }
    engine::Rigidbody2D* body = GetComponent<engine::Rigidbody2D>();
    if (!body) {
        engine::Log::Error("[Egg] Rigidbody2D not found on this object!");
        return;
    }
    // What counts is the other egg's mark; this egg's own is not looked at. Since Mark follows, a
    // kick can spread from ball to ball along a chain of contacts.
    if (!otherEgg->isCollisionFlliper) return;

    Mark();
    Vec2 velocity = BounceSpeed(body->velocity(), activeFlipperBounceMultiplier * inactiveFlipperBounceRate);
    // BounceDirection runs last, so the cone bounds the direction it starts from, and the two
    // pulls are applied on top.
    velocity = BounceDirection(ClampToCone(velocity));
    body->SetVelocity(velocity);
    AddScore(false);
}

void Egg::HitFlipper(engine::GameObject& other) {
    engine::Rigidbody2D* body = GetComponent<engine::Rigidbody2D>();
    if (!body) {
        engine::Log::Error("[Egg] Rigidbody2D not found on this object!");
        return;
    }
    Flipper* flipper = other.GetComponent<Flipper>();
    if (!flipper) {
        engine::Log::Error("[Egg] Flipper component not found!");
        return;
    }
    const bool active = flipper->IsMotorActive();
    const float multiplier = active ? activeFlipperBounceMultiplier : inactiveFlipperBounceMultiplier;
    float factor = multiplier;
    // With this check on, a flipper that is not animating also scales by the rate: 0.5 with the
    // resting multiplier 1.5 gives 0.75. A rate of 0 leaves before Mark and AddScore, so such a
    // touch neither marks nor scores. With the check off the egg is bounced and scored but not
    // marked.
    if (requireFlipperAnimation) {
        if (!flipper->IsAnimating()) {
            // A resting flipper with no rate leaves the physics' own bounce alone.
            if (inactiveFlipperBounceRate == 0.0f) return;
            factor = inactiveFlipperBounceRate * multiplier;
        }
        Mark();
    }

    Vec2 velocity = BounceSpeed(body->velocity(), factor);
    // A flipper at rest skips the cone, so the egg keeps more of its sideways motion.
    if (active) velocity = ClampToCone(velocity);
    body->SetVelocity(BounceDirection(velocity));
    AddScore(false);
}

Vec2 Egg::BounceSpeed(Vec2 velocity, float factor) const {
    // Whatever the physics left, a struck egg always leaves upward.
    const Vec2 upward(velocity.x, std::fabs(velocity.y));
    const float speed = upward.Magnitude();
    // The factor applies only from the minimum upward. With the defaults and an active flipper, a
    // speed of 10 becomes 15 while 16 becomes 48. An egg with practically no velocity has no
    // direction to scale and gets zero.
    if (speed < minimumBounceSpeed) return Direction(upward, speed) * minimumBounceSpeed;
    return upward * factor;
}

Vec2 Egg::ClampToCone(Vec2 velocity) const {
    const float speed = velocity.Magnitude();
    // The sideways part is cut to what the angle allows, then the vector is stretched back to its
    // old speed. At 15 degrees (6, 8) has a limit of about 2.14, and (2.14, 8) rescaled to speed
    // 10 is about (2.59, 9.66). The angle must stay below 90 degrees, past which the tangent turns
    // negative.
    const float limit = std::fabs(velocity.y) * std::tan(maxDeviationAngle * engine::Mathf::kDeg2Rad);
    const float x = std::min(std::fabs(velocity.x), limit);
    const Vec2 clamped(velocity.x >= 0.0f ? x : -x, std::fabs(velocity.y));
    return clamped.Normalized() * speed;
}

Vec2 Egg::BounceDirection(Vec2 velocity) const {
    const float speed = velocity.Magnitude();
    Vec2 direction = Direction(velocity, speed);
    // Both pulls are added to a unit vector, so they bend slow and fast eggs alike, and the
    // distance to the origin does not matter. With the defaults, an egg at (3, -4) going straight
    // up at 15 gets the direction (-0.12, 1.46) and leaves at about (-1.23, 14.95).
    direction.y += upwardBias;
    const Vec2 toCentre = (Vec2() - transform().position().xy()).Normalized();
    direction += toCentre * centerBias;
    return direction.Normalized() * speed;
}

void Egg::OnTriggerEnter2D(engine::Collider2D& other) {
    // An unmarked egg entering the hit area is left as it is.
    if (other.gameObject().CompareTag("EggB") && isCollisionFlliper) BreakOnEnemy();
}

void Egg::BreakOnEnemy() {
    if (engine::Camera* camera = mainCamera.Get()) {
        engine::Tween::ShakePosition(camera->transform(), 0.3f, 0.3f, 5, 90.0f, true);
        SteadyView::HoldDuring(camera->gameObject(), 0.3f);
    }

    // The egg stays in the field, unseen and without contacts, until the off-field check removes it.
    if (engine::SpriteRenderer* sprite = spriteRenderer.Get()) sprite->SetEnabled(false);
    // The outline is a separate object, so hiding the egg's own sprite does not hide it.
    ShowOutline(false);
    // The mark is still set here, so switching these colliders off is what keeps the egg from
    // breaking and scoring again as it flies on.
    for (const engine::Ref<engine::CircleCollider2D>& collider : circleColliders) {
        if (engine::CircleCollider2D* live = collider.Get()) live->SetEnabled(false);
    }

    if (engine::AudioSource* source = audioSource.Get()) {
        source->PlayOneShot(eggBreak);
    } else {
        engine::Log::Warning("[Egg] No audio source for the break sound on " + gameObject().name() + ".");
    }

    if (hitEffectPrefab) {
        if (engine::GameObject* effect = engine::Instantiate(hitEffectPrefab, transform().position(), 0.0f)) {
            // The delay is handed to the engine because the egg may leave the field and be
            // destroyed before the second is up.
            engine::Destroy(*effect, kHitEffectSeconds);
        }
    }

    // Reached even when the sound or the effect is missing, so the hit still scores.
    AddScore(true);
}

void Egg::AddScore(bool enemyHit) {
    ScoreManager* score = ScoreManager::Instance().Get();
    // Without a score manager hits work as usual and go uncounted.
    if (!score) return;
    if (enemyHit) {
        score->AddEnemyHitScore();
    } else {
        score->AddFlipperHitScore();
    }
}

}  // namespace game

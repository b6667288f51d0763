/*
 * Steers a boss through two writers of its position that take turns: the patrol step called from
 * Update, and the DashAtPlayer sequence. isDashMovement decides whose turn it is, while
 * isFinalForm and the boss's health decide whether another attack begins. The patrol keeps its own
 * x in currentPosition, which attacks leave alone, so it resumes from where it paused. Glide does
 * the smooth moves of an attack, and DashAtPlayer awaits each one before going on.
 */
#include "game/enemies/MoveWithinArea.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"

#include "effects/Easing.h"
#include "game/enemies/Boss.h"
#include "game/flow/DifficulityParamDataCenter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

ENGINE_COMPONENT(MoveWithinArea)

namespace {
// Largest offset per axis, in units, from the spot where the tremble began.
constexpr float kTrembleReach = 0.1f;
constexpr float kBackOffSeconds = 0.1f;
// The back-off is this share of dashSpeed, in units.
constexpr float kBackOffShare = 0.1f;
constexpr float kRamBelowPlayer = 1.0f;
}  // namespace

void MoveWithinArea::Describe(engine::Fields<MoveWithinArea>& fields) {
    fields.Setting("leftBound", &MoveWithinArea::leftBound)
        .Setting("rightBound", &MoveWithinArea::rightBound)
        .Setting("speed", &MoveWithinArea::speed)
        .Setting("enableVerticalSway", &MoveWithinArea::enableVerticalSway)
        .Setting("swayAmount", &MoveWithinArea::swayAmount)
        .Setting("swaySpeed", &MoveWithinArea::swaySpeed)
        .Setting("isFinalForm", &MoveWithinArea::isFinalForm)
        .Setting("dashSpeed", &MoveWithinArea::dashSpeed)
        .Setting("minDashInterval", &MoveWithinArea::minDashInterval)
        .Setting("maxDashInterval", &MoveWithinArea::maxDashInterval)
        .Setting("player", &MoveWithinArea::player)
        .Setting("audioSource", &MoveWithinArea::audioSource)
        .Setting("voiceSound", &MoveWithinArea::voiceSound)
        .Setting("isAttack", &MoveWithinArea::isAttack)
        .Setting("isDashMovement", &MoveWithinArea::isDashMovement)
        .Setting("difficulityParam", &MoveWithinArea::difficulityParam)
        .Setting("boss", &MoveWithinArea::boss)
        .Setting("direction", &MoveWithinArea::direction)
        .Setting("currentPosition", &MoveWithinArea::currentPosition)
        .Setting("swayCenterY", &MoveWithinArea::swayCenterY)
        .Setting("lastSwayOffsetY", &MoveWithinArea::lastSwayOffsetY)
        .Setting("originalPosition", &MoveWithinArea::originalPosition)
        .Call("EnterFinalForm", &MoveWithinArea::EnterFinalForm)
        .Call("ExitFinalForm", &MoveWithinArea::ExitFinalForm)
        .Call("SwitchImage", &MoveWithinArea::SwitchImage);
}

void MoveWithinArea::Start() {
    const engine::Vec3 at = transform().position();
    currentPosition = at.x;
    // Both markers must be set, as they are read without a test here and in every patrol step.
    // Markers at heights 3 and 5 give a centre of 4, and a boss starting at 4.5 keeps an offset of
    // 0.5. The direction is not reset, so its scene value picks the first way to go.
    swayCenterY = (leftBound->position().y + rightBound->position().y) / 2.0f;
    lastSwayOffsetY = at.y - swayCenterY;
    if (isFinalForm) StartSequence(DashAtPlayer());
}

void MoveWithinArea::Update() {
    // Standing aside during a dash keeps the patrol from overwriting the position the attack
    // sequence sets.
    if (!BossIsDown() && !isDashMovement) NormalMovement();
}

void MoveWithinArea::EnterFinalForm() {
    isFinalForm = true;
    StartSequence(DashAtPlayer());
}

void MoveWithinArea::ExitFinalForm() {
    isFinalForm = false;
    isAttack = false;
    isDashMovement = false;
    // This step takes x from currentPosition, which puts the boss back on its patrol line within
    // this call.
    NormalMovement();
}

// The offset is measured from swayCenterY: with a centre of 4, a boss at 5.2 stores 1.2, and later
// patrol steps add it back.
void MoveWithinArea::SwitchImage() { lastSwayOffsetY = transform().position().y - swayCenterY; }

bool MoveWithinArea::BossIsDown() const {
    const Boss* own = boss.Get();
    // Without a boss reference the answer is false, so the patrol and attacks carry on.
    return own && own->CurrentHealth() <= 0;
}

void MoveWithinArea::NormalMovement() {
    currentPosition += direction * speed * engine::Time::deltaTime();
    // The position is not clamped: the boss may pass a marker by one step before it turns.
    if (currentPosition <= leftBound->position().x) direction = 1.0f;
    // Each test sets a fixed direction rather than flipping the sign, so a boss still beyond a
    // marker on the next frame keeps heading inward instead of jittering there.
    if (currentPosition >= rightBound->position().x) direction = -1.0f;
    float y = swayCenterY;
    // The phase comes from the global clock, so it runs on during attacks. With the default
    // swaySpeed of 2 a full bob takes about 3.14 s, and a swayAmount of 0.5 moves the boss half a
    // unit up and down.
    if (enableVerticalSway) y += swayAmount * std::sin(engine::Time::time() * swaySpeed);
    y += lastSwayOffsetY;
    transform().SetPosition({currentPosition, y, transform().position().z});
}

float MoveWithinArea::TrembleSeconds() {
    std::string problem;
    if (const DifficulityParam* row = DifficulityParamDataCenter::TryCurrentRow(difficulityParam.get(), problem))
        return row->bossShakeTimeBeforeAttack;
    engine::Log::Error("[MoveWithinArea] " + problem + " on " + gameObject().name() +
                       "; the boss attacks without trembling.");
    return 0.0f;
}

engine::Sequence MoveWithinArea::DashAtPlayer() {
    // The pause closes the loop body, so the first attack comes without one, and leaving final
    // form during a pause prevents the next attack.
    while (isFinalForm && !BossIsDown()) {
        isDashMovement = true;
        originalPosition = transform().position();
        const engine::Vec3 aim = player->position();
        const engine::Vec3 toward = (aim - originalPosition).Normalized();

        if (engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(voiceSound);

        const float tremble = TrembleSeconds();
        // Every jitter is added to this fixed spot, so the offsets do not add up and the boss
        // cannot wander off.
        const engine::Vec3 still = transform().position();
        float elapsed = 0.0f;
        while (elapsed < tremble) {
            transform().SetPosition(still + engine::Vec3{engine::Random::Range(-kTrembleReach, kTrembleReach),
                                                         engine::Random::Range(-kTrembleReach, kTrembleReach), 0.0f});
            elapsed += engine::Time::deltaTime();
            co_await engine::NextFrame();
        }

        // With dashSpeed 10 the back-off is 1 unit. A boss at (0, 4) facing a rabbit at (3, 0) has
        // a toward of (0.6, -0.8) and, tremble aside, backs off to (-0.6, 4.8).
        co_await StartSequence(Glide(transform().position() - toward * (dashSpeed * kBackOffShare), kBackOffSeconds,
                                     EasingType::EaseOutQuad));

        const engine::Vec3 ramTo{aim.x, aim.y - kRamBelowPlayer, aim.z};
        isAttack = true;
        // Measured from the backed-off spot, so dashSpeed must be above 0. In the example above
        // the way to (3, -1) is about 6.83 units, or 0.68 s. The rest and the return reuse this
        // time, whatever the length of the way back.
        const float ramSeconds = (ramTo - transform().position()).Magnitude() / dashSpeed;
        co_await StartSequence(Glide(ramTo, ramSeconds, EasingType::EaseOutQuad));
        co_await engine::WaitForSeconds(ramSeconds);
        co_await StartSequence(Glide(originalPosition, ramSeconds, EasingType::Linear));
        isAttack = false;
        isDashMovement = false;

        // Both flags are already down, so Update patrols during this wait.
        co_await engine::WaitForSeconds(engine::Random::Range(minDashInterval, maxDashInterval));
    }
}

// The target is passed by value, so it stays valid in the sequence across frames.
engine::Sequence MoveWithinArea::Glide(engine::Vec3 to, float seconds, EasingType curve) {
    const engine::Vec3 from = transform().position();
    float elapsed = 0.0f;
    while (elapsed < seconds) {
        const float u = Easing::UseEasing(0.0f, 1.0f, elapsed, seconds, curve);
        transform().SetPosition(from + (to - from) * u);
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The loop ends before u reaches 1: at 0.03 s a frame, a 0.1 s glide last writes at 0.09 s,
    // and this line closes the gap. With zero seconds it is the only write.
    transform().SetPosition(to);
}

}  // namespace game

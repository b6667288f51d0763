/*
 * Carries a boss from its start through damage to one of three outcomes. Hits reach TakeDamage,
 * which lowers the health and calls Die at 0; Die then only logs if the play has already ended,
 * hands over to the next boss, or records the win and starts the exit. The exit awaits the shake,
 * then lets tweens move the boss while timed waits pace them. Update separately watches the
 * controller's state for game over.
 */
#include "game/enemies/Boss.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"

#include "game/enemies/MoveWithinArea.h"
#include "game/flow/DifficulityParamDataCenter.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "storage/AESHelper.h"

namespace game {

ENGINE_COMPONENT(Boss)

namespace {
constexpr float kPainSeconds = 0.5f;
constexpr float kPainReach = 0.1f;
constexpr float kRiseY = 12.0f;
constexpr float kRiseSeconds = 1.0f;
// Counted from the start of the rise, which takes 1 s, so the boss hangs at the top for about
// another second before it falls.
constexpr float kRiseWaitSeconds = 2.0f;
constexpr float kSpinDegrees = -270.0f;
constexpr float kSpinSeconds = 0.1f;
constexpr float kFallScale = 0.3f;
constexpr float kFallY = -8.0f;
constexpr float kFallSeconds = 5.0f;
}  // namespace

void Boss::Describe(engine::Fields<Boss>& fields) {
    fields.Setting("distanceManager", &Boss::distanceManager)
        .Setting("moveWithinArea", &Boss::moveWithinArea)
        .Setting("maxHealth", &Boss::maxHealth)
        .Setting("difficulityParam", &Boss::difficulityParam)
        .Setting("isReadHealthFromDifficulty", &Boss::isReadHealthFromDifficulty)
        .Setting("currentHealth", &Boss::currentHealth)
        .Setting("nextBoss", &Boss::nextBoss)
        .Setting("isSetPos", &Boss::isSetPos)
        .Setting("offset", &Boss::offset)
        .Setting("transitionObject", &Boss::transitionObject)
        .Setting("isGameClear", &Boss::isGameClear)
        .Call("TakeDamage", &Boss::TakeDamage);
}

void Boss::Start() {
    isGameClear = false;
    AESHelper::SetEncryptedBool("gameClear", false);
    if (isReadHealthFromDifficulty) {
        if (difficulityParam) {
            maxHealth = difficulityParam->CurrentRow().bossHP;
        } else {
            engine::Log::Error("[Boss] difficulityParam is not set on " + gameObject().name() + "; maxHealth stays " +
                               engine::ToText(maxHealth) + ".");
        }
    }
    // Must come after the table read, or the boss would start with the maxHealth set on the
    // component instead of the row's bossHP.
    currentHealth = maxHealth;
    started_ = true;
    if (engine::GameObject* next = nextBoss.Get()) next->SetActive(false);
}

void Boss::Update() {
    GameController* controller = GameController::Instance().Get();
    if (!controller || controller->gameState() != GameState::GameOver) return;
    engine::DestroyObjectsWithTag("Chicken");
    engine::DestroyObjectsWithTag("Ball");
    engine::Destroy(transform().root().gameObject());
}

void Boss::TakeDamage(int damage) {
    if (!started_) return;
    if (const MoveWithinArea* mover = moveWithinArea.Get(); mover && mover->isAttack) return;
    // Clamped so that a blow larger than the rest lands on exactly 0, which the death check
    // compares against: 5 health minus 10 damage gives 0, not -5.
    currentHealth = std::max(currentHealth - damage, 0);
    if (currentHealth == 0 && !isGameClear) Die();
}

void Boss::Die() {
    DistanceManager* distance = distanceManager.Get();
    // Once the distance has run out the loss is recorded and its presentation runs: a boss that falls
    // then changes nothing. The last one must not record a win on top of the loss, nor an earlier one
    // bring the next boss on, whose entrance would take the play back from the game-over screen.
    const GameController* play = GameController::Instance().Get();
    if ((distance && distance->currentDistance <= 0.0f) || (play && play->PlayHasEnded())) {
        if (!fellAfterLoss_)
            engine::Log::Info("[Boss] " + gameObject().name() + " fell after the play had ended; nothing changes.");
        // Health stays 0 and isGameClear stays false on this path, so a further accepted hit calls
        // Die again; the flag keeps the log to one line.
        fellAfterLoss_ = true;
        return;
    }
    engine::Log::Info("Boss has died.");
    if (distance) {
        AESHelper::SetEncryptedFloat("time", distance->currentDistance);
    } else {
        engine::Log::Error("[Boss] distanceManager is not set on " + gameObject().name() +
                           "; the clear time and the countdown are left as they are.");
    }
    engine::Log::Info("撃破タイム: " + engine::ToText(AESHelper::GetEncryptedFloat("time", 0.0f)));

    if (engine::GameObject* next = nextBoss.Get()) {
        engine::Transform* group = transform().parent();
        // A group at (0, 3, 0) with an offset of (0, 1, 0) puts the next boss at (0, 4, 0),
        // wherever this boss stands inside the group.
        if (isSetPos) next->transform().SetPosition((group ? group->position() : transform().position()) + offset);
        next->SetActive(true);
        // The group holds this boss too: it leaves the field with it, in this frame.
        if (group)
            group->gameObject().SetActive(false);
        else
            gameObject().SetActive(false);
        return;
    }

    // Reached only by a boss with no successor: the others returned above, so the countdown runs
    // on across their handover.
    if (distance) distance->isTimeCount = false;
    // Set before the exit starts: health stays at 0, so without this a hit during the exit would
    // run Die again and start a second one.
    isGameClear = true;
    AESHelper::SetEncryptedBool("gameClear", true);
    // The win is written down before the exit starts: the win presentation it starts saves the store.
    if (GameController* controller = GameController::Instance().Get()) {
        StartSequence(controller->RecordScore());
    } else {
        engine::Log::Error("[Boss] no GameController in the scene; the win of " + gameObject().name() +
                           " is not recorded.");
    }
    StartSequence(MoveBossOffscreen());
}

engine::Sequence Boss::MoveBossOffscreen() {
    if (GameController* controller = GameController::Instance().Get()) StartSequence(controller->EndingAnimation());
    for (engine::GameObject* point : engine::GameObject::FindGameObjectsWithTag("BallPoint")) point->SetActive(false);
    engine::DestroyObjectsWithTag("Chicken");
    // Waited for because the shake and the rise both write the position: the rise must start only
    // once the shake has put it back.
    co_await StartSequence(ShowPainEffect());

    engine::Tween::LocalMoveY(transform(), kRiseY, kRiseSeconds);
    engine::Tween::LocalRotateZ(transform(), kSpinDegrees, kSpinSeconds)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
    co_await engine::WaitForSeconds(kRiseWaitSeconds);

    // Zero duration, so there is no gradual shrink. The endless spin is not stopped here and goes
    // on through the fall.
    engine::Tween::Scale(transform(), kFallScale, 0.0f);
    engine::Tween::LocalMoveY(transform(), kFallY, kFallSeconds);
    co_await engine::WaitForSeconds(kFallSeconds);

    if (engine::GameObject* transition = transitionObject.Get()) transition->SetActive(true);
}

engine::Sequence Boss::ShowPainEffect() {
    const engine::Vec3 noted = transform().position();
    float elapsed = 0.0f;
    while (elapsed < kPainSeconds) {
        // Each offset is added to the noted position, not the current one, so the shake stays
        // within 0.1 of it on both axes and cannot drift.
        transform().SetPosition(noted + engine::Vec3{engine::Random::Range(-kPainReach, kPainReach),
                                                     engine::Random::Range(-kPainReach, kPainReach), 0.0f});
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    transform().SetPosition(noted);
    co_await engine::NextFrame();
}

}  // namespace game

#include "game/flow/AutoPlayer.h"

#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

#include "game/eggs/Egg.h"
#include "game/enemies/MoveWithinArea.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/score/ScoreManager.h"
#include "storage/AESHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace game {

ENGINE_COMPONENT(AutoPlayer)

namespace {

/// Seconds between two taps of a person tapping fast.
constexpr float kTapGap = 0.14f;
/// Seconds before a button that was clicked without effect is tried again.
constexpr float kRetryClick = 1.0f;
/// The rabbit's drag only starts once the pointer has left its press point by more than this (the
/// rabbit's swipe threshold); smaller corrections are not worth a drag.
constexpr float kDragStart = 0.6f;
/// Close enough to the aim to lift the finger.
constexpr float kSettled = 0.12f;
/// Height of an egg's centre above the rabbit as it meets the ear tips, the lowest at which a swing
/// still strikes it, how far to the side the ears reach, and how many seconds ahead of the meeting a tap
/// goes (the press lands a frame later and the ears take a moment to swing up).
constexpr float kKickLine = 3.2f;
constexpr float kReachLow = 1.8f;
constexpr float kReachWide = 1.5f;
constexpr float kTapLead = 0.12f;
/// Where an egg's centre turns at the field's walls (their inner faces less the egg's radius), and how
/// much of its sideways speed a bounce keeps.
constexpr float kEggWall = 2.0f;
constexpr float kWallBounce = 0.8f;
/// The rabbit's own area, which its controls clamp it to.
constexpr float kAreaHalfWidth = 2.2f;
/// How far from a dash's ram point the rabbit must stand to be missed (half the boss and the rabbit
/// wide, and a margin).
constexpr float kDodge = 2.0f;

engine::Vec2 ScreenOf(engine::Vec3 world) {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? static_cast<engine::Vec2>(camera->WorldToScreenPoint(world)) : engine::Vec2{};
}

// Seconds until a body at height `y` moving up at `vy` under `gravity` (< 0) comes down through `lineY`;
// 0 when it is below it already, infinity when it never comes down.
float SecondsToLine(float y, float vy, float gravity, float lineY) {
    const float drop = y - lineY;
    if (drop <= 0.0f) return 0.0f;
    const float a = 0.5f * gravity;
    const float disc = vy * vy - 4.0f * a * drop;
    if (a >= 0.0f || disc < 0.0f) return std::numeric_limits<float>::infinity();
    return (-vy - std::sqrt(disc)) / (2.0f * a);
}

// Where the centre of an egg at `position` moving at `velocity` under `gravity` first comes down
// through `lineY`, bouncing off the walls; its x now when it never does.
float LandingX(engine::Vec2 position, engine::Vec2 velocity, float gravity, float lineY) {
    const float seconds = SecondsToLine(position.y, velocity.y, gravity, lineY);
    if (!std::isfinite(seconds)) return position.x;
    float x = position.x + velocity.x * seconds;
    float keep = 1.0f;
    for (int bounce = 0; bounce < 4 && std::fabs(x) > kEggWall; ++bounce) {
        keep *= kWallBounce;
        const float wall = x > 0.0f ? kEggWall : -kEggWall;
        x = wall - (x - wall) * keep;
    }
    return std::clamp(x, -kEggWall, kEggWall);
}

}  // namespace

void AutoPlayer::Describe(engine::Fields<AutoPlayer>& fields) {
    fields.Setting("minReaction", &AutoPlayer::minReaction)
        .Setting("maxReaction", &AutoPlayer::maxReaction)
        .Setting("dragSpeed", &AutoPlayer::dragSpeed)
        .Setting("aimError", &AutoPlayer::aimError)
        .Setting("skipChance", &AutoPlayer::skipChance)
        .Private("plays", &AutoPlayer::plays_);
}

void AutoPlayer::Awake() {
    if (ClaimOrDestroyDuplicate(*this) != Claim::Registered) return;
    engine::DontDestroyOnLoad(gameObject());
}

void AutoPlayer::Start() {
    if (!engine::Application::autoplay() || !GameController::Instance()) return;
    // This player came with the start-up scene, which woke before the stage, so it starts before the
    // stage's parts start and read the difficulty: the choice is in place for all of them.
    const int difficulty = NextDifficulty();
    AESHelper::SetEncryptedInt("difficultyNum", difficulty);
    chosen_ = difficulty == 0 ? "Easy" : "Normal";
    engine::Log::Info("[AutoPlayer] started in a stage without the title: playing " + chosen_);
}

int AutoPlayer::NextDifficulty() const {
    switch (engine::Application::autoplayDifficulty()) {
        case engine::Application::AutoplayDifficulty::Easy: return 0;
        case engine::Application::AutoplayDifficulty::Normal: return 1;
        case engine::Application::AutoplayDifficulty::Alternate: break;
    }
    return difficulty_;
}

float AutoPlayer::Reaction() { return engine::Random::Range(minReaction, std::max(minReaction, maxReaction)); }

void AutoPlayer::LateUpdate() {
    if (!engine::Application::autoplay() || done_) return;
    const float now = engine::Time::unscaledTime();
    engine::Input& input = engine::Input::Current();
    // A click is a press in one frame and a release on the same spot in the next.
    if (buttonPending_) {
        input.ReleaseMouse(0, buttonPoint_);
        buttonPending_ = false;
        return;
    }
    if (GameController* controller = GameController::Instance().Get()) {
        Play(*controller, now);
        return;
    }
    if (handDown_) Release();
    play_ = nullptr;
    if (FinishThePlay()) return;
    if (ClickWhenSeen(NextDifficulty() == 0 ? "EasyButton" : "NormalButton", now)) return;
    if (engine::GameObject::Find("SkipButton")) {
        if (!openingDecided_) {
            openingDecided_ = true;
            skipOpening_ = engine::Random::value() < skipChance;
        }
        if (skipOpening_) ClickWhenSeen("SkipButton", now);
        return;
    }
    openingDecided_ = false;
}

bool AutoPlayer::FinishThePlay() {
    // The title's difficulty buttons say the play, its results and its ending are over.
    if (summary_.empty() || !engine::GameObject::Find("EasyButton")) return false;
    engine::Log::Info(summary_);
    engine::Application::ReportAutoplayPlay(summary_);
    summary_.clear();
    ++finished_;
    const int plays = engine::Application::autoplayPlays();
    if (plays > 0 && finished_ >= plays) {
        done_ = true;
        engine::Application::Quit();
    }
    return done_;
}

bool AutoPlayer::ClickWhenSeen(const std::string& name, float now) {
    engine::GameObject* object = engine::GameObject::Find(name);
    const engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    const engine::Canvas* canvas = object ? object->GetComponentInParent<engine::Canvas>() : nullptr;
    // Only a button a person can see and press counts: a faded-out screen may still hold it.
    const engine::CanvasGroup::State shown =
        object ? engine::CanvasGroup::Resolve(*object) : engine::CanvasGroup::State{};
    if (!button || !canvas || !button->IsInteractable() || shown.alpha < 0.5f || !shown.interactable ||
        !shown.blocksRaycasts) {
        if (seenButton_ == name) seenButton_.clear();
        return false;
    }
    if (seenButton_ != name) {
        seenButton_ = name;
        seenAt_ = now;
        reaction_ = Reaction();
    }
    if (now - seenAt_ < reaction_) return true;
    if (handDown_) Release();
    buttonPoint_ = canvas->LocalToScreenPoint(object->transform(), {0.0f, 0.0f});
    engine::Input::Current().PressMouse(0, buttonPoint_);
    buttonPending_ = true;
    // Pressed buttons usually take the player elsewhere; one that is still there is pressed again.
    seenAt_ = now;
    reaction_ = kRetryClick;
    if (name == "EasyButton" || name == "NormalButton") chosen_ = name == "EasyButton" ? "Easy" : "Normal";
    return true;
}

void AutoPlayer::Play(GameController& controller, float now) {
    WatchThePlay(controller, now);
    const GameState state = controller.gameState();
    if (state == GameState::GameOver && ClickWhenSeen("GameOverButton", now)) return;
    if (state == GameState::Ending && ClickWhenSeen("CloseButton", now)) return;
    engine::GameObject* rabbit = engine::GameObject::Find("Rabbit");
    if (state != GameState::Main || !rabbit || !engine::Camera::main()) {
        if (handDown_) Release();
        egg_ = nullptr;
        return;
    }
    const engine::Vec3 at = rabbit->transform().position();
    const float aim = AimAtEggs(at);
    Drive(at, Dodge(at, aim), now);
}

void AutoPlayer::WatchThePlay(GameController& controller, float now) {
    if (play_ != &controller) {
        play_ = &controller;
        playRunning_ = false;
        dashSeen_ = false;
    }
    const GameState state = controller.gameState();
    if (!playRunning_ && state == GameState::Main) {
        playRunning_ = true;
        playStart_ = now;
        // The title gets the other difficulty next time, once this one's play has really begun.
        difficulty_ = chosen_ == "Easy" ? 1 : 0;
        ++plays_;
    }
    if (playRunning_ && (state == GameState::GameOver || state == GameState::Ending)) {
        playRunning_ = false;
        const bool won = state == GameState::Ending;
        const float seconds = std::round((now - playStart_) * 10.0f) / 10.0f;
        engine::Log::Info(engine::Format("[AutoPlayer] play {0} ({1}) {2} after {3} s", plays_, chosen_,
                                         won ? "won" : "lost", seconds));
        const ScoreManager* score = ScoreManager::Instance().Get();
        const DistanceManager* distance = engine::FindObjectOfType<DistanceManager>();
        char line[160];
        std::snprintf(line, sizeof line, "autoplay: %s %s, score %d, %.1f m left, %.1f s", won ? "won" : "lost",
                      chosen_.c_str(), score ? score->GetCurrentScore() : 0,
                      distance ? std::max(0.0f, distance->currentDistance) : 0.0f, seconds);
        summary_ = line;
    }
}

float AutoPlayer::AimAtEggs(engine::Vec3 rabbit) {
    kick_ = false;
    const float gravity = engine::Physics2D::gravity().y;
    engine::GameObject* lowest = nullptr;
    engine::GameObject::FindGameObjectsWithTag("Ball", tagged_);
    for (engine::GameObject* ball : tagged_) {
        const Egg* egg = ball->GetComponent<Egg>();
        if (!egg || egg->IsColisionFlliper() || !ball->GetComponent<engine::Rigidbody2D>()) continue;
        const engine::Vec3 p = ball->transform().position();
        if (p.y < rabbit.y + kReachLow) continue;  // past the ears: out of play for the rabbit
        if (!lowest || p.y < lowest->transform().position().y) lowest = ball;
        const engine::Vec2 v = ball->GetComponent<engine::Rigidbody2D>()->velocity();
        const float g = gravity * ball->GetComponent<engine::Rigidbody2D>()->gravityScale();
        const float seconds = SecondsToLine(p.y, v.y, g, rabbit.y + kKickLine);
        const float x = p.x + v.x * std::min(seconds, 1.0f);
        if (seconds <= kTapLead && std::fabs(x - rabbit.x) < kReachWide) kick_ = true;
    }
    if (!lowest) {
        egg_ = nullptr;
        return rabbit.x;
    }
    if (egg_ != lowest) {
        egg_ = lowest;
        eggError_ = engine::Random::Range(-aimError, aimError);
    }
    const engine::Rigidbody2D* body = lowest->GetComponent<engine::Rigidbody2D>();
    const engine::Vec3 p = lowest->transform().position();
    const float landing = LandingX({p.x, p.y}, body->velocity(), gravity * body->gravityScale(), rabbit.y + kKickLine);
    return std::clamp(landing + eggError_, -kAreaHalfWidth, kAreaHalfWidth);
}

float AutoPlayer::Dodge(engine::Vec3 rabbit, float aim) {
    const MoveWithinArea* dasher = nullptr;
    engine::GameObject::FindGameObjectsWithTag("Boss", tagged_);
    for (engine::GameObject* boss : tagged_) {
        const MoveWithinArea* mover = boss->GetComponent<MoveWithinArea>();
        if (mover && mover->isDashMovement) dasher = mover;
    }
    if (!dasher) {
        dashSeen_ = false;
        return aim;
    }
    if (!dashSeen_) {
        // The boss aims at where the rabbit stands as it starts: step to the side with more room.
        dashSeen_ = true;
        ramX_ = rabbit.x;
        dodgeSide_ = ramX_ > 0.0f ? -1.0f : 1.0f;
        if (std::fabs(ramX_) < 0.3f) dodgeSide_ = engine::Random::value() < 0.5f ? -1.0f : 1.0f;
    }
    // Eggs still count while the boss is away from the ram point's side.
    if (std::fabs(aim - ramX_) >= kDodge) return aim;
    return std::clamp(ramX_ + dodgeSide_ * kDodge, -kAreaHalfWidth, kAreaHalfWidth);
}

void AutoPlayer::Drive(engine::Vec3 rabbit, float targetX, float now) {
    const float dx = targetX - rabbit.x;
    if (kick_ && now - lastPress_ >= kTapGap) {
        // A tap needs the finger up first; the press itself swings the ears.
        if (handDown_) {
            Release();
        } else {
            Press(rabbit);
            lastPress_ = now;
        }
        return;
    }
    if (!handDown_) {
        if (std::fabs(dx) > kDragStart && now - lastPress_ >= kTapGap) {
            Press(rabbit);
            lastPress_ = now;
        }
        return;
    }
    const float dragged = pointer_.x - pressPointer_.x;
    // Until the drag has started the rabbit stays put, so the pointer is aimed from the press point;
    // after that the rabbit follows the pointer's displacement.
    const bool swiping = std::fabs(dragged) > kDragStart;
    if (!swiping && std::fabs(targetX - pressPointer_.x) <= kDragStart) {
        Release();  // the aim moved back within reach of where the finger is: no drag needed
        return;
    }
    if (swiping && std::fabs(dx) < kSettled) {
        Release();
        return;
    }
    const float want = swiping ? dx : (targetX - pressPointer_.x) - dragged;
    const float step = dragSpeed * engine::Time::unscaledDeltaTime();
    pointer_.x += std::clamp(want, -step, step);
    engine::Input::Current().MoveMouse(ScreenOf(pointer_));
}

void AutoPlayer::Press(engine::Vec3 world) {
    pointer_ = world;
    pressPointer_ = world;
    handDown_ = true;
    engine::Input::Current().PressMouse(0, ScreenOf(world));
}

void AutoPlayer::Release() {
    handDown_ = false;
    engine::Input::Current().ReleaseMouse(0, ScreenOf(pointer_));
}

}  // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "engine/scene/FieldsFwd.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class GameController;

/// The built-in player of `--autoplay` runs. It sits among the managers the start-up scene carries
/// over every scene load and does nothing unless `engine::Application::autoplay()` is on. Then it plays
/// as a person would and only through `engine::Input` (mouse presses, drags and releases at the screen
/// points of what it aims at): on the title it picks the difficulty `engine::Application::
/// autoplayDifficulty()` names (Easy first, then Normal and Easy in turn, unless one is named); it skips
/// the opening or watches it, as `skipChance` says; started straight into a stage (no title before
/// it), it makes that choice itself, storing "difficultyNum" as the title's button would before the
/// stage reads it, so the play, its records and the summary agree; in a play it drags the rabbit under the lowest egg
/// that has not been kicked yet, where that egg will cross the ears' height, taps when the egg is in
/// reach, and steps away from the point a dashing boss rams; it presses the game-over button and the
/// results' close button, and watches the ending. It reacts to what appears after `minReaction` ..
/// `maxReaction` seconds and aims with an error of up to `aimError`, both drawn from `engine::Random`,
/// so a fixed seed and frame time give the same run every time.
///
/// Each play that ends is logged as "[AutoPlayer] play N (Easy) won after S s" (or "lost"), S being
/// the seconds from the start of the play to its end, on the unscaled clock. A play is finished when
/// the title shows again after it: then its summary, "autoplay: won Easy, score 12345, 37.2 m left,
/// 63.4 s" (or "lost"; the score and the distance left as the play ended), is logged and reported with
/// `engine::Application::ReportAutoplayPlay`, and once `engine::Application::autoplayPlays()` plays are
/// finished the player quits the game (`engine::Application::Quit`) and stops.
class AutoPlayer : public engine::Component, private engine::SceneSingleton<AutoPlayer> {
public:
    /// Seconds between something appearing on the screen and the player's reaction, at least and at most.
    float minReaction = 0.3f;
    float maxReaction = 0.8f;
    /// World units per second the hand drags the rabbit at most.
    float dragSpeed = 10.0f;
    /// World units the aim at an egg's landing point is off at most (drawn anew for each egg).
    float aimError = 0.4f;
    /// Chance (0 to 1) of skipping the opening rather than watching it to the end.
    float skipChance = 0.5f;

    void Awake() override;
    /// In a run started straight into a stage, chooses its difficulty (see the class comment).
    void Start() override;
    /// Plays in `LateUpdate`, after the rabbit has moved for this frame's input, so it aims from where
    /// the rabbit really is; what it posts applies in the next frame.
    void LateUpdate() override;
    static void Describe(engine::Fields<AutoPlayer>& fields);
    static engine::Ref<AutoPlayer> Instance() { return Registered(); }

    /// Plays started so far (a play starts when its game scene first reaches `Main`).
    int plays() const { return plays_; }

private:
    void Play(GameController& controller, float now);
    /// On the title after a play: reports it, and quits once the plays asked for are finished. True
    /// when the player is done and does nothing more.
    bool FinishThePlay();
    void WatchThePlay(GameController& controller, float now);
    /// Clicks `name` once it has been on the screen for a reaction time; false when it is not there.
    bool ClickWhenSeen(const std::string& name, float now);
    /// The x the rabbit should be at to meet the lowest un-kicked egg; sets `kick_` when one is in reach.
    float AimAtEggs(engine::Vec3 rabbit);
    /// Where the rabbit should step to while a boss dashes, or `rabbit.x` when none does.
    float Dodge(engine::Vec3 rabbit, float aim);
    void Drive(engine::Vec3 rabbit, float targetX, float now);
    void Press(engine::Vec3 world);
    void Release();
    float Reaction();
    /// The difficulty the next play gets, in the stored coding: 0 Easy, 1 Normal.
    int NextDifficulty() const;

    bool handDown_ = false;
    /// The pointer and where the rabbit stood when the current drag began, in world units.
    engine::Vec3 pointer_;
    engine::Vec3 pressPointer_;
    bool buttonPending_ = false;
    engine::Vec2 buttonPoint_;
    float lastPress_ = -1.0f;
    bool kick_ = false;

    std::string seenButton_;
    float seenAt_ = 0.0f;
    float reaction_ = 0.0f;
    bool openingDecided_ = false;
    bool skipOpening_ = false;

    /// The egg aimed at and the aim's error for it.
    engine::Ref<engine::GameObject> egg_;
    float eggError_ = 0.0f;
    bool dashSeen_ = false;
    float ramX_ = 0.0f;
    float dodgeSide_ = 1.0f;

    engine::Ref<GameController> play_;
    bool playRunning_ = false;
    float playStart_ = 0.0f;
    int plays_ = 0;
    /// What the title is told next when the difficulties go in turn: 0 Easy, 1 Normal.
    int difficulty_ = 0;
    /// The summary of the play that ended, until the title shows again; empty otherwise.
    std::string summary_;
    int finished_ = 0;
    bool done_ = false;
    /// The difficulty last pressed on the title, as the log names it ("Easy" or "Normal").
    std::string chosen_ = "Normal";
    /// Kept between frames so the per-frame tag searches reuse one list.
    std::vector<engine::GameObject*> tagged_;
};

}  // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneSingleton.h"
#include "engine/scene/FieldsFwd.h"

#include "game/flow/GameState.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class CanvasGroup;
class Graphic;
class Image;
class ParticleSystem;
}  // namespace engine

namespace game {

class DistanceManager;
class LetterboxController;

/// The spine of one play in the game scene: it owns the `GameState`, counts the seconds spent in it and
/// runs the sequences that move a play from state to state — the opening, a further boss's entrance,
/// the loss and the win presentations. One per game scene, reached through `Instance()`. The preference
/// store is saved as the state turns to `GameOver` or `Ending`.
/// The speech lines and the victory banner are UI graphics (an image, or a text label drawn as one).
/// It also writes down how a play ended: `RecordScore` for a win, `FailuresDataSend` for a loss.
class GameController : public engine::Component, private engine::SceneSingleton<GameController> {
public:
    engine::Ref<engine::CanvasGroup> _uiCanvas;
    engine::Ref<engine::CanvasGroup> _gameOverCanvas;
    engine::Ref<engine::Image> _gameOverButtonImage;
    engine::Ref<engine::Transform> _gameOverButtonTransform;
    engine::Ref<engine::Transform> _cameraTransform;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::AudioSource> _sePlayer;
    engine::Ref<engine::Transform> rotatePlayer;
    engine::Ref<LetterboxController> _letterboxController;
    engine::Ref<engine::AudioSource> _BGM1;
    engine::Ref<engine::AudioSource> _BGM2;
    std::shared_ptr<const engine::AudioClip> _usagiFall;
    std::shared_ptr<const engine::AudioClip> _usagiDestroy;
    std::shared_ptr<const engine::AudioClip> _gameOver;
    engine::Ref<engine::Graphic> _serifOpening;
    engine::Ref<engine::Graphic> _serifBossAppear;
    engine::Ref<engine::Transform> _successTransform;
    engine::Ref<engine::Graphic> _successImage;
    engine::Ref<engine::Graphic> _successFlash;
    engine::Ref<engine::ParticleSystem> _successParticle;
    std::shared_ptr<const engine::AudioClip> _bossDestroy;
    std::shared_ptr<const engine::AudioClip> _gekitaiSuccess;
    /// Where the remaining distance sent with a clear log comes from.
    engine::Ref<DistanceManager> _distanceManager;

    /// The registered controller of the current game scene; a destroyed one counts as absent.
    static engine::Ref<GameController> Instance() { return Registered(); }

    GameState gameState() const { return _gameState; }
    /// True from the moment the play is lost (the loss presentation has begun) or won: nothing may take
    /// it back into play after that.
    bool PlayHasEnded() const { return _lost || _gameState == GameState::GameOver || _gameState == GameState::Ending; }
    /// Seconds of scaled time since the last state change.
    float GameStateTimeElapsed() const { return _gameStateTimeElapsed; }

    /// A further boss's entrance (5 s); the caller runs it on itself. A loss during it cuts it short.
    engine::Sequence BossAppearing();
    /// Starts the failure log and then the loss presentation, both on the controller.
    void GameOverAnimation();
    /// The win presentation (about 4.2 s); started by the last boss on itself. Does nothing when the
    /// play is already won.
    engine::Sequence EndingAnimation();
    /// Records a win; the last boss runs it on itself in the frame it dies, before its exit. In that
    /// frame: counts the clear ("clearCount"), enters the score of the play's difficulty (from
    /// "difficultyNum", default 1) into the high-score table, stores "lastScore", "lastDifficulty" (the
    /// raw stored choice) and "lastRank", and sends the clear log with the remaining distance of
    /// `_distanceManager`; its result is logged whenever the cloud answers. Without a score manager only
    /// the clear is counted; without a high-score manager the table and the last result are left out;
    /// without a signed-in cloud no log is sent. Saves nothing itself: the table saves itself and the
    /// win presentation, which follows in the same frame, saves the rest.
    engine::Sequence RecordScore();
    /// Sends the failure log of a lost play (its difficulty only) and logs the result when the cloud
    /// answers. Counts nothing on the device.
    engine::Sequence FailuresDataSend();

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<GameController>& fields);

private:
    engine::Sequence GameOpening();
    engine::Sequence GameOverSequence();
    /// The one place the state changes. A play that has ended stays ended: `GameOver` and `Ending` are
    /// final, and once lost only `GameOver` may follow. A refused change is logged (the first one) and
    /// answered false.
    bool SetState(GameState state);
    /// The end of a boss's entrance cut short by a loss: its line and letterbox go. True when it was.
    bool EntranceCutShort();
    void PlayOnce(const std::shared_ptr<const engine::AudioClip>& clip);

    GameState _gameState = GameState::Opening;
    float _gameStateTimeElapsed = 0.0f;
    bool _lost = false;
    bool _refusalLogged = false;
};

}  // namespace game

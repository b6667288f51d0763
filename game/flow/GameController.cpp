/*
 * Leads a play from its opening through boss entrances to a loss or a win, as timed sequences that
 * move the camera, sounds and canvases. They meet in SetState, which decides whether a change is
 * still allowed, and in the lost flag, which GameOverAnimation sets before the GameOver state is
 * reached. A loss therefore shuts out a later win, and an ending shuts out a return to play. The
 * two record sequences write the results to the store or send them to the user's cloud node,
 * without holding up the presentation.
 */
#include "game/flow/GameController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/cloud/DatabaseReference.h"
#include "engine/cloud/OutcomeLog.h"
#include "engine/cloud/Task.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Keepbox.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#include "effects/SteadyView.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/LetterboxController.h"
#include "game/score/HighScoreManager.h"
#include "game/score/ScoreManager.h"
#include "online/KelvaneClearLogger.h"
#include "online/KelvaneInit.h"
#include "storage/AESHelper.h"
#include "storage/StoredInt.h"
#include "ui/ComfortSettings.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace game {

using engine::Ease;
using engine::Tween;
using engine::WaitForSeconds;

ENGINE_COMPONENT(GameController)

void GameController::Describe(engine::Fields<GameController>& fields) {
    fields.Setting("_uiCanvas", &GameController::_uiCanvas)
        .Setting("_gameOverCanvas", &GameController::_gameOverCanvas)
        .Setting("_gameOverButtonImage", &GameController::_gameOverButtonImage)
        .Setting("_gameOverButtonTransform", &GameController::_gameOverButtonTransform)
        .Setting("_cameraTransform", &GameController::_cameraTransform)
        .Setting("_camera", &GameController::_camera)
        .Setting("_sePlayer", &GameController::_sePlayer)
        .Setting("rotatePlayer", &GameController::rotatePlayer)
        .Setting("_letterboxController", &GameController::_letterboxController)
        .Setting("_BGM1", &GameController::_BGM1)
        .Setting("_BGM2", &GameController::_BGM2)
        .Setting("_usagiFall", &GameController::_usagiFall)
        .Setting("_usagiDestroy", &GameController::_usagiDestroy)
        .Setting("_gameOver", &GameController::_gameOver)
        .Setting("_serifOpening", &GameController::_serifOpening)
        .Setting("_serifBossAppear", &GameController::_serifBossAppear)
        .Setting("_successTransform", &GameController::_successTransform)
        .Setting("_successImage", &GameController::_successImage)
        .Setting("_successFlash", &GameController::_successFlash)
        .Setting("_successParticle", &GameController::_successParticle)
        .Setting("_bossDestroy", &GameController::_bossDestroy)
        .Setting("_gekitaiSuccess", &GameController::_gekitaiSuccess)
        .Setting("_distanceManager", &GameController::_distanceManager)
        .Private("_gameState", &GameController::_gameState)
        .Private("_gameStateTimeElapsed", &GameController::_gameStateTimeElapsed)
        .Call("GameOverAnimation", &GameController::GameOverAnimation);
}

void GameController::Awake() {
    // The first live controller registers; a later duplicate removes its own object.
    ClaimOrDestroyDuplicate(*this);
}

void GameController::Start() { StartSequence(GameOpening()); }

// Counts game time since the last accepted state change; SetState puts it back to zero.
void GameController::Update() { _gameStateTimeElapsed += engine::Time::deltaTime(); }

// Returns false when the change is refused and leaves the state and its clock untouched, so a
// sequence can stop before it shows anything.
bool GameController::SetState(GameState state) {
    const bool ended = _gameState == GameState::GameOver || _gameState == GameState::Ending;
    // An ended play accepts only the state it is already in, and a lost one only GameOver. If the
    // rabbit loses during a boss entrance, for example, the later change to Main is refused
    // although the state still reads BossAppear.
    if ((ended && state != _gameState) || (_lost && state != GameState::GameOver)) {
        if (!_refusalLogged) {
            engine::Log::Info("[GameController] the play has ended (" + std::string(engine::EnumName(_gameState)) +
                              (_lost ? ", lost" : "") + "): the change to " + std::string(engine::EnumName(state)) +
                              " is refused");
        }
        // One refusal is logged per controller; later ones are silent, so repeated attempts do not
        // fill the log.
        _refusalLogged = true;
        return false;
    }
    _gameState = state;
    _gameStateTimeElapsed = 0.0f;
    // A play's results are in the store once it ends; writing them only at quit would lose them to a
    // kill or a crash.
    if (state == GameState::GameOver || state == GameState::Ending) engine::Keepbox::Current().Save();
    return true;
}

// BossAppearing asks this after each wait, since a loss can come while it sleeps. It takes the
// entrance's line and letterbox off the screen but leaves the camera alone, because the loss
// sequence moves that itself.
bool GameController::EntranceCutShort() {
    if (!_lost) return false;
    _serifBossAppear->SetEnabled(false);
    _letterboxController->HideLetterbox();
    return true;
}

void GameController::PlayOnce(const std::shared_ptr<const engine::AudioClip>& clip) { _sePlayer->PlayOneShot(clip); }

// The sequences below may run on another component (the boss, the succession object); as members of the
// controller they end by themselves when the controller is destroyed.

engine::Sequence GameController::GameOpening() {
    // The opening lasts 1 + 1 + 3 + 1 = 6 seconds of waits before play begins.
    SetState(GameState::Opening);
    _letterboxController->ShowLetterbox();
    co_await WaitForSeconds(1.0f);
    // Starting a tween does not hold the sequence up. The wait after it has the same length, so
    // the line appears when the camera has arrived; change both together.
    Tween::LocalMoveY(*_cameraTransform, 1.8f, 1.0f).SetEase(Ease::InOutQuad);
    co_await WaitForSeconds(1.0f);
    _serifOpening->SetEnabled(true);
    co_await WaitForSeconds(3.0f);
    _serifOpening->SetEnabled(false);
    Tween::LocalMoveY(*_cameraTransform, 0.0f, 1.0f).SetEase(Ease::InOutQuad);
    co_await WaitForSeconds(1.0f);
    _letterboxController->HideLetterbox();
    SetState(GameState::Main);
}

engine::Sequence GameController::BossAppearing() {
    // Once the play is lost or over, the entrance ends here, before the letterbox or camera is
    // touched.
    if (!SetState(GameState::BossAppear)) co_return;
    _letterboxController->ShowLetterbox();
    Tween::LocalMoveY(*_cameraTransform, 1.8f, 1.0f).SetEase(Ease::InOutQuad);
    // The camera needs 1 of these 3 seconds; the other 2 show the boss before its line appears.
    co_await WaitForSeconds(3.0f);
    if (EntranceCutShort()) co_return;
    _serifBossAppear->SetEnabled(true);
    co_await WaitForSeconds(1.0f);
    if (EntranceCutShort()) co_return;
    _serifBossAppear->SetEnabled(false);
    Tween::LocalMoveY(*_cameraTransform, 0.0f, 1.0f).SetEase(Ease::InOutQuad);
    co_await WaitForSeconds(1.0f);
    if (EntranceCutShort()) co_return;
    _letterboxController->HideLetterbox();
    SetState(GameState::Main);
}

void GameController::GameOverAnimation() {
    // A play that has already ended keeps its outcome: no second presentation starts and no second
    // failure is sent.
    if (PlayHasEnded()) return;
    // The GameOver state comes only 2 seconds into the sequence. Until then this flag alone makes
    // SetState refuse Ending, so a boss dying in that gap cannot turn the loss into a win.
    _lost = true;
    StartSequence(FailuresDataSend());
    StartSequence(GameOverSequence());
}

engine::Sequence GameController::GameOverSequence() {
    _uiCanvas->SetAlpha(0.0f);
    co_await WaitForSeconds(1.0f);

    Tween::Pitch(*_BGM1, 0.0f, 2.0f);
    Tween::Pitch(*_BGM2, 0.0f, 2.0f);
    Tween::LocalMoveY(*_cameraTransform, -10.0f, 1.0f).SetEase(Ease::InOutQuad);
    co_await WaitForSeconds(1.0f);

    // The state changes only after the music has begun to slow and the camera has moved down; this
    // change also saves the store.
    SetState(GameState::GameOver);
    PlayOnce(_usagiFall);
    // A duration of zero applies the small scale at once, before the spin and the fall begin.
    Tween::Scale(*rotatePlayer, 0.05f, 0.0f);
    // Each half turn continues from where the last ended: an endless clockwise spin of 360° per second.
    Tween::RotateZ(*rotatePlayer, -180.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, engine::LoopType::Incremental);
    Tween::LocalMove(*rotatePlayer, {0.0f, -15.0f, 0.0f}, 3.0f).SetEase(Ease::InOutQuad);
    // Matches the length of the fall, so the shake and the crash sound come as the rabbit lands.
    co_await WaitForSeconds(3.0f);

    Tween::ShakePosition(_camera->transform(), 1.0f, 3.0f, 10, 90.0f, true);
    SteadyView::HoldDuring(_camera->gameObject(), 1.0f);
    PlayOnce(_usagiDestroy);
    co_await WaitForSeconds(2.0f);

    _gameOverCanvas->SetAlpha(1.0f);
    PlayOnce(_gameOver);
    co_await WaitForSeconds(1.0f);

    // The button appears 1 + 1 + 3 + 2 + 1 = 8 seconds after the sequence began. The canvas starts
    // to catch presses only then, once there is something to press.
    _gameOverButtonImage->SetEnabled(true);
    Tween::LocalMoveY(*_gameOverButtonTransform, -670.0f, 0.1f).From(-770.0f).SetEase(Ease::OutQuad);
    _gameOverCanvas->blocksRaycasts = true;
}

engine::Sequence GameController::EndingAnimation() {
    // SetState accepts a change to the state already held, so a second call would get past it and
    // play the ending twice; the first test stops that.
    if (_gameState == GameState::Ending || !SetState(GameState::Ending)) co_return;
    _letterboxController->ShowLetterbox();
    Tween::LocalMoveY(*_cameraTransform, 1.8f, 1.0f).SetEase(Ease::InOutQuad);
    PlayOnce(_bossDestroy);
    // Both tracks fade over the same 4 seconds as the wait below, so the success sound starts in
    // silence.
    Tween::Volume(*_BGM1, 0.0f, 4.0f);
    Tween::Volume(*_BGM2, 0.0f, 4.0f);
    co_await WaitForSeconds(4.0f);

    PlayOnce(_gekitaiSuccess);
    // The two zero-length tweens set the starting look, transparent and at scale 2. The next two
    // run from there to opaque and 0.4, so this order must stay.
    Tween::Fade(*_successImage, 0.0f, 0.0f);
    Tween::Scale(*_successTransform, 2.0f, 0.0f);
    Tween::Fade(*_successImage, 1.0f, 0.5f);
    Tween::Scale(*_successTransform, 0.4f, 0.5f).SetEase(Ease::OutBounce);
    co_await WaitForSeconds(0.1f);

    _successParticle->Play();
    // The flash rises for 0.1 s, the length of the next wait, and then fades. With reduced motion
    // it is not raised, and only the fade to zero runs.
    if (!ComfortSettings::ReduceMotion()) Tween::Fade(*_successFlash, 1.0f, 0.1f);
    co_await WaitForSeconds(0.1f);

    Tween::Fade(*_successFlash, 0.0f, 0.1f);
}

namespace {
// The user node a play log goes to, or nothing after the warning that says why.
std::optional<engine::cloud::DatabaseReference> SignedInUserRoot() {
    const engine::Ref<KelvaneInit> kelvane = KelvaneInit::Instance();
    // Covers both a missing instance and one that has not finished starting; the user node is
    // asked for only after this test.
    if (!kelvane || !kelvane->IsReady()) {
        engine::Log::Warning("Kelvane not ready");
        return std::nullopt;
    }
    std::optional<engine::cloud::DatabaseReference> userRoot = kelvane->GetUserRoot();
    if (!userRoot) engine::Log::Warning("User root is null");
    return userRoot;
}
}  // namespace

engine::Sequence GameController::RecordScore() {
    engine::Log::Info("RecordScore called");
    // The count stops at its largest value rather than wrapping round to a negative one.
    // A stored number that does not read counts as its default: one damaged entry must not cost the rest
    // of the record (the entries written here then replace it).
    const std::int32_t clears = StoredIntOr("clearCount", 0, "GameController", " for this record");
    AESHelper::SetEncryptedInt("clearCount", clears == std::numeric_limits<std::int32_t>::max() ? clears : clears + 1);
    const std::int32_t difficultyNum = StoredIntOr("difficultyNum", 1, "GameController", " for this record");
    const Difficulty difficulty = DifficultyFromStored(difficultyNum);
    const std::string difficultyName = DifficultyName(difficulty);

    const ScoreManager* scores = ScoreManager::Instance().Get();
    if (!scores) {
        engine::Log::Warning("[Boss] ScoreManager not found!");
        co_return;
    }
    // The score is read once, so the high-score table, the stored last score and the clear log all
    // carry the same number.
    const int score = scores->GetCurrentScore();

    if (HighScoreManager* highScores = HighScoreManager::Instance().Get()) {
        highScores->currentScore = score;
        const int rank = highScores->RecordScore(score, difficulty);
        // These entries are written even when the score did not enter the table; the rank is then
        // -1.
        AESHelper::SetEncryptedInt("lastScore", score);
        AESHelper::SetEncryptedInt("lastDifficulty", difficultyNum);
        AESHelper::SetEncryptedInt("lastRank", rank);
        // The line counts places as the table's own line just before it does, 1 being the best; a score that
        // did not enter stays -1, as stored. The stored "lastRank" keeps the 0-based index.
        const int place = rank >= 0 ? rank + 1 : rank;
        engine::Log::Info("[Boss] Score recorded: " + engine::ToText(score) + ", Difficulty: " + difficultyName +
                          ", Rank: " + engine::ToText(place));
    } else {
        engine::Log::Warning("[Boss] HighScoreManager not found!");
    }

    const std::optional<engine::cloud::DatabaseReference> userRoot = SignedInUserRoot();
    // Everything local is already written by now, so a player without a user node loses only the
    // clear log.
    if (!userRoot) co_return;
    const DistanceManager* distance = _distanceManager.Get();
    // Only the clear log needs the remaining distance, so this check comes after the local record
    // and costs none of it.
    if (!distance) {
        engine::Log::Error("[GameController] _distanceManager is not set on " + gameObject().name() +
                           "; the clear log is not sent.");
        co_return;
    }
    // The results may move on to the title before the answer comes: the outcome is logged whatever scene
    // is loaded then.
    engine::Runtime::Current().GetSystem<engine::cloud::OutcomeLog>().Watch(
        KelvaneClearLogger::LogClearAsync(*userRoot, distance->currentDistance, difficultyName, score), "Clear log OK",
        "Clear log failed: ");
}

engine::Sequence GameController::FailuresDataSend() {
    // A loss writes no score or clear count here; only the difficulty's name is sent. An
    // unreadable number counts as 1, as it does in RecordScore.
    const std::string difficultyName =
        DifficultyName(DifficultyFromStored(StoredIntOr("difficultyNum", 1, "GameController", " for this record")));
    const std::optional<engine::cloud::DatabaseReference> userRoot = SignedInUserRoot();
    if (!userRoot) co_return;
    engine::Runtime::Current().GetSystem<engine::cloud::OutcomeLog>().Watch(
        KelvaneClearLogger::LogFailuresAsync(*userRoot, difficultyName), "Failures log OK", "Failures log failed: ");
    // Nothing is awaited: OutcomeLog watches the request, so this sequence can end before the
    // answer arrives.
    co_return;
}

}  // namespace game

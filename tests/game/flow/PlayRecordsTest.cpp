/*
 * Checks what is written down when a play ends: the clear count, the high-score table and the last
 * result in the local store, and the clear or failure log in the cloud. Play loads the scene over
 * a scripted cloud; a test runs it into the play, wins or loses, and reads the store, the log
 * lines and the cloud's tree. Local entries are written in the frame of the death, but cloud
 * answers need further frames, so those checks follow SettleCloud. Entries go through whichever
 * Keepbox is current, so tests that read back from disk swap it.
 */
#include "engine/cloud/ScriptedBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "game/enemies/Boss.h"
#include "game/enemies/MoveWithinArea.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/score/HighScoreManager.h"
#include "game/score/ScoreManager.h"
#include "storage/AESHelper.h"
#include "ui/DebugHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/common/SceneSearch.h"
#include "tests/common/TempFolder.h"
#include "tests/online/OnlineTestSupport.h"

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;
using game::Difficulty;
using game::GameController;
using game::GameState;
using testsupport::SettleCloud;

namespace cloud = engine::cloud;

namespace {

// The shipped game scene over a scripted cloud (user "u1"), at 0.125 s a frame, run into the play with
// the sign-in done. Its first boss is made the last one, so that one kill wins the play.
class Play {
public:
    // A constructor cannot hold ASSERT macros, so a failed load only leaves `ok` false and `boss`
    // and `distance` null; a test must check `ok` before it goes on. The script runs before the
    // scene loads, so that a refusal it sets up already holds when the game signs in.
    explicit Play(int difficultyNum, std::function<void(cloud::ScriptedBackend&)> script = {}) {
        world.UseCloudBackend(backend);
        backend->SetUserId("u1");
        if (script) script(*backend);
        world.SetDeltaTime(0.125f);
        ok = world.LoadScene("Assets/Scenes/Build/Game");
        if (!ok) return;
        AESHelper::SetEncryptedInt("difficultyNum", difficultyNum);
        boss = testsupport::FindEvenInactive("Boss1")->GetComponent<game::Boss>();
        boss->nextBoss = {};
        distance = engine::FindObjectOfType<game::DistanceManager>();
    }

    // The opening (6 s) with every cloud answer in by the frame after it was asked for.
    void RunIntoThePlay() {
        // One frame for the controller to start, then 48 of 0.125 s make the 6 s of the opening.
        // The ASSERT below leaves only this helper, not the calling test.
        SettleCloud(world, 49);
        ASSERT_EQ(GameController::Instance()->gameState(), GameState::Main);
    }

    // The last boss dies between two frames, with `score` on the board and `metres` left.
    void Win(int score, float metres) {
        // Needs a live ScoreManager, as its instance is used unchecked. Score and distance are set
        // first because the death reads them inside TakeDamage: no frame passes between the hit
        // and the record, so no drain alters `metres`.
        game::ScoreManager::Instance()->currentScore = score;
        distance->currentDistance = metres;
        boss->GetComponent<game::MoveWithinArea>()->isAttack = false;
        boss->TakeDamage(1'000'000);
    }

    cloud::Value Logs(const char* kind) { return backend->Tree()["users"]["u1"][kind]; }
    // The default -99 marks a missing entry; it has to differ from -1, which is a real stored
    // value of "lastRank".
    int StoredInt(const char* key) { return AESHelper::GetEncryptedInt(key, -99); }
    // Counts the table the manager holds in memory, not the stored one, and needs a live
    // HighScoreManager.
    std::size_t TableSize(Difficulty difficulty) {
        return game::HighScoreManager::Instance()->GetHighScores(difficulty).size();
    }
    // The indices of `texts` among the log lines, in the order they were logged.
    std::vector<std::size_t> Order(const std::vector<std::string>& texts) const {
        // Takes the first line that equals each text in full. A text that was never logged is
        // skipped, so the result is then shorter and its positions no longer match `texts`:
        // compare the size before the order.
        std::vector<std::size_t> at;
        for (const std::string& text : texts) {
            for (std::size_t i = 0; i < world.logs().size(); ++i) {
                if (world.logs()[i].text == text) {
                    at.push_back(i);
                    break;
                }
            }
        }
        return at;
    }

    std::shared_ptr<cloud::ScriptedBackend> backend = std::make_shared<cloud::ScriptedBackend>();
    World world;
    bool ok = false;
    game::Boss* boss = nullptr;
    game::DistanceManager* distance = nullptr;
};

}  // namespace

// In the frame of the death: the clear time, then the record (clear count, table entry, last result),
// then the win presentation, which saves the store; the clear log's answer comes frames later, when
// the cloud gives it.
TEST(PlayRecords, AWinIsWrittenDownInTheFrameOfTheDeathBeforeTheExitAndTheLogAnswersLater) {
    testsupport::TempFolder folder{"play-records"};
    Play play(1);
    ASSERT_TRUE(play.ok) << play.world.LogText();
    // Made after Play because the world installs a store of its own, which this one replaces. It
    // lacks the entries written by the constructor, hence the difficulty is set again.
    engine::Keepbox store(folder.path());
    engine::Keepbox::SetCurrent(&store);
    AESHelper::SetEncryptedInt("difficultyNum", 1);
    AESHelper::SetEncryptedInt("clearCount", 4);
    play.RunIntoThePlay();

    // Holds back the cloud's answers, so the checks up to the release see what the win does
    // without them.
    play.backend->Hold(true);
    play.Win(350, 12.9f);
    EXPECT_EQ(GameController::Instance()->gameState(), GameState::Ending);
    const std::vector<std::string> lines = {"Boss has died.", "撃破タイム: 12.9", "RecordScore called",
                                            "[Boss] Score recorded: 350, Difficulty: Normal, Rank: 1"};
    const std::vector<std::size_t> at = play.Order(lines);
    ASSERT_EQ(at.size(), lines.size()) << play.world.LogText();
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << play.world.LogText();

    // What a start after a kill in this frame would read: the presentation's save came after the record.
    {
        // A second Keepbox on the same folder sees only what reached the disk. StoredInt reads the
        // current store, so the copy is made current for these checks and the first one is put
        // back before the copy goes out of scope.
        engine::Keepbox reopened(folder.path());
        engine::Keepbox::SetCurrent(&reopened);
        EXPECT_EQ(play.StoredInt("clearCount"), 5);
        EXPECT_EQ(play.StoredInt("lastScore"), 350);
        EXPECT_EQ(play.StoredInt("lastDifficulty"), 1);
        EXPECT_EQ(play.StoredInt("lastRank"), 0);
        EXPECT_TRUE(AESHelper::GetEncryptedBool("gameClear", false));
        engine::Keepbox::SetCurrent(&store);
    }
    EXPECT_EQ(play.TableSize(Difficulty::Normal), 1u);
    EXPECT_EQ(play.TableSize(Difficulty::Easy), 0u);
    EXPECT_EQ(game::HighScoreManager::Instance()->currentScore, 350);

    play.world.Step(16);
    EXPECT_FALSE(play.world.HasLog(LogLevel::Info, "Clear log OK"));
    EXPECT_TRUE(play.Logs("clears").is_null());
    play.backend->Hold(false);
    SettleCloud(play.world, 2);
    EXPECT_EQ(play.world.CountLogs(LogLevel::Info, "Clear log OK"), 1) << play.world.LogText();
    const cloud::Value clears = play.Logs("clears");
    ASSERT_EQ(clears.size(), 1u);
    const cloud::Value& record = clears.begin().value();
    EXPECT_EQ(record["difficulty"], "Normal");
    EXPECT_EQ(record["score"], 350);
    EXPECT_EQ(record["distance"], 12);
    EXPECT_FALSE(play.world.HasLog(LogLevel::Error, "")) << play.world.LogText();
    EXPECT_FALSE(play.world.HasLog(LogLevel::Warning, "")) << play.world.LogText();
}

// A clear count that cannot be read counts as none (with a warning) and the rest of the win is written;
// the largest count stays as it is instead of wrapping round.
TEST(PlayRecords, ADamagedOrFullClearCountStillLetsTheWinBeWrittenDown) {
    struct Case {
        const char* name;
        std::function<void()> store;
        int counted;
        bool warned;
    };
    // 41 gives 42 and 2147483646 gives 2147483647; from there one more would overflow a 32-bit
    // int, so the count stays. The two unreadable entries are written as raw strings, past the
    // encryption, and count as 0, so the win makes 1.
    const Case cases[] = {
        {"no count yet", [] {}, 1, false},
        {"a count", [] { AESHelper::SetEncryptedInt("clearCount", 41); }, 42, false},
        {"one below the largest", [] { AESHelper::SetEncryptedInt("clearCount", 2147483646); }, 2147483647, false},
        {"the largest", [] { AESHelper::SetEncryptedInt("clearCount", 2147483647); }, 2147483647, false},
        {"not Base64", [] { engine::Keepbox::Current().SetString("clearCount", "!!!!"); }, 1, true},
        {"does not decrypt", [] { engine::Keepbox::Current().SetString("clearCount", "AAAAAAAAAAAAAAAAAAAAAA=="); }, 1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play play(0);
        ASSERT_TRUE(play.ok) << play.world.LogText();
        // Only now, as the world's own store has to be in place to take the entry.
        c.store();
        play.RunIntoThePlay();
        play.Win(500, 20.0f);
        EXPECT_EQ(play.StoredInt("clearCount"), c.counted) << play.world.LogText();
        // The last result, the table and the cloud log do not depend on the old count being
        // readable.
        EXPECT_EQ(play.StoredInt("lastScore"), 500);
        EXPECT_EQ(play.StoredInt("lastRank"), 0);
        EXPECT_EQ(play.TableSize(Difficulty::Easy), 1u);
        EXPECT_EQ(play.world.CountLogs(LogLevel::Warning, "[GameController] [AESHelper] the entry"), c.warned ? 1 : 0)
            << play.world.LogText();
        SettleCloud(play.world, 2);
        EXPECT_EQ(play.world.CountLogs(LogLevel::Info, "Clear log OK"), 1) << play.world.LogText();
        EXPECT_FALSE(play.world.HasLog(LogLevel::Error, "")) << play.world.LogText();
    }
}

// 0 gives Easy; 1 and 2 both give Normal for the table, the log line and the cloud record, while
// "lastDifficulty" keeps the number itself, so 2 stays 2.
TEST(PlayRecords, TheStoredChoiceGivesTheDifficultyOfTheTableAndTheLogsAndIsKeptRawAsTheLastOne) {
    struct Case {
        int difficultyNum;
        const char* name;
        Difficulty table;
        float metres;
        int logged;
    };
    // The distances show the fraction being cut, not rounded: 0.4 gives 0 and 33.5 gives 33.
    const Case cases[] = {{0, "Easy", Difficulty::Easy, 0.4f, 0},
                          {1, "Normal", Difficulty::Normal, 33.5f, 33},
                          {2, "Normal", Difficulty::Normal, 7.0f, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficultyNum);
        Play play(1);
        ASSERT_TRUE(play.ok) << play.world.LogText();
        play.RunIntoThePlay();
        // Chosen once the bosses have their health: the difficulty table has no row for 2.
        AESHelper::SetEncryptedInt("difficultyNum", c.difficultyNum);
        play.Win(120, c.metres);
        SettleCloud(play.world, 2);
        EXPECT_EQ(play.StoredInt("lastDifficulty"), c.difficultyNum);
        EXPECT_EQ(play.StoredInt("clearCount"), 1);
        EXPECT_EQ(play.TableSize(c.table), 1u);
        EXPECT_EQ(play.TableSize(c.table == Difficulty::Easy ? Difficulty::Normal : Difficulty::Easy), 0u);
        EXPECT_TRUE(play.world.HasLog(LogLevel::Info,
                                      std::string("[Boss] Score recorded: 120, Difficulty: ") + c.name + ", Rank: 1"))
            << play.world.LogText();
        const cloud::Value clears = play.Logs("clears");
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears.begin().value()["difficulty"], c.name);
        EXPECT_EQ(clears.begin().value()["distance"], c.logged);
    }
}

// The two lines of one win name the same place, counted from 1 as the table's line counts it; the stored
// "lastRank" keeps the 0-based index, and a score that does not enter is -1 in both the line and the store.
TEST(PlayRecords, TheRecordsLineNamesTheSamePlaceAsTheTablesLine) {
    struct Case {
        std::vector<int> before;
        const char* tableLine;
        const char* recordLine;
        int stored;
    };
    // Ten rows of 900 fill the TOP10, so 350 finds no place. In the middle case 350 falls between
    // 500 and 100: index 1, logged as 2. Adding one to every index would turn the -1 of a missed
    // table into 0, which the last case rules out.
    const std::vector<int> full(10, 900);
    const Case cases[] = {
        {{},
         "[HighScoreManager] New high score! Rank: 1, Score: 350, Difficulty: Normal",
         "[Boss] Score recorded: 350, Difficulty: Normal, Rank: 1",
         0},
        {{500, 100},
         "[HighScoreManager] New high score! Rank: 2, Score: 350, Difficulty: Normal",
         "[Boss] Score recorded: 350, Difficulty: Normal, Rank: 2",
         1},
        {full, "[HighScoreManager] Score recorded but not in TOP10. Score: 350, Difficulty: Normal",
         "[Boss] Score recorded: 350, Difficulty: Normal, Rank: -1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordLine);
        Play play(1);
        ASSERT_TRUE(play.ok) << play.world.LogText();
        play.RunIntoThePlay();
        for (int score : c.before) game::HighScoreManager::Instance()->RecordScore(score, Difficulty::Normal);
        // Filling the table logs lines as well; they are cleared so that what follows comes from
        // the win alone.
        play.world.ClearLogs();
        play.Win(350, 10.0f);
        const std::vector<std::size_t> at = play.Order({c.tableLine, c.recordLine});
        ASSERT_EQ(at.size(), 2u) << play.world.LogText();
        EXPECT_LT(at[0], at[1]);
        EXPECT_EQ(play.world.CountLogs(LogLevel::Info, "[Boss] Score recorded:"), 1);
        EXPECT_EQ(play.StoredInt("lastRank"), c.stored);
    }
}

// The count and the cloud log do not need the table, so they go on without the manager; the last
// result does, and all three of its entries stay missing.
TEST(PlayRecords, WithoutAHighScoreManagerTheClearIsCountedAndLoggedButNoLastResultIsStored) {
    Play play(1);
    ASSERT_TRUE(play.ok) << play.world.LogText();
    engine::Destroy(*GameObject::Find("HighScoreManager"));
    play.RunIntoThePlay();
    ASSERT_FALSE(game::HighScoreManager::Instance());
    play.Win(80, 3.0f);
    SettleCloud(play.world, 2);
    EXPECT_EQ(play.world.CountLogs(LogLevel::Warning, "[Boss] HighScoreManager not found!"), 1);
    EXPECT_EQ(play.StoredInt("clearCount"), 1);
    for (const char* key : {"lastScore", "lastDifficulty", "lastRank"}) EXPECT_EQ(play.StoredInt(key), -99) << key;
    EXPECT_EQ(play.Logs("clears").size(), 1u);
    EXPECT_TRUE(play.world.HasLog(LogLevel::Info, "Clear log OK"));
}

TEST(PlayRecords, WithoutAScoreManagerOnlyTheClearIsCounted) {
    Play play(1);
    ASSERT_TRUE(play.ok) << play.world.LogText();
    play.RunIntoThePlay();
    // Win's steps by hand, as Win itself uses the ScoreManager that is removed here. The distance
    // is set after the extra frame, so that frame's drain does not touch it.
    play.boss->GetComponent<game::MoveWithinArea>()->isAttack = false;
    engine::Destroy(*GameObject::Find("ScoreManager"));
    play.world.Step();
    ASSERT_FALSE(game::ScoreManager::Instance());
    play.distance->currentDistance = 3.0f;
    play.boss->TakeDamage(1'000'000);
    SettleCloud(play.world, 2);
    EXPECT_EQ(play.world.CountLogs(LogLevel::Warning, "[Boss] ScoreManager not found!"), 1);
    EXPECT_EQ(play.StoredInt("clearCount"), 1);
    for (const char* key : {"lastScore", "lastDifficulty", "lastRank"}) EXPECT_EQ(play.StoredInt(key), -99) << key;
    EXPECT_EQ(play.TableSize(Difficulty::Normal), 0u);
    EXPECT_TRUE(play.Logs("clears").is_null());
    EXPECT_FALSE(play.world.HasLog(LogLevel::Warning, "Kelvane not ready"));
}

TEST(PlayRecords, WithTheCloudOfflineTheWinIsStoredAndTheLogIsLeftOutWithAWarning) {
    // The refusal is set in the script because the sign-in is over once the play is on; set after
    // RunIntoThePlay it would come too late.
    Play play(0, [](cloud::ScriptedBackend& backend) { backend.FailSignIn("no network"); });
    ASSERT_TRUE(play.ok) << play.world.LogText();
    play.RunIntoThePlay();
    play.Win(90, 5.0f);
    SettleCloud(play.world, 2);
    EXPECT_EQ(play.world.CountLogs(LogLevel::Warning, "Kelvane not ready"), 1) << play.world.LogText();
    EXPECT_EQ(play.StoredInt("lastRank"), 0);
    EXPECT_EQ(play.TableSize(Difficulty::Easy), 1u);
    EXPECT_EQ(play.backend->WriteCount(), 0);
}

TEST(PlayRecords, AFailedClearLogIsAnErrorWithTheCloudsTextAndChangesNoPreference) {
    Play play(1);
    ASSERT_TRUE(play.ok) << play.world.LogText();
    play.RunIntoThePlay();
    // Set after the sign-in, so the cloud is ready and only the write is refused.
    play.backend->FailWrites("quota exceeded");
    play.Win(40, 9.0f);
    // Read before the answer arrives, to compare with the count after the failure. The check for 1
    // further down rules out that both reads merely gave the -99 of a missing entry.
    const int stored = play.StoredInt("clearCount");
    SettleCloud(play.world, 2);
    EXPECT_EQ(play.world.CountLogs(LogLevel::Error, "Clear log failed: quota exceeded"), 1) << play.world.LogText();
    EXPECT_FALSE(play.world.HasLog(LogLevel::Info, "Clear log OK"));
    EXPECT_EQ(play.StoredInt("clearCount"), stored);
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(play.Logs("clears").is_null());
}

// The distance runs out: a failure log with the play's difficulty alone, and nothing counted here.
TEST(PlayRecords, ALossSendsAFailureLogOfTwoMembersAndCountsNothing) {
    Play play(0);
    ASSERT_TRUE(play.ok) << play.world.LogText();
    play.RunIntoThePlay();
    // Less than one frame's 0.125 m, so the next frame takes it below zero and loses; the other
    // two let the log's answer come in.
    play.distance->currentDistance = 0.1f;
    SettleCloud(play.world, 3);
    ASSERT_TRUE(play.world.HasLog(LogLevel::Info, "プレイヤーの負けです！")) << play.world.LogText();
    EXPECT_EQ(play.world.CountLogs(LogLevel::Info, "Failures log OK"), 1) << play.world.LogText();
    const cloud::Value failures = play.Logs("failures");
    ASSERT_EQ(failures.size(), 1u);
    const cloud::Value& record = failures.begin().value();
    // The two members are the difficulty and the time: a failure carries neither score nor
    // distance.
    EXPECT_EQ(record.size(), 2u) << record.dump();
    EXPECT_EQ(record["difficulty"], "Easy");
    EXPECT_TRUE(record["ts"].is_string());
    EXPECT_TRUE(play.Logs("clears").is_null());
    EXPECT_EQ(play.StoredInt("clearCount"), -99);
    EXPECT_FALSE(play.world.HasLog(LogLevel::Error, "")) << play.world.LogText();
}

// Both blocks start the loss by calling GameOverAnimation directly, without running the distance
// down. GameOver comes 2 s later, and the two settled frames plus Advance give 2.25 s. A failed
// log must not hold that up.
TEST(PlayRecords, AFailureLogThatCannotBeSentOrWrittenIsReportedAndTheLossGoesOn) {
    {
        SCOPED_TRACE("write fails");
        Play play(1);
        ASSERT_TRUE(play.ok) << play.world.LogText();
        play.RunIntoThePlay();
        play.backend->FailWrites("quota exceeded");
        GameController::Instance()->GameOverAnimation();
        SettleCloud(play.world, 2);
        EXPECT_EQ(play.world.CountLogs(LogLevel::Error, "Failures log failed: quota exceeded"), 1)
            << play.world.LogText();
        play.world.Advance(2.0f);
        EXPECT_EQ(GameController::Instance()->gameState(), GameState::GameOver);
    }
    {
        SCOPED_TRACE("no cloud object");
        Play play(1);
        ASSERT_TRUE(play.ok) << play.world.LogText();
        // With this object gone the log cannot be sent at all: a warning and no write, where a
        // refused write gives an error.
        engine::Destroy(*GameObject::Find("KelvaneInit"));
        play.RunIntoThePlay();
        GameController::Instance()->GameOverAnimation();
        SettleCloud(play.world, 2);
        EXPECT_EQ(play.world.CountLogs(LogLevel::Warning, "Kelvane not ready"), 1) << play.world.LogText();
        EXPECT_EQ(play.backend->WriteCount(), 0);
        play.world.Advance(2.0f);
        EXPECT_EQ(GameController::Instance()->gameState(), GameState::GameOver);
    }
}

TEST(PlayRecords, WithoutItsDistanceSourceTheControllerSaysSoAndSendsNoClearLog) {
    Play play(1);
    ASSERT_TRUE(play.ok) << play.world.LogText();
    play.RunIntoThePlay();
    // Clears only the controller's reference. The component lives on, so Win can still set its
    // distance through `play.distance`.
    GameController::Instance()->_distanceManager = {};
    play.Win(60, 4.0f);
    SettleCloud(play.world, 2);
    EXPECT_EQ(play.world.CountLogs(LogLevel::Error, "[GameController] _distanceManager is not set"), 1)
        << play.world.LogText();
    EXPECT_EQ(play.StoredInt("lastScore"), 60);
    EXPECT_TRUE(play.Logs("clears").is_null());
}

// The developer chord that deletes all saved data also empties the tables the run holds: they used to
// stay, so the results showed the old rows and the next win saved them back beside its own.
TEST(PlayRecords, AfterTheDeleteChordTheTablesAreEmptyAndTheNextWinSavesOnlyItsOwnRow) {
    testsupport::TempFolder folder{"play-records"};
    Play play(1);
    ASSERT_TRUE(play.ok) << play.world.LogText();
    engine::Keepbox store(folder.path());
    engine::Keepbox::SetCurrent(&store);
    AESHelper::SetEncryptedInt("difficultyNum", 1);
    // Both rows are in the store before the first frame, so the manager loads them into its
    // tables; the two size checks below confirm it.
    AESHelper::SetEncryptedList<game::HighScoreEntry>("HighScore_Normal", {{900, "2026/12/01 10:00"}});
    AESHelper::SetEncryptedList<game::HighScoreEntry>("HighScore_Easy", {{700, "2026/12/02 11:00"}});
    ASSERT_TRUE(store.Save());
    play.RunIntoThePlay();
    ASSERT_EQ(play.TableSize(Difficulty::Normal), 1u);
    ASSERT_EQ(play.TableSize(Difficulty::Easy), 1u);

    GameObject::Create("Debug").AddComponent<game::DebugHelper>();
    play.world.Step();
    // The modifiers are held first and D is pressed in a later frame, with a step after each stage
    // so that the helper sees the change. ReleaseAll then ends the chord.
    for (engine::KeyCode key : {engine::KeyCode::LeftControl, engine::KeyCode::LeftShift}) {
        engine::Input::Current().PressKey(key);
    }
    play.world.Step();
    engine::Input::Current().PressKey(engine::KeyCode::D);
    play.world.Step();
    engine::Input::Current().ReleaseAll();
    play.world.Step();
    ASSERT_TRUE(play.world.HasLog(LogLevel::Warning, "[DebugHelper] ALL Keepbox DELETED!")) << play.world.LogText();
    EXPECT_EQ(play.TableSize(Difficulty::Normal), 0u);
    EXPECT_EQ(play.TableSize(Difficulty::Easy), 0u);
    // A new Keepbox reads the folder afresh, so this shows the delete on disk and not only in
    // memory.
    EXPECT_FALSE(engine::Keepbox(folder.path()).HasKey("HighScore_Normal"));

    // The choice was deleted with the rest: the controller's default, Normal, takes the win.
    play.Win(350, 12.9f);
    ASSERT_EQ(GameController::Instance()->gameState(), GameState::Ending) << play.world.LogText();
    ASSERT_EQ(play.TableSize(Difficulty::Normal), 1u);
    EXPECT_EQ(game::HighScoreManager::Instance()->GetHighScores(Difficulty::Normal)[0]->score, 350);
    EXPECT_EQ(play.TableSize(Difficulty::Easy), 0u);
    engine::Keepbox reopened(folder.path());
    engine::Keepbox::SetCurrent(&reopened);
    const std::vector<game::HighScoreEntry> normal =
        AESHelper::GetEncryptedList<game::HighScoreEntry>("HighScore_Normal");
    // One row, not two: the 900 from before the delete must not come back with the win's save.
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(normal[0].score, 350);
    EXPECT_FALSE(reopened.HasKey("HighScore_Easy"));
    EXPECT_EQ(play.StoredInt("lastRank"), 0);
    // `reopened` is destroyed before `store`, so it must not stay the current one.
    engine::Keepbox::SetCurrent(&store);
}

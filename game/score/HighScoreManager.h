#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneSingleton.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The play's difficulty. The stored choice "difficultyNum" counts the other way round (1 Normal,
/// 0 Easy): turn it into a Difficulty with `DifficultyFromStored`.
enum class Difficulty { Normal = 0, Easy = 1 };

/// 0 gives Easy, any other value Normal.
Difficulty DifficultyFromStored(int difficultyNum);
/// "Normal" or "Easy" as logs and cloud records name them; the number for any other value.
std::string DifficultyName(Difficulty difficulty);

/// One row of a high-score table. Stored as `{"score":N,"date":"..."}`, members in this order.
struct HighScoreEntry {
    int score = 0;
    /// Local time of the record, "yyyy/MM/dd HH:mm" with the culture's date and time separators; the
    /// results popup shows it beside the score.
    std::string date;

    static void Describe(engine::Fields<HighScoreEntry>& fields);
};

/// The two ranked tables of the best won plays, Normal and Easy, in memory and in the encrypted store
/// under KEY_NORMAL and KEY_EASY. Each table is sorted best first; an equal score ranks below the older
/// entries with that score, so it never displaces one; a table keeps at most `topScoreCount` entries.
///
/// One for the whole run: the first manager created registers itself and is carried over scene loads; a
/// later one destroys its own object while the registered one lives. The registered manager loads both
/// tables when it starts. A stored table that cannot be read is logged as an error and left out (the
/// table stays as it was, empty at launch); the other table still loads.
class HighScoreManager : public engine::Component, private engine::SceneSingleton<HighScoreManager> {
public:
    /// Setting. 保存するスコアの件数（TOP10の場合は10） Entries each table keeps; 0 (or less) keeps none.
    int topScoreCount = 10;
    static constexpr std::string_view KEY_NORMAL = "HighScore_Normal";
    static constexpr std::string_view KEY_EASY = "HighScore_Easy";
    /// The score of the play being recorded: the win record writes it just before `RecordScore`, the
    /// results popup reads it. The manager itself never does.
    int currentScore = 0;

    /// The registered manager; empty before the first one is created.
    static engine::Ref<HighScoreManager> Instance() { return Registered(); }

    /// Enters `score`, dated now, into the table of `difficulty` (Normal selects the Normal table, every
    /// other value the Easy one), ranks and cuts the table, stores and saves it, and returns the new
    /// entry's 0-based rank, or -1 when it did not stay in the table. Throws what the store throws when
    /// it cannot write (no key manager); the memory table has changed by then.
    int RecordScore(int score, Difficulty difficulty);
    /// A new list of the table's entries in rank order; the entries themselves are the table's own.
    std::vector<std::shared_ptr<const HighScoreEntry>> GetHighScores(Difficulty difficulty) const;
    /// Empties both tables, removes both stored keys and saves the store.
    void ClearAllHighScores();
    /// Empties both tables in memory only, for when the whole store has just been wiped (their stored
    /// keys with it): without this, the results popup would show the old rows and the next score
    /// recorded would write them back beside it.
    void ForgetTables();

    void Awake() override;
    void Start() override;
    static void Describe(engine::Fields<HighScoreManager>& fields);

private:
    using Table = std::vector<std::shared_ptr<HighScoreEntry>>;

    void LoadAllScores();
    /// Reads the stored table `key` into `table`; false, with an error line and `table` untouched, when
    /// it cannot be read.
    static bool LoadScores(std::string_view key, Table& table);
    void SaveScores(Difficulty difficulty);
    Table& GetScoreList(Difficulty difficulty);
    const Table& GetScoreList(Difficulty difficulty) const;
    static std::string_view GetKey(Difficulty difficulty);

    Table normalScores;
    Table easyScores;
};

}  // namespace game

#include "game/score/HighScoreManager.h"

#include "engine/core/Culture.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Keepbox.h"
#include "engine/scene/Registry.h"

#include "storage/AESHelper.h"

#include <algorithm>
#include <exception>

namespace game {

ENGINE_COMPONENT(HighScoreManager)

Difficulty DifficultyFromStored(int difficultyNum) {
    return difficultyNum == 0 ? Difficulty::Easy : Difficulty::Normal;
}

std::string DifficultyName(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Normal: return "Normal";
        case Difficulty::Easy: return "Easy";
    }
    return engine::ToText(static_cast<int>(difficulty));
}

void HighScoreEntry::Describe(engine::Fields<HighScoreEntry>& fields) {
    fields.Setting("score", &HighScoreEntry::score).Setting("date", &HighScoreEntry::date);
}

void HighScoreManager::Describe(engine::Fields<HighScoreManager>& fields) {
    fields.Setting("topScoreCount", &HighScoreManager::topScoreCount)
        .Private("currentScore", &HighScoreManager::currentScore)
        .Call("ClearAllHighScores", &HighScoreManager::ClearAllHighScores);
}

void HighScoreManager::Awake() {
    if (ClaimOrDestroyDuplicate(*this) != Claim::Registered) return;
    engine::DontDestroyOnLoad(gameObject());
}

void HighScoreManager::Start() {
    // A duplicate is destroyed in its Awake and never starts; the registered manager starts once.
    LoadAllScores();
}

int HighScoreManager::RecordScore(int score, Difficulty difficulty) {
    Table& table = GetScoreList(difficulty);
    auto entry = std::make_shared<HighScoreEntry>();
    entry->score = score;
    entry->date = engine::Culture::FormatDateTime(engine::DateTime::NowLocal(), "yyyy/MM/dd HH:mm");
    table.push_back(entry);
    // Stable, so the new entry, appended last, lands below every older entry with the same score.
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a->score > b->score; });
    const std::size_t keep = topScoreCount > 0 ? static_cast<std::size_t>(topScoreCount) : 0;
    if (table.size() > keep) table.erase(table.begin() + static_cast<std::ptrdiff_t>(keep), table.end());
    // Saved even when the new entry fell off: the table may have been cut, or was loaded longer.
    SaveScores(difficulty);

    const auto found = std::find(table.begin(), table.end(), entry);
    const std::ptrdiff_t rank = found - table.begin();
    if (found != table.end() && rank < topScoreCount) {
        engine::Log::Info(engine::Format("[HighScoreManager] New high score! Rank: {0}, Score: {1}, Difficulty: {2}",
                                         rank + 1, score, DifficultyName(difficulty)));
        return static_cast<int>(rank);
    }
    engine::Log::Info(engine::Format("[HighScoreManager] Score recorded but not in TOP{0}. Score: {1}, Difficulty: {2}",
                                     topScoreCount, score, DifficultyName(difficulty)));
    return -1;
}

std::vector<std::shared_ptr<const HighScoreEntry>> HighScoreManager::GetHighScores(Difficulty difficulty) const {
    const Table& table = GetScoreList(difficulty);
    return {table.begin(), table.end()};
}

void HighScoreManager::ClearAllHighScores() {
    normalScores.clear();
    easyScores.clear();
    AESHelper::DeleteEncryptedKey(KEY_NORMAL);
    AESHelper::DeleteEncryptedKey(KEY_EASY);
    engine::Keepbox::Current().Save();
    engine::Log::Info("[HighScoreManager] All high scores cleared");
}

void HighScoreManager::ForgetTables() {
    normalScores.clear();
    easyScores.clear();
}

void HighScoreManager::LoadAllScores() {
    // Each table loads on its own: an unreadable Normal table must not keep a good Easy table out of
    // memory, or the next Easy record would overwrite it with a shorter one.
    const bool normalLoaded = LoadScores(KEY_NORMAL, normalScores);
    const bool easyLoaded = LoadScores(KEY_EASY, easyScores);
    if (!normalLoaded || !easyLoaded) return;
    engine::Log::Info(engine::Format("[HighScoreManager] Normal scores loaded: {0}, Easy scores loaded: {1}",
                                     normalScores.size(), easyScores.size()));
}

bool HighScoreManager::LoadScores(std::string_view key, Table& table) {
    std::vector<HighScoreEntry> stored;
    try {
        stored = AESHelper::GetEncryptedList<HighScoreEntry>(key);
    } catch (const std::exception& error) {
        engine::Log::Error(
            std::string("[HighScoreManager] the stored table ") + std::string(key) +
            " cannot be read and is left out; the next score recorded for it replaces it: " + error.what());
        return false;
    }
    // Kept as stored: neither sorted nor cut until the next score is recorded into the table.
    table.clear();
    table.reserve(stored.size());
    for (HighScoreEntry& entry : stored) table.push_back(std::make_shared<HighScoreEntry>(std::move(entry)));
    return true;
}

void HighScoreManager::SaveScores(Difficulty difficulty) {
    const Table& table = GetScoreList(difficulty);
    std::vector<HighScoreEntry> rows;
    rows.reserve(table.size());
    for (const auto& entry : table) rows.push_back(*entry);
    AESHelper::SetEncryptedList(GetKey(difficulty), rows);
    engine::Keepbox::Current().Save();
    engine::Log::Info(engine::Format("[HighScoreManager] Scores saved for {0}: {1} entries", DifficultyName(difficulty),
                                     rows.size()));
}

HighScoreManager::Table& HighScoreManager::GetScoreList(Difficulty difficulty) {
    return difficulty == Difficulty::Normal ? normalScores : easyScores;
}

const HighScoreManager::Table& HighScoreManager::GetScoreList(Difficulty difficulty) const {
    return difficulty == Difficulty::Normal ? normalScores : easyScores;
}

std::string_view HighScoreManager::GetKey(Difficulty difficulty) {
    return difficulty == Difficulty::Normal ? KEY_NORMAL : KEY_EASY;
}

}  // namespace game

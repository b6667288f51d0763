/*
 * Fills the two score tables of an overlay and shows or hides that overlay. Opening reads the
 * stored rank and difficulty of the last result, then runs one filling routine per table and hands
 * the rank to the table it belongs to. Rows come from the high-score manager and are matched to
 * labels by index, so label i shows row i. The rows are read afresh at each opening.
 */
#include "ui/RecordsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"

#include "effects/WipeIn.h"
#include "game/score/HighScoreManager.h"
#include "game/score/HighScorePopup.h"
#include "storage/AESHelper.h"

namespace game {

ENGINE_COMPONENT(RecordsPanel)

void RecordsPanel::Describe(engine::Fields<RecordsPanel>& fields) {
    fields.Setting("normalScoreTexts", &RecordsPanel::normalScoreTexts)
        .Setting("normalDateTexts", &RecordsPanel::normalDateTexts)
        .Setting("easyScoreTexts", &RecordsPanel::easyScoreTexts)
        .Setting("easyDateTexts", &RecordsPanel::easyDateTexts)
        .Setting("normalColor", &RecordsPanel::normalColor)
        .Setting("highlightColor", &RecordsPanel::highlightColor)
        .Setting("entrance", &RecordsPanel::entrance)
        .Call("Open", &RecordsPanel::Open)
        .Call("Close", &RecordsPanel::Close);
}

void RecordsPanel::Open() {
    // A win stores its rank (-1 when it did not enter) and its difficulty; nothing else is marked.
    const int rank = AESHelper::GetEncryptedInt("lastRank", -1);
    const Difficulty last = DifficultyFromStored(AESHelper::GetEncryptedInt("lastDifficulty", 1));
    // At most one of these two calls gets the stored rank; the other gets -1, which matches no
    // row.
    FillTable(Difficulty::Normal, normalScoreTexts, normalDateTexts, last == Difficulty::Normal ? rank : -1);
    FillTable(Difficulty::Easy, easyScoreTexts, easyDateTexts, last == Difficulty::Easy ? rank : -1);
    // In front of everything else on its canvas (the quit button too), for the eye and the pointer.
    transform().SetAsLastSibling();
    gameObject().SetActive(true);
    if (WipeIn* wipe = entrance.Get()) wipe->SlideInAgain();
}

void RecordsPanel::Close() { gameObject().SetActive(false); }

void RecordsPanel::FillTable(Difficulty difficulty, const std::vector<engine::Ref<engine::Text>>& scores,
                             const std::vector<engine::Ref<engine::Text>>& dates, int highlight) const {
    // Without a manager the rows stay empty, so the labels are reset to the empty look instead of
    // keeping older text.
    const HighScoreManager* manager = HighScoreManager::Instance().Get();
    if (!manager) engine::Log::Warning("[RecordsPanel] HighScoreManager not found; the tables show empty.");
    const auto rows =
        manager ? manager->GetHighScores(difficulty) : std::vector<std::shared_ptr<const HighScoreEntry>>{};
    // Runs to the longer of the two label lists; the size checks inside guard the shorter one.
    for (std::size_t i = 0; i < scores.size() || i < dates.size(); ++i) {
        const bool filled = i < rows.size();
        // The rank counts from 0, so 2 marks the third row. A rank past the kept rows marks
        // nothing, because an unfilled row takes the normal colour.
        const engine::Color& color = static_cast<int>(i) == highlight && filled ? highlightColor : normalColor;
        if (i < scores.size()) {
            if (engine::Text* label = scores[i].Get()) {
                label->text =
                    filled ? HighScorePopup::FormatScoreWithLeadingZeros(rows[i]->score) : HighScorePopup::EMPTY_ROW;
                label->SetColor(color);
            }
        }
        if (i < dates.size()) {
            if (engine::Text* label = dates[i].Get()) {
                label->text = filled ? HighScorePopup::DateForRow(rows[i]->date) : std::string();
                label->SetColor(color);
            }
        }
    }
    if (rows.size() > scores.size())
        engine::Log::Warning("[RecordsPanel] the " + DifficultyName(difficulty) + " table keeps more rows than shown");
}

}  // namespace game

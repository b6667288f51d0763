#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

#include <vector>

namespace engine {
class Text;
}  // namespace engine

namespace game {

class WipeIn;
enum class Difficulty;

/// The title's records panel: both high-score tables as the high-score manager keeps them, one label
/// pair (score, date) per row, best first, "---------------" and no date for a row the table does not
/// fill. The row of the player's last result (the stored "lastRank" in the table of "lastDifficulty")
/// is drawn in `highlightColor`. The panel's object is the overlay: `Open` fills the rows and activates
/// it in front of everything else on its canvas, `Close` deactivates it (the × button and Escape).
class RecordsPanel : public engine::Component {
public:
    std::vector<engine::Ref<engine::Text>> normalScoreTexts;
    std::vector<engine::Ref<engine::Text>> normalDateTexts;
    std::vector<engine::Ref<engine::Text>> easyScoreTexts;
    std::vector<engine::Ref<engine::Text>> easyDateTexts;
    /// Slides the panel's card in each time it opens; optional.
    engine::Ref<WipeIn> entrance;
    engine::Color normalColor{58.0f / 255.0f, 46.0f / 255.0f, 57.0f / 255.0f, 1.0f};
    engine::Color highlightColor{224.0f / 255.0f, 69.0f / 255.0f, 123.0f / 255.0f, 1.0f};

    void Open();
    void Close();

    static void Describe(engine::Fields<RecordsPanel>& fields);

private:
    /// Fills one table's rows; `highlight` is the row to mark, -1 for none.
    void FillTable(Difficulty difficulty, const std::vector<engine::Ref<engine::Text>>& scores,
                   const std::vector<engine::Ref<engine::Text>>& dates, int highlight) const;
};

}  // namespace game

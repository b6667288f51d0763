/*
 * Turns the stored difficulty choice into a row of the table. CurrentRow throws when the number
 * fits no row, and TryCurrentRow turns that exception, or a missing table, into null and a reason
 * for callers that must carry on.
 */
#include "game/flow/DifficulityParamDataCenter.h"

#include "engine/scene/Registry.h"

#include "storage/StoredInt.h"

#include <stdexcept>
#include <string>

namespace game {

void DifficulityParamDataCenter::Describe(engine::Fields<DifficulityParamDataCenter>& fields) {
    fields.Setting("difficulity", &DifficulityParamDataCenter::difficulity);
}

const DifficulityParam& DifficulityParamDataCenter::CurrentRow() const {
    // Birds ask every frame, and clouds while the rabbit is hit: the store is read only when it changed.
    static StoredIntWatch stored("difficultyNum", 0, "DifficulityParamDataCenter");
    const int row = stored.Get();
    // The negative test comes first because the cast would turn -1 into a huge index. With two
    // rows, 0 and 1 pass and 2 throws; an empty table throws for every number.
    if (row < 0 || static_cast<std::size_t>(row) >= difficulity.size()) {
        throw std::out_of_range("difficultyNum " + std::to_string(row) + " names no row of the difficulty table (" +
                                std::to_string(difficulity.size()) + " rows)");
    }
    return difficulity[static_cast<std::size_t>(row)];
}

const DifficulityParam* DifficulityParamDataCenter::TryCurrentRow(const DifficulityParamDataCenter* table,
                                                                  std::string& problem) {
    if (!table) {
        problem = "difficulityParam is not set";
        return nullptr;
    }
    try {
        // The pointer leads into the table's own vector, so it holds only while the table lives
        // and its rows stay in place.
        return &table->CurrentRow();
    } catch (const std::out_of_range& error) {
        problem = error.what();
        return nullptr;
    }
}

}  // namespace game

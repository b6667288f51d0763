#pragma once

#include "engine/scene/FieldsFwd.h"

#include "game/flow/DifficulityParam.h"

#include <string>
#include <vector>

namespace game {

/// The difficulty table: one row per difficulty, indexed by the stored "difficultyNum" (row 0 Easy,
/// row 1 Normal). A data asset (`{"asset": "Data/DifficultyParams"}`) shared by every component that
/// needs a per-difficulty value; readers pick the row each time they need a value, nothing caches the row.
struct DifficulityParamDataCenter {
    std::vector<DifficulityParam> difficulity;

    /// The row of the stored difficulty choice ("difficultyNum", default 0). The store is read again only
    /// after it has changed (StoredIntWatch): an entry that is no int is reported once and replaced by 0.
    /// A stored value outside the table throws `std::out_of_range`, which ends the calling step with an
    /// error line.
    const DifficulityParam& CurrentRow() const;

    /// The row of the stored difficulty from `table`, or null with `problem` saying why: the table is
    /// not set, or the stored value names no row of it.
    static const DifficulityParam* TryCurrentRow(const DifficulityParamDataCenter* table, std::string& problem);

    static void Describe(engine::Fields<DifficulityParamDataCenter>& fields);
};

}  // namespace game

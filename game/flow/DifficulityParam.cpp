/*
 * Hands the engine a name for each value of a difficulty row, so that rows can be filled from data
 * by those names; renaming one here also means renaming it in the data.
 */
#include "game/flow/DifficulityParam.h"

#include "engine/scene/Registry.h"

namespace game {

void DifficulityParam::Describe(engine::Fields<DifficulityParam>& fields) {
    fields.Setting("bgSky", &DifficulityParam::bgSky)
        .Setting("maskColor", &DifficulityParam::maskColor)
        .Setting("bossHP", &DifficulityParam::bossHP)
        .Setting("fallSpeed", &DifficulityParam::fallSpeed)
        .Setting("eggSpawnProbability", &DifficulityParam::eggSpawnProbability)
        .Setting("birdSpeed", &DifficulityParam::birdSpeed)
        .Setting("bossShakeTimeBeforeAttack", &DifficulityParam::bossShakeTimeBeforeAttack);
}

}  // namespace game

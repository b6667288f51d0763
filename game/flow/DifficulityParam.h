#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace game {

/// One row of per-difficulty values.
struct DifficulityParam {
    std::shared_ptr<const engine::Sprite> bgSky;  // sky picture of the stage
    engine::Color maskColor;                      // tint of the front and back forest pictures
    int bossHP = 100;                             // full boss health when taken from the table
    float fallSpeed = 1.0f;                       // countdown and cloud factor during damage time
    int eggSpawnProbability = 0;                  // threshold of the fall-out dice roll
    int birdSpeed = 1;                            // units per second
    float bossShakeTimeBeforeAttack = 1.0f;       // seconds of tremble before each ram

    static void Describe(engine::Fields<DifficulityParam>& fields);
};

}  // namespace game

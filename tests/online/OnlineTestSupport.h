#pragma once

#include "engine/cloud/Kelvane.h"
#include "engine/testing/World.h"

namespace testsupport {

/// Runs `frames` frames, each after every operation started so far on the installed cloud has
/// completed, so a sequence that polls a task once per frame sees it completed in the next frame. Not
/// for a held backend.
inline void SettleCloud(engine::testing::World& world, int frames = 8) {
    for (int i = 0; i < frames; ++i) {
        engine::cloud::Kelvane::Current().WaitForIdle();
        world.Step();
    }
}

}  // namespace testsupport

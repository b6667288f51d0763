#pragma once

#include "engine/testing/World.h"

#include <gtest/gtest.h>

namespace testsupport {

/// Loads a scene holding only an encryption key manager that is carried over scene loads, so the
/// encrypted store works before (and while) the scene under test loads.
inline void CarryKeyManager(engine::testing::World& world) {
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
      {"id": "keys", "name": "EncryptionKeyManager", "components": [
        {"type": "EncryptionKeyManager", "dontDestroyOnLoad": true}]}]})",
                                    "keys"))
        << world.LogText();
    world.Step(1);
}

}  // namespace testsupport

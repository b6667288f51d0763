/*
 * Checks that a runtime can be built and starts at frame 0.
 */
#include <gtest/gtest.h>
#include "engine/core/Runtime.h"
TEST(Smoke, Builds) { engine::Runtime runtime; EXPECT_EQ(runtime.frameCount(), 0); }

/*
 * Checks that a game object's component lookups stay right while its component list changes. The
 * fixture gives a test a fresh world with one object; the tests ask first, so that there is an
 * answer to go stale, then add or destroy a component and ask again. Square and Round share the
 * base Shape, so one query can match two components and show the order in which they are found.
 * World::Step ends the frame, up to which a destroyed component stays attached.
 */
#include "engine/core/Runtime.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::testing {
namespace {

class Shape : public Component {};
class Round : public Shape {};
class Square : public Shape {};

// GetComponent remembers its answers per object; every change to the component list must show at once.
class ComponentLookup : public ::testing::Test {
protected:
    World world;
    // Must stay declared after world: members are initialized in declaration order, and
    // CreateObject needs the world built.
    GameObject& object = world.CreateObject("Holder");
};

TEST_F(ComponentLookup, AnAddedComponentIsFoundAfterAnEarlierMiss) {
    EXPECT_EQ(object.GetComponent<Shape>(), nullptr);
    EXPECT_EQ(object.GetComponent<Round>(), nullptr);

    Square& square = object.AddComponent<Square>();
    EXPECT_EQ(object.GetComponent<Shape>(), &square) << "found by its base type";
    EXPECT_EQ(object.GetComponent<Round>(), nullptr);

    Round& round = object.AddComponent<Round>();
    EXPECT_EQ(object.GetComponent<Shape>(), &square) << "the first in attachment order";
    EXPECT_EQ(object.GetComponent<Round>(), &round);
    EXPECT_EQ(object.GetComponents<Shape>(), (std::vector<Shape*>{&square, &round}));
}

TEST_F(ComponentLookup, ADestroyedComponentIsSkippedFromItsDestroyOn) {
    Square& square = object.AddComponent<Square>();
    Round& round = object.AddComponent<Round>();
    ASSERT_EQ(object.GetComponent<Shape>(), &square);
    ASSERT_EQ(object.GetComponent<Square>(), &square);

    Destroy(square);
    EXPECT_EQ(object.GetComponent<Shape>(), &round) << "still attached until the frame ends, but being destroyed";
    EXPECT_EQ(object.GetComponent<Square>(), nullptr);

    std::vector<Shape*> shapes{nullptr, nullptr, nullptr};
    object.GetComponents(shapes);
    EXPECT_EQ(shapes, std::vector<Shape*>{&round}) << "the kept list is cleared, then filled";

    // The answers must stay the same once the frame ends and the square is really detached.
    world.Step();
    EXPECT_EQ(object.GetComponent<Shape>(), &round);
    EXPECT_EQ(object.GetComponent<Square>(), nullptr);

    Square& second = object.AddComponent<Square>();
    EXPECT_EQ(object.GetComponent<Square>(), &second) << "a new component of a removed type";
    EXPECT_EQ(object.GetComponent<Shape>(), &round);
}

TEST_F(ComponentLookup, TheScanTellsWhetherASecondOfTheTypeFollowsAsTheListChanges) {
    Round& round = object.AddComponent<Round>();
    auto scan = object.ScanComponents<Shape>();
    EXPECT_EQ(scan.first, &round);
    EXPECT_FALSE(scan.more);

    Square& square = object.AddComponent<Square>();
    scan = object.ScanComponents<Shape>();
    EXPECT_EQ(scan.first, &round);
    EXPECT_TRUE(scan.more) << "a second one added after the first answer";
    // The count goes by the type asked for: the round is a Shape but not a Square, so one match
    // stands alone.
    EXPECT_FALSE(object.ScanComponents<Square>().more);

    Destroy(round);
    scan = object.ScanComponents<Shape>();
    EXPECT_EQ(scan.first, &square);
    EXPECT_FALSE(scan.more) << "the dying one no longer counts";
}

TEST_F(ComponentLookup, ADestroyedObjectAnswersNothing) {
    object.AddComponent<Round>();
    // Both lookups have to succeed once before Destroy, so that there are earlier answers which
    // must be forgotten.
    ASSERT_NE(object.GetComponent<Shape>(), nullptr);
    ASSERT_NE(object.GetComponent<Transform>(), nullptr);

    Destroy(object);
    EXPECT_EQ(object.GetComponent<Shape>(), nullptr);
    EXPECT_EQ(object.GetComponent<Transform>(), nullptr);
}

}  // namespace
}  // namespace engine::testing

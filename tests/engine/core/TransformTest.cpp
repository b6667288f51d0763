/*
 * Checks that a Transform's world placement follows changes made to it or to its ancestors after
 * the placement was read. Each table row pairs one change with the world position expected of the
 * child, and runs on a new Tree. It reads the child, applies the change and reads again in both
 * directions, world to local and back.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine::testing {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Grandparent at (10, 0), parent 2 above it, child 1 to the right of that: the child stands at (11, 2).
// Another root at (0, -5).
struct Tree {
    World world;
    // The references are filled in declaration order, so the world must stay the first member.
    Transform& grandparent = world.CreateObject("Grandparent").transform();
    Transform& parent = world.CreateObject("Parent").transform();
    Transform& child = world.CreateObject("Child").transform();
    Transform& other = world.CreateObject("Other").transform();

    Tree() {
        // The false keeps local values as they are. The positions set below are local too, so they
        // add up to 10 + 0 + 1 across and 0 + 2 + 0 up for the child.
        parent.SetParent(&grandparent, false);
        child.SetParent(&parent, false);
        grandparent.SetLocalPosition({10.0f, 0.0f, 0.0f});
        parent.SetLocalPosition({0.0f, 2.0f, 0.0f});
        child.SetLocalPosition({1.0f, 0.0f, 0.0f});
        other.SetLocalPosition({0.0f, -5.0f, 0.0f});
    }
};

// World placements are remembered between reads: each kind of change, made after a read, must show in
// the next one, also two levels down.
TEST(TransformWorld, EveryChangeAfterAReadShowsInTheNextRead) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        Vec3 childWorld;
    };
    // The quarter turn, for example: seen from the grandparent the child is at (1, 2), the turn
    // makes that (-2, 1), and adding (10, 0) gives (8, 1).
    const Case cases[] = {
        {"grandparent moved",
         [](Tree& t) {
             t.grandparent.SetLocalPosition({4.0f, 1.0f, 0.0f});
         },
         {5.0f, 3.0f, 0.0f}},
        {"grandparent turned a quarter", [](Tree& t) { t.grandparent.SetLocalRotationZ(90.0f); }, {8.0f, 1.0f, 0.0f}},
        {"parent scaled",
         [](Tree& t) {
             // Scaling stretches the child's offset but not the parent's own place: x becomes 10 +
             // 3 * 1 = 13.
             t.parent.SetLocalScale({3.0f, 1.0f, 1.0f});
         },
         {13.0f, 2.0f, 0.0f}},
        {"child moved in world terms",
         [](Tree& t) {
             t.child.SetPosition({0.0f, 0.0f, 0.0f});
         },
         {0.0f, 0.0f, 0.0f}},
        {"parent re-parented keeping locals",
         [](Tree& t) { t.parent.SetParent(&t.other, false); },
         {1.0f, -3.0f, 0.0f}},
        {"parent re-parented keeping its world place",
         [](Tree& t) { t.parent.SetParent(&t.other, true); },
         {11.0f, 2.0f, 0.0f}},
        {"parent detached", [](Tree& t) { t.parent.SetParent(nullptr, false); }, {1.0f, 2.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Tree tree;
        // This read must come before the change, or there would be no remembered placement to go
        // stale.
        ExpectNear(tree.child.position(), {11.0f, 2.0f, 0.0f}, c.what);
        ExpectNear(tree.child.TransformPoint({0.0f, 1.0f, 0.0f}), {11.0f, 3.0f, 0.0f}, c.what);
        c.change(tree);
        ExpectNear(tree.child.position(), c.childWorld, c.what);
        ExpectNear(tree.child.TransformPoint({0.0f, 0.0f, 0.0f}), c.childWorld, c.what);
        ExpectNear(tree.child.InverseTransformPoint(c.childWorld), {0.0f, 0.0f, 0.0f}, c.what);
    }
}

}  // namespace
}  // namespace engine::testing

/*
 * Checks the helpers that turn collider outlines into shapes Box2D accepts: convex, wound
 * counter-clockwise, with at most eight corners and not too small. ConvexPieces splits an outline
 * and reports through its second argument whether the outline crosses itself; AppendPolygon scales
 * a polygon and adds it, or returns false and adds nothing. A final test drops a ball into a
 * concave cup to show that the pieces work together in the simulation.
 */
#include "engine/core/Runtime.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/ShapeGeometry.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine::testing {
namespace {

// Shoelace formula with the sign kept: positive for counter-clockwise winding, negative for
// clockwise. The modulo joins the last point to the first, and an empty list gives 0. The unit
// square sums to 2 before halving, so its area is 1.
float Area(const std::vector<Vec2>& points) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % points.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return 0.5f * twice;
}

// Angles grow from 0, so the points wind counter-clockwise.
std::vector<Vec2> RegularPolygon(int sides, float radius) {
    std::vector<Vec2> points;
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(sides);
        points.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return points;
}

TEST(PhysicsShapes, OutlinesSplitIntoConvexPiecesThatCoverThem) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        std::size_t pieces;
        float area;
    };
    const std::vector<Vec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Vec2> clockwise(square.rbegin(), square.rend());
    // An L: a 2 × 2 square missing its top right quarter.
    const std::vector<Vec2> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const std::vector<Vec2> twelve = RegularPolygon(12, 1.0f);
    // The L has 6 corners and so splits into 6 - 2 = 4 triangles with an area of 4 - 1 = 3. A
    // 12-gon of radius 1 has an area of 12 × ½ × sin 30° = 3 and needs two pieces, because one may
    // have no more than 8 corners.
    const Case cases[] = {
        {"a convex quad stays whole", square, 1, 1.0f},
        {"winding does not matter", clockwise, 1, 1.0f},
        {"a concave L becomes triangles", ell, 4, 3.0f},
        {"a 12-gon becomes fans of at most 8", twelve, 2, 3.0f},
        {"collinear points have no area", {{0, 0}, {1, 0}, {2, 0}}, 0, 0.0f},
        {"too few points", {{0, 0}, {1, 0}}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with the opposite of the expected value, so the check fails if the call leaves it
        // unset.
        bool crossed = true;
        const auto pieces = detail::ConvexPieces(c.outline, crossed);
        EXPECT_FALSE(crossed);
        ASSERT_EQ(pieces.size(), c.pieces);
        float area = 0.0f;
        for (const auto& piece : pieces) {
            EXPECT_LE(piece.size(), 8u);
            EXPECT_GT(Area(piece), 0.0f) << "pieces wind counter-clockwise";
            area += Area(piece);
        }
        // Equal total area shows that the pieces neither leave gaps nor overlap, as long as they
        // stay inside the outline.
        EXPECT_NEAR(area, c.area, 1e-4f);
    }
}

TEST(PhysicsShapes, ASelfCrossingOutlineIsReported) {
    bool crossed = false;
    // The edge from (0,0) to (2,2) meets the edge from (2,0) to (1,3) at (1.5,1.5).
    detail::ConvexPieces({{0, 0}, {2, 2}, {2, 0}, {1, 3}, {0, 2}}, crossed);
    EXPECT_TRUE(crossed);
}

TEST(PhysicsShapes, PolygonsTooSmallForBox2DAreLeftOut) {
    std::vector<detail::ConvexShape> out;
    const Vec2 tiny[] = {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}, {0, 0.001f}};
    EXPECT_FALSE(detail::AppendPolygon({}, tiny, 4, {}, out));
    detail::ShapeFrame flattened;
    // A zero scale along y squashes the unit square, fine in itself, into a line without area.
    flattened.scale = {1.0f, 0.0f};
    const Vec2 unit[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_FALSE(detail::AppendPolygon(flattened, unit, 4, {}, out));
    EXPECT_TRUE(out.empty());
    // The same square with the default frame is accepted, so the refusal above was due to the
    // scale.
    EXPECT_TRUE(detail::AppendPolygon({}, unit, 4, {}, out));
}

TEST(PhysicsShapes, ABallDroppedIntoAConcaveCupRestsOnItsFloor) {
    World world;
    world.SetDeltaTime(PhysicsWorld::kFixedDeltaTime);
    // A U: walls from x = -2..-1 and 1..2 up to y = 2, floor from y = 0 to 0.5 between them.
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
      {"name": "Cup", "components": [{"type": "PolygonCollider2D",
        "points": [[-2, 0], [2, 0], [2, 2], [1, 2], [1, 0.5], [-1, 0.5], [-1, 2], [-2, 2]]}]},
      {"name": "Ball", "transform": {"position": [0.3, 3]},
       "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25}]}
    ]})"))
        << world.LogText();
    world.Advance(3.0f);
    const Vec3 at = GameObject::Find("Ball")->transform().position();
    // The floor's top at 0.5 plus the radius 0.25. Had the cup been filled in to its convex hull,
    // the ball would have stopped at 2.25, level with the rims.
    EXPECT_NEAR(at.y, 0.75f, 0.02f);
    EXPECT_GT(at.x, -1.0f);
    EXPECT_LT(at.x, 1.0f);
}

}  // namespace
}  // namespace engine::testing

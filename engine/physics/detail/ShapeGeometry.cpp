#include "engine/physics/detail/ShapeGeometry.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Box2D welds points closer than half a linear slop and asserts when fewer than three are left or the
// polygon has no area; we refuse such pieces before they reach it. The area bound is far above the
// float epsilon Box2D checks against, so rounding in its own centroid sum cannot trip it.
constexpr float kWeldDistance = 0.5f * b2_linearSlop;
constexpr float kMinArea = 1.0e-5f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

float SignedArea(const std::vector<Vec2>& points) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) twice += Cross(points[i], points[(i + 1) % points.size()]);
    return 0.5f * twice;
}

bool IsConvexCcw(const std::vector<Vec2>& points) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = points[i];
        Vec2 b = points[(i + 1) % n];
        Vec2 c = points[(i + 2) % n];
        if (Cross(b - a, c - b) < 0.0f) return false;
    }
    return true;
}

// Whether segments ab and cd cross at a point inside both (touching ends do not count).
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const float d1 = Cross(b - a, c - a);
    const float d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c);
    const float d4 = Cross(d - c, b - c);
    return ((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) &&
           ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f));
}

bool CrossesItself(const std::vector<Vec2>& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsCross(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n])) return true;
        }
    }
    return false;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, p - a) >= 0.0f && Cross(c - b, p - b) >= 0.0f && Cross(a - c, p - c) >= 0.0f;
}

}  // namespace

Vec2 ShapeFrame::Apply(Vec2 local) const {
    const Vec2 scaled{local.x * scale.x, local.y * scale.y};
    if (rotation == 0.0f) return position + scaled;
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    return position + Vec2{c * scaled.x - s * scaled.y, s * scaled.x + c * scaled.y};
}

float ShapeFrame::RadiusScale() const { return std::max(std::fabs(scale.x), std::fabs(scale.y)); }

bool ShapeFrame::NearlyEquals(const ShapeFrame& other) const {
    // Frames of child colliders are recomputed from world poses every step; a little float noise must
    // not rebuild their shapes, while any real change (a scale tween, a moved child) still does.
    constexpr float kTolerance = 1.0e-5f;
    auto near = [](float a, float b) { return std::fabs(a - b) <= kTolerance * std::max(1.0f, std::fabs(a)); };
    return near(scale.x, other.scale.x) && near(scale.y, other.scale.y) && near(position.x, other.position.x) &&
           near(position.y, other.position.y) && near(rotation, other.rotation);
}

void AppendCircle(const ShapeFrame& frame, Vec2 center, float radius, std::vector<ConvexShape>& out) {
    const float scaled = radius * frame.RadiusScale();
    if (!(scaled >= 0.0f) || !std::isfinite(scaled)) return;
    ConvexShape shape;
    shape.circle = true;
    shape.center = frame.Apply(center);
    shape.radius = scaled;
    out.push_back(shape);
}

bool AppendPolygon(const ShapeFrame& frame, const Vec2* points, int count, Vec2 offset, std::vector<ConvexShape>& out) {
    if (count < 3 || count > ConvexShape::kMaxPoints) return false;
    ConvexShape shape;
    for (int i = 0; i < count; ++i) {
        const Vec2 p = frame.Apply(points[i] + offset);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        bool welded = false;
        for (int j = 0; j < shape.count; ++j) {
            if ((shape.points[j] - p).SqrMagnitude() < kWeldDistance * kWeldDistance) welded = true;
        }
        if (!welded) shape.points[shape.count++] = p;
    }
    if (shape.count < 3) return false;
    const std::vector<Vec2> kept(shape.points.begin(), shape.points.begin() + shape.count);
    if (std::fabs(SignedArea(kept)) < kMinArea) return false;
    out.push_back(shape);
    return true;
}

std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline, bool& crossed) {
    crossed = false;
    std::vector<Vec2> ring;
    ring.reserve(outline.size());
    for (Vec2 p : outline) {
        if (ring.empty() || (ring.back() - p).SqrMagnitude() > 1.0e-12f) ring.push_back(p);
    }
    while (ring.size() > 1 && (ring.front() - ring.back()).SqrMagnitude() <= 1.0e-12f) ring.pop_back();
    std::vector<std::vector<Vec2>> pieces;
    if (ring.size() < 3 || std::fabs(SignedArea(ring)) < kMinArea) return pieces;
    crossed = CrossesItself(ring);
    if (SignedArea(ring) < 0.0f) std::reverse(ring.begin(), ring.end());

    if (!crossed && IsConvexCcw(ring)) {
        if (ring.size() <= static_cast<std::size_t>(ConvexShape::kMaxPoints)) {
            pieces.push_back(ring);
            return pieces;
        }
        // Fans from the first point, each sharing an edge with the next.
        for (std::size_t start = 1; start + 1 < ring.size(); start += ConvexShape::kMaxPoints - 2) {
            std::vector<Vec2> fan{ring[0]};
            for (std::size_t i = start;
                 i < ring.size() && fan.size() < static_cast<std::size_t>(ConvexShape::kMaxPoints); ++i) {
                fan.push_back(ring[i]);
            }
            pieces.push_back(std::move(fan));
        }
        return pieces;
    }

    // Ear clipping: a concave outline becomes triangles. An outline that crosses itself may run out of
    // ears; what is left then is dropped.
    std::vector<Vec2> rest = ring;
    while (rest.size() > 3) {
        bool clipped = false;
        const std::size_t n = rest.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = rest[(i + n - 1) % n];
            const Vec2 b = rest[i];
            const Vec2 c = rest[(i + 1) % n];
            if (Cross(b - a, c - b) <= 0.0f) continue;  // reflex or flat corner
            bool blocked = false;
            for (std::size_t j = 0; j < n && !blocked; ++j) {
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                blocked = InTriangle(rest[j], a, b, c);
            }
            if (blocked) continue;
            pieces.push_back({a, b, c});
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            crossed = true;
            return pieces;
        }
    }
    if (Cross(rest[1] - rest[0], rest[2] - rest[1]) > 0.0f) pieces.push_back(rest);
    return pieces;
}

}  // namespace engine::detail

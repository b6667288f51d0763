#include "engine/render/detail/IrisMask.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::detail {
namespace {

// Enough segments that the opening's edge looks round at full-screen size.
constexpr int kSegments = 96;

// How far a ray from `centre` in direction `d` travels before it leaves the rect.
float DistanceToEdge(const Rect& rect, Vec2 centre, Vec2 d) {
    float t = 1.0e30f;
    if (d.x > 1.0e-6f) t = std::min(t, (rect.x + rect.width - centre.x) / d.x);
    if (d.x < -1.0e-6f) t = std::min(t, (rect.x - centre.x) / d.x);
    if (d.y > 1.0e-6f) t = std::min(t, (rect.y + rect.height - centre.y) / d.y);
    if (d.y < -1.0e-6f) t = std::min(t, (rect.y - centre.y) / d.y);
    return std::max(t, 0.0f);
}

}  // namespace

void DrawIrisMask(Renderer& renderer, const Basis& toPixels, const Rect& rect, float openness, Color color) {
    if (rect.width <= 0.0f || rect.height <= 0.0f || color.a <= 0.0f) return;
    openness = Mathf::Clamp01(openness);
    if (openness >= 1.0f) return;
    const Vec2 centre{Mathf::Clamp(0.0f, rect.x, rect.x + rect.width),
                      Mathf::Clamp(0.0f, rect.y, rect.y + rect.height)};
    const Vec2 corners[4] = {{rect.x, rect.y},
                             {rect.x + rect.width, rect.y},
                             {rect.x + rect.width, rect.y + rect.height},
                             {rect.x, rect.y + rect.height}};
    float farthest = 0.0f;
    for (const Vec2& corner : corners) farthest = std::max(farthest, Vec2::Distance(corner, centre));
    // The chords of the opening's polygon cut inside the circle; widening it to the circumscribed
    // polygon keeps the opening at least as large as the circle.
    const float radius = openness * farthest / std::cos(Mathf::kPi / kSegments);

    // Sample angles: evenly spaced, plus the corners, so that between two samples the outer edge runs
    // along one side of the rect and the quads tile the rect exactly.
    std::vector<float> angles;
    angles.reserve(kSegments + 4);
    for (int i = 0; i < kSegments; ++i) angles.push_back(2.0f * Mathf::kPi * static_cast<float>(i) / kSegments);
    for (const Vec2& corner : corners) {
        const Vec2 d = corner - centre;
        if (d.SqrMagnitude() < 1.0e-12f) continue;
        float angle = std::atan2(d.y, d.x);
        if (angle < 0.0f) angle += 2.0f * Mathf::kPi;
        angles.push_back(angle);
    }
    std::sort(angles.begin(), angles.end());

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(angles.size() * 2);
    indices.reserve(angles.size() * 6);
    for (float angle : angles) {
        const Vec2 d{std::cos(angle), std::sin(angle)};
        const float edge = DistanceToEdge(rect, centre, d);
        const float inner = std::min(radius, edge);
        vertices.push_back({toPixels.Apply(centre + d * inner), color, {}});
        vertices.push_back({toPixels.Apply(centre + d * edge), color, {}});
    }
    const int count = static_cast<int>(angles.size());
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        const int in0 = i * 2;
        const int out0 = i * 2 + 1;
        const int in1 = next * 2;
        const int out1 = next * 2 + 1;
        indices.insert(indices.end(), {in0, out0, out1, in0, out1, in1});
    }
    renderer.DrawGeometry(nullptr, vertices, indices);
}

}  // namespace engine::detail

/*
 * Scatters copies of a prefab over a band of the camera's view, as many as the stored "clearCount"
 * allows. `Start` first collects the view rectangles to keep clear, then places the copies one by
 * one, and finally assigns sorting orders from their heights. Space tests are done in viewport
 * fractions, so UI elements and world sprites can be compared through `ViewportRect`. A copy that
 * does not fit is tried at random places, then on a fixed grid, and stays overlapping if both
 * fail.
 */
#include "effects/RandomUsagiSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include "storage/AESHelper.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace game {
namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

// Accepts the corners in either order, so width and height are never negative for ordinary
// numbers; `Overlap` relies on that.
Rect Span(Vec2 a, Vec2 b) {
    const Vec2 low{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vec2 high{std::max(a.x, b.x), std::max(a.y, b.y)};
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Stretches the rectangle just enough to reach the corner. From x 0.2, y 0.2, size 0.1 by 0.1, the
// corner (0.5, 0.1) gives x 0.2, y 0.1, size 0.3 by 0.2.
Rect Grow(const Rect& rect, Vec2 corner) {
    return Span({std::min(rect.x, corner.x), std::min(rect.y, corner.y)},
                {std::max(rect.x + rect.width, corner.x), std::max(rect.y + rect.height, corner.y)});
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The outermost active canvas above a UI element: the one it is drawn in.
const engine::Canvas* CanvasOf(const engine::Transform& element) {
    const engine::Canvas* found = nullptr;
    for (const engine::Transform* t = &element; t; t = t->parent()) {
        if (const engine::Canvas* here = t->GetComponent<engine::Canvas>(); here && here->isActiveAndEnabled()) {
            // No break here: the walk goes on to the root and later finds replace earlier ones,
            // which is how the outermost canvas wins.
            found = here;
        }
    }
    return found;
}

// Where an object shows, in fractions of the camera's view: a UI element's rect or a sprite's bounds.
std::optional<Rect> ViewportRect(const engine::Camera& camera, engine::Transform& place) {
    if (auto* element = place.GetComponent<engine::RectTransform>()) {
        const engine::Canvas* canvas = CanvasOf(place);
        if (!canvas) return std::nullopt;
        // Brings the element up to its anchors first: before the scene's first layout it may still stand
        // where it was loaded, off the place it is drawn at.
        element->anchoredPosition();
        const Rect local = element->rect();
        std::optional<Rect> span;
        for (const Vec2 corner :
             {Vec2{local.x, local.y}, Vec2{local.x + local.width, local.y}, Vec2{local.x, local.y + local.height},
              Vec2{local.x + local.width, local.y + local.height}}) {
            const Vec2 screen = canvas->LocalToScreenPoint(place, corner);
            const Vec3 view = camera.ScreenToViewportPoint({screen.x, screen.y, 0.0f});
            // The first corner seeds a rectangle of zero size; starting from a default one would
            // wrongly include the point (0, 0). All four corners are taken because a rotated
            // element can have its extremes at any of them.
            span = span ? Grow(*span, {view.x, view.y}) : Span({view.x, view.y}, {view.x, view.y});
        }
        return span;
    }
    if (const auto* renderer = place.GetComponent<engine::SpriteRenderer>(); renderer && renderer->sprite) {
        const Rect world = renderer->bounds();
        const Vec3 low = camera.WorldToViewportPoint({world.x, world.y, 0.0f});
        const Vec3 high = camera.WorldToViewportPoint({world.x + world.width, world.y + world.height, 0.0f});
        return Span({low.x, low.y}, {high.x, high.y});
    }
    return std::nullopt;
}

}  // namespace

ENGINE_COMPONENT(RandomUsagiSpawner)

void RandomUsagiSpawner::Describe(engine::Fields<RandomUsagiSpawner>& fields) {
    fields.Setting("usagiPrefab", &RandomUsagiSpawner::usagiPrefab)
        .Setting("spawnCount", &RandomUsagiSpawner::spawnCount)
        .Setting("marginX", &RandomUsagiSpawner::marginX)
        .Setting("minYViewport", &RandomUsagiSpawner::minYViewport)
        .Setting("maxYViewport", &RandomUsagiSpawner::maxYViewport)
        .Setting("spawnZ", &RandomUsagiSpawner::spawnZ)
        .Setting("maxSortingOrder", &RandomUsagiSpawner::maxSortingOrder)
        .Setting("sortingStep", &RandomUsagiSpawner::sortingStep)
        .Setting("bottomScaleMultiplier", &RandomUsagiSpawner::bottomScaleMultiplier)
        .Setting("topScaleMultiplier", &RandomUsagiSpawner::topScaleMultiplier)
        .Setting("usagiSprites", &RandomUsagiSpawner::usagiSprites)
        .Setting("keepClearOf", &RandomUsagiSpawner::keepClearOf)
        .Setting("keepClearOfButtons", &RandomUsagiSpawner::keepClearOfButtons);
}

void RandomUsagiSpawner::Start() {
    // The stored count replaces whatever the scene set. It is capped from above only; zero or a
    // negative number simply spawns nothing.
    spawnCount = std::min(AESHelper::GetEncryptedInt("clearCount", 0), kMaxSpawnCount);
    if (!usagiPrefab) {
        engine::Log::Error("[RandomSpriteSpawner] usagiPrefab が設定されていないよ！");
        return;
    }
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Error("[RandomSpriteSpawner] Main Camera が見つからないよ！");
        return;
    }
    // Both limits are clamped to the view and then ordered, so swapped settings work: a minimum of
    // 0.8 and a maximum of 0.3 give the band 0.3 to 0.8.
    const float low = std::min(engine::Mathf::Clamp01(minYViewport), engine::Mathf::Clamp01(maxYViewport));
    const float high = std::max(engine::Mathf::Clamp01(minYViewport), engine::Mathf::Clamp01(maxYViewport));
    const float cameraZ = camera->transform().position().z;
    bool reportedNoSprites = false;

    // Measured once, before the first copy exists. Copies are not added to the list, so they may
    // overlap one another.
    std::vector<Rect> keptClear;
    for (const engine::Ref<engine::Transform>& place : keepClearOf) {
        if (engine::Transform* target = place.Get()) {
            if (std::optional<Rect> rect = ViewportRect(*camera, *target)) keptClear.push_back(*rect);
        }
    }
    if (keepClearOfButtons) {
        for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
            if (std::optional<Rect> rect = ViewportRect(*camera, button->transform())) keptClear.push_back(*rect);
        }
    }
    // With nothing to avoid, the first random place is kept untested, even if the picture sticks
    // out of the view.
    const bool placeWithCare = keepClearOfButtons || !keepClearOf.empty();
    bool reportedNoRoom = false;

    std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, float>> placed;
    for (int i = 0; i < spawnCount; ++i) {
        const float x = engine::Random::Range(marginX, 1.0f - marginX);
        const float y = engine::Random::Range(low, high);
        // The third component is a distance from the camera, not a world z: with the camera at z
        // -10 and `spawnZ` 0 it is 10.
        const engine::Vec3 point = camera->ViewportToWorldPoint({x, y, spawnZ - cameraZ});
        engine::GameObject* usagi = engine::Instantiate(usagiPrefab, point, 0.0f);
        if (!usagi) continue;
        // Read before `placeAt` first changes the scale. Scaling from this saved value keeps
        // repeated tries from multiplying their factors together.
        const engine::Vec3 templateScale = usagi->transform().localScale();
        engine::SpriteRenderer* renderer = usagi->GetComponent<engine::SpriteRenderer>();
        if (renderer) {
            if (!usagiSprites.empty()) {
                const int pick = engine::Random::Range(0, static_cast<int>(usagiSprites.size()));
                renderer->sprite = usagiSprites[static_cast<std::size_t>(pick)];
            } else if (!reportedNoSprites) {
                // An empty picture list is a scene mistake; the rabbits keep their template's picture.
                engine::Log::Error("[RandomSpriteSpawner] usagiSprites is empty; the rabbits keep their own picture.");
                reportedNoSprites = true;
            }
        }
        // Higher rabbits are smaller: the factor runs from the bottom multiplier to the top one.
        const auto placeAt = [&](float atX, float atY) {
            // A band of no height would divide by zero, so it uses t = 0, the bottom multiplier.
            // For a band from 0.2 to 0.6, a height of 0.3 gives t = 0.25; with multipliers 1 and
            // 0.6 the factor is 0.9.
            const float t = high > low ? engine::Mathf::Clamp01((atY - low) / (high - low)) : 0.0f;
            usagi->transform().SetPosition(camera->ViewportToWorldPoint({atX, atY, spawnZ - cameraZ}));
            const float factor = bottomScaleMultiplier + t * (topScaleMultiplier - bottomScaleMultiplier);
            usagi->transform().SetLocalScale(templateScale * factor);
        };
        // Judges the copy where it stands now, at its present scale, so `placeAt` has to run
        // first.
        const auto isFree = [&]() {
            const std::optional<Rect> rect = ViewportRect(*camera, usagi->transform());
            // A copy with no measurable rectangle counts as free, which spares it a search that
            // could not succeed.
            if (!rect) return true;
            // Slack for rounding, so a picture flush with the edge of the view is not rejected.
            constexpr float kEdge = 1e-4f;
            if (rect->x < -kEdge || rect->y < -kEdge || rect->x + rect->width > 1.0f + kEdge ||
                rect->y + rect->height > 1.0f + kEdge) {
                return false;
            }
            return std::none_of(keptClear.begin(), keptClear.end(),
                                [&](const Rect& clear) { return Overlap(*rect, clear); });
        };
        placeAt(x, y);
        if (placeWithCare && !isFree()) {
            bool free = false;
            for (int attempt = 0; attempt < kPlacementTries && !free; ++attempt) {
                placeAt(engine::Random::Range(marginX, 1.0f - marginX), engine::Random::Range(low, high));
                free = isFree();
            }
            // A crowded band still has room somewhere: look for it in order rather than leave it to luck.
            constexpr int kColumns = 32;
            constexpr int kRows = 16;
            // Both loops include their last index, so the grid has 17 rows of 33 places and
            // reaches both ends of the band. It starts at the bottom; with a margin of 0.1, column
            // 16 lies at 0.1 + 0.8 * 16 / 32 = 0.5. If no place is free, the copy stays at the
            // last one tried, the top right of the band.
            for (int row = 0; row <= kRows && !free; ++row) {
                for (int column = 0; column <= kColumns && !free; ++column) {
                    placeAt(marginX + (1.0f - 2.0f * marginX) * static_cast<float>(column) / kColumns,
                            low + (high - low) * static_cast<float>(row) / kRows);
                    free = isFree();
                }
            }
            if (!free && !reportedNoRoom) {
                engine::Log::Warning("[RandomSpriteSpawner] no free place for a rabbit in its band; it overlaps");
                reportedNoRoom = true;
            }
        }
        // The height is taken after the search, since a retry may have moved the copy.
        if (renderer) placed.emplace_back(renderer, usagi->transform().position().y);
    }

    // Lowest first, so the lowest copy gets `maxSortingOrder` and those above it count down. With
    // a maximum of 100 and a step of 2 the orders are 100, 98, 96.
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (engine::SpriteRenderer* renderer = placed[i].first.Get()) {
            renderer->sortingOrder = maxSortingOrder - static_cast<int>(i) * sortingStep;
        }
    }
}

}  // namespace game

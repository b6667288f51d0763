#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>
#include <vector>

namespace engine {
struct Prefab;
class Sprite;
class Transform;
}  // namespace engine

namespace game {

/// The crowd of rabbits on the title: when it starts it places one copy of `usagiPrefab` per won play
/// (the stored "clearCount", at most `kMaxSpawnCount`) at a random point of the main camera's view,
/// between `marginX` of the width from each side and between the `minYViewport` and `maxYViewport`
/// heights (fractions of the view, taken in either order), at world depth `spawnZ`. A rabbit's scale is
/// multiplied by a factor running from `bottomScaleMultiplier` at the lowest height to
/// `topScaleMultiplier` at the highest, and lower rabbits are drawn in front: the lowest gets drawing
/// order `maxSortingOrder`, each next higher one `sortingStep` less. A copy with a sprite renderer shows
/// a picture drawn at random from `usagiSprites`.
///
/// Kept-clear places: a rabbit whose picture would leave the view, cover an object of `keepClearOf`
/// (a UI element's rect or a sprite's bounds) or, with `keepClearOfButtons`, any button shown when the
/// spawner starts, is drawn again at another random point of the same band, up to `kPlacementTries`
/// times, then put on the first free point of a grid over the band. Only when the band has no free
/// point at all does a rabbit stay on the last point tried, with one warning for the crowd. The scale
/// follows the height the rabbit finally lands at.
class RandomUsagiSpawner : public engine::Component {
public:
    static constexpr int kMaxSpawnCount = 40;
    static constexpr int kPlacementTries = 64;

    std::shared_ptr<const engine::Prefab> usagiPrefab;
    /// Replaced by the clear count when the spawner starts.
    int spawnCount = 10;
    float marginX = 0.05f;
    float minYViewport = 0.0f;
    float maxYViewport = 1.0f;
    float spawnZ = 0.0f;
    int maxSortingOrder = 500;
    int sortingStep = 1;
    float bottomScaleMultiplier = 1.0f;
    float topScaleMultiplier = 0.6f;
    std::vector<std::shared_ptr<const engine::Sprite>> usagiSprites;
    std::vector<engine::Ref<engine::Transform>> keepClearOf;
    bool keepClearOfButtons = false;

    void Start() override;
    static void Describe(engine::Fields<RandomUsagiSpawner>& fields);
};

}  // namespace game

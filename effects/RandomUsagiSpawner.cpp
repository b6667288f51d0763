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

#include "storage/AESHelper.h"

#include <algorithm>
#include <utility>

namespace game {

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
        .Setting("usagiSprites", &RandomUsagiSpawner::usagiSprites);
}

void RandomUsagiSpawner::Start() {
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
    const float low = std::min(engine::Mathf::Clamp01(minYViewport), engine::Mathf::Clamp01(maxYViewport));
    const float high = std::max(engine::Mathf::Clamp01(minYViewport), engine::Mathf::Clamp01(maxYViewport));
    const float cameraZ = camera->transform().position().z;
    bool reportedNoSprites = false;

    std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, float>> placed;
    for (int i = 0; i < spawnCount; ++i) {
        const float x = engine::Random::Range(marginX, 1.0f - marginX);
        const float y = engine::Random::Range(low, high);
        const float t = high > low ? engine::Mathf::Clamp01((y - low) / (high - low)) : 0.0f;
        const engine::Vec3 point = camera->ViewportToWorldPoint({x, y, spawnZ - cameraZ});
        engine::GameObject* usagi = engine::Instantiate(usagiPrefab, point, 0.0f);
        if (!usagi) continue;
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
        const float factor = bottomScaleMultiplier + t * (topScaleMultiplier - bottomScaleMultiplier);
        usagi->transform().SetLocalScale(usagi->transform().localScale() * factor);
        if (renderer) placed.emplace_back(renderer, usagi->transform().position().y);
    }

    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (engine::SpriteRenderer* renderer = placed[i].first.Get()) {
            renderer->sortingOrder = maxSortingOrder - static_cast<int>(i) * sortingStep;
        }
    }
}

}  // namespace game

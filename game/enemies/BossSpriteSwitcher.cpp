/*
 * Cycles the renderer through a list of pictures with one endless sequence begun in Start. The
 * current index is kept in a field, so the component's setting chooses the first picture.
 */
#include "game/enemies/BossSpriteSwitcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(BossSpriteSwitcher)

void BossSpriteSwitcher::Describe(engine::Fields<BossSpriteSwitcher>& fields) {
    fields.Setting("bossSprites", &BossSpriteSwitcher::bossSprites)
        .Setting("switchInterval", &BossSpriteSwitcher::switchInterval)
        .Setting("spriteRenderer", &BossSpriteSwitcher::spriteRenderer)
        .Setting("currentSpriteIndex", &BossSpriteSwitcher::currentSpriteIndex);
}

void BossSpriteSwitcher::Start() {
    // An empty list or an index outside it would have nothing to show; the switcher stays idle rather
    // than read past the list.
    if (bossSprites.empty()) {
        engine::Log::Error("[BossSpriteSwitcher] bossSprites is empty on " + gameObject().name() + ".");
        return;
    }
    StartSequence(SwitchSprite());
}

engine::Sequence BossSpriteSwitcher::SwitchSprite() {
    // Taken once, so bossSprites must keep its length while the sequence runs: the index is
    // checked against this count only.
    const int count = static_cast<int>(bossSprites.size());
    while (true) {
        if (currentSpriteIndex < 0 || currentSpriteIndex >= count) currentSpriteIndex = 0;
        if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) {
            renderer->sprite = bossSprites[static_cast<std::size_t>(currentSpriteIndex)];
        }
        // Moved on before the wait and even without a renderer; with 3 pictures the index runs 0,
        // 1, 2, 0.
        currentSpriteIndex = (currentSpriteIndex + 1) % count;
        co_await engine::WaitForSeconds(switchInterval);
    }
}

}  // namespace game

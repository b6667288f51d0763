#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>
#include <vector>

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

/// Animates the boss: from its start, forever, shows `bossSprites[currentSpriteIndex]` on
/// `spriteRenderer`, moves the index on (back to 0 after the last picture) and waits `switchInterval`
/// seconds of game time. With one picture that picture stays.
class BossSpriteSwitcher : public engine::Component {
public:
    /// At least one picture.
    std::vector<std::shared_ptr<const engine::Sprite>> bossSprites;
    /// Seconds each picture stays.
    float switchInterval = 1.0f;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    /// The next picture to show.
    int currentSpriteIndex = 0;

    void Start() override;
    static void Describe(engine::Fields<BossSpriteSwitcher>& fields);

private:
    engine::Sequence SwitchSprite();
};

}  // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

/// When it starts, shows `clearedImage` on `imageToChange` if the last play was won (the stored
/// "gameClear", default false) and `notClearedImage` otherwise.
class ImageChange : public engine::Component {
public:
    engine::Ref<engine::Image> imageToChange;
    std::shared_ptr<const engine::Sprite> clearedImage;
    std::shared_ptr<const engine::Sprite> notClearedImage;

    void Start() override;
    static void Describe(engine::Fields<ImageChange>& fields);
};

}  // namespace game

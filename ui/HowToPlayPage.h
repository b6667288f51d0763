#pragma once

#include "engine/scene/FieldsFwd.h"

#include <memory>
#include <string>

namespace engine {
class Sprite;
}  // namespace engine

namespace game {

/// One page of the how-to-play pager: a picture and its explanation (several lines).
struct HowToPlayPage {
    std::shared_ptr<const engine::Sprite> image;
    std::string description;

    static void Describe(engine::Fields<HowToPlayPage>& fields);
};

}  // namespace game

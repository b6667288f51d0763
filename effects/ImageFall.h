#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <array>
#include <string_view>
#include <utility>

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

/// Moves a UI picture in one direction at `moveSpeed` canvas units per second (scaled time) while its
/// anchored position has not yet passed the stop line: `stopPosition` for `Up` and `Right`,
/// -`stopPosition` for `Down` and `Left`. The last step is not clamped, so the picture comes to rest up
/// to one frame's step past the line; a picture already past it never moves.
class ImageFall : public engine::Component {
public:
    enum class MoveDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

    MoveDirection moveDirection = MoveDirection::Down;
    float moveSpeed = 100.0f;
    float stopPosition = 200.0f;
    engine::Ref<engine::RectTransform> rectTransform;

    void Update() override;
    static void Describe(engine::Fields<ImageFall>& fields);
};

}  // namespace game

template <>
struct engine::EnumNames<game::ImageFall::MoveDirection> {
    static constexpr std::array<std::pair<std::string_view, game::ImageFall::MoveDirection>, 4> values{{
        {"Up", game::ImageFall::MoveDirection::Up},
        {"Down", game::ImageFall::MoveDirection::Down},
        {"Left", game::ImageFall::MoveDirection::Left},
        {"Right", game::ImageFall::MoveDirection::Right},
    }};
};

#pragma once

#include "engine/scene/FieldsFwd.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

/// The state of the current play. Only the controller's sequences change it.
enum class GameState : std::int32_t {
    Opening = 0,     // the opening runs; the play has not begun (initial)
    Main = 1,        // normal play
    BossAppear = 2,  // a further boss is entering
    GameOver = 3,    // lost (final)
    Ending = 4,      // won (final)
};

}  // namespace game

template <>
struct engine::EnumNames<game::GameState> {
    static constexpr std::array<std::pair<std::string_view, game::GameState>, 5> values{{
        {"Opening", game::GameState::Opening},
        {"Main", game::GameState::Main},
        {"BossAppear", game::GameState::BossAppear},
        {"GameOver", game::GameState::GameOver},
        {"Ending", game::GameState::Ending},
    }};
};

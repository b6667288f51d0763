#pragma once

#include <functional>

union SDL_Event;

namespace engine::sdl {

/// Every SDL event the window pumps reaches the handlers in the order they were added (input
/// translation, window management). Main thread only.
using EventHandler = std::function<void(const SDL_Event&)>;
int AddEventHandler(EventHandler handler);
void RemoveEventHandler(int id);

/// Polls every pending SDL event and hands each to the handlers. Called once per frame by the window.
void PumpEvents();

}  // namespace engine::sdl

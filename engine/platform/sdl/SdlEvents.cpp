/*
 * Keeps one process-wide list of handlers and, on each pump, drains SDL's queue through it, event
 * by event.
 */
#include "engine/platform/sdl/SdlEvents.h"

#include <SDL.h>

#include <vector>

namespace engine::sdl {
namespace {

struct Entry {
    int id;
    EventHandler handler;
};

// Being a function-local static, the list is built on first use, so even a caller running during
// static initialisation finds it ready.
std::vector<Entry>& Handlers() {
    static std::vector<Entry> handlers;
    return handlers;
}

int gNextId = 1;

}  // namespace

int AddEventHandler(EventHandler handler) {
    int id = gNextId++;
    Handlers().push_back({id, std::move(handler)});
    return id;
}

void RemoveEventHandler(int id) {
    std::erase_if(Handlers(), [id](const Entry& entry) { return entry.id == id; });
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Index loop: a handler may add another.
        for (std::size_t i = 0; i < Handlers().size(); ++i) Handlers()[i].handler(event);
    }
}

}  // namespace engine::sdl

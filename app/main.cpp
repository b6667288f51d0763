#include "engine/app/Engine.h"

int main(int argc, char** argv) {
    // The scene the game boots into when no --scene is given: the play itself until the title exists.
    return engine::Engine::Main(argc, argv, "Assets/Scenes/Build/Game");
}

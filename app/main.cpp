#include "engine/app/Engine.h"

int main(int argc, char** argv) {
    // The scene the game boots into when no --scene is given.
    return engine::Engine::Main(argc, argv, "Assets/Scenes/Placeholder");
}

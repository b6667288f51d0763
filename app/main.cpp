#include "engine/app/Engine.h"

int main(int argc, char** argv) {
    // The start-up scene: the managers that live for the whole run, then the title.
    return engine::Engine::Main(argc, argv, "Assets/Scenes/Build/First/Boot");
}

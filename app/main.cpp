#include "engine/app/Engine.h"

#include "ui/OnScreenNoteTexts.h"

int main(int argc, char** argv) {
    // The notes the engine shows over the game (sound off and on, paused) speak the player's language.
    game::InstallOnScreenNoteTexts();
    // The start-up scene: the managers that live for the whole run, then the title.
    return engine::Engine::Main(argc, argv, "Assets/Scenes/Build/First/Boot");
}

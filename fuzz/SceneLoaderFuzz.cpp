// The scene and template loader: arbitrary scene text, and three frames of the scene it builds in a
// headless world.
//
// Input: the scene file's text. The loader either refuses it (logged) or builds it; the built scene
// then runs without a crash or an exception escaping the frame.

#include "engine/app/Url.h"
#include "engine/testing/World.h"

#include <string>
#include <vector>

#include "fuzz/FuzzEntry.h"

namespace {

// A scene can wire a button to open a page; no program is ever started from a fuzzed one.
class NoLauncher {
public:
    NoLauncher() {
        engine::SetUrlLauncher([](const std::vector<std::string>&, std::string& error) {
            error = "no program is started from a fuzzed scene";
            return false;
        });
    }
    ~NoLauncher() { engine::SetUrlLauncher({}); }
    NoLauncher(const NoLauncher&) = delete;
    NoLauncher& operator=(const NoLauncher&) = delete;
};

}  // namespace

extern "C" int EARFLIP_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
    const NoLauncher noLauncher;
    engine::testing::World world;
    if (world.LoadSceneText(fuzzsupport::AsText(data, size), "fuzz")) world.Step(3);
    return 0;
}

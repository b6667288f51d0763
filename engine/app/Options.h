#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The command line of the game executable.
struct Options {
    std::string dataDir;  // --data-dir D
    /// --assets DIR: the game's asset folder, instead of the one found beside the program
    /// (`FindAssetFolder`); empty when not given.
    std::string assets;
    bool headless = false;   // --headless
    long long frames = -1;   // --frames N: stop after N frames (-1: run until quit)
    float dt = 0.0f;         // --dt S: fixed frame time; 0 uses the wall clock (headless: 1/60)
    std::uint32_t seed = 0;  // --seed N
    /// --scene PATH: boot this scene instead of the start-up scene; kept as a scene path, whether it was
    /// given as one, with ".scene.json", or as the scene's file (`SceneArgumentPath`).
    std::string scene;
    bool autoplay = false;  // --autoplay: the game's built-in player drives the input
    /// --difficulty easy|normal (only with --autoplay): the row the built-in player picks on the title;
    /// empty when not given (Easy, or Easy and Normal in turn over several plays).
    std::string difficulty;
    /// --autoplay-plays N (only with --autoplay): plays to finish before the game quits, 0 for no end
    /// (then --frames or a quit ends the run).
    int autoplayPlays = 1;
    /// --cloud URL: keep the cloud's data in the database at URL on a CouchDB-protocol server
    /// (http:// or https://, e.g. https://couch.example.net/earflip) instead of the embedded one.
    std::string cloud;
    struct Screenshot {
        long long frame;
        std::string file;
    };
    std::vector<Screenshot> screenshots;  // --screenshot FRAME:FILE (repeatable)
    /// --window WxH: the window's size (headless: the screen's size in pixels), 1 to `kMaxWindowSide` a
    /// side.
    int windowWidth = 540;
    int windowHeight = 960;
    static constexpr int kMaxWindowSide = 16384;
    /// --verbose: information lines go to the terminal (stderr) as well as to the log file; without it
    /// the terminal shows warnings and errors only.
    bool verbose = false;
    bool help = false;

    /// Parses argv; on a bad option returns nullopt and sets `error`. A number that does not fit its
    /// option is "out of range", named with the range it takes.
    static std::optional<Options> Parse(int argc, const char* const* argv, std::string& error);
    static const char* Usage();
};

}  // namespace engine

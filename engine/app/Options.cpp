#include "engine/app/Options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const char* Options::Usage() {
    return "usage: earflip [--data-dir D] [--headless] [--frames N] [--dt S] [--seed N] [--scene PATH]\n"
           "               [--autoplay] [--screenshot FRAME:FILE]\n";
}

std::optional<Options> Options::Parse(int argc, const char* const* argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return std::nullopt;
            options.dataDir = v;
        } else if (arg == "--scene") {
            const char* v = value("--scene");
            if (!v) return std::nullopt;
            options.scene = v;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, options.frames) || options.frames < 0) {
                error = "--frames needs a whole number of frames, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--dt") {
            const char* v = value("--dt");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, options.dt) || !(options.dt > 0.0f) || options.dt > 1.0f) {
                error = "--dt needs seconds per frame between 0 and 1, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, options.seed)) {
                error = "--seed needs a non-negative whole number, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return std::nullopt;
            std::string_view spec = v;
            auto colon = spec.find(':');
            Screenshot shot{0, ""};
            if (colon == std::string_view::npos || !ParseNumber(spec.substr(0, colon), shot.frame) || shot.frame < 1 ||
                colon + 1 >= spec.size()) {
                error = "--screenshot needs FRAME:FILE with a frame of 1 or more, not '" + std::string(spec) + "'";
                return std::nullopt;
            }
            shot.file = std::string(spec.substr(colon + 1));
            options.screenshots.push_back(std::move(shot));
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace engine

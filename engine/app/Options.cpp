/*
 * Turns argv into an Options value in one pass from left to right, then checks what concerns
 * several options together. A branch that takes a value fetches it through one lambda, checks it
 * and stores it; the first bad one sets `error` and ends the parse with nullopt, so the caller
 * gets a complete set or none. Numbers go through ParseNumber, whose three-way result a branch can
 * narrow by its own range before NumberError words the message. Checks that depend on another
 * option wait until the loop is over, so the order on the line does not matter.
 */
#include "engine/app/Options.h"

#include "engine/cloud/CloudUrl.h"
#include "engine/core/AssetFolder.h"
#include "engine/core/Printable.h"
#include "engine/scene/Assets.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace engine {
namespace {

// Two kinds of failure are kept apart because they lead to different messages: one says what form
// is needed, the other which range is allowed.
enum class NumberText { Parsed, NotANumber, OutOfRange };

// Parses the whole text or nothing, and writes `out` only on success. std::from_chars ignores the
// locale and skips neither leading spaces nor a plus sign, so " 5" and "+5" are no numbers here.
// For an unsigned type a minus sign is refused as well.
template <class T>
NumberText ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    T parsed{};
    // On overflow `ptr` still moves past all the matching digits. For an int, "99999999999"
    // therefore reaches the end and counts as out of range, while "99999999999x" stops at the x
    // and is no number.
    auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    // A number too large (or too small) for its type still has to be all digits to be called that.
    if (ptr != end || text.empty()) return NumberText::NotANumber;
    if (ec == std::errc::result_out_of_range) return NumberText::OutOfRange;
    if (ec != std::errc()) return NumberText::NotANumber;
    out = parsed;
    return NumberText::Parsed;
}

// The message for an option's number that does not parse or lies outside `range` (e.g. "0 to 2^63-1").
std::string NumberError(std::string_view option, NumberText result, std::string_view needs, std::string_view range,
                        std::string_view text) {
    // For example, --frames with -5 gives "--frames '-5' is out of range: it takes 0 to
    // 9223372036854775807 frames". The range text must therefore read well after "it takes".
    if (result == NumberText::OutOfRange) {
        return std::string(option) + " '" + Printable(text) + "' is out of range: it takes " + std::string(range);
    }
    return std::string(option) + " needs " + std::string(needs) + ", not '" + Printable(text) + "'";
}

// These texts are built from the same limits the checks use, so message and check cannot drift
// apart. They are filled in during static initialisation, so Parse must not be called from another
// file's static initialiser.
const std::string kFrameRange = "0 to " + std::to_string(std::numeric_limits<long long>::max()) + " frames";
const std::string kShotRange = "a FRAME of 1 to " + std::to_string(std::numeric_limits<long long>::max());
const std::string kWindowRange = "1 to " + std::to_string(Options::kMaxWindowSide) + " pixels a side";
const std::string kPlaysRange = "0 to " + std::to_string(std::numeric_limits<int>::max()) + " plays";
const std::string kSeedRange = "0 to " + std::to_string(std::numeric_limits<std::uint32_t>::max());

}  // namespace

const char* Options::Usage() {
    // Plain text in one literal: nothing here is derived from the checks in Parse, so a new option
    // or a changed choice has to be written here too.
    return "usage: earflip [--data-dir D] [--headless] [--frames N] [--dt S] [--seed N] [--scene PATH]\n"
           "               [--autoplay [--difficulty easy|normal] [--autoplay-plays N]]\n"
           "               [--screenshot FRAME:FILE] [--window WxH] [--cloud URL] [--assets DIR] [--verbose]\n"
           "  --assets names the game's asset folder (else EARFLIP_ASSETS, else ../share/games/earflip from the\n"
           "  program's folder, else the sources of the build the program comes from).\n"
           "  --scene takes a scene path (Assets/Scenes/Build/Game) or a .scene.json file.\n"
           "  The terminal shows warnings and errors; --verbose shows every log line there as well (the log\n"
           "  file D/logs/earflip.log always has them all).\n"
           "  --autoplay plays one game from the title and back, prints its summary and quits; --autoplay-plays\n"
           "  N plays N games (Easy and Normal in turn unless --difficulty names one), 0 until --frames ends.\n"
           "  --cloud takes the http:// or https:// URL of a CouchDB database, at most 2048 bytes and without\n"
           "  control characters; the log shows its server and path, never its credentials, query or fragment.\n";
}

// An option given twice keeps its last value, except --screenshot, which adds to a list. `error`
// is written only on failure, so it means something only when the result is nullopt.
std::optional<Options> Options::Parse(int argc, const char* const* argv, std::string& error) {
    Options options;
    // The built-in player's options mean nothing without it; which of them was given, for the message.
    std::string autoplayOption;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An empty value is as good as none: `--data-dir ""` must not fall back to the default folder.
        auto value = [&](const char* name) -> const char* {
            // The next argument is taken whatever it looks like, even with a leading dash. That
            // lets "--frames -5" reach the range check and be called out of range, not short of a
            // value.
            if (i + 1 >= argc || *argv[i + 1] == '\0') {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            // Moving `i` on here keeps the loop from reading the value as an option of its own.
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option elsewhere on the line still makes the
            // parse fail.
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--difficulty") {
            const char* v = value("--difficulty");
            if (!v) return std::nullopt;
            const std::string_view name = v;
            // An exact, case-sensitive match: "Easy" is refused.
            if (name != "easy" && name != "normal") {
                error = "--difficulty needs easy or normal, not '" + Printable(name) + "'";
                return std::nullopt;
            }
            options.difficulty = v;
            autoplayOption = "--difficulty";
        } else if (arg == "--autoplay-plays") {
            const char* v = value("--autoplay-plays");
            if (!v) return std::nullopt;
            // Parsed straight into the result; a value that then fails the range check does no
            // harm, since the whole `options` is dropped on the error return.
            NumberText result = ParseNumber(v, options.autoplayPlays);
            // A negative number is well formed, so it is reported by its range and not by its
            // form. Zero passes and stands for no end.
            if (result == NumberText::Parsed && options.autoplayPlays < 0) result = NumberText::OutOfRange;
            if (result != NumberText::Parsed) {
                error = NumberError("--autoplay-plays", result, "a whole number of plays", kPlaysRange, v);
                return std::nullopt;
            }
            autoplayOption = "--autoplay-plays";
        } else if (arg == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return std::nullopt;
            options.dataDir = v;
        } else if (arg == "--assets") {
            const char* v = value("--assets");
            if (!v) return std::nullopt;
            options.assets = v;
        } else if (arg == "--scene") {
            const char* v = value("--scene");
            if (!v) return std::nullopt;
            options.scene = v;
        } else if (arg == "--cloud") {
            const char* v = value("--cloud");
            if (!v) return std::nullopt;
            const std::string_view url = v;
            // Checked fully when the cloud starts; text that is plainly no URL is a typing slip.
            if (const std::string fault = cloud::CloudUrlTextFault(url); !fault.empty()) {
                error = "--cloud refuses the URL: it " + fault;
                return std::nullopt;
            }
            // substr shortens its count to what is there, so a text of fewer than seven characters
            // simply compares unequal.
            if (url.substr(0, 7) != "http://" && url.substr(0, 8) != "https://") {
                error = "--cloud needs an http:// or https:// URL of a database";
                // A slip is worth showing, unless it may hold a name and password.
                if (url.find('@') == std::string_view::npos) error += ", not '" + Printable(url) + "'";
                return std::nullopt;
            }
            options.cloud = v;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v) return std::nullopt;
            NumberText result = ParseNumber(v, options.frames);
            // The default of -1 means no limit, but it cannot be given by hand: leaving the option
            // out is the way to ask for it. Zero is accepted.
            if (result == NumberText::Parsed && options.frames < 0) result = NumberText::OutOfRange;
            if (result != NumberText::Parsed) {
                error = NumberError("--frames", result, "a whole number of frames", kFrameRange, v);
                return std::nullopt;
            }
        } else if (arg == "--dt") {
            const char* v = value("--dt");
            if (!v) return std::nullopt;
            NumberText result = ParseNumber(v, options.dt);
            // from_chars accepts "nan" for a float. It would fail the comparison below too, but
            // would then be called out of range, which says little about something that is no
            // number.
            if (result == NumberText::Parsed && std::isnan(options.dt)) result = NumberText::NotANumber;
            // Zero is refused although it is the field's default, because there it means that no
            // fixed step was given. "inf" also parses, and is stopped by the upper bound.
            if (result == NumberText::Parsed && !(options.dt > 0.0f && options.dt <= 1.0f)) {
                result = NumberText::OutOfRange;
            }
            if (result != NumberText::Parsed) {
                error = NumberError("--dt", result, "seconds per frame", "seconds per frame above 0 and at most 1", v);
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v) return std::nullopt;
            // No test for a negative number is needed: the type is unsigned, so "-1" already comes
            // back as not a number.
            const NumberText result = ParseNumber(v, options.seed);
            if (result != NumberText::Parsed) {
                error = NumberError("--seed", result, "a non-negative whole number", kSeedRange, v);
                return std::nullopt;
            }
        } else if (arg == "--window") {
            const char* v = value("--window");
            if (!v) return std::nullopt;
            const std::string_view size = v;
            // Split at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2"
            // as the height, which does not parse. Without an x the result stays NotANumber.
            const auto cross = size.find('x');
            NumberText result = NumberText::NotANumber;
            if (cross != std::string_view::npos) {
                const NumberText width = ParseNumber(size.substr(0, cross), options.windowWidth);
                const NumberText height = ParseNumber(size.substr(cross + 1), options.windowHeight);
                // Text that is not a size is named so before a side is called too large.
                if (width == NumberText::NotANumber || height == NumberText::NotANumber) {
                    result = NumberText::NotANumber;
                } else {
                    // Here each side is either parsed or out of range, so this yields Parsed only
                    // when both are: a good width passes on the height's result, and a bad width
                    // passes on its own.
                    result = width == NumberText::Parsed ? height : width;
                }
            }
            const auto outside = [](int side) { return side < 1 || side > kMaxWindowSide; };
            // The sides are looked at only after both have parsed; otherwise one could still hold
            // its default and be judged in place of the given text. "0x960" reads as width 0, not
            // as hexadecimal, and is out of range.
            if (result == NumberText::Parsed && (outside(options.windowWidth) || outside(options.windowHeight))) {
                result = NumberText::OutOfRange;
            }
            if (result != NumberText::Parsed) {
                error = NumberError("--window", result, "WIDTHxHEIGHT in pixels", kWindowRange, size);
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return std::nullopt;
            std::string_view spec = v;
            auto colon = spec.find(':');
            Screenshot shot{0, ""};
            // Refuses a missing colon and an empty file name, as in "10:". An empty frame, as in
            // ":a.png", passes here and fails as a number below.
            if (colon == std::string_view::npos || colon + 1 >= spec.size()) {
                error = "--screenshot needs FRAME:FILE, not '" + Printable(spec) + "'";
                return std::nullopt;
            }
            const std::string_view frame = spec.substr(0, colon);
            NumberText result = ParseNumber(frame, shot.frame);
            // Frames are counted from 1 here, so a shot of frame 0 is out of range.
            if (result == NumberText::Parsed && shot.frame < 1) result = NumberText::OutOfRange;
            if (result != NumberText::Parsed) {
                error = NumberError("--screenshot", result, "FRAME:FILE with a whole number FRAME", kShotRange, spec);
                return std::nullopt;
            }
            // Everything after the first colon is the file name, so "10:a:b.png" means frame 10
            // and the file "a:b.png".
            shot.file = std::string(spec.substr(colon + 1));
            options.screenshots.push_back(std::move(shot));
        } else {
            // A bare word lands here too, as no positional arguments are taken.
            error = "unknown option '" + Printable(arg) + "'";
            return std::nullopt;
        }
    }
    // When both dependent options were given, the message names the later one.
    if (!autoplayOption.empty() && !options.autoplay) {
        error = autoplayOption + " sets up the built-in player: it needs --autoplay";
        return std::nullopt;
    }
    // "Assets/Scenes/Build/Game", "Assets/Scenes/Build/Game.scene.json" and the file itself alike, read
    // against the asset folder the run uses, wherever --assets stands on the line.
    if (!options.scene.empty()) {
        // Done once the loop has ended, because `options.assets` is final only then. Without
        // --scene the asset folder is not looked up here at all.
        options.scene = SceneArgumentPath(options.scene, FindAssetFolder(ProcessAssetLookup(options.assets)).root);
    }
    // A shot past the frame budget could never be taken; the run would end without it.
    for (const Screenshot& shot : options.screenshots) {
        // A limit of 100 allows a shot of frame 100 and refuses 101; a limit of 0 refuses every
        // shot. The first test skips the check when there is no limit.
        if (options.frames >= 0 && shot.frame > options.frames) {
            error = "--screenshot asks for frame " + std::to_string(shot.frame) + ", but --frames " +
                    std::to_string(options.frames) + " ends the run before it";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace engine

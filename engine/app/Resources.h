#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Text resources shipped with the game, in the `Resources/` folder of the running engine's assets.
class Resources {
public:
    /// The text of `<assets>/Resources/<name>.json`, or of `<name>.txt` when there is no .json, byte
    /// for byte ("GameParameters" -> Resources/GameParameters.json). A name may have folders
    /// ("Texts/Help"). nullopt when neither file exists or can be read, and for names that could reach
    /// outside the folder (empty, absolute, with a ".." part); the caller decides what to log. Needs a
    /// running engine (nullopt without one). Main thread.
    static std::optional<std::string> Load(std::string_view name);
};

}  // namespace engine

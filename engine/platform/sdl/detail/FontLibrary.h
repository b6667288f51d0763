#pragma once

#include "engine/render/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl::detail {

/// The game's font files: the Japanese face of Noto Sans CJK (regular and bold, face 0 of the .ttc) at
/// the paths Debian-like and other common systems install it, else DejaVu Sans with a warning (no
/// Japanese then). Looked up once per process.
struct FontFiles {
    std::string regular;
    std::string bold;  // empty: bold is synthesised from the regular face
    bool cjk = false;

    static const FontFiles& Find();
};

/// SDL_ttf fonts opened on demand per (pixel size, bold), a few at a time. Owns its TTF_Init/TTF_Quit
/// pair. Main thread only.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// White text on transparent, or null (no font, empty text, or an SDL_ttf failure). The caller owns
    /// the surface.
    SDL_Surface* Render(const TextRequest& request);

private:
    struct OpenFont {
        int pixelSize;
        bool bold;
        TTF_Font* font;
        std::uint64_t lastUse;
    };

    TTF_Font* FontFor(int pixelSize, bool bold);

    bool initialised_ = false;
    std::vector<OpenFont> open_;
    std::uint64_t useCounter_ = 0;
    bool reportedOpenFailure_ = false;
};

}  // namespace engine::sdl::detail

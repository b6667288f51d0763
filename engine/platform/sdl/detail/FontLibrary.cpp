/*
 * Turns text requests into SDL surfaces with SDL_ttf, using a font found at fixed system paths.
 * `Render` gets a font from `FontFor`, which keeps a small set of open fonts keyed by pixel size
 * and boldness and opens missing ones from the paths `FontFiles::Find` located. That search runs
 * once per process, and its result is shared by every library object. With no usable font the
 * result is a null surface and a log line, not an exception.
 */
#include "engine/platform/sdl/detail/FontLibrary.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace engine::sdl::detail {
namespace {

// Enough for the handful of text sizes a screen uses; the least recently used one closes past this.
constexpr std::size_t kMaxOpenFonts = 8;

struct Candidate {
    const char* regular;
    const char* bold;
};

// Face 0 of these collections is the Japanese one.
constexpr Candidate kCjkCandidates[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"},
    {"/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc", "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc"},
    {"/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc",
     "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Bold.ttc"},
    {"/usr/share/fonts/opentype/noto/NotoSansCJKjp-Regular.otf",
     "/usr/share/fonts/opentype/noto/NotoSansCJKjp-Bold.otf"},
};

constexpr Candidate kFallbackCandidates[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"},
};

// The pixel width of the widest of the text's lines.
int WidestLine(TTF_Font* font, const std::string& text) {
    // "ab\ncd" is measured as "ab" and "cd". Empty lines, and lines SDL_ttf cannot measure, count
    // as width 0.
    int widest = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        int width = 0;
        int height = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &width, &height) == 0) widest = std::max(widest, width);
        start = end + 1;
    }
    return widest;
}

// The `error_code` overload makes a missing or unreadable path answer false instead of throwing.
bool IsFile(const char* path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The first candidate whose regular file exists wins, so order in the tables is priority. `bold`
// stays empty when only the regular face is installed, which `FontFor` relies on to choose a
// synthetic bold.
FontFiles Locate() {
    FontFiles files;
    for (const Candidate& candidate : kCjkCandidates) {
        if (!IsFile(candidate.regular)) continue;
        files.regular = candidate.regular;
        if (IsFile(candidate.bold)) files.bold = candidate.bold;
        files.cjk = true;
        return files;
    }
    for (const Candidate& candidate : kFallbackCandidates) {
        if (!IsFile(candidate.regular)) continue;
        files.regular = candidate.regular;
        if (IsFile(candidate.bold)) files.bold = candidate.bold;
        Log::Warning(std::string("[Text] no Noto Sans CJK font found (install fonts-noto-cjk); using ") +
                     candidate.regular + ", so Japanese text will not show");
        return files;
    }
    Log::Warning("[Text] no font found (install fonts-noto-cjk); text will not be drawn");
    return files;
}

}  // namespace

// The static is filled on the first call, so the warnings in `Locate` appear at most once and a
// font installed later is not noticed until the program restarts.
const FontFiles& FontFiles::Find() {
    static const FontFiles files = Locate();
    return files;
}

FontLibrary::FontLibrary() {
    if (TTF_Init() == 0) {
        initialised_ = true;
    } else {
        Log::Error(std::string("[Text] SDL_ttf did not start: ") + TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed while SDL_ttf is still running, hence before `TTF_Quit`.
    for (const OpenFont& entry : open_) TTF_CloseFont(entry.font);
    open_.clear();
    if (initialised_) TTF_Quit();
}

// The returned font stays owned by the cache and may be closed by a later call that opens another,
// so callers should use it at once and not keep it.
TTF_Font* FontLibrary::FontFor(int pixelSize, bool bold) {
    for (OpenFont& entry : open_) {
        if (entry.pixelSize == pixelSize && entry.bold == bold) {
            entry.lastUse = ++useCounter_;
            return entry.font;
        }
    }
    const FontFiles& files = FontFiles::Find();
    if (files.regular.empty()) return nullptr;
    const bool boldFile = bold && !files.bold.empty();
    const std::string& path = boldFile ? files.bold : files.regular;
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, 0);
    if (!font) {
        // A failed open is not cached: each later request tries again, but only the first failure
        // is logged.
        if (!reportedOpenFailure_) {
            reportedOpenFailure_ = true;
            Log::Error("[Text] cannot open the font " + path + ": " + TTF_GetError());
        }
        return nullptr;
    }
    if (bold && !boldFile) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // Eviction comes after the new font has opened, so a failure costs no cached font, and before
    // it is added, so the newcomer cannot be the one closed.
    if (open_.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(open_.begin(), open_.end(),
                                       [](const OpenFont& a, const OpenFont& b) { return a.lastUse < b.lastUse; });
        TTF_CloseFont(oldest->font);
        open_.erase(oldest);
    }
    open_.push_back({pixelSize, bold, font, ++useCounter_});
    return font;
}

// The caller owns the returned surface and must free it.
SDL_Surface* FontLibrary::Render(const TextRequest& request) {
    if (!initialised_ || request.text.empty() || request.pixelSize <= 0) return nullptr;
    TTF_Font* font = FontFor(request.pixelSize, request.bold);
    if (!font) return nullptr;
    int align = TTF_WRAPPED_ALIGN_LEFT;
    if (request.align == TextLineAlign::Center) align = TTF_WRAPPED_ALIGN_CENTER;
    if (request.align == TextLineAlign::Right) align = TTF_WRAPPED_ALIGN_RIGHT;
    // Alignment is state on the cached font, left over from its previous use, so it is set for
    // every request.
    TTF_SetFontWrappedAlign(font, align);
    const SDL_Color white{255, 255, 255, 255};
    // A wrapped picture is as wide as the wrap length, so text whose lines all fit is drawn unwrapped
    // (a wrap length of 0 breaks only at newlines) to keep the picture tight around the glyphs.
    Uint32 wrap = static_cast<Uint32>(std::max(request.wrapWidth, 0));
    // With a wrap width of 300, text whose widest line is 180 is drawn with wrap 0 and comes out
    // about 180 wide; a 420 line keeps 300 and wraps.
    if (wrap > 0 && WidestLine(font, request.text) <= static_cast<int>(wrap)) wrap = 0;
    return TTF_RenderUTF8_Blended_Wrapped(font, request.text.c_str(), white, wrap);
}

}  // namespace engine::sdl::detail

/*
 * Draws a short fading note and a dimmed pause overlay on top of the finished picture. Show and
 * SetPaused only store text and state; BeginFrame ages the note, and Draw, registered as an
 * overlay pass by the constructor, turns that state into pixels. An empty note text is the single
 * sign that no note is on show. Texts are fetched when something is shown, while textures are made
 * during drawing, because their size depends on the current game area.
 */
#include "engine/app/OnScreenNote.h"

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A function-local static is built on first use, so a text source can be set before an instance of
// the class exists.
OnScreenNote::TextSource& Source() {
    static OnScreenNote::TextSource source;
    return source;
}

// Sizes are fractions of the game area's height, so the note reads the same in a small window and full
// screen; never below a legible floor.
constexpr float kNoteTextHeight = 0.035f;
constexpr float kPausedTextHeight = 0.06f;
constexpr int kSmallestText = 12;
// The note's box: the slate of the game's shades, and how far below the top of the game area it sits.
constexpr Color kNoteBox{0.12f, 0.16f, 0.2f, 0.85f};
constexpr float kNoteTop = 0.1f;
constexpr Color kPausedDimming{0.0f, 0.0f, 0.0f, 0.55f};

int PixelSizeFor(float areaHeight, float fraction) {
    return std::max(kSmallestText, static_cast<int>(std::lround(areaHeight * fraction)));
}

void DrawCentred(Renderer& renderer, const Texture& texture, Vec2 centre, float alpha) {
    const float width = static_cast<float>(texture.width());
    const float height = static_cast<float>(texture.height());
    // Whole pixels keep the glyphs crisp.
    const float left = std::round(centre.x - width / 2.0f);
    const float top = std::round(centre.y - height / 2.0f);
    // Clockwise from the top left, with y growing downwards. Both far corners are the rounded
    // corner plus the texture's own size, so the text is drawn at one texel per pixel and not
    // stretched.
    const Vec2 corners[4] = {{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}};
    renderer.DrawQuad(&texture, corners, {1.0f, 1.0f, 1.0f, alpha});
}

PixelRect Pixels(float left, float top, float width, float height) {
    return {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
            static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
}

}  // namespace

// A note or overlay already on show keeps its text, because that was copied when it was shown; the
// new source answers from the next one on.
void OnScreenNote::SetTextSource(TextSource source) { Source() = std::move(source); }

const char* OnScreenNote::DefaultText(Kind kind) {
    switch (kind) {
        case Kind::SoundOff: return "Sound off";
        case Kind::SoundOn: return "Sound on";
        case Kind::Paused: return "Paused";
    }
    // Reached only by a value outside the enumerators; it keeps the result a valid string, never
    // null.
    return "";
}

std::string OnScreenNote::TextOf(Kind kind) {
    // The source is tested before the call because calling an empty std::function throws.
    std::string text = Source() ? Source()(kind) : std::string();
    return text.empty() ? DefaultText(kind) : text;
}

OnScreenNote::OnScreenNote() {
    // The pass captures `this`, so the object must stay alive and at the same address for as long
    // as the render system may run the pass.
    Runtime::Current().GetSystem<RenderSystem>().AddPass(RenderSystem::kOverlayPass,
                                                         [this](Renderer& renderer) { Draw(renderer); });
}

void OnScreenNote::Show(Kind kind) {
    noteText_ = TextOf(kind);
    // Starting again from zero means a repeated press gives the note its full time, even when the
    // old one was half faded.
    noteAge_ = 0.0f;
}

float OnScreenNote::noteAlpha() const {
    if (noteText_.empty()) return 0.0f;
    if (noteAge_ <= kShownSeconds) return 1.0f;
    // With 1 second shown and 0.5 seconds of fading, an age of 1.25 gives 1 - 0.25 / 0.5 = 0.5.
    // The clamp covers an age that has passed the end.
    return std::clamp(1.0f - (noteAge_ - kShownSeconds) / kFadeSeconds, 0.0f, 1.0f);
}

void OnScreenNote::SetPaused(bool paused) {
    paused_ = paused;
    pausedText_ = paused ? TextOf(Kind::Paused) : std::string();
}

void OnScreenNote::BeginFrame(float unscaledDeltaTime) {
    if (noteText_.empty()) return;
    noteAge_ += unscaledDeltaTime;
    // Clearing the text ends the note's life: noteAlpha then returns 0 and later frames return
    // early, so the age stops growing.
    if (noteAge_ >= kShownSeconds + kFadeSeconds) noteText_.clear();
}

const Texture* OnScreenNote::Rasterized(Renderer& renderer, Label& label, const std::string& text, int pixelSize) {
    // Rasterising is repeated when the text or size changes, for instance after a window resize,
    // and also while there is no texture, so a failed attempt is tried again at the next draw. The
    // returned pointer belongs to the label and holds until that label's texture is replaced.
    if (label.text != text || label.pixelSize != pixelSize || !label.texture) {
        TextRequest request;
        request.text = text;
        request.pixelSize = pixelSize;
        request.bold = true;
        request.align = TextLineAlign::Center;
        label.text = text;
        label.pixelSize = pixelSize;
        label.texture = renderer.RasterizeText(request);
    }
    return label.texture.get();
}

void OnScreenNote::Draw(Renderer& renderer) {
    const float alpha = noteAlpha();
    // The pause overlay has no fade, so it must get past this test even when no note is visible.
    if (!paused_ && alpha <= 0.0f) return;
    const PixelSize output = renderer.outputSize();
    Rect area{0.0f, 0.0f, static_cast<float>(output.width), static_cast<float>(output.height)};
    if (const Camera* camera = Camera::main()) area = camera->pixelRect();
    if (area.width <= 0.0f || area.height <= 0.0f) return;
    // The camera's viewport counts from the bottom; drawing counts from the top.
    const float left = area.x;
    // With an output 960 high and an area at y 100 that is 800 high, the area's top edge lies 960
    // - 900 = 60 pixels down.
    const float top = static_cast<float>(output.height) - (area.y + area.height);
    const Vec2 centre{left + area.width / 2.0f, top + area.height / 2.0f};

    // The overlay goes first, so a note shown during a pause lies above the dimming and keeps its
    // brightness.
    if (paused_) {
        renderer.FillRect(Pixels(left, top, area.width, area.height), kPausedDimming);
        const int size = PixelSizeFor(area.height, kPausedTextHeight);
        if (const Texture* text = Rasterized(renderer, pausedLabel_, pausedText_, size)) {
            DrawCentred(renderer, *text, centre, 1.0f);
        }
    }
    if (alpha <= 0.0f) return;
    const int size = PixelSizeFor(area.height, kNoteTextHeight);
    const Texture* text = Rasterized(renderer, noteLabel_, noteText_, size);
    if (!text) return;
    // The padding follows the text size: 34 gives 20. It is added twice to the width but once to
    // the height, so each side gets 20 pixels, and top and bottom 10 each.
    const float padding = std::round(static_cast<float>(size) * 0.6f);
    const float boxWidth = static_cast<float>(text->width()) + 2.0f * padding;
    const float boxHeight = static_cast<float>(text->height()) + padding;
    const float boxTop = std::round(top + area.height * kNoteTop);
    Color box = kNoteBox;
    // The box fades with its text but starts from its own opacity: at half fade it is 0.85 * 0.5 =
    // 0.425.
    box.a *= alpha;
    renderer.FillRect(Pixels(centre.x - boxWidth / 2.0f, boxTop, boxWidth, boxHeight), box);
    DrawCentred(renderer, *text, {centre.x, boxTop + boxHeight / 2.0f}, alpha);
}

}  // namespace engine

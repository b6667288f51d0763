#pragma once

#include "engine/core/Math.h"
#include "engine/core/System.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Renderer;
class Texture;

/// What the game shows over everything when the player does something with no picture of its own: a
/// short note ("Sound off" / "Sound on" after the M key) that stays for `kShownSeconds` and then fades
/// out over `kFadeSeconds`, and the "Paused" overlay (the game's area dimmed, the word in its middle)
/// while the window is in the background. Both are drawn in the render system's overlay pass, in screen
/// pixels over the main camera's viewport (the fitted game area; the whole screen without a camera),
/// sized from its height, so they fit every window shape. The note ages on the wall-clock frame time:
/// it fades whatever the game's time scale.
///
/// Texts: the engine knows no language; the game hands a `TextSource` that answers in the player's
/// language. Without one, or when it answers an empty text, the English defaults are shown. The source
/// is asked each time a note or the overlay is shown, never per frame.
///
/// Created with the runtime's systems; main thread only.
class OnScreenNote : public System {
public:
    enum class Kind { SoundOff, SoundOn, Paused };
    using TextSource = std::function<std::string(Kind kind)>;

    static constexpr float kShownSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.5f;

    /// Process-wide; null goes back to the English defaults.
    static void SetTextSource(TextSource source);
    /// The text shown for `kind`: the source's answer, or the English default ("Sound off", "Sound on",
    /// "Paused").
    static std::string TextOf(Kind kind);
    static const char* DefaultText(Kind kind);

    OnScreenNote();

    /// Before the M key's toggle (-180), so a note shown in a frame is seen whole in that frame.
    int order() const override { return -185; }

    /// Shows the note of `kind` now, replacing the one on show.
    void Show(Kind kind);
    /// The text of the note on show, empty when none is.
    const std::string& noteText() const { return noteText_; }
    /// 1 while the note is shown whole, falling to 0 as it fades; 0 when none is on show.
    float noteAlpha() const;

    /// Shows or takes away the paused overlay.
    void SetPaused(bool paused);
    bool pausedShown() const { return paused_; }
    /// The overlay's text while it is shown.
    const std::string& pausedText() const { return pausedText_; }

    void BeginFrame(float unscaledDeltaTime) override;

private:
    /// A text drawn white, rasterised once for its text and pixel size.
    struct Label {
        std::string text;
        int pixelSize = 0;
        std::shared_ptr<Texture> texture;
    };
    void Draw(Renderer& renderer);
    static const Texture* Rasterized(Renderer& renderer, Label& label, const std::string& text, int pixelSize);

    std::string noteText_;
    float noteAge_ = 0.0f;
    bool paused_ = false;
    std::string pausedText_;
    Label noteLabel_;
    Label pausedLabel_;
};

}  // namespace engine

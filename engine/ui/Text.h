#pragma once

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

/// Where a text block sits in its rect.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// A UTF-8 label in the game's font (Noto Sans CJK, so Japanese shows). `fontSize` is in canvas units;
/// the text is rasterised at that size in output pixels, so it stays sharp at any window size. With
/// `wrap` lines break at the rect's width; '\n' always breaks. The block is placed in the rect by
/// `alignment` and may overflow it.
///
/// The rasterised picture is kept and made again only when the text, the pixel size, bold, the wrap
/// width or the alignment change. The colour is a tint on it, so colour and alpha fades never
/// re-rasterise.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    /// A line wider than the rect is drawn at the largest smaller size that fits its width (not below
    /// half of `fontSize`), instead of overflowing; for one-line labels whose size is set but whose text
    /// varies (a translation, a long name).
    bool shrinkToFit = false;

    /// The size of the last rasterised block in canvas units (zero before the first draw).
    Vec2 renderedSize() const { return renderedSize_; }

    void DrawUi(const CanvasDrawContext& context, Renderer& renderer) override;
    static void Describe(Fields<Text>& fields);

private:
    struct Key {
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        int wrapWidth = 0;
        TextLineAlign align = TextLineAlign::Left;
        bool shrinkToFit = false;
    };

    Key key_;
    bool hasKey_ = false;
    std::shared_ptr<Texture> texture_;
    Vec2 renderedSize_;
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<std::pair<std::string_view, TextAnchor>, 9> values{{
        {"UpperLeft", TextAnchor::UpperLeft},
        {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},
        {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter},
        {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},
        {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight},
    }};
};

}  // namespace engine

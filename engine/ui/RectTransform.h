#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

#include <cstdint>

namespace engine {

class Canvas;

namespace detail {
/// The "anchoredPosition" scene setting: the value plus a count of writes, so the rect transform knows
/// when scene data or a tool has set it.
struct AnchoredPositionSetting {
    Vec2 value;
    std::uint32_t writes = 0;
};
}  // namespace detail

template <>
struct FieldCodec<detail::AnchoredPositionSetting> {
    /// Reads as a Vec2 and counts the write.
    static void Read(const Json& value, detail::AnchoredPositionSetting& out, LoadContext& context);
    static Json Write(const detail::AnchoredPositionSetting& value);
};

/// The rectangle of a UI object, in canvas units (1080 x 1920 reference pixels on a 9:16 screen), laid
/// out against its parent's rectangle.
///
/// - Size: the parent's size times (anchorMax - anchorMin), plus `sizeDelta`. With equal anchors the
///   size is `sizeDelta`; anchors (0, 0)-(1, 1) with a zero sizeDelta fill the parent.
/// - Placement: the object's `Transform` local position is where its pivot sits, relative to the
///   parent's pivot (exactly as for any transform, so a local-position tween moves a UI element as it
///   moves a sprite). `anchoredPosition` is the same point measured from the anchor reference point —
///   the point between the anchors interpolated by the pivot. With centred anchors and pivots (the
///   defaults) the two are equal.
/// - Which one holds: the anchored position. When the parent's size changes (a window resize, a canvas
///   of another aspect) the local position is derived again from it, so an element anchored to the top
///   edge stays there. A local position written by code or a tween is taken into the anchored position
///   at the next layout (every UI frame, and every call below).
/// - Scenes place a UI object with the "anchoredPosition" setting. Without one, a "transform.position"
///   away from the origin is read as its local position; otherwise the anchored position is (0, 0).
/// The root of a canvas gets its size from the canvas, and its own transform is left alone.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// 0..1 of the rect: the point it is placed, rotated and scaled by; (0, 0) is the bottom-left.
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};

    Vec2 anchoredPosition();
    void SetAnchoredPosition(Vec2 position);

    /// The rectangle in its own local space: x, y of the bottom-left corner relative to the pivot.
    Rect rect() const;
    Vec2 size() const;
    /// The parent's rect transform, or null at the root of the UI tree.
    RectTransform* parentRect() const;
    /// The canvas this object is the root of, or null.
    Canvas* rootCanvasHere() const;
    /// The world corners, bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 (&corners)[4]) const;

    /// Brings the local position and the anchored position into agreement (see above). Called by the UI
    /// every frame before it lays out, draws or hit-tests.
    void Sync();

    static void Describe(Fields<RectTransform>& fields);

private:
    /// What sizes this rect: its parent's rect transform, the canvas it is the root of, and its size.
    struct Layout {
        RectTransform* parent = nullptr;
        Canvas* rootCanvas = nullptr;
        Vec2 size;
    };

    /// The layout worked out afresh, or as worked out earlier in the UI walk now open (see
    /// `detail::LayoutPass`).
    const Layout& CurrentLayout() const;
    /// The anchor reference point relative to the parent's pivot.
    Vec2 AnchorOffset(const Layout& layout) const;

    detail::AnchoredPositionSetting anchoredSetting_;
    Vec2 anchored_;
    Vec2 syncedOffset_;
    std::uint32_t syncedVersion_ = 0;
    std::uint32_t appliedWrites_ = 0;
    bool synced_ = false;
    mutable Layout layout_;
    mutable std::uint64_t layoutPass_ = 0;
    // The parent and root canvas in `layout_` stand until a tree's shape changes (see CurrentLayout).
    mutable std::uint64_t shapeEpoch_ = 0;
};

}  // namespace engine

#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/StructureEpoch.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/detail/LayoutPass.h"

namespace engine {

ENGINE_COMPONENT(RectTransform)

void FieldCodec<detail::AnchoredPositionSetting>::Read(const Json& value, detail::AnchoredPositionSetting& out,
                                                       LoadContext& context) {
    FieldCodec<Vec2>::Read(value, out.value, context);
    ++out.writes;
}

Json FieldCodec<detail::AnchoredPositionSetting>::Write(const detail::AnchoredPositionSetting& value) {
    return FieldCodec<Vec2>::Write(value.value);
}

void RectTransform::Describe(Fields<RectTransform>& fields) {
    fields.Setting("anchorMin", &RectTransform::anchorMin)
        .Setting("anchorMax", &RectTransform::anchorMax)
        .Setting("pivot", &RectTransform::pivot)
        .Setting("sizeDelta", &RectTransform::sizeDelta)
        .Setting("anchoredPosition", &RectTransform::anchoredSetting_);
}

Canvas* RectTransform::rootCanvasHere() const { return CurrentLayout().rootCanvas; }

RectTransform* RectTransform::parentRect() const { return CurrentLayout().parent; }

const RectTransform::Layout& RectTransform::CurrentLayout() const {
    const std::uint64_t pass = detail::LayoutPass::Current();
    if (pass != 0 && pass == layoutPass_) return layout_;
    // Outside a walk the answer is not kept (layoutPass_ is cleared), so a change made by code between
    // walks is always seen; inside one each rect works this out once, from its parent's kept answer.
    // Which rect sizes this one and whether it is a canvas root change only with the trees' shape, so
    // those two answers are kept across walks until it changes.
    if (shapeEpoch_ != detail::StructureEpoch()) {
        Canvas* canvas = GetComponent<Canvas>();
        layout_.rootCanvas = canvas && canvas->isRootCanvas() ? canvas : nullptr;
        Transform* parentTransform = transform().parent();
        layout_.parent = parentTransform ? parentTransform->GetComponent<RectTransform>() : nullptr;
        shapeEpoch_ = detail::StructureEpoch();
    }
    if (layout_.rootCanvas) {
        layout_.size = layout_.rootCanvas->size();
    } else {
        const Vec2 parentSize = layout_.parent ? layout_.parent->size() : Vec2{};
        layout_.size = {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                        parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    }
    layoutPass_ = pass;
    return layout_;
}

Vec2 RectTransform::size() const { return CurrentLayout().size; }

Rect RectTransform::rect() const {
    const Layout& layout = CurrentLayout();
    const Vec2 s = layout.size;
    const Vec2 p = layout.rootCanvas ? Vec2{0.5f, 0.5f} : pivot;
    return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorOffset(const Layout& layout) const {
    const RectTransform* parent = layout.parent;
    if (!parent) return {};
    const Rect outer = parent->rect();
    const Vec2 reference{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                         anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {outer.x + outer.width * reference.x, outer.y + outer.height * reference.y};
}

void RectTransform::Sync() {
    const Layout layout = CurrentLayout();
    if (layout.rootCanvas) return;
    Transform& t = transform();
    const Vec3 local = t.localPosition();
    const Vec2 offset = AnchorOffset(layout);
    if (!synced_) {
        // Without an anchored position the element keeps a local position it was given; an untouched
        // one (the origin) means anchored at (0, 0), as a new element is.
        anchored_ = (local.x != 0.0f || local.y != 0.0f) ? local.xy() - offset : Vec2{};
        synced_ = true;
    } else if (t.version() != syncedVersion_) {
        // Moved by code since the last layout: measured against the anchors of that layout.
        anchored_ = local.xy() - syncedOffset_;
    }
    if (anchoredSetting_.writes != appliedWrites_) {
        appliedWrites_ = anchoredSetting_.writes;
        anchored_ = anchoredSetting_.value;
    }
    const Vec2 wanted = anchored_ + offset;
    if (local.x != wanted.x || local.y != wanted.y) t.SetLocalPosition({wanted.x, wanted.y, local.z});
    syncedOffset_ = offset;
    syncedVersion_ = t.version();
}

Vec2 RectTransform::anchoredPosition() {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    Sync();
    anchored_ = position;
    Sync();
}

void RectTransform::GetWorldCorners(Vec3 (&corners)[4]) const {
    const Rect r = rect();
    const Transform& t = transform();
    corners[0] = t.TransformPoint({r.x, r.y, 0.0f});
    corners[1] = t.TransformPoint({r.x, r.y + r.height, 0.0f});
    corners[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f});
    corners[3] = t.TransformPoint({r.x + r.width, r.y, 0.0f});
}

}  // namespace engine

#pragma once

#include "engine/core/Component.h"
#include "engine/render/RenderView.h"
#include "engine/scene/FieldsFwd.h"

#include <cstdint>

namespace engine {

class Renderer;

/// Base of the components cameras draw (sprite renderers, particle systems). While active and enabled
/// it is on the render system's list. Draw order: lower `sortingOrder` first; then the farther one (the
/// larger world z) first; then creation order.
class Drawable : public Component {
public:
    int sortingOrder = 0;

    Drawable();

    /// Draws into one camera's view; called during the render pass, once per camera.
    virtual void Draw(const RenderView& view, Renderer& renderer) = 0;

    std::uint64_t serial() const { return serial_; }

    /// Subclasses that override these call them too.
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Adds the settings every drawable has to a subclass's description.
    template <class T>
    static void DescribeDrawable(Fields<T>& fields) {
        fields.Setting("sortingOrder", static_cast<int T::*>(&Drawable::sortingOrder));
    }

private:
    std::uint64_t serial_;
};

}  // namespace engine

#pragma once

#include "engine/scene/PersistentCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A control that runs `onClick` (the calls wired in the scene, then the listeners added by code) when
/// the pointer is pressed and released over it while it is interactable.
class Button : public Selectable {
public:
    Event onClick;

    void OnPointerClick() override;
    static void Describe(Fields<Button>& fields);
};

}  // namespace engine

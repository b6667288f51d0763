/*
 * Links a component to its game object and to the current Runtime. Sequence calls are handed on to
 * Runtime::Current with the component itself as owner, while switching on or off changes the flag
 * here first and then tells the runtime.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/core/detail/StructureEpoch.h"

namespace engine {

Component::~Component() = default;

void detail::SetCallbackBits(Component& component, std::uint32_t bits) { component.callbacks_ = bits; }

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    detail::MarkStructureChanged();
    // With no runtime there is nobody to tell, so just the flag and the structure mark change.
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    // gameObject_ is tested before it is followed: a component not attached yet answers false.
    return enabled_ && !beingDestroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return Runtime::Current().StartSequence(*this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) { Runtime::Current().StopSequence(*this, handle); }

void Component::StopAllSequences() { Runtime::Current().StopAllSequences(*this); }

std::string Component::TypeName() const { return detail::RegisteredTypeName(typeid(*this)); }

std::string Component::Label() const {
    return TypeName() + " on '" + (gameObject_ ? gameObject_->name() : std::string("?")) + "'";
}

}  // namespace engine

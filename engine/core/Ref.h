#pragma once

#include "engine/core/Object.h"
#include "engine/core/TypeName.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

/// Thrown when code reaches through a `Ref` whose target is gone. The exception boundary around every
/// callback and sequence step logs it and the frame goes on.
class MissingReferenceException : public std::runtime_error {
public:
    explicit MissingReferenceException(const std::string& what) : std::runtime_error(what) {}
};

/// A weak handle to an `Object`. It tests false once its target has been destroyed (removed at the end
/// of the frame of its `Destroy`), so a destroyed object counts as absent everywhere. Copying is cheap
/// (two integers). `->` and `*` throw `MissingReferenceException` on an absent target; use `Get()` to
/// test and use in one step.
template <class T>
class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}  // NOLINT: a null Ref reads like a null pointer
    Ref(T* target) {                  // NOLINT: taking a Ref of a live object is implicit on purpose
        if (target) handle_ = static_cast<const Object*>(target)->handle();
    }
    Ref(T& target) : Ref(&target) {}  // NOLINT

    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other)
        : Ref(other.Get()) {}  // NOLINT: upcasts are implicit

    T* Get() const {
        Object* object = detail::HandleTable::Resolve(handle_);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() { handle_ = {}; }
    detail::Handle handle() const { return handle_; }

    /// Two Refs are equal when they were taken of the same object (or both are null), alive or not.
    bool operator==(const Ref& other) const { return handle_ == other.handle_; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T& Checked() const {
        T* target = Get();
        if (!target)
            throw MissingReferenceException("The object of type " + TypeLabel() +
                                            " has been destroyed or was never set.");
        return *target;
    }
    static std::string TypeLabel();

    detail::Handle handle_;
};

template <class T>
std::string Ref<T>::TypeLabel() {
    return DemangledTypeName(typeid(T).name());
}

/// Checked downcast: an empty Ref when the target is absent or not a `T`.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& from) {
    return Ref<T>(dynamic_cast<T*>(from.Get()));
}

}  // namespace engine

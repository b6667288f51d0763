#pragma once

#include <cstdint>

namespace engine {

class Object;

namespace detail {

/// Index and generation of an object's slot in the handle table. A slot is reused after its object is
/// gone, with a new generation, so an old handle never resolves to a newer object.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    constexpr bool operator==(const Handle&) const = default;
};

/// The table that turns handles into live objects. Main thread only.
class HandleTable {
public:
    static Handle Register(Object* object);
    static void Release(Handle handle);
    static Object* Resolve(Handle handle);
};

}  // namespace detail

/// Base of everything a `Ref` can name: game objects, components and engine assets that live in scenes.
/// An object is alive from construction until its destructor runs; `Ref`s to it test false afterwards.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    detail::Handle handle() const { return handle_; }
    /// True between `Destroy` and the end of the frame that removes the object.
    bool IsBeingDestroyed() const { return beingDestroyed_; }

protected:
    bool beingDestroyed_ = false;

private:
    detail::Handle handle_;
};

}  // namespace engine

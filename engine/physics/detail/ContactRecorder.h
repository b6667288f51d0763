#pragma once

#include "engine/core/Object.h"
#include "engine/physics/detail/ContactEvent.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace engine::detail {

/// Box2D's contact listener. Box2D's world is locked inside its callbacks, so this only records: it
/// counts touching fixture pairs per collider pair (a concave polygon collider has several fixtures) and
/// keeps an enter when a pair starts touching and an exit when its last fixture pair stops. Events are
/// kept in order of recording until `Clear()`; the buffers are reserved up front and reused, so a steady
/// game records without allocating. Touching pairs sit in an open-addressed table keyed by the pair, so
/// a begin or an end finds its pair in about one probe however many pairs touch.
class ContactRecorder final : public b2ContactListener {
public:
    ContactRecorder();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    const std::vector<ContactEvent>& events() const { return events_; }
    void Clear() { events_.clear(); }

    /// Whether the two colliders touch now (after the last step or shape change).
    bool IsTouching(Handle a, Handle b) const;

private:
    /// A slot of the table; `fixturePairs` 0 marks it empty.
    struct TouchingPair {
        Handle low;
        Handle high;
        int fixturePairs = 0;
    };

    TouchingPair* Find(Handle low, Handle high);
    const TouchingPair* Find(Handle low, Handle high) const;
    void Insert(Handle low, Handle high);
    /// Empties a slot, moving later entries of its probe run back so that no lookup stops short.
    void Erase(TouchingPair& pair);
    void Grow();
    std::size_t HomeOf(Handle low, Handle high) const;

    std::vector<ContactEvent> events_;
    std::vector<TouchingPair> touching_;  // size a power of two, at most half full
    std::size_t touchingCount_ = 0;
};

}  // namespace engine::detail

#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine::detail {

/// The world's storage of one kind of record, one per component, found by the component's own handle
/// (its slot in the handle table), so a component keeps nothing but a reference to its world. Records
/// live in slots that are reused after release; a slot number stays valid until its record is
/// released, but a reference into the pool only until the next `Create` (the storage may grow).
template <class Record>
class RecordPool {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    /// The record of `owner`, or null if it has none here.
    Record* Find(const Object& owner) {
        const std::uint32_t slot = SlotOf(owner);
        return slot == kNone ? nullptr : &slots_[slot].record;
    }
    const Record* Find(const Object& owner) const { return const_cast<RecordPool*>(this)->Find(owner); }

    std::uint32_t SlotOf(const Object& owner) const {
        const Handle handle = owner.handle();
        if (handle.index >= slotByOwner_.size()) return kNone;
        const std::uint32_t slot = slotByOwner_[handle.index];
        return slot != kNone && slots_[slot].owner == handle ? slot : kNone;
    }

    /// A fresh record for `owner`, which must have none; returns its slot.
    std::uint32_t Create(const Object& owner) {
        const Handle handle = owner.handle();
        std::uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[slot].owner = handle;
        if (handle.index >= slotByOwner_.size()) slotByOwner_.resize(handle.index + 1, kNone);
        slotByOwner_[handle.index] = slot;
        return slot;
    }

    void Release(std::uint32_t slot) {
        Slot& entry = slots_[slot];
        slotByOwner_[entry.owner.index] = kNone;
        entry = Slot{};
        free_.push_back(slot);
    }

    Record& operator[](std::uint32_t slot) { return slots_[slot].record; }
    const Record& operator[](std::uint32_t slot) const { return slots_[slot].record; }

    void Reserve(std::size_t count) {
        slots_.reserve(count);
        free_.reserve(count);
    }

private:
    struct Slot {
        Handle owner;
        Record record;
    };

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> slotByOwner_;
};

}  // namespace engine::detail

/*
 * Keeps one process-wide table that turns an index and a generation into a live object pointer.
 * Constructing an Object takes a slot, its destructor gives the slot back under the next
 * generation, and Resolve compares generations so that a stale handle yields null.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace detail {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeList;
};

Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

Handle HandleTable::Register(Object* object) {
    Table& table = TheTable();
    std::uint32_t index;
    if (!table.freeList.empty()) {
        index = table.freeList.back();
        table.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.push_back({});
    }
    Slot& slot = table.slots[index];
    slot.object = object;
    return {index, slot.generation};
}

void HandleTable::Release(Handle handle) {
    Table& table = TheTable();
    assert(handle.index < table.slots.size());
    Slot& slot = table.slots[handle.index];
    assert(slot.generation == handle.generation);
    slot.object = nullptr;
    // Generation 0 is reserved for "no object", so wrap around past it.
    if (++slot.generation == 0) slot.generation = 1;
    // Freed indices are reused last in, first out: once {3, 1} is released, the next Register
    // returns {3, 2}, while a kept {3, 1} resolves to null because the generations differ.
    table.freeList.push_back(handle.index);
}

Object* HandleTable::Resolve(Handle handle) {
    Table& table = TheTable();
    if (handle.generation == 0 || handle.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace detail

Object::Object() : handle_(detail::HandleTable::Register(this)) {}

Object::~Object() { detail::HandleTable::Release(handle_); }

}  // namespace engine

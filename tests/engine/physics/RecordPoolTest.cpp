/*
 * Checks RecordPool, which keeps one record per owning Object and reaches it either by slot number
 * or by owner. Create hands out a slot, Find and SlotOf look it up by owner, and Release frees it
 * for reuse. Two kinds of reuse must not leak data: that of a slot, and that of an owner's handle
 * index.
 */
#include "engine/core/Object.h"
#include "engine/physics/detail/RecordPool.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine::detail {
namespace {

// The default of 0 lets a test tell a fresh record from one with leftover data.
struct Note {
    int value = 0;
};

TEST(RecordPool, EachOwnerFindsItsOwnRecordUntilItIsReleased) {
    RecordPool<Note> pool;
    Object a;
    Object b;
    EXPECT_EQ(pool.Find(a), nullptr);
    const std::uint32_t slotA = pool.Create(a);
    const std::uint32_t slotB = pool.Create(b);
    ASSERT_NE(slotA, slotB);
    pool[slotA].value = 1;
    pool[slotB].value = 2;
    ASSERT_NE(pool.Find(a), nullptr);
    ASSERT_NE(pool.Find(b), nullptr);
    EXPECT_EQ(pool.Find(a)->value, 1);
    EXPECT_EQ(pool.Find(b)->value, 2);
    EXPECT_EQ(pool.SlotOf(b), slotB);

    pool.Release(slotA);
    EXPECT_EQ(pool.Find(a), nullptr);
    EXPECT_EQ(pool.SlotOf(a), RecordPool<Note>::kNone);
    EXPECT_EQ(pool.Find(b)->value, 2) << "releasing one record leaves the others alone";
}

TEST(RecordPool, AReusedSlotStartsFresh) {
    RecordPool<Note> pool;
    Object a;
    Object c;
    const std::uint32_t slotA = pool.Create(a);
    pool[slotA].value = 7;
    pool.Release(slotA);
    const std::uint32_t slotC = pool.Create(c);
    EXPECT_EQ(slotC, slotA) << "released slots are reused";
    EXPECT_EQ(pool.Find(c)->value, 0);
    EXPECT_EQ(pool.Find(a), nullptr);
}

TEST(RecordPool, AnObjectInTheHandleSlotOfAGoneOwnerFindsNothing) {
    RecordPool<Note> pool;
    auto gone = std::make_unique<Object>();
    // Copied out now, because the object cannot be asked once it is destroyed.
    const Handle goneHandle = gone->handle();
    // This record is deliberately not released, so it is still in the pool when its owner goes.
    pool[pool.Create(*gone)].value = 3;
    gone.reset();
    // The handle table hands the freed index out again, with a new generation.
    Object successor;
    // Confirms the premise: without the same index the lookup below would prove nothing.
    ASSERT_EQ(successor.handle().index, goneHandle.index);
    EXPECT_EQ(pool.Find(successor), nullptr) << "a record never passes to a later object by its handle index";
}

}  // namespace
}  // namespace engine::detail

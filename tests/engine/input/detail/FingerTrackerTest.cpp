/*
 * Feeds a FingerTracker touch events by hand and checks both of its outputs: the mouse effect each
 * call returns, and the touch list that can be read between calls. Events enter through Apply,
 * whose second argument says whether that finger may drive the mouse. BeginFrame marks the frame
 * boundary, where ended touches leave the list and a held-back release comes out, so the order of
 * calls is part of what each test checks.
 */
#include "engine/input/detail/FingerTracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using engine::InputEvent;
using engine::TouchPhase;
using engine::Vec2;
using engine::detail::FingerTracker;

namespace {

// The place and its flag are set together. Without a position both keep their defaults, which is
// how the tests send a lift that names no place.
InputEvent FingerEvent(InputEvent::Type type, std::int64_t finger, std::optional<Vec2> position = std::nullopt) {
    InputEvent event;
    event.type = type;
    event.finger = finger;
    if (position) {
        event.position = *position;
        event.hasPosition = true;
    }
    return event;
}

// The move is compared as an optional, so nullopt demands that no move was reported, which is not
// the same as a move to (0, 0).
void ExpectEffect(const FingerTracker::MouseEffect& effect, std::optional<Vec2> moved, bool pressed, bool released) {
    EXPECT_EQ(effect.moved, moved);
    EXPECT_EQ(effect.pressed, pressed);
    EXPECT_EQ(effect.released, released);
}

}  // namespace

TEST(FingerTracker, OnlyTheFingerDrivingTheMouseReportsMouseEffects) {
    FingerTracker fingers;
    ExpectEffect(fingers.Apply(FingerEvent(InputEvent::Type::TouchBegin, 1, Vec2{10, 20}), true), Vec2{10, 20}, true,
                 false);
    // A second finger never takes the button while the first has it, even when it may.
    ExpectEffect(fingers.Apply(FingerEvent(InputEvent::Type::TouchBegin, 2, Vec2{50, 60}), true), std::nullopt, false,
                 false);
    ExpectEffect(fingers.BeginFrame(), std::nullopt, false, false);
    ExpectEffect(fingers.Apply(FingerEvent(InputEvent::Type::TouchMove, 2, Vec2{55, 60}), true), std::nullopt, false,
                 false);
    ExpectEffect(fingers.Apply(FingerEvent(InputEvent::Type::TouchMove, 1, Vec2{15, 20}), true), Vec2{15, 20}, false,
                 false);
    // Lifting with a place moves the pointer there and lets the button go, in one call.
    ExpectEffect(fingers.Apply(FingerEvent(InputEvent::Type::TouchEnd, 1, Vec2{18, 22}), true), Vec2{18, 22}, false,
                 true);

    ASSERT_EQ(fingers.touches().size(), 2u);
    EXPECT_EQ(fingers.touches()[0].phase, TouchPhase::Ended);
    // The delta adds up the whole frame, not just the last event: (10, 20) to (15, 20) to (18, 22)
    // gives (5, 0) + (3, 2) = (8, 2).
    EXPECT_EQ(fingers.touches()[0].deltaPosition, (Vec2{8, 2}));
    EXPECT_EQ(fingers.touches()[1].phase, TouchPhase::Moved);

    // The button is free again: the next finger to land takes it.
    ExpectEffect(fingers.BeginFrame(), std::nullopt, false, false);
    ExpectEffect(fingers.Apply(FingerEvent(InputEvent::Type::TouchBegin, 3, Vec2{1, 2}), true), Vec2{1, 2}, true,
                 false);
    // The event's finger 3 is listed with fingerId 0 while finger 2 is still down, so the reported
    // id is not the number the event carries.
    EXPECT_EQ(fingers.touches().back().fingerId, 0);
}

TEST(FingerTracker, AFingerThatMayNotDriveTheMouseLeavesItAlone) {
    FingerTracker fingers;
    ExpectEffect(fingers.Apply(FingerEvent(InputEvent::Type::TouchBegin, 1, Vec2{10, 20}), false), std::nullopt, false,
                 false);
    ExpectEffect(fingers.BeginFrame(), std::nullopt, false, false);
    // The permission is now true, but it counts at the landing: a finger refused then does not
    // pick the mouse up on a later move or lift.
    ExpectEffect(fingers.Apply(FingerEvent(InputEvent::Type::TouchMove, 1, Vec2{30, 20}), true), std::nullopt, false,
                 false);
    ExpectEffect(fingers.Apply(FingerEvent(InputEvent::Type::TouchEnd, 1), true), std::nullopt, false, false);
    EXPECT_EQ(fingers.touches()[0].phase, TouchPhase::Ended);
}

TEST(FingerTracker, ALiftInTheLandingFrameReleasesTheMouseWhenTheNextFrameBegins) {
    struct Case {
        const char* name;
        bool cancelAll;
        TouchPhase reported;
    };
    const Case cases[] = {
        {"lifted", false, TouchPhase::Ended},
        {"focus lost", true, TouchPhase::Canceled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FingerTracker fingers;
        fingers.Apply(FingerEvent(InputEvent::Type::TouchBegin, 4, Vec2{5, 5}), true);
        const FingerTracker::MouseEffect lift =
            c.cancelAll ? fingers.CancelAll() : fingers.Apply(FingerEvent(InputEvent::Type::TouchEnd, 4), true);
        // The press was already reported in this frame, so the release is held back and the touch
        // still reads Began. Both show up at the next BeginFrame, which lets one whole frame see
        // the finger down.
        ExpectEffect(lift, std::nullopt, false, false);
        EXPECT_EQ(fingers.touches()[0].phase, TouchPhase::Began);

        ExpectEffect(fingers.BeginFrame(), std::nullopt, false, true);
        ASSERT_EQ(fingers.touches().size(), 1u);
        EXPECT_EQ(fingers.touches()[0].phase, c.reported);

        // The release must not be repeated, and the finished touch is dropped after the one frame
        // that reported it.
        ExpectEffect(fingers.BeginFrame(), std::nullopt, false, false);
        EXPECT_TRUE(fingers.touches().empty());
    }
}

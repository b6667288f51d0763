/*
 * Turns touch events into a per-frame list of touches with phases and motion, and reports what the
 * finger driving the mouse did. BeginFrame() drops finished touches and resets the rest; Apply()
 * and CancelAll() then change them during the frame. touches_ and sources_ share their indices, so
 * an entry added to or removed from one must be added to or removed from the other.
 */
#include "engine/input/detail/FingerTracker.h"

namespace engine::detail {

FingerTracker::MouseEffect FingerTracker::BeginFrame() {
    MouseEffect effect;
    // Touches reported as Ended or Canceled last frame are gone now.
    std::size_t kept = 0;
    // Compacts both lists in place, which keeps the landing order. With phases Ended, Moved,
    // Ended, Stationary, entries 1 and 3 move to 0 and 1, and the resize cuts both lists to 2.
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        const TouchPhase phase = touches_[i].phase;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) continue;
        touches_[kept] = touches_[i];
        sources_[kept] = sources_[i];
        ++kept;
    }
    touches_.resize(kept);
    sources_.resize(kept);

    for (std::size_t i = 0; i < touches_.size(); ++i) {
        Touch& touch = touches_[i];
        FingerSource& source = sources_[i];
        touch.deltaPosition = Vec2();
        // Taken before the frame's events, so later moves are measured from here: going from x 10
        // to 14 and then to 13 gives a delta of 3, not -1.
        source.frameStart = touch.position;
        if (source.endPending) {
            source.endPending = false;
            // The postponed lift happens here, so the touch shows its end phase for this frame and
            // the next BeginFrame() drops it.
            Lift(static_cast<int>(i), source.pendingPhase, effect);
        } else {
            touch.phase = TouchPhase::Stationary;
        }
    }
    return effect;
}

FingerTracker::MouseEffect FingerTracker::Apply(const InputEvent& event, bool mayDriveMouse) {
    using Type = InputEvent::Type;
    MouseEffect effect;
    switch (event.type) {
        case Type::TouchBegin: {
            const int index = Find(event.touchDevice, event.finger);
            if (index < 0) {
                Begin(event, mayDriveMouse, effect);
            } else if (event.hasPosition) {
                // A landing of a finger we think is down: its lift got lost, so it stays one touch.
                Move(index, event.position, effect);
            }
            break;
        }
        case Type::TouchMove: {
            const int index = Find(event.touchDevice, event.finger);
            if (index >= 0 && event.hasPosition) Move(index, event.position, effect);
            break;
        }
        case Type::TouchEnd:
        case Type::TouchCancel: {
            const int index = Find(event.touchDevice, event.finger);
            if (index < 0) break;
            // The place goes in before the lift because Lift() clears mouseFinger_, after which
            // SetPosition() would no longer report the pointer's move.
            if (event.hasPosition) SetPosition(index, event.position, effect);
            LiftOrDefer(index, event.type == Type::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled, effect);
            break;
        }
        default: break;
    }
    return effect;
}

FingerTracker::MouseEffect FingerTracker::CancelAll() {
    MouseEffect effect;
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        const TouchPhase phase = touches_[i].phase;
        // Skipping a pending lift keeps a finger due to report Ended from being turned into
        // Canceled.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled || sources_[i].endPending) continue;
        LiftOrDefer(static_cast<int>(i), TouchPhase::Canceled, effect);
    }
    return effect;
}

int FingerTracker::Find(std::int64_t device, std::int64_t finger) const {
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        const TouchPhase phase = touches_[i].phase;
        // A finger already lifted (reported, or due next frame) is no longer the one the platform means by
        // this number: a quick second landing is a new touch.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled || sources_[i].endPending) continue;
        if (sources_[i].device == device && sources_[i].finger == finger) return static_cast<int>(i);
    }
    return -1;
}

int FingerTracker::LowestFreeFingerId() const {
    // Touches in their end frame still count as used. With ids 0 and 2 present the result is 1; a
    // finite list cannot use every number, so the loop ends.
    for (int id = 0;; ++id) {
        bool used = false;
        for (const Touch& touch : touches_) used = used || touch.fingerId == id;
        if (!used) return id;
    }
}

void FingerTracker::Begin(const InputEvent& event, bool mayDriveMouse, MouseEffect& effect) {
    Touch touch;
    touch.fingerId = LowestFreeFingerId();
    touch.position = event.position;
    touch.phase = TouchPhase::Began;
    FingerSource source;
    source.device = event.touchDevice;
    source.finger = event.finger;
    source.frameStart = event.position;
    touches_.push_back(touch);
    sources_.push_back(source);
    // mouseFinger_ holds a fingerId, not an index, because indices shift when BeginFrame()
    // compacts the lists.
    if (mayDriveMouse && mouseFinger_ < 0) {
        mouseFinger_ = touch.fingerId;
        effect.moved = touch.position;
        effect.pressed = true;
    }
}

void FingerTracker::SetPosition(int index, Vec2 position, MouseEffect& effect) {
    Touch& touch = touches_[static_cast<std::size_t>(index)];
    touch.position = position;
    touch.deltaPosition = position - sources_[static_cast<std::size_t>(index)].frameStart;
    if (touch.fingerId == mouseFinger_) effect.moved = position;
}

void FingerTracker::Move(int index, Vec2 position, MouseEffect& effect) {
    Touch& touch = touches_[static_cast<std::size_t>(index)];
    if (touch.position == position) return;
    SetPosition(index, position, effect);
    // A finger in its first frame stays Began even when it moves, since LiftOrDefer() relies on
    // that phase to recognise a fresh landing.
    if (touch.phase == TouchPhase::Stationary) touch.phase = TouchPhase::Moved;
}

void FingerTracker::LiftOrDefer(int index, TouchPhase phase, MouseEffect& effect) {
    const auto i = static_cast<std::size_t>(index);
    // A finger that lands and lifts in frame 5 is Began in 5, Ended in 6 and gone in 7.
    if (touches_[i].phase == TouchPhase::Began) {
        sources_[i].endPending = true;
        sources_[i].pendingPhase = phase;
    } else {
        Lift(index, phase, effect);
    }
}

void FingerTracker::Lift(int index, TouchPhase phase, MouseEffect& effect) {
    Touch& touch = touches_[static_cast<std::size_t>(index)];
    touch.phase = phase;
    // Clearing mouseFinger_ lets a finger that lands afterwards take the button.
    if (touch.fingerId == mouseFinger_) {
        mouseFinger_ = -1;
        effect.released = true;
    }
}

}  // namespace engine::detail

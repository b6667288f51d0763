/*
 * Fires the entries by time from a coroutine that sleeps until the next one is due. Play() stops
 * the running sequence before starting another, so a second call begins again from the first
 * entry. The codec stores an entry as a call's JSON with "time" added.
 */
#include "engine/scene/Timeline.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"

#include <algorithm>

namespace engine {

ENGINE_COMPONENT(Timeline)

void Timeline::Describe(Fields<Timeline>& fields) {
    fields.Setting("entries", &Timeline::entries)
        .Setting("playOnStart", &Timeline::playOnStart)
        .Call("Play", &Timeline::Play);
}

void Timeline::Start() {
    if (playOnStart) Play();
}

void Timeline::Play() {
    StopAllSequences();
    StartSequence(Run());
}

Sequence Timeline::Run() {
    // Pointers are sorted so that `entries` keeps its file order. They are held across the waits,
    // so the vector must not be resized during play.
    std::vector<const Entry*> order;
    for (const Entry& entry : entries) order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->time < b->time; });
    const double startedAt = Time::timeAsDouble();
    for (const Entry* entry : order) {
        // Measured from the common start, so lateness does not add up: if the entry at 1.0 runs at
        // 1.02, the one at 1.5 waits 0.48.
        const double due = startedAt + entry->time;
        // The small tolerance avoids a further wait for a rounding remainder; entries already due
        // run without suspending.
        if (Time::timeAsDouble() + 1.0e-5 < due)
            co_await WaitForSeconds(static_cast<float>(due - Time::timeAsDouble()));
        entry->action.Invoke();
    }
}

void FieldCodec<Timeline::Entry>::Read(const Json& value, Timeline::Entry& out, LoadContext& context) {
    if (!value.is_object() || !value.contains("time")) return context.Error("a timeline entry has a \"time\"");
    FieldCodec<float>::Read(value["time"], out.time, context);
    // A copy, because `value` is const; what remains after removing "time" is read as the call.
    Json call = value;
    call.erase("time");
    FieldCodec<PersistentCall>::Read(call, out.action, context);
}

Json FieldCodec<Timeline::Entry>::Write(const Timeline::Entry& value) {
    Json entry = FieldCodec<PersistentCall>::Write(value.action);
    entry["time"] = value.time;
    return entry;
}

}  // namespace engine

#pragma once

#include "engine/core/Component.h"
#include "engine/scene/PersistentCall.h"

#include <vector>

namespace engine {

/// Runs calls wired in the scene at set times after it starts (what the game leaves to scene
/// animations). Entries: `{"time": 1.5, "target": {...}, "call": "zoomOutCamera", "arg": 8}`; entries
/// with equal times run in file order.
class Timeline : public Component {
public:
    struct Entry {
        float time = 0.0f;
        PersistentCall action;
    };

    std::vector<Entry> entries;
    /// Start playing when the component starts; otherwise only `Play()` does.
    bool playOnStart = true;

    void Start() override;
    void Play();
    static void Describe(Fields<Timeline>& fields);

private:
    Sequence Run();
};

template <>
struct FieldCodec<Timeline::Entry> {
    static void Read(const Json& value, Timeline::Entry& out, LoadContext& context);
    static Json Write(const Timeline::Entry& value);
};

}  // namespace engine

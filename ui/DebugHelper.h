#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// Developer key chords, each with Control or Command held together with Shift:
/// - R: deletes the ending's first-run flag "hasSeenED" and saves the store;
/// - C: logs the flag's value (-1 when it is not set);
/// - D: deletes every entry of the preference store (encrypted values, high scores, both first-run
///   flags), empties the high-score tables the run holds in memory, and saves the store, so the next
///   start from the title is a first run.
/// Checked in that order every frame, each on its own. A chord needs both modifiers: Shift + R or
/// Control + R alone does nothing. A modifier let go in the frame its key goes down still counts, so a
/// chord sent as one burst works. The log lines name the modifier held: "Ctrl+Shift+R" with Control,
/// "Cmd+Shift+R" with Command.
class DebugHelper : public engine::Component {
public:
    void Update() override;
    static void Describe(engine::Fields<DebugHelper>& fields);
};

}  // namespace game

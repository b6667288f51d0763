#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// Gives every active flipper of the scene its motor speed by its object's name when the scene is
/// created (in `Awake`, so before any `Start`): a name containing "Left" takes `leftMotorSpeed`, else one
/// containing "Right" takes `rightMotorSpeed`; any other flipper keeps its own speed with a warning.
class LegParameterUnifier : public engine::Component {
public:
    /// Degrees per second for flippers whose name contains "Left" (case-sensitive).
    float leftMotorSpeed = 1000.0f;
    /// Degrees per second for flippers whose name contains "Right" and not "Left".
    float rightMotorSpeed = -1000.0f;
    bool enableUnification = true;

    /// Developer command: logs every active flipper's motor speed.
    void LogCurrentParameters();

    void Awake() override;
    static void Describe(engine::Fields<LegParameterUnifier>& fields);

private:
    /// Logs each change; keeps this value whatever the scene holds.
    bool verboseLogging = false;
};

}  // namespace game

/*
 * Overwrites motor speeds once, in Awake, from a scan of the scene's Flipper objects, choosing the
 * value by the object's name. The scan is not repeated, so a flipper that appears later or is
 * renamed keeps whatever speed it has. LogCurrentParameters makes its own scan and only reads, so
 * it shows the speeds in force at the moment it is called, with unification on or off.
 */
#include "game/player/LegParameterUnifier.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"

#include "game/player/Flipper.h"

#include <string>

namespace game {

ENGINE_COMPONENT(LegParameterUnifier)

void LegParameterUnifier::Describe(engine::Fields<LegParameterUnifier>& fields) {
    fields.Setting("leftMotorSpeed", &LegParameterUnifier::leftMotorSpeed)
        .Setting("rightMotorSpeed", &LegParameterUnifier::rightMotorSpeed)
        .Setting("enableUnification", &LegParameterUnifier::enableUnification)
        .Private("verboseLogging", &LegParameterUnifier::verboseLogging)
        .Call("LogCurrentParameters", &LegParameterUnifier::LogCurrentParameters);
}

void LegParameterUnifier::Awake() {
    if (!enableUnification) {
        engine::Log::Info("[LegParameterUnifier] 統一処理は無効化されています");
        return;
    }
    const std::vector<Flipper*> flippers = engine::FindObjectsOfType<Flipper>();
    if (flippers.empty()) {
        engine::Log::Warning("[LegParameterUnifier] Flipperが見つかりませんでした");
        return;
    }
    for (Flipper* flipper : flippers) {
        const std::string& name = flipper->gameObject().name();
        float speed = 0.0f;
        // Set in both branches that reach the log; the third leaves by `continue`, so a null never
        // joins the string.
        const char* label = nullptr;
        // "Left" is tested first, so a name holding both counts as left.
        if (name.find("Left") != std::string::npos) {
            speed = leftMotorSpeed;
            label = "左足";
        } else if (name.find("Right") != std::string::npos) {
            speed = rightMotorSpeed;
            label = "右足";
        } else {
            engine::Log::Warning("[LegParameterUnifier] " + name + ": 左右が判定できません。スキップします。");
            continue;
        }
        // Read before the write, or the log would show the new speed twice.
        const float old = flipper->GetMotorSpeed();
        flipper->SetMotorSpeed(speed);
        if (verboseLogging) {
            engine::Log::Info("[LegParameterUnifier] " + name + "（" + label +
                              "）: " + engine::Format("motorSpeed {0} → {1}", old, speed));
        }
    }
}

void LegParameterUnifier::LogCurrentParameters() {
    engine::Log::Info("=== 現在の足パラメータ ===");
    // With no flipper found, just the two frame lines are logged.
    for (Flipper* flipper : engine::FindObjectsOfType<Flipper>()) {
        engine::Log::Info(
            engine::Format("{0}: motorSpeed = {1}", flipper->gameObject().name(), flipper->GetMotorSpeed()));
    }
    engine::Log::Info("========================");
}

}  // namespace game

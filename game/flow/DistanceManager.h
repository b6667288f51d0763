#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <vector>

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class PlayerDamageController;

/// An object switched on once the remaining distance falls below its threshold.
struct ThresholdObject {
    float thresholdDistance = 0.0f;
    engine::Ref<engine::GameObject> targetObject;

    static void Describe(engine::Fields<ThresholdObject>& fields);
};

/// The remaining distance that times the play: it counts down one metre per second of game time
/// (faster in damage time by the difficulty's factor), shows itself as "<n> m" and as a slider, switches
/// threshold objects on and ends the play at zero with the loss presentation.
class DistanceManager : public engine::Component {
public:
    /// Metres at the start of the play.
    float startingDistance = 100.0f;
    /// Metres left; may end slightly below 0.
    float currentDistance = 0.0f;
    /// The countdown runs only while set; the last boss's death clears it.
    bool isTimeCount = false;
    engine::Ref<PlayerDamageController> damageController;
    engine::Ref<engine::Text> distanceText;
    engine::Ref<engine::Slider> distanceSlider;
    std::vector<ThresholdObject> thresholdObjects;

    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<DistanceManager>& fields);

private:
    void UpdateDistanceText();
    void HandleLoss();
};

}  // namespace game

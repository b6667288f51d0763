#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// Activates `nextObject` `waitTime` seconds (scaled time) after it starts. Deactivating this object
/// before then cancels it for good.
class EnableAfterTime : public engine::Component {
public:
    float waitTime = 3.0f;
    engine::Ref<engine::GameObject> nextObject;

    void Start() override;
    static void Describe(engine::Fields<EnableAfterTime>& fields);

private:
    engine::Sequence EnableLater();
};

}  // namespace game

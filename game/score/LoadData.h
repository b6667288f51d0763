#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

/// A label with the remaining distance of the last won play, read once when it starts: the stored
/// "time" in the store's float format followed by "m" ("59.5m"), or "----" when the last play was not
/// won ("gameClear" false or absent). Reading "gameClear" needs an encryption key manager in a loaded
/// scene.
class LoadData : public engine::Component {
public:
    /// Setting.
    engine::Ref<engine::Text> distanceText;

    void Start() override;
    static void Describe(engine::Fields<LoadData>& fields);
};

}  // namespace game

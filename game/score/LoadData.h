#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

/// A label with the remaining distance of the last won play, read once when it starts: the stored
/// "time" rounded to one decimal in the culture's decimal mark, a space and "m" ("23.4 m" for a stored
/// 23.38239), or "----" when the last play was not won ("gameClear" false or absent: every loss stores
/// it false, and "time" may then hold a boss of the lost play). Reading "gameClear" needs an encryption
/// key manager in a loaded scene.
class LoadData : public engine::Component {
public:
    /// Setting.
    engine::Ref<engine::Text> distanceText;

    void Start() override;
    static void Describe(engine::Fields<LoadData>& fields);
};

}  // namespace game

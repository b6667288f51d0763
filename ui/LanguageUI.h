#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class LanguageManagerv2;

/// The language switch: two arrow buttons beside a label naming the current language. At start it shows
/// the manager's current language name and wires `leftButton` to `SwitchLanguage(-1)` and `rightButton` to
/// `SwitchLanguage(+1)`, each followed by showing the new name. Without `languageManager` it does nothing
/// and the arrows stay unwired. The manager reads the stored index in its own `Start`, so in a scene its
/// object comes before this one's (components start in scene order).
class LanguageUI : public engine::Component {
public:
    /// Setting. Shows the current language's name.
    engine::Ref<engine::Text> languageText;
    /// Setting.
    engine::Ref<engine::Button> leftButton;
    /// Setting.
    engine::Ref<engine::Button> rightButton;
    /// Setting.
    engine::Ref<LanguageManagerv2> languageManager;

    void Start() override;
    static void Describe(engine::Fields<LanguageUI>& fields);

private:
    void Switch(int direction);
    void ShowName();
};

}  // namespace game

/*
 * Turns clicks on two arrows into steps of -1 and +1 on the language manager and shows the
 * resulting name. The manager owns the index, its wrapping and its storage; this component keeps
 * no copy and asks for the name after each step.
 */
#include "ui/LanguageUI.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "ui/LanguageManagerv2.h"

namespace game {

ENGINE_COMPONENT(LanguageUI)

void LanguageUI::Describe(engine::Fields<LanguageUI>& fields) {
    fields.Setting("languageText", &LanguageUI::languageText)
        .Setting("leftButton", &LanguageUI::leftButton)
        .Setting("rightButton", &LanguageUI::rightButton)
        .Setting("languageManager", &LanguageUI::languageManager);
}

void LanguageUI::Start() {
    // Tested only here, so a manager assigned after Start leaves the arrows unwired.
    if (!languageManager) return;
    if (!languageText) engine::Log::Warning("[LanguageUI] languageText is not set; the language name is not shown.");
    ShowName();
    // The listeners hold a Ref to this component, so a click after it is gone does nothing.
    const engine::Ref<LanguageUI> self(this);
    if (engine::Button* left = leftButton.Get()) {
        left->onClick.AddListener([self] {
            if (LanguageUI* ui = self.Get()) ui->Switch(-1);
        });
    } else {
        engine::Log::Warning("[LanguageUI] leftButton is not set; that arrow does nothing.");
    }
    if (engine::Button* right = rightButton.Get()) {
        right->onClick.AddListener([self] {
            if (LanguageUI* ui = self.Get()) ui->Switch(+1);
        });
    } else {
        engine::Log::Warning("[LanguageUI] rightButton is not set; that arrow does nothing.");
    }
}

void LanguageUI::Switch(int direction) {
    if (LanguageManagerv2* manager = languageManager.Get()) manager->SwitchLanguage(direction);
    // Comes after the switch, because the manager has updated its index by the time SwitchLanguage
    // returns and the name read here is the new one.
    ShowName();
}

void LanguageUI::ShowName() {
    LanguageManagerv2* manager = languageManager.Get();
    engine::Text* label = languageText.Get();
    if (manager == nullptr || label == nullptr) return;
    label->text = manager->GetCurrentLanguageName();
}

}  // namespace game

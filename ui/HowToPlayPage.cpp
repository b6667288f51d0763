/*
 * Binds a page's picture and text to the setting names "image" and "description".
 */
#include "ui/HowToPlayPage.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Registry.h"

namespace game {

void HowToPlayPage::Describe(engine::Fields<HowToPlayPage>& fields) {
    fields.Setting("image", &HowToPlayPage::image).Setting("description", &HowToPlayPage::description);
}

}  // namespace game

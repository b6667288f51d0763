/*
 * Picks one of two pictures from a stored flag, once, in `Start`; a later change of the flag does
 * not show until the component starts again.
 */
#include "effects/ImageChange.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"

#include "storage/AESHelper.h"

namespace game {

ENGINE_COMPONENT(ImageChange)

void ImageChange::Describe(engine::Fields<ImageChange>& fields) {
    fields.Setting("imageToChange", &ImageChange::imageToChange)
        .Setting("clearedImage", &ImageChange::clearedImage)
        .Setting("notClearedImage", &ImageChange::notClearedImage);
}

void ImageChange::Start() {
    const bool cleared = AESHelper::GetEncryptedBool("gameClear", false);
    engine::Image* image = imageToChange.Get();
    if (!image) {
        engine::Log::Error("Image component not assigned!");
        return;
    }
    // Neither picture is checked here, so one left unset is assigned as null.
    image->sprite = cleared ? clearedImage : notClearedImage;
}

}  // namespace game

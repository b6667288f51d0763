#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/ScreenBox.h"
#include "tests/ui/LanguageTestSupport.h"

using engine::GameObject;
using engine::testing::World;

namespace {

std::string PictureOf(const GameObject& object) {
    if (const auto* image = object.GetComponent<engine::Image>(); image && image->sprite) return image->sprite->path();
    if (const auto* renderer = object.GetComponent<engine::SpriteRenderer>(); renderer && renderer->sprite) {
        return renderer->sprite->path();
    }
    return {};
}

/// The page an object of a cutscene belongs to: its ancestor named "Page…".
const engine::Transform* PageOf(const GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        if (t->gameObject().name().rfind("Page", 0) == 0) return t;
    }
    return nullptr;
}

}  // namespace

// The rabbit shown on the title and in the opening and ending is the whole ear-flipper rabbit: the bare
// head picture (a part of the playing rabbit, whose ears are separate flippers) appears in none of them,
// and on every page its picture, ears included, stays out from under that page's speech bubbles.
TEST(CutsceneRabbit, ShowsItsEarsAndNoBubbleCoversIt) {
    const char* scenes[] = {"Assets/Scenes/Build/First/Title", "Assets/Scenes/Build/OP", "Assets/Scenes/Build/ED"};
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        World world;
        testsupport::CarryKeyManager(world);
        ASSERT_TRUE(world.LoadScene(scene)) << world.LogText();
        const auto& objects = engine::Runtime::Current().activeScene().objects();
        // Pages not shown yet are laid out too, parents before their children.
        for (const auto& object : objects) {
            if (auto* rect = object->GetComponent<engine::RectTransform>()) rect->Sync();
        }
        int rabbits = 0;
        for (const auto& object : objects) {
            const std::string picture = PictureOf(*object);
            EXPECT_NE(picture, "art/rabbit_head") << object->name() << " shows the rabbit without its ears";
            if (picture != "art/rabbit_portrait") continue;
            ++rabbits;
            const engine::Transform* page = PageOf(*object);
            if (!page || !object->GetComponent<engine::RectTransform>()) continue;
            const testsupport::ScreenBox rabbit = testsupport::BoxOf(*object);
            for (const auto& other : objects) {
                if (other->name().rfind("Bubble", 0) != 0 || PageOf(*other) != page) continue;
                EXPECT_FALSE(rabbit.Overlaps(testsupport::BoxOf(*other)))
                    << page->gameObject().name() << ": " << other->name() << " covers the rabbit";
            }
        }
        EXPECT_GT(rabbits, 0);
    }
}

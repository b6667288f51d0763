#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/testing/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/ScriptedPlayer.h"
#include "tests/e2e/StartUpFixture.h"

using engine::GameObject;

namespace {

/// The shipped title, reached from the start-up scene and then shown again with the clear flag as the
/// last play left it (left unstored when no play has ended yet).
class TitlePicture : public testsupport::StartUpFixture {
protected:
    TitlePicture() : StartUpFixture("title-picture") {}

    void ShowTitleWith(std::optional<bool> lastPlayWon) {
        ASSERT_TRUE(WaitForScene("Title", 2.0f)) << world.LogText();
        if (lastPlayWon) game::AESHelper::SetEncryptedBool("gameClear", *lastPlayWon);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/First/Title")) << world.LogText();
        world.Step();
    }
    static std::string TextOf(const char* name) { return GameObject::Find(name)->GetComponent<engine::Text>()->text; }
    /// The sprite the title's rabbit shows, by its asset path.
    static std::string Rabbit() {
        const GameObject* rabbit = GameObject::Find("RabbitHead");
        if (!rabbit) return "(no rabbit)";
        const std::shared_ptr<const engine::Sprite>& sprite = rabbit->GetComponent<engine::Image>()->sprite;
        return sprite ? sprite->path() : "(no picture)";
    }
};

struct Case {
    std::optional<bool> lastPlayWon;
    const char* shown;
};

class TitlePictureByClear : public TitlePicture, public ::testing::WithParamInterface<Case> {};

}  // namespace

// The title's rabbit wears a crown when the last play was won, and not before any play or after a loss;
// the picture has no words, so switching the language leaves it as it is.
TEST_P(TitlePictureByClear, TheRabbitIsCrownedOnlyAfterAWin) {
    ASSERT_NO_FATAL_FAILURE(ShowTitleWith(GetParam().lastPlayWon));
    EXPECT_EQ(Rabbit(), GetParam().shown);
    const std::string japanese = TextOf("Tagline");
    for (const char* arrow : {"Right", "Left"}) {
        testsupport::ClickButton(world, GameObject::Find("LanguageSwitch")->transform().Find(arrow)->gameObject());
        EXPECT_NE(TextOf("Tagline"), japanese) << "the language changed with " << arrow;
        EXPECT_EQ(Rabbit(), GetParam().shown) << "after " << arrow;
        testsupport::ClickButton(world, GameObject::Find("LanguageSwitch")->transform().Find(arrow)->gameObject());
    }
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}

INSTANTIATE_TEST_SUITE_P(Shipped, TitlePictureByClear,
                         ::testing::Values(Case{std::nullopt, "art/rabbit_portrait"},
                                           Case{false, "art/rabbit_portrait"},
                                           Case{true, "art/rabbit_portrait_cleared"}));

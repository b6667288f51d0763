#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "game/score/HighScoreManager.h"
#include "game/score/HighScorePopup.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/SceneSearch.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/ui/LanguageTestSupport.h"

using game::AESHelper;

namespace {

struct Box {
    std::string name;
    float left, high, right, low;  // screen pixels: x from left to right, y from low to high
};

/// A rect of `object`'s local space on the screen.
Box OnScreen(const engine::GameObject& object, const std::string& name, const engine::Rect& local) {
    const engine::Canvas* canvas = object.GetComponentInParent<engine::Canvas>();
    const engine::Vec2 a = canvas->LocalToScreenPoint(object.transform(), {local.x, local.y});
    const engine::Vec2 b =
        canvas->LocalToScreenPoint(object.transform(), {local.x + local.width, local.y + local.height});
    return {name, std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
}

/// The element's rect on the screen.
Box ScreenBox(const engine::GameObject& object) {
    return OnScreen(object, object.name(), object.GetComponent<engine::RectTransform>()->rect());
}

/// Where a label's rasterised lines land on the screen, placed in its rect by its alignment as a label
/// draws them.
Box TextBox(const engine::GameObject& object) {
    const auto& text = *object.GetComponent<engine::Text>();
    const engine::Rect box = text.rectTransform()->rect();
    const engine::Vec2 size = text.renderedSize();
    const int column = static_cast<int>(text.alignment) % 3;
    const int row = static_cast<int>(text.alignment) / 3;
    const float x = column == 0   ? box.x
                    : column == 1 ? box.x + (box.width - size.x) * 0.5f
                                  : box.x + box.width - size.x;
    const float y = row == 0 ? box.y + box.height - size.y : row == 1 ? box.y + (box.height - size.y) * 0.5f : box.y;
    return OnScreen(object, object.name() + " \"" + text.text + "\"", {x, y, size.x, size.y});
}

bool Inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left - 0.5f && inner.right <= outer.right + 0.5f && inner.low >= outer.low - 0.5f &&
           inner.high <= outer.high + 0.5f;
}

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right - 0.5f && b.left < a.right - 0.5f && a.low < b.high - 0.5f && b.low < a.high - 0.5f;
}

std::string Describe(const Box& box) {
    return box.name + " [" + std::to_string(box.left) + ", " + std::to_string(box.low) + " .. " +
           std::to_string(box.right) + ", " + std::to_string(box.high) + "]";
}

}  // namespace

// The results of a first place with the ending already seen, in both stages and both languages, at the
// default window and the reference size: every element of the popup (title, mode, score, the ten rows with rank, score
// and date, both buttons, the new-record text) and the lines of every label lie inside the pink card, and no two of
// them overlap.
TEST(ResultsLayout, EveryElementSitsInsideTheCardWithoutOverlapping) {
    struct Size {
        int width;
        int height;
    };
    for (const char* stage : {"Assets/Scenes/Build/Game", "Assets/Scenes/Build/GameLegs"})
        for (const Size size : {Size{540, 960}, Size{1080, 1920}}) {
            for (const int langID : {0, 1}) {
                SCOPED_TRACE(std::string(stage) + ", " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + ", langID " + std::to_string(langID));
                engine::testing::OffscreenWorld offscreen(size.width, size.height);
                engine::testing::World& world = offscreen.world();
                world.SetDeltaTime(0.1f);
                testsupport::CarryKeyManager(world);
                ASSERT_TRUE(world.LoadScene(stage)) << world.LogText();
                world.Step(1);
                AESHelper::SetEncryptedInt("langID", langID);
                engine::Keepbox::Current().SetInt("hasSeenED", 1);
                auto* scores = game::HighScoreManager::Instance().Get();
                ASSERT_TRUE(scores);
                for (int score : {5000, 4000, 3000, 2000, 1000, 900, 800, 700, 600, 12000000}) {
                    scores->RecordScore(score, game::Difficulty::Normal);
                }
                scores->currentScore = 12000000;
                AESHelper::SetEncryptedInt("lastDifficulty", 1);
                AESHelper::SetEncryptedInt("lastRank", 0);
                testsupport::FindEvenInactive("ResultsCanvas")->SetActive(true);
                // The flash and the grow-in of the new-record text take 0.7 s; the text then stays.
                for (int frame = 0; frame < 50 && !engine::GameObject::Find("NewRecord"); ++frame) world.Step(1);
                world.Step(10);
                engine::GameObject* card = engine::GameObject::Find("Card");
                ASSERT_TRUE(card && engine::GameObject::Find("NewRecord") && engine::GameObject::Find("WatchEDButton"));
                const Box cardBox = ScreenBox(*card);
                EXPECT_GE(cardBox.left, 0.0f);
                EXPECT_GE(cardBox.low, 0.0f);
                EXPECT_LE(cardBox.right, static_cast<float>(size.width));
                EXPECT_LE(cardBox.high, static_cast<float>(size.height));

                std::vector<Box> elements;
                std::vector<Box> lines;
                engine::Transform& panel = card->transform().parent()->gameObject().transform();
                int rows = 0;
                for (int i = 0; i < panel.childCount(); ++i) {
                    engine::GameObject& child = panel.GetChild(i)->gameObject();
                    const std::string& name = child.name();
                    if (!child.activeSelf() || name == "Shade" || name == "Card" || name == "Flash" ||
                        name == "FadeOverlay")
                        continue;
                    elements.push_back(ScreenBox(child));
                    if (name.rfind("Row", 0) == 0) ++rows;
                    // The label itself, or the label of a button or of the new-record panel.
                    const engine::GameObject* label =
                        child.GetComponent<engine::Text>()
                            ? &child
                            : (child.transform().childCount() > 0 ? &child.transform().GetChild(0)->gameObject()
                                                                  : nullptr);
                    if (label && label->GetComponent<engine::Text>() &&
                        !label->GetComponent<engine::Text>()->text.empty())
                        lines.push_back(TextBox(*label));
                }
                EXPECT_EQ(rows, 10);
                for (const Box& box : elements)
                    EXPECT_TRUE(Inside(box, cardBox)) << Describe(box) << " in " << Describe(cardBox);
                for (const Box& box : lines)
                    EXPECT_TRUE(Inside(box, cardBox)) << Describe(box) << " in " << Describe(cardBox);
                for (std::size_t a = 0; a < elements.size(); ++a) {
                    for (std::size_t b = a + 1; b < elements.size(); ++b)
                        EXPECT_FALSE(Overlap(elements[a], elements[b]))
                            << Describe(elements[a]) << " / " << Describe(elements[b]);
                }
                EXPECT_EQ(testsupport::FindEvenInactive("Row1")->GetComponent<engine::Text>()->text, "9,999,999");
                EXPECT_EQ(testsupport::FindEvenInactive("Rank10")->GetComponent<engine::Text>()->text, "10.");
                EXPECT_FALSE(testsupport::FindEvenInactive("Date10")->GetComponent<engine::Text>()->text.empty());
                EXPECT_EQ(testsupport::FindEvenInactive("Mode")->GetComponent<engine::Text>()->text,
                          langID == 0 ? "ふつうモード" : "Normal Mode");
                EXPECT_EQ(testsupport::FindEvenInactive("NewRecord")
                              ->transform()
                              .GetChild(0)
                              ->gameObject()
                              .GetComponent<engine::Text>()
                              ->text,
                          langID == 0 ? "しんきろく！" : "NEW RECORD!");
            }
        }
}

/*
 * Measures the finished results popup as screen rectangles, using the real stage scenes. Each
 * combination of stage, size and language gets its own offscreen world. Scores, language and flags
 * are stored before ResultsCanvas is switched on, so the popup finds them when it fills itself.
 * Once the new-record animation has ended, the boxes of the card's siblings and of their text
 * lines are collected and compared, and a few texts are read back to show that the measured popup
 * was really filled.
 */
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
#include "tests/common/ScreenBox.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/ui/LanguageTestSupport.h"

using game::AESHelper;

using testsupport::BoxOf;
using testsupport::ScreenBox;

// The results of a first place with the ending already seen, in both stages and both languages, at the
// default window and the reference size: every element of the popup (title, mode, score, the ten rows with rank, score
// and date, both buttons, the new-record text) and the lines of every label lie inside the pink card, and no two of
// them overlap.
TEST(ResultsLayout, EveryElementSitsInsideTheCardWithoutOverlapping) {
    struct Size {
        int width;
        int height;
    };
    // Two stages, two sizes and two languages make eight runs. A failed ASSERT returns from the
    // whole test, so the remaining combinations are then not run, while a failed EXPECT lets them
    // go on.
    for (const char* stage : {"Assets/Scenes/Build/Game", "Assets/Scenes/Build/GameLegs"})
        for (const Size size : {Size{540, 960}, Size{1080, 1920}}) {
            for (const int langID : {0, 1}) {
                SCOPED_TRACE(std::string(stage) + ", " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + ", langID " + std::to_string(langID));
                engine::testing::OffscreenWorld offscreen(size.width, size.height);
                engine::testing::World& world = offscreen.world();
                // The frame counts below depend on this step: 50 frames are 5 s and 10 frames are
                // 1 s.
                world.SetDeltaTime(0.1f);
                testsupport::CarryKeyManager(world);
                ASSERT_TRUE(world.LoadScene(stage)) << world.LogText();
                world.Step(1);
                AESHelper::SetEncryptedInt("langID", langID);
                // Makes the popup show the watch button, which is hidden on a first clear; the
                // search for WatchEDButton further down needs it. This flag is stored plainly,
                // unlike the encrypted keys around it.
                engine::Keepbox::Current().SetInt("hasSeenED", 1);
                auto* scores = game::HighScoreManager::Instance().Get();
                ASSERT_TRUE(scores);
                // Ten scores fill all ten rows, so no row is measured with its empty text. The
                // best one is recorded last, as the play just won, and must move up to the first
                // row.
                for (int score : {5000, 4000, 3000, 2000, 1000, 900, 800, 700, 600, 12000000}) {
                    scores->RecordScore(score, game::Difficulty::Normal);
                }
                scores->currentScore = 12000000;
                AESHelper::SetEncryptedInt("lastDifficulty", 1);
                // Ranks count from zero, so 0 is first place, the one rank that plays the
                // new-record effect.
                AESHelper::SetEncryptedInt("lastRank", 0);
                testsupport::FindEvenInactive("ResultsCanvas")->SetActive(true);
                // The flash and the grow-in of the new-record text take 0.7 s; the text then stays.
                for (int frame = 0; frame < 50 && !engine::GameObject::Find("NewRecord"); ++frame) world.Step(1);
                // One second is longer than the 0.7 s animation, so the text is measured at its
                // final size. Had NewRecord not appeared within the 50 frames, the assertion below
                // would stop the test.
                world.Step(10);
                engine::GameObject* card = engine::GameObject::Find("Card");
                ASSERT_TRUE(card && engine::GameObject::Find("NewRecord") && engine::GameObject::Find("WatchEDButton"));
                const ScreenBox cardBox = BoxOf(*card);
                // The elements are compared only with the card, so keeping the card inside the
                // window keeps them on screen as well.
                EXPECT_GE(cardBox.left, 0.0f);
                EXPECT_GE(cardBox.low, 0.0f);
                EXPECT_LE(cardBox.right, static_cast<float>(size.width));
                EXPECT_LE(cardBox.high, static_cast<float>(size.height));

                std::vector<ScreenBox> elements;
                std::vector<ScreenBox> lines;
                // The card has no elements of its own here: they are its siblings under the same
                // parent.
                engine::Transform& panel = card->transform().parent()->gameObject().transform();
                int rows = 0;
                for (int i = 0; i < panel.childCount(); ++i) {
                    engine::GameObject& child = panel.GetChild(i)->gameObject();
                    const std::string& name = child.name();
                    // The card overlaps whatever lies inside it, so it must stay out of the
                    // pairwise check. The other named layers are left out as well, and so is a
                    // child that is switched off.
                    if (!child.activeSelf() || name == "Shade" || name == "Card" || name == "Flash" ||
                        name == "FadeOverlay")
                        continue;
                    elements.push_back(BoxOf(child));
                    // Searching from position 0 only makes this a prefix test, so Row1 to Row10
                    // count but the Rank and Date labels do not.
                    if (name.rfind("Row", 0) == 0) ++rows;
                    // The label itself, or the label of a button or of the new-record panel.
                    const engine::GameObject* label =
                        child.GetComponent<engine::Text>()
                            ? &child
                            : (child.transform().childCount() > 0 ? &child.transform().GetChild(0)->gameObject()
                                                                  : nullptr);
                    // An empty label has no lines to measure.
                    if (label && label->GetComponent<engine::Text>() &&
                        !label->GetComponent<engine::Text>()->text.empty())
                        lines.push_back(testsupport::LinesOf(*label->GetComponent<engine::Text>()));
                }
                EXPECT_EQ(rows, 10);
                // Boxes and lines are checked separately because text can spill out of a box that
                // itself fits.
                for (const ScreenBox& box : elements)
                    EXPECT_TRUE(box.Inside(cardBox)) << box.Describe() << " in " << cardBox.Describe();
                for (const ScreenBox& box : lines)
                    EXPECT_TRUE(box.Inside(cardBox)) << box.Describe() << " in " << cardBox.Describe();
                // Starting at a + 1 compares each pair once and no box with itself.
                for (std::size_t a = 0; a < elements.size(); ++a) {
                    for (std::size_t b = a + 1; b < elements.size(); ++b)
                        EXPECT_FALSE(elements[a].Overlaps(elements[b]))
                            << elements[a].Describe() << " / " << elements[b].Describe();
                }
                // 12000000 is shown capped at seven digits.
                EXPECT_EQ(testsupport::FindEvenInactive("Row1")->GetComponent<engine::Text>()->text, "9,999,999");
                EXPECT_EQ(testsupport::FindEvenInactive("Rank10")->GetComponent<engine::Text>()->text, "10.");
                EXPECT_FALSE(testsupport::FindEvenInactive("Date10")->GetComponent<engine::Text>()->text.empty());
                EXPECT_EQ(testsupport::FindEvenInactive("Mode")->GetComponent<engine::Text>()->text,
                          langID == 0 ? "ふつうモード" : "Normal Mode");
                // The text sits on the panel's first child, not on NewRecord itself.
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

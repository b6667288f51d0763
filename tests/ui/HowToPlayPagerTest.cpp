/*
 * Opens, pages through and closes a HowToPlayPager by clicking its buttons, and checks the
 * picture, text, arrows and visibility after each move. A test first calls Load, which builds the
 * scene around a given page list and fills the fixture's pointers; Click then presses a button and
 * runs one frame, and the small readers fetch the state from the scene objects. The tests cover
 * three pages, one page and none, since the arrows and the first display depend on the count.
 */
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/testing/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "ui/HowToPlayPager.h"

#include <gtest/gtest.h>

#include <string>

using engine::GameObject;
using engine::testing::World;
using game::HowToPlayPager;

namespace {

/// 120 x 150 and 300 x 100 pixels, at 100 pixels per unit: that many canvas units at native size.
constexpr const char* kThreePages = R"([
    {"image": {"sprite": "art/usagi_white"}, "description": "一枚目"},
    {"image": {"sprite": "art/cloud_long"}, "description": "二枚目"},
    {"image": {"sprite": "art/usagi_brown"}, "description": "三枚目"}])";

/// A title canvas with an open button and the closed pager (a picture showing the egg and a text
/// "old" until a page replaces them) holding `pages`.
std::string Title(const std::string& pages) {
    // The page list is pasted in as it stands, so it must be a complete JSON array. The open
    // button sits beside the pager and not inside it, so it stays active while the pager is off.
    // It has its onClick in the scene, but the previous, next and close buttons have none: their
    // effect has to come from the pager itself.
    return R"({"objects": [{"id": "canvas", "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [
        {"id": "open", "name": "OpenButton", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": {"ref": "pager", "component": "HowToPlayPager"}, "call": "Open"}]}]},
        {"id": "pager", "name": "Pager", "active": false, "components": [{"type": "RectTransform"},
          {"type": "CanvasGroup", "alpha": 0, "interactable": false, "blocksRaycasts": false},
          {"type": "HowToPlayPager", "mainImage": {"ref": "picture", "component": "Image"},
           "descriptionText": {"ref": "text", "component": "Text"},
           "prevButton": {"ref": "prev", "component": "Button"}, "nextButton": {"ref": "next", "component": "Button"},
           "closeButton": {"ref": "close", "component": "Button"}, "canvasGroup": {"ref": "pager", "component": "CanvasGroup"},
           "pages": )" +
           pages + R"(}],
         "children": [
          {"id": "picture", "name": "Picture", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]},
            {"type": "Image", "sprite": {"sprite": "art/egg"}}]},
          {"id": "text", "name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "old"}]},
          {"id": "prev", "name": "Prev", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
          {"id": "next", "name": "Next", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
          {"id": "close", "name": "Close", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]}]})";
}

class Pager : public ::testing::Test {
protected:
    // Has to come before the other helpers: Part needs the canvas in the scene, and Group and
    // ExpectClosed use pagerObject, which is set here.
    void Load(const std::string& pages) {
        ASSERT_TRUE(world.LoadSceneText(Title(pages))) << world.LogText();
        pagerObject = &Part("Pager");
        pager = pagerObject->GetComponent<HowToPlayPager>();
        world.Step(1);
    }
    /// An object of the title by its path under the canvas; hidden ones too, unlike a search by name.
    static GameObject& Part(const std::string& path) {
        // The search by name is used for the canvas alone, which is active; the path then leads on
        // to children that may be switched off.
        return GameObject::Find("Canvas")->transform().Find(path)->gameObject();
    }
    void Click(const std::string& button) {
        // The open button lies directly under the canvas, the others under the pager: "Next"
        // becomes "Pager/Next".
        const std::string path = button == "OpenButton" ? button : "Pager/" + button;
        // The click goes straight to the button's handler, with no pointer position involved, so a
        // test can also aim at an arrow that is hidden.
        Part(path).GetComponent<engine::Button>()->OnPointerClick();
        world.Step(1);
    }
    // Tells the object's own switch, which does not depend on whether the pager around it is open.
    bool Shown(const char* name) { return Part(std::string("Pager/") + name).activeSelf(); }
    std::string Picture() {
        const auto& sprite = Part("Pager/Picture").GetComponent<engine::Image>()->sprite;
        return sprite ? sprite->path() : "none";
    }
    engine::Vec2 PictureSize() { return Part("Pager/Picture").GetComponent<engine::RectTransform>()->sizeDelta; }
    std::string Text() { return Part("Pager/Text").GetComponent<engine::Text>()->text; }
    engine::CanvasGroup& Group() { return *pagerObject->GetComponent<engine::CanvasGroup>(); }
    // Closed means the same state the scene starts in: the object is off, and its group is
    // transparent and takes no input.
    void ExpectClosed() {
        EXPECT_FALSE(pagerObject->activeSelf());
        EXPECT_EQ(Group().alpha(), 0.0f);
        EXPECT_FALSE(Group().interactable);
        EXPECT_FALSE(Group().blocksRaycasts);
    }

    World world;
    engine::Ref<GameObject> pagerObject;
    HowToPlayPager* pager = nullptr;
};

}  // namespace

TEST_F(Pager, ThreePagesShowOnlyTheArrowsThatLeadSomewhere) {
    Load(kThreePages);
    Click("OpenButton");
    ASSERT_TRUE(pagerObject->activeSelf());
    EXPECT_EQ(Group().alpha(), 1.0f);
    EXPECT_TRUE(Group().interactable);
    EXPECT_TRUE(Group().blocksRaycasts);
    struct Expected {
        int index;
        const char* picture;
        engine::Vec2 size;
        const char* text;
        bool prev;
        bool next;
    };
    // The picture's rectangle starts at 10 x 10, so these sizes show that each page fits it to its
    // own sprite. The second page has another shape, so a size left over from the page before
    // would be noticed.
    const Expected pages[] = {{0, "art/usagi_white", {120, 150}, "一枚目", false, true},
                              {1, "art/cloud_long", {300, 100}, "二枚目", true, true},
                              {2, "art/usagi_brown", {120, 150}, "三枚目", true, false}};
    for (const Expected& page : pages) {
        SCOPED_TRACE(page.index);
        // Opening already shows page 0, so a click is needed for pages 1 and 2 alone.
        if (page.index > 0) Click("Next");
        EXPECT_EQ(pager->currentIndex, page.index);
        EXPECT_EQ(Picture(), page.picture);
        EXPECT_EQ(PictureSize(), page.size);
        EXPECT_EQ(Text(), page.text);
        EXPECT_EQ(Shown("Prev"), page.prev);
        EXPECT_EQ(Shown("Next"), page.next);
    }
    Click("Next");  // a late click on the hidden arrow: no wrapping round
    EXPECT_EQ(pager->currentIndex, 2);
    // Two clicks lead from 2 over 1 to 0; the third, further down, finds no page before the first
    // and must leave the index at 0.
    Click("Prev");
    Click("Prev");
    EXPECT_EQ(pager->currentIndex, 0);
    EXPECT_EQ(Text(), "一枚目");
    Click("Prev");
    EXPECT_EQ(pager->currentIndex, 0);
}

TEST_F(Pager, ClosingForgetsThePageAndOpeningStartsAtTheFirst) {
    Load(kThreePages);
    Click("OpenButton");
    Click("Next");
    Click("Next");
    // Without being on the last page first, the return to 0 below would prove nothing.
    ASSERT_EQ(pager->currentIndex, 2);
    Click("Close");
    ExpectClosed();
    // The index is back at 0 while the pager is still closed, so the reset belongs to closing and
    // does not wait for the next opening.
    EXPECT_EQ(pager->currentIndex, 0);
    Click("OpenButton");
    EXPECT_TRUE(pagerObject->activeSelf());
    EXPECT_EQ(Text(), "一枚目");
    EXPECT_FALSE(Shown("Prev"));
    EXPECT_TRUE(Shown("Next"));
}

TEST_F(Pager, OnePageHidesBothArrows) {
    // With a single page, index 0 is the first and the last at once, so neither arrow has anywhere
    // to lead, and a click on Next must leave the index at 0.
    Load(R"([{"image": {"sprite": "art/usagi_grey"}, "description": "これだけ"}])");
    Click("OpenButton");
    EXPECT_EQ(Text(), "これだけ");
    EXPECT_FALSE(Shown("Prev"));
    EXPECT_FALSE(Shown("Next"));
    Click("Next");
    EXPECT_EQ(pager->currentIndex, 0);
    Click("Close");
    ExpectClosed();
}

TEST_F(Pager, NoPagesHideBothArrowsLeaveThePictureAndTheCloseButtonStillWorks) {
    Load("[]");
    Click("OpenButton");
    EXPECT_TRUE(pagerObject->activeSelf());
    EXPECT_FALSE(Shown("Prev"));
    EXPECT_FALSE(Shown("Next"));
    // With no page to show, the picture, its size and the text keep what the scene gave them: the
    // egg, 10 x 10 and "old".
    EXPECT_EQ(Picture(), "art/egg");
    EXPECT_EQ(PictureSize(), (engine::Vec2{10, 10}));
    EXPECT_EQ(Text(), "old");
    // With an empty list there is no valid index to move to, so the click must leave it at 0.
    Click("Next");
    EXPECT_EQ(pager->currentIndex, 0);
    Click("Close");
    ExpectClosed();
}

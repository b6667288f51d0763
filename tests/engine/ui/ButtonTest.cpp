/*
 * Loads small UI scenes from JSON text, feeds them pointer events and checks which buttons fire
 * and how they are tinted. ButtonJson and CanvasJson assemble the scene text, Load wraps it into a
 * scene and hooks a counting listener to the buttons it finds, and Tap or explicit pointer calls
 * followed by a world step produce the clicks. Pointer events take effect only when the world
 * steps, so each action is followed by one before its check. The last test goes through the game's
 * own Input instead of a manual pointer.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ManualPointerSource.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

// On a 540 x 960 screen canvas units are half pixels: canvas (x, y) shows at (270 + x/2, 480 + y/2).
class ButtonPointer : public ::testing::Test {
protected:
    ButtonPointer() : screen_(540, 960) { world_.runtime().GetSystem<UiSystem>().SetPointerSource(&pointer_); }

    bool Load(const std::string& objects) {
        // A test may load several scenes one after another, so counts from the previous one are
        // dropped first.
        clicks_.clear();
        if (!world_.LoadSceneText(R"({"objects": [)" + objects + "]}")) return false;
        for (Button* button : FindObjectsOfType<Button>()) {
            const std::string name = button->gameObject().name();
            // The name is captured by value because the local string is gone after this pass of
            // the loop, long before a click.
            button->onClick.AddListener([this, name] { ++clicks_[name]; });
        }
        return true;
    }
    void Tap(Vec2 screen) {
        // The tap is queued before the step, and that one step has to handle both its press and
        // its release.
        pointer_.Tap(screen);
        world_.Step(1);
    }
    int Clicks(const std::string& name) const {
        // A button that was not clicked has no entry and counts as 0; operator[] would insert one
        // and cannot be used in a const method.
        auto found = clicks_.find(name);
        return found == clicks_.end() ? 0 : found->second;
    }
    // Lets a test catch clicks on buttons it did not expect, which a count by name would miss.
    int TotalClicks() const {
        int total = 0;
        for (const auto& [name, count] : clicks_) total += count;
        return total;
    }

    // Declared before world_, so it is constructed before the world and destroyed after it.
    testing::ScreenSizeScope screen_;
    testing::World world_;
    ManualPointerSource pointer_;
    std::map<std::string, int> clicks_;
};

// The text in extra is pasted right after the Button type, so it must begin with a comma; children
// are comma-separated objects without brackets. At half a pixel per unit, the 200 x 200 button
// covers 100 x 100 pixels.
std::string ButtonJson(const std::string& name, const std::string& extra = "", const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
        {"type": "Image"}, {"type": "Button")" +
           extra + "}]" + (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}

// Takes children in the same form as ButtonJson: one or more objects joined by commas, with the
// brackets added here.
std::string CanvasJson(const std::string& name, int sortingOrder, const std::string& children) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Canvas", "sortingOrder": )" +
           std::to_string(sortingOrder) + R"(}], "children": [)" + children + "]}";
}

struct HitCase {
    const char* name;
    std::string objects;
    const char* expected;  // null: nothing fires
};

TEST_F(ButtonPointer, TheTopmostButtonUnderThePointerTakesTheClick) {
    // The competing objects overlap at the centre of the screen, so one tap there shows which of
    // them wins. Where a case expects A although B was added later, B is out of the running for
    // the reason its name gives.
    const HitCase cases[] = {
        {"the later sibling is on top", CanvasJson("Canvas", 0, ButtonJson("A") + "," + ButtonJson("B")), "B"},
        {"a higher canvas sorting order beats creation order",
         CanvasJson("Front", 1, ButtonJson("F")) + "," + CanvasJson("Back", 0, ButtonJson("K")), "F"},
        {"with equal sorting orders the later canvas is on top",
         CanvasJson("First", 0, ButtonJson("F")) + "," + CanvasJson("Second", 0, ButtonJson("S")), "S"},
        {"a group that does not block raycasts lets the click through",
         CanvasJson("Canvas", 0,
                    ButtonJson("A") + R"(, {"name": "Overlay", "components": [{"type": "RectTransform"},
                        {"type": "CanvasGroup", "blocksRaycasts": false}], "children": [)" +
                        ButtonJson("B") + "]}"),
         "A"},
        {"a plain image on top blocks the button below",
         CanvasJson("Canvas", 0, ButtonJson("A") + R"(, {"name": "Panel", "components": [
             {"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image"}]})"),
         nullptr},
        {"an image that is no raycast target does not",
         CanvasJson("Canvas", 0, ButtonJson("A") + R"(, {"name": "Panel", "components": [
             {"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image", "raycastTarget": false}]})"),
         "A"},
        {"a button that is not interactable still stops the click",
         CanvasJson("Canvas", 0, ButtonJson("A") + "," + ButtonJson("B", R"(, "interactable": false)")), nullptr},
        {"a group that is not interactable stops its buttons",
         CanvasJson("Canvas", 0,
                    ButtonJson("A") + R"(, {"name": "Locked", "components": [{"type": "RectTransform"},
                        {"type": "CanvasGroup", "interactable": false}], "children": [)" +
                        ButtonJson("B") + "]}"),
         nullptr},
        {"a label inside a button passes the press to it",
         CanvasJson("Canvas", 0, ButtonJson("A", "", R"({"name": "Label", "components": [
             {"type": "RectTransform", "sizeDelta": [100, 50]}, {"type": "Text", "text": "OK"}]})")),
         "A"},
        {"an inactive button is not there",
         CanvasJson("Canvas", 0,
                    ButtonJson("A") + R"(, {"name": "Gone", "active": false, "children": [)" + ButtonJson("B") + "]}"),
         "A"},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(c.objects)) << world_.LogText();
        Tap({270, 480});
        if (c.expected) {
            EXPECT_EQ(Clicks(c.expected), 1);
            // The total shows that no other button fired along with the expected one.
            EXPECT_EQ(TotalClicks(), 1);
        } else {
            EXPECT_EQ(TotalClicks(), 0);
        }
    }
}

TEST_F(ButtonPointer, SiblingOrderChangesMadeByCodeChangeWhichButtonIsOnTop) {
    ASSERT_TRUE(Load(CanvasJson("Canvas", 0, ButtonJson("A") + "," + ButtonJson("B")))) << world_.LogText();
    // B starts on top as the later sibling; moving it to the front of the order puts it beneath A.
    GameObject::Find("B")->transform().SetAsFirstSibling();
    Tap({270, 480});
    EXPECT_EQ(Clicks("A"), 1);
    EXPECT_EQ(Clicks("B"), 0);
}

TEST_F(ButtonPointer, AClickIsAPressAndAReleaseOverTheSameButton) {
    // The onClick entry refers to the object with id "flag", which starts inactive, so one click
    // should reach both the listener added in Load and the call wired in the scene.
    ASSERT_TRUE(Load(
        CanvasJson("Canvas", 0,
                   ButtonJson("A", R"(, "onClick": [{"target": {"ref": "flag"}, "call": "SetActive", "arg": true}])") +
                       R"(, {"id": "flag", "name": "Flag", "active": false})")))
        << world_.LogText();
    const Vec2 on{270, 480};
    // Screen y 700 is canvas y 440, well beyond the button's half height of 100.
    const Vec2 off{270, 700};

    pointer_.Press(on);
    world_.Step(1);
    EXPECT_EQ(Clicks("A"), 0) << "a press alone is no click";
    pointer_.Move(off);
    world_.Step(1);
    pointer_.Release(off);
    world_.Step(1);
    EXPECT_EQ(Clicks("A"), 0) << "released away from the button";

    pointer_.Press(off);
    world_.Step(1);
    pointer_.Release(on);
    world_.Step(1);
    EXPECT_EQ(Clicks("A"), 0) << "pressed away from the button";

    // Held for two frames, so the press and the release arrive in different steps and must still
    // pair up as one click.
    pointer_.Press(on);
    world_.Step(2);
    pointer_.Release(on);
    world_.Step(1);
    EXPECT_EQ(Clicks("A"), 1);
    EXPECT_TRUE(GameObject::Find("Flag")) << "the scene-wired call ran too";
}

TEST_F(ButtonPointer, TheButtonTintsItsImageWithItsState) {
    ASSERT_TRUE(Load(CanvasJson("Canvas", 0, ButtonJson("A", R"(, "highlightedColor": [0.9, 0.9, 0.9, 1],
        "pressedColor": [0.5, 0.5, 0.5, 1], "disabledColor": [0.2, 0.2, 0.2, 0.5])"))))
        << world_.LogText();
    Image* image = GameObject::Find("A")->GetComponent<Image>();
    Button* button = GameObject::Find("A")->GetComponent<Button>();

    struct Step {
        const char* name;
        std::function<void()> act;
        Color tint;
    };
    // The steps build on each other, so their order matters: after the release the pointer still
    // rests on the button, hence the highlight, and it stays there at the end, where the disabled
    // tint must win over it.
    const Step steps[] = {
        {"away",
         [&] {
             // This is canvas (-520, -940), far outside the button.
             pointer_.Move({10, 10});
         },
         Color::White()},
        {"hovered",
         [&] {
             pointer_.Move({270, 480});
         },
         {0.9f, 0.9f, 0.9f, 1}},
        {"held down on it",
         [&] {
             pointer_.Press({270, 480});
         },
         {0.5f, 0.5f, 0.5f, 1}},
        {"released",
         [&] {
             pointer_.Release({270, 480});
         },
         {0.9f, 0.9f, 0.9f, 1}},
        {"not interactable", [&] { button->interactable = false; }, {0.2f, 0.2f, 0.2f, 0.5f}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // One step is all a state gets, so the tint has to switch at once and not blend over
        // several frames.
        world_.Step(1);
        EXPECT_EQ(image->stateTint(), step.tint);
    }
}

// Records what the game's own code sees of mouse button 0.
class MouseProbe : public Component {
public:
    void Update() override {
        // Counts the press itself and not the frames the button is held, so one press should add
        // exactly 1.
        if (Input::GetMouseButtonDown(0)) ++downs;
    }
    int downs = 0;
};

TEST(ButtonInput, TheUiReadsTheGamesInputWithoutTakingThePressFromIt) {
    testing::ScreenSizeScope screen(540, 960);
    // No pointer source is set on this world, so the UI has to pick the press up from Input, the
    // same place the probe reads it.
    testing::World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [)" + CanvasJson("Canvas", 0, ButtonJson("A")) + "]}"))
        << world.LogText();
    int clicks = 0;
    GameObject::Find("A")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    MouseProbe& probe = world.CreateObject("Probe").AddComponent<MouseProbe>();

    Input::Current().PressMouse(0, {270, 480});
    // In this one frame both readers must see the press: the probe counts it and the UI reports
    // the pointer over it. The click follows only after the release in the next step.
    world.Step(1);
    EXPECT_EQ(probe.downs, 1);
    EXPECT_TRUE(world.runtime().GetSystem<UiSystem>().isPointerOverUi());
    Input::Current().ReleaseMouse(0, {270, 480});
    world.Step(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine

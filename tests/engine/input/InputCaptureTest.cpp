/*
 * Checks that an InputCapture keeps input from the game, which reads through the static Input
 * calls, while the holder still reads it through the capture. The tests feed presses, moves and
 * touches into Input::Current(), step the World so that a frame takes them in, then compare the
 * views. Releasing, destroying or assigning over a capture gives its hold back, but a key, button
 * or finger that was down during the capture stays hidden from the game until it lifts. The input
 * goes with the World's runtime, so each test makes its World first.
 */
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputCapture.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace engine {
namespace {

using testing::World;

// What the game sees of one control after a frame.
struct Edge {
    bool held = false;
    bool down = false;
    bool up = false;
    // Lets one EXPECT_EQ compare all three flags of a frame.
    bool operator==(const Edge&) const = default;
};

// googletest prints the values of a failed check through this operator. It is found by argument
// lookup, so it has to stay in the namespace of Edge.
std::ostream& operator<<(std::ostream& out, const Edge& edge) {
    return out << "{held " << edge.held << ", down " << edge.down << ", up " << edge.up << "}";
}

Edge KeyEdge(KeyCode key) { return {Input::GetKey(key), Input::GetKeyDown(key), Input::GetKeyUp(key)}; }
Edge ButtonEdge(int button) {
    return {Input::GetMouseButton(button), Input::GetMouseButtonDown(button), Input::GetMouseButtonUp(button)};
}

// The first frame of a press has held and down set together, and the frame of a lift has up alone.
constexpr Edge kIdle{false, false, false};
constexpr Edge kPressed{true, true, false};
constexpr Edge kHeld{true, false, false};
constexpr Edge kReleased{false, false, true};

TEST(InputCapture, WhileHeldTheGameSeesNothingAndTheHolderSeesEverything) {
    World world;
    Input& input = Input::Current();
    // Gives the pointer a known place, in a frame of its own, before the capture starts. The later
    // check for (5, 5) can then tell it from the press at (100, 200).
    input.MoveMouse({5, 5});
    world.Step();
    InputCapture capture = input.Capture();
    EXPECT_TRUE(Input::isCaptured());
    EXPECT_TRUE(capture.active());

    input.PressKey(KeyCode::Space);
    // D also feeds the Horizontal axis, so the axis check below would show a leak that key reads
    // alone could miss.
    input.PressKey(KeyCode::D);
    input.PressMouse(0, {100, 200});
    input.BeginTouch(7, {300, 400});
    world.Step();

    EXPECT_EQ(KeyEdge(KeyCode::Space), kIdle);
    EXPECT_EQ(ButtonEdge(0), kIdle);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(input.touches().empty());
    EXPECT_EQ(Input::mousePosition(), Vec3(5, 5, 0)) << "the pointer stays where the capture found it";

    EXPECT_TRUE(capture.KeyDown(KeyCode::Space));
    EXPECT_TRUE(capture.Key(KeyCode::D));
    EXPECT_TRUE(capture.MouseButtonDown(0));
    EXPECT_TRUE(capture.MouseButton(0));
    EXPECT_EQ(capture.pointer(), Vec2(100, 200)) << "the finger came while the real mouse held button 0";
    ASSERT_EQ(capture.touches().size(), 1u);
    EXPECT_EQ(capture.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(capture.touches()[0].position, Vec2(300, 400));

    input.ReleaseKey(KeyCode::Space);
    input.ReleaseMouse(0);
    world.Step();
    EXPECT_TRUE(capture.KeyUp(KeyCode::Space));
    EXPECT_TRUE(capture.MouseButtonUp(0));
    // The lift is hidden as well: the game never saw the press, so a key-up here would have no
    // beginning.
    EXPECT_EQ(KeyEdge(KeyCode::Space), kIdle);
    EXPECT_EQ(ButtonEdge(0), kIdle);

    capture.Release();
    EXPECT_FALSE(Input::isCaptured());
    EXPECT_FALSE(capture.active());
    // D was never let go, so it is the release of the capture, not of the key, that makes this
    // false.
    EXPECT_FALSE(capture.Key(KeyCode::D)) << "a released capture reads nothing";
    EXPECT_EQ(Input::mousePosition(), Vec3(100, 200, 0)) << "the pointer comes back at once";
}

// Each case is a small script played against a list of what the game should read after each frame.
// The length of the list sets how many frames run.
TEST(InputCapture, WhatTheCaptureHidStaysHiddenUntilItLiftsAndNewPressesAreSeen) {
    struct Case {
        const char* name;
        // Runs before frame `frame` (1-based); may take or release the capture.
        std::function<void(Input&, int frame, std::optional<InputCapture>&)> script;
        std::function<Edge()> read;
        std::vector<Edge> expected;  // after frames 1..n
    };
    const Vec2 at{100, 200};
    const std::vector<Case> cases = {
        {"button pressed under the capture, released after it ended",
         [at](Input& in, int f, std::optional<InputCapture>& capture) {
             // The capture ends in frame 2 with the button still down, yet frames 2 to 4 stay
             // idle: neither the hold nor the lift in frame 3 reaches the game. The press in frame
             // 5 is the first it sees.
             if (f == 1) {
                 capture = in.Capture();
                 in.PressMouse(0, at);
             }
             if (f == 2) capture.reset();
             if (f == 3) in.ReleaseMouse(0);
             if (f == 5) in.PressMouse(0, at);
             if (f == 6) in.ReleaseMouse(0);
         },
         [] { return ButtonEdge(0); },
         {kIdle, kIdle, kIdle, kIdle, kPressed, kReleased}},
        {"key held from before the capture",
         [](Input& in, int f, std::optional<InputCapture>& capture) {
             // Pressed before there is a capture, so frame 1 shows it. From frame 2 on the same
             // press is hidden, and it does not come back as held in frame 3 when the capture
             // ends.
             if (f == 1) in.PressKey(KeyCode::Space);
             if (f == 2) capture = in.Capture();
             if (f == 3) capture.reset();
             if (f == 4) in.ReleaseKey(KeyCode::Space);
             if (f == 5) in.PressKey(KeyCode::Space);
         },
         [] { return KeyEdge(KeyCode::Space); },
         {kPressed, kIdle, kIdle, kIdle, kPressed}},
        {"a tap in the capture's last frame",
         [at](Input& in, int f, std::optional<InputCapture>& capture) {
             if (f == 1) capture = in.Capture();
             // Down and up fall into one captured frame, so nothing is left to hide afterwards.
             // The new press in frame 3 shows at once, although the capture ends just before it.
             if (f == 2) {
                 in.PressMouse(0, at);
                 in.ReleaseMouse(0);
             }
             if (f == 3) {
                 capture.reset();
                 in.PressMouse(0, at);
             }
         },
         [] { return ButtonEdge(0); },
         {kIdle, kIdle, kPressed}},
        {"a finger that lands under the capture and lifts after it",
         [at](Input& in, int f, std::optional<InputCapture>& capture) {
             // The same rule seen through button 0, which a finger drives: the first finger stays
             // hidden through its lift in frame 3, and another finger in frame 5 reads as a new
             // press.
             if (f == 1) {
                 capture = in.Capture();
                 in.BeginTouch(1, at);
             }
             if (f == 2) capture.reset();
             if (f == 3) in.EndTouch(1);
             if (f == 5) in.BeginTouch(2, at);
         },
         [] { return ButtonEdge(0); },
         {kIdle, kIdle, kIdle, kIdle, kPressed}},
        {"an axis key pressed under the capture",
         [](Input& in, int f, std::optional<InputCapture>& capture) {
             // RightArrow is still down in frame 2 but may not move the axis. D, pressed in frame
             // 4 after the capture, may.
             if (f == 1) {
                 capture = in.Capture();
                 in.PressKey(KeyCode::RightArrow);
             }
             if (f == 2) capture.reset();
             if (f == 3) in.ReleaseKey(KeyCode::RightArrow);
             if (f == 4) in.PressKey(KeyCode::D);
         },
         [] {
             // An axis has no down or up, so a positive value is reported as held and the other
             // flags stay false. That is why frame 4 expects kHeld and not kPressed.
             return Edge{Input::GetAxis("Horizontal") > 0.0f, false, false};
         },
         {kIdle, kIdle, kIdle, kHeld}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Input& input = Input::Current();
        // Declared after the World, so a capture that a script left open would be destroyed before
        // the input it came from.
        std::optional<InputCapture> capture;
        for (std::size_t f = 1; f <= c.expected.size(); ++f) {
            // The script has to run before the step, so that its input belongs to frame f. Frames
            // count from 1 and the list from 0, hence f - 1 below.
            c.script(input, static_cast<int>(f), capture);
            world.Step();
            EXPECT_EQ(c.read(), c.expected[f - 1]) << "frame " << f;
        }
    }
}

TEST(InputCapture, AFingerKeptFromTheGameHidesOnlyItselfAndItsNumberComesBack) {
    World world;
    Input& input = Input::Current();
    std::optional<InputCapture> capture = input.Capture();
    input.BeginTouch(1, {10, 10});
    world.Step();
    capture.reset();
    world.Step();
    EXPECT_EQ(Input::touchCount(), 0) << "still down, still hidden";

    // A second finger is the game's; the hidden one keeps number 0 and button 0.
    input.BeginTouch(2, {50, 60});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    // This is the engine's number, not the 2 passed to BeginTouch: 0 is still taken by the hidden
    // finger, so the new one gets 1. The argument 0 is only a place in the visible list.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(ButtonEdge(0), kIdle);

    input.EndTouch(1);
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1) << "the hidden finger's Ended frame is hidden too";
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(ButtonEdge(0), kIdle);
    // Lets the frame in which the first finger counts as ended go by before another one lands.
    world.Step();

    // Number 0 is free again and the finger that takes it is seen, driving button 0.
    input.BeginTouch(3, {70, 80});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // Place and number differ here: finger number 1 landed earlier and comes first in the list,
    // and the new finger follows it with number 0.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(ButtonEdge(0), kPressed);
    EXPECT_EQ(Input::mousePosition(), Vec3(70, 80, 0));
}

// Reads button 0 in Update, takes the capture, and reads again in LateUpdate of the same frame.
class CaptureInUpdate : public Component {
public:
    void Update() override {
        before = ButtonEdge(0);
        capture = Input::Current().Capture();
    }
    void LateUpdate() override { after = ButtonEdge(0); }
    // Empty until Update fills it, then kept past the frame so that the test can read through it.
    InputCapture capture;
    Edge before;
    Edge after;
};

TEST(InputCapture, ItTakesEffectInTheMiddleOfAFrame) {
    World world;
    Input::Current().PressMouse(0, {1, 1});
    CaptureInUpdate& probe = world.CreateObject("Probe").AddComponent<CaptureInUpdate>();
    world.Step();
    EXPECT_EQ(probe.before, kPressed);
    EXPECT_EQ(probe.after, kIdle);
    // The press was taken in before the capture existed, and the holder can still read its down
    // edge in that frame.
    EXPECT_TRUE(probe.capture.MouseButtonDown(0));
}

TEST(InputCapture, CapturesNestMoveAndMayOutliveTheirInput) {
    // Lives outside the block below, so it is still there when the World has been destroyed.
    std::optional<InputCapture> survivor;
    {
        World world;
        Input& input = Input::Current();
        InputCapture first = input.Capture();
        InputCapture second = input.Capture();
        first.Release();
        first.Release();
        EXPECT_TRUE(Input::isCaptured()) << "the second still holds it; a second release of the first is nothing";

        // From here on moved has the only hold left: first gave its own up, and second has passed
        // its on.
        InputCapture moved = std::move(second);
        EXPECT_FALSE(second.active());
        EXPECT_TRUE(moved.active());
        second.Release();
        EXPECT_TRUE(Input::isCaptured()) << "a moved-from capture gives nothing back";
        // The hold that moved had must be given back before the empty capture replaces it, or the
        // input would stay captured with nobody left to release it.
        moved = InputCapture();
        EXPECT_FALSE(Input::isCaptured()) << "assigning over a capture releases it";

        InputCapture empty;
        EXPECT_FALSE(empty.active());
        input.PressMouse(0, {1, 1});
        world.Step();
        EXPECT_FALSE(empty.MouseButtonDown(0));
        EXPECT_EQ(ButtonEdge(0), kPressed) << "an empty capture takes nothing";

        survivor = input.Capture();
    }
    EXPECT_FALSE(survivor->active()) << "the input went with its runtime";
    // With the input gone the capture has to answer as an empty one does: no buttons and no
    // touches.
    EXPECT_FALSE(survivor->MouseButton(0));
    EXPECT_TRUE(survivor->touches().empty());
    // Destroying a capture gives its hold back, but here no input is left to take it, so this has
    // to pass without touching one.
    survivor.reset();
}

}  // namespace
}  // namespace engine

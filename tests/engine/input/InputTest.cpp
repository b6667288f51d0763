/*
 * Posts keys, mouse buttons and touches to the engine's input, steps a World frame by frame and
 * compares the answers of the Input queries with expected values. Input posted between two Steps,
 * or from a system's BeginFrame, belongs to the frame being started, while input posted from
 * Update or FixedUpdate shows in the next one. The table-driven tests build a new World per case
 * and fetch Input::Current() after that, so keys left held by one case do not reach the next.
 * Edges are sampled inside the frame where timing matters; elsewhere the queries run after Step
 * returns.
 */
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using engine::Input;
using engine::KeyCode;
using engine::LogLevel;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using engine::testing::World;

namespace {

// What one control looked like to one callback.
struct Edge {
    bool held = false;
    bool down = false;
    bool up = false;
    bool operator==(const Edge&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to live in the namespace of
// Edge; without it a failed comparison would print raw bytes. The flags print as 0 or 1.
std::ostream& operator<<(std::ostream& out, const Edge& edge) {
    return out << "{held " << edge.held << ", down " << edge.down << ", up " << edge.up << "}";
}

// Reads a control in Update and again in LateUpdate of every frame, so a test sees what the whole frame sees.
class EdgeSampler : public engine::Component {
public:
    // Has to be set before the first Step: calling an empty std::function throws
    // std::bad_function_call.
    std::function<Edge()> read;
    std::vector<Edge> updates;
    std::vector<Edge> lates;
    void Update() override { updates.push_back(read()); }
    void LateUpdate() override { lates.push_back(read()); }
};

// Posts input from inside an Update, the way game code or a sequence might.
class PressInUpdate : public engine::Component {
public:
    int onFrame = 0;
    void Update() override {
        if (engine::Time::frameCount() == onFrame) Input::Current().PressKey(KeyCode::Space);
    }
};

// Stands in for the window: delivers a press in frame 2 and the release in frame 3 from its BeginFrame.
template <int Order>
class FakePump : public engine::System {
public:
    int order() const override { return Order; }
    void BeginFrame(float) override {
        if (engine::Time::frameCount() == 2) Input::Current().PressKey(KeyCode::Return);
        if (engine::Time::frameCount() == 3) Input::Current().ReleaseKey(KeyCode::Return);
    }
};

// Posts the same from the physics step, which is already part of the running frame.
class FakePhysics : public engine::System {
public:
    // Relies on at least one physics step running in frame 2 and again in frame 3; a frame without
    // one would post nothing.
    void FixedUpdate(float) override {
        if (engine::Time::frameCount() == 2) Input::Current().PressKey(KeyCode::Return);
        if (engine::Time::frameCount() == 3) Input::Current().ReleaseKey(KeyCode::Return);
    }
};

class InputTest : public ::testing::Test {
protected:
    Input& input() { return Input::Current(); }

    World world;
};

Edge KeyEdge(KeyCode key) { return {Input::GetKey(key), Input::GetKeyDown(key), Input::GetKeyUp(key)}; }
Edge ButtonEdge(int button) {
    return {Input::GetMouseButton(button), Input::GetMouseButtonDown(button), Input::GetMouseButtonUp(button)};
}

constexpr Edge kIdle{false, false, false};
constexpr Edge kPressed{true, true, false};
constexpr Edge kHeld{true, false, false};
constexpr Edge kReleased{false, false, true};
// Both edges in one frame. held is true although a tapped control is up again, so code that polls
// just GetKey still sees a quick tap. A held key released and pressed again gives the same three
// flags; the next frame tells the two apart, idle or held.
constexpr Edge kTapped{true, true, true};

}  // namespace

// Runs each script for as many frames as its expected list is long. The script posts before Step,
// so what it posts at f belongs to frame f, and the sampler must read the same flags in Update and
// LateUpdate.
TEST_F(InputTest, EdgesLastExactlyTheFrameTheEventBelongsTo) {
    const Vec2 at{100, 200};
    struct Case {
        const char* name;
        std::function<void(Input&, int)> script;
        std::function<Edge()> read;
        std::vector<Edge> expected;  // frames 1..n
    };
    const std::vector<Case> cases = {
        {"key press then release",
         [](Input& in, int f) {
             if (f == 2) in.PressKey(KeyCode::Space);
             if (f == 4) in.ReleaseKey(KeyCode::Space);
         },
         [] { return KeyEdge(KeyCode::Space); },
         {kIdle, kPressed, kHeld, kReleased, kIdle}},
        {"key pressed and released within one frame",
         [](Input& in, int f) {
             if (f == 2) {
                 in.PressKey(KeyCode::Escape);
                 in.ReleaseKey(KeyCode::Escape);
             }
         },
         [] { return KeyEdge(KeyCode::Escape); },
         {kIdle, kTapped, kIdle}},
        {"held key released and pressed again within one frame",
         [](Input& in, int f) {
             // Frame 1 presses, frame 2 is plain held, frame 3 gets an up and a down edge
             // together, and frame 4 is held again because the last event was the press.
             if (f == 1) in.PressKey(KeyCode::R);
             if (f == 3) {
                 in.ReleaseKey(KeyCode::R);
                 in.PressKey(KeyCode::R);
             }
         },
         [] { return KeyEdge(KeyCode::R); },
         {kPressed, kHeld, kTapped, kHeld}},
        {"a repeated press of a held key is not a new press",
         [](Input& in, int f) {
             if (f == 1 || f == 2) in.PressKey(KeyCode::LeftControl);
         },
         [] { return KeyEdge(KeyCode::LeftControl); },
         {kPressed, kHeld, kHeld}},
        {"a release of a key never pressed is nothing",
         [](Input& in, int f) {
             if (f == 2) in.ReleaseKey(KeyCode::D);
         },
         [] { return KeyEdge(KeyCode::D); },
         {kIdle, kIdle, kIdle}},
        {"left mouse button",
         [at](Input& in, int f) {
             if (f == 2) in.PressMouse(0, at);
             if (f == 4) in.ReleaseMouse(0);
         },
         [] { return ButtonEdge(0); },
         {kIdle, kPressed, kHeld, kReleased, kIdle}},
        {"right mouse button clicked within one frame",
         [at](Input& in, int f) {
             if (f == 2) {
                 in.PressMouse(1, at);
                 in.ReleaseMouse(1);
             }
         },
         [] { return ButtonEdge(1); },
         {kIdle, kTapped, kIdle}},
        {"middle button does not show on the left button",
         [at](Input& in, int f) {
             if (f == 1) in.PressMouse(2, at);
         },
         [] { return ButtonEdge(0); },
         {kIdle, kIdle}},
        {"a finger is mouse button 0 from its Began frame to its Ended frame",
         [at](Input& in, int f) {
             if (f == 2) in.BeginTouch(5, at);
             if (f == 4) in.EndTouch(5);
         },
         [] { return ButtonEdge(0); },
         {kIdle, kPressed, kHeld, kReleased, kIdle}},
        {"a tap within one frame presses button 0 in that frame and releases it in the next",
         [at](Input& in, int f) {
             // A touch shows one phase per frame: Began takes frame 2 and Ended waits for frame 3,
             // and button 0 follows the phases. The real mouse button clicked within one frame
             // above gives both edges at once instead.
             if (f == 2) {
                 in.BeginTouch(5, at);
                 in.EndTouch(5);
             }
         },
         [] { return ButtonEdge(0); },
         {kIdle, kPressed, kReleased, kIdle}},
        {"losing the focus releases a held key",
         [](Input& in, int f) {
             if (f == 1) in.PressKey(KeyCode::W);
             if (f == 3) in.ReleaseAll();
         },
         [] { return KeyEdge(KeyCode::W); },
         {kPressed, kHeld, kReleased, kIdle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World local;
        auto& sampler = local.CreateObject("sampler").AddComponent<EdgeSampler>();
        sampler.read = c.read;
        for (int frame = 1; frame <= static_cast<int>(c.expected.size()); ++frame) {
            c.script(Input::Current(), frame);
            local.Step();
        }
        EXPECT_EQ(sampler.updates, c.expected);
        EXPECT_EQ(sampler.lates, c.expected);
    }
}

TEST_F(InputTest, InputPostedDuringAFrameWaitsForTheNextFrame) {
    auto& presser = world.CreateObject("presser").AddComponent<PressInUpdate>();
    presser.onFrame = 2;
    auto& sampler = world.CreateObject("sampler").AddComponent<EdgeSampler>();
    sampler.read = [] { return KeyEdge(KeyCode::Space); };
    world.Step(4);
    // The sampler updates after the presser within frame 2, and still sees nothing until frame 3.
    EXPECT_EQ(sampler.updates, (std::vector<Edge>{kIdle, kIdle, kPressed, kHeld}));
}

TEST_F(InputTest, EventsDeliveredByThePumpBelongToThatFrameWhicheverSideOfInputItRuns) {
    auto check = [](auto sourceTag, const char* name, const std::vector<Edge>& expected) {
        using Source = decltype(sourceTag);
        SCOPED_TRACE(name);
        World local;
        // The result is not needed. The input is asked for before the source is added, so both
        // pump runs add things in the same sequence and differ just in order().
        Input::Current();
        local.runtime().GetSystem<Source>();
        auto& sampler = local.CreateObject("sampler").AddComponent<EdgeSampler>();
        sampler.read = [] { return KeyEdge(KeyCode::Return); };
        local.Step(5);
        EXPECT_EQ(sampler.updates, expected);
    };
    const std::vector<Edge> sameFrame{kIdle, kPressed, kReleased, kIdle, kIdle};
    check(FakePump<Input::kOrder + 10>{}, "pump after the input system", sameFrame);
    check(FakePump<Input::kOrder - 10>{}, "pump before the input system", sameFrame);
    // The press from frame 2 is seen in frame 3 and the release from frame 3 in frame 4, one frame
    // later than from a pump.
    check(FakePhysics{}, "posted from the physics step", {kIdle, kIdle, kPressed, kReleased, kIdle});
}

TEST_F(InputTest, TouchPhasesFollowTheFingerFrameByFrame) {
    using Phases = std::vector<std::optional<TouchPhase>>;  // frames 1..n; nullopt: no touch
    const Vec2 a{100, 100};
    const Vec2 b{140, 90};
    struct Case {
        const char* name;
        std::function<void(Input&, int)> script;
        Phases expected;
    };
    const std::vector<Case> cases = {
        {"land, move, rest, move, lift",
         [&](Input& in, int f) {
             if (f == 2) in.BeginTouch(1, a);
             if (f == 3) in.MoveTouch(1, b);
             if (f == 5) in.MoveTouch(1, a);
             if (f == 6) in.EndTouch(1);
         },
         {std::nullopt, TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Moved,
          TouchPhase::Ended, std::nullopt}},
        {"a motion to the same place is no move",
         [&](Input& in, int f) {
             if (f == 1) in.BeginTouch(1, a);
             if (f == 2) in.MoveTouch(1, a);
         },
         {TouchPhase::Began, TouchPhase::Stationary}},
        {"moving in the landing frame stays Began",
         [&](Input& in, int f) {
             // The motion is folded into the landing and is not saved up: frame 2 reads
             // Stationary, not Moved.
             if (f == 1) {
                 in.BeginTouch(1, a);
                 in.MoveTouch(1, b);
             }
         },
         {TouchPhase::Began, TouchPhase::Stationary}},
        {"landing and lifting in one frame shows Began, then Ended",
         [&](Input& in, int f) {
             // Frame 2 shows Began and the lift is held back until frame 3, so code that waits for
             // either phase does not miss a quick tap.
             if (f == 2) {
                 in.BeginTouch(1, a);
                 in.EndTouch(1, b);
             }
         },
         {std::nullopt, TouchPhase::Began, TouchPhase::Ended, std::nullopt}},
        {"cancelled",
         [&](Input& in, int f) {
             if (f == 1) in.BeginTouch(1, a);
             if (f == 3) in.CancelTouch(1);
         },
         {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Canceled, std::nullopt}},
        {"losing the focus cancels a finger",
         [&](Input& in, int f) {
             if (f == 1) in.BeginTouch(1, a);
             if (f == 2) in.ReleaseAll();
         },
         {TouchPhase::Began, TouchPhase::Canceled, std::nullopt}},
        {"a motion after the lift is ignored",
         [&](Input& in, int f) {
             if (f == 1) in.BeginTouch(1, a);
             if (f == 2) {
                 in.EndTouch(1);
                 in.MoveTouch(1, b);
             }
         },
         {TouchPhase::Began, TouchPhase::Ended, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World local;
        Phases seen;
        for (int frame = 1; frame <= static_cast<int>(c.expected.size()); ++frame) {
            c.script(Input::Current(), frame);
            local.Step();
            // Guards the GetTouch(0) below, which stands for the one finger the scripts use; a
            // fatal failure here also ends the remaining cases.
            ASSERT_LE(Input::touchCount(), 1);
            // Wrapping the phase in std::optional gives both branches of the conditional a common
            // type; a bare TouchPhase and std::nullopt have none.
            seen.push_back(Input::touchCount() == 1 ? std::optional(Input::GetTouch(0).phase) : std::nullopt);
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(InputTest, TouchReportsPositionAndMotionSinceTheLastFrame) {
    input().BeginTouch(9, {10, 20});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(10, 20));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
    // Two motions in one frame add up: from (10, 20) by way of (15, 20) to (18, 26) the delta is
    // (8, 6), measured from the last frame's position and not from the last event.
    input().MoveTouch(9, {15, 20});
    input().MoveTouch(9, {18, 26});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(18, 26));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(8, 6));
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
}

TEST_F(InputTest, FingersGetTheLowestFreeNumberAndKeepTheirOrder) {
    // Ids 70 and 30 are the caller's; the reported fingerId is counted from 0 in landing order, so
    // 70 becomes 0 although 30 is the smaller id.
    input().BeginTouch(70, {1, 1});
    input().BeginTouch(30, {2, 2});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    // While finger 0 is reported Ended, its number is still taken.
    input().EndTouch(70);
    input().BeginTouch(71, {3, 3});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(2).fingerId, 2);

    // Finger 0 was reported Ended a frame ago and is now gone, so 72 takes number 0. It still goes
    // to the end of the list, so the index passed to GetTouch and the fingerId differ: indices 0,
    // 1, 2 hold fingers 1, 2, 0.
    input().BeginTouch(72, {4, 4});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(2).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(2).position, Vec2(4, 4));
    EXPECT_THROW(Input::GetTouch(3), std::out_of_range);
}

TEST_F(InputTest, OnlyTheFirstFingerDrivesTheMouseAndNotOverTheRealMouse) {
    input().BeginTouch(1, {10, 10});
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vec3(10, 10, 0));

    // Finger 2 lands while finger 1 already drives the mouse, so it neither presses button 0 again
    // nor moves the pointer; the position follows finger 1 to (20, 30).
    input().BeginTouch(2, {300, 300});
    input().MoveTouch(1, {20, 30});
    world.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vec3(20, 30, 0));

    // The first finger lifts: the button is released although the second finger stays down.
    input().EndTouch(1);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    input().EndTouch(2);
    world.Step();
    EXPECT_FALSE(Input::GetMouseButton(0));

    // A finger landing while the real mouse holds the button adds no press of its own.
    input().PressMouse(0, {50, 50});
    world.Step();
    input().BeginTouch(3, {400, 400});
    world.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vec3(50, 50, 0));
    // Finger 3 is still down, yet the release of the real mouse ends the button, since that finger
    // never took it over.
    input().ReleaseMouse(0);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, FingersLeaveTheMouseAloneWhenSimulationIsOff) {
    // Nothing turns this back on, yet AnyKeyCountsKeysAndMouseButtons expects a finger to press
    // button 0, so the setting must not outlive this test's World.
    Input::SetSimulateMouseWithTouches(false);
    input().BeginTouch(1, {10, 10});
    world.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputTest, AxesReadArrowsAndWasd) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal;
        float vertical;
    };
    // Both keys of one direction give 1, not 2, and opposite directions cancel even across the two
    // key sets, as with LeftArrow and D.
    const Case cases[] = {
        {{}, 0, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::D, KeyCode::RightArrow}, 1, 0},
        {{KeyCode::LeftArrow, KeyCode::D}, 0, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::DownArrow}, 0, -1},
        {{KeyCode::S, KeyCode::UpArrow}, 0, 0},
        {{KeyCode::W, KeyCode::A}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.held.size()) + " keys, horizontal " +
                     ::testing::PrintToString(c.horizontal));
        World local;
        for (KeyCode key : c.held) Input::Current().PressKey(key);
        local.Step();
        // Exact float comparison after a single Step: GetAxis jumps to its full value at once,
        // with no ramp, and so agrees with GetAxisRaw.
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
    }
}

TEST_F(InputTest, AnAxisTappedWithinOneFrameStillMovesForThatFrame) {
    // The key is up again before the frame starts, but a tapped key counts as held for its frame,
    // so the axis reads -1 once and 0 in the frame after.
    input().PressKey(KeyCode::LeftArrow);
    input().ReleaseKey(KeyCode::LeftArrow);
    world.Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    world.Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, UnknownAxisReadsZeroWithOneErrorPerName) {
    // With D down "Horizontal" would read 1, so the zero for "horizontal" shows that axis names
    // are matched by exact case and is not just an idle axis.
    input().PressKey(KeyCode::D);
    world.Step();
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("horizontal"), 0.0f);
    // Two reads of 'Jump' leave one log line, so a query made each frame does not flood the log,
    // while a different name gets a line of its own.
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "[Input] unknown axis 'Jump'"), 1);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "[Input] unknown axis 'horizontal'"), 1);
}

TEST_F(InputTest, AnyKeyCountsKeysAndMouseButtons) {
    struct Case {
        const char* name;
        std::function<void(Input&)> act;
        bool anyKeyDown;
    };
    const Case cases[] = {
        {"nothing", [](Input&) {}, false},
        {"a key", [](Input& in) { in.PressKey(KeyCode::U); }, true},
        {"a mouse button",
         [](Input& in) {
             in.PressMouse(1, {1, 1});
         },
         true},
        {"a mouse move",
         [](Input& in) {
             in.MoveMouse({5, 5});
         },
         false},
        {"a finger (as button 0)",
         [](Input& in) {
             in.BeginTouch(1, {1, 1});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World local;
        c.act(Input::Current());
        local.Step();
        EXPECT_EQ(Input::anyKeyDown(), c.anyKeyDown);
        // In its first frame a control that went down also counts as held, so anyKey and
        // anyKeyDown share one expected value. After the second Step just anyKeyDown is checked,
        // because the control was not released.
        EXPECT_EQ(Input::anyKey(), c.anyKeyDown);
        local.Step();
        EXPECT_FALSE(Input::anyKeyDown());
    }
}

TEST_F(InputTest, LosingTheFocusReleasesButtonsAndCancelsFingers) {
    input().PressMouse(1, {5, 5});
    input().BeginTouch(4, {9, 9});
    world.Step(2);
    input().ReleaseAll();
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // Button 0 was pressed by the finger, not the mouse, so cancelling the finger has to release
    // it too.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    world.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::anyKey());
}

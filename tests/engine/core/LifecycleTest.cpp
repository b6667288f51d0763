/*
 * Steps a World frame by frame and checks which component callbacks run, in what order, and what
 * reaches the log. Probes append entries such as "Start A" to the list behind ProbeEvents(), which
 * lives outside the fixture; Take hands that list over and empties it, so an expectation covers
 * only what happened since the previous Take. Where a callback is due at once and not in the next
 * frame, the test calls Take before Step. Two plain tests beside the fixture cover transforms
 * along a parent chain and the bounds and repeatability of random numbers.
 */
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/common/Probe.h"

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::testing::World;
using testsupport::Probe;
using testsupport::ProbeEvents;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    // Entries an earlier test left untaken would otherwise turn up in this test's first Take.
    void SetUp() override { ProbeEvents().clear(); }
    // The exchange leaves an empty list behind, so a bare call to Take() serves to drop events
    // that a test does not care about.
    std::vector<std::string> Take() { return std::exchange(ProbeEvents(), {}); }
    World world;
};

// The label goes in through AddComponent and is not set afterwards: on an active object Awake and
// OnEnable are recorded before the call returns, and they already need it.
Probe& AddProbe(GameObject& object, const std::string& label) { return object.AddComponent<Probe>(label); }

// Creates an object with a probe during its first Update.
class SpawnOnUpdate : public engine::Component {
public:
    bool spawned = false;
    void Update() override {
        // Without this flag the second frame would create another "late" object and its Awake
        // would mix into the expected events.
        if (spawned) return;
        spawned = true;
        AddProbe(GameObject::Create("late"), "late");
    }
};

// Records its final update beside the probes' callbacks.
class FinalProbe : public engine::Component {
public:
    void FinalUpdate() override { ProbeEvents().push_back("FinalUpdate " + gameObject().name()); }
};

// Fails on each update. The message is public so that a test can change the failure between two
// steps while the component stays the same.
class ThrowOnUpdate : public engine::Component {
public:
    /// What the next updates throw.
    std::string message = "egg cracked";
    void Update() override { throw std::runtime_error(message); }
};

}  // namespace

TEST_F(Lifecycle, EveryAwakeOfALoadedSceneRunsBeforeAnyStart) {
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "A"}]},
        {"name": "B", "components": [{"type": "Probe", "label": "B"}],
         "children": [{"name": "C", "components": [{"type": "Probe", "label": "C"}]}]}
    ]})"))
        << world.LogText();
    // Loading alone wakes the scene, before any Step: each component gets Awake and OnEnable as a
    // pair, parents before children, so C follows B.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"Awake A", "OnEnable A", "Awake B", "OnEnable B", "Awake C", "OnEnable C"}));
    world.Step();
    // Each phase passes over all three probes before the next phase begins; Start belongs to the
    // first frame and precedes its updates.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Start A", "Start B", "Start C", "Update A", "Update B", "Update C",
                                                "LateUpdate A", "LateUpdate B", "LateUpdate C"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateWakesAtOnceAndStartsNextFrame) {
    world.CreateObject("spawner").AddComponent<SpawnOnUpdate>();
    world.Step();
    // The probe appears in the middle of the frame's update phase, yet it gets neither Start nor
    // the LateUpdate that still follows in that frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Awake late", "OnEnable late"}));
    world.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Start late", "Update late", "LateUpdate late"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenShown) {
    GameObject& parent = world.CreateObject("parent");
    parent.SetActive(false);
    GameObject& child = world.CreateObject("child");
    // The child must hang under the inactive parent before it gets its probe; on an active object
    // the probe would wake inside AddProbe.
    child.transform().SetParent(&parent.transform());
    AddProbe(child, "child");
    world.Step(2);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Awake child", "OnEnable child"}));
    world.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Start child", "Update child", "LateUpdate child"}));
    parent.SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"OnDisable child"}));
    // Hiding the parent leaves the child's own flag alone: activeSelf stays true while
    // activeInHierarchy also takes the parent into account.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    GameObject& object = world.CreateObject("o");
    Probe& probe = AddProbe(object, "p");
    // Awake and OnEnable have already run inside AddProbe, so switching off adds OnDisable. Start
    // is held back, not skipped: it comes in the first frame after the component is enabled again.
    probe.SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Awake p", "OnEnable p", "OnDisable p"}));
    probe.SetEnabled(true);
    world.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"OnEnable p", "Start p", "Update p", "LateUpdate p"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndNullsRefs) {
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child");
    child.transform().SetParent(&parent.transform());
    Probe& probe = AddProbe(child, "child");
    world.Step();
    // Drops the events of waking and of the first frame, so that the last Take shows only what
    // destruction causes.
    Take();

    Ref<GameObject> parentRef = &parent;
    Ref<Probe> probeRef = &probe;
    engine::Destroy(parent);
    // Still there until the frame ends, but no longer updated, nor found.
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(probeRef);
    EXPECT_TRUE(parent.IsBeingDestroyed());
    // Only the parent was passed to Destroy, but its child can no longer be found either.
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    world.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.Get(), nullptr);
    // Access through a dead Ref throws, where Get() just returns null.
    EXPECT_THROW(probeRef->label, engine::MissingReferenceException);
    // No "Update child" appears although a whole frame ran: the objects were marked before it
    // began and went at its end.
    EXPECT_EQ(Take(), (std::vector<std::string>{"OnDisable child", "OnDestroy child"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
    GameObject& object = world.CreateObject("o");
    Ref<GameObject> ref = &object;
    world.SetDeltaTime(0.1f);
    engine::Destroy(object, 0.5f);
    // Four steps of 0.1 s make 0.4 s, short of the delay of 0.5 s; the fifth step reaches it.
    world.Step(4);
    EXPECT_TRUE(ref);
    world.Step(1);
    EXPECT_FALSE(ref);
}

// A failure that repeats every frame is logged once, then noted once as repeating, and logged again only
// when the component fails differently; each component keeps its own account, and the frame goes on.
TEST_F(Lifecycle, ThrowingCallbackIsLoggedWithItsComponentOnceWhileItRepeatsAndTheFrameGoesOn) {
    auto& broken = world.CreateObject("Broken").AddComponent<ThrowOnUpdate>();
    world.CreateObject("Cracked").AddComponent<ThrowOnUpdate>();
    Probe& probe = AddProbe(world.CreateObject("fine"), "fine");
    const std::string failed = "[Engine] ThrowOnUpdate on 'Broken': Update ended by an exception: ";
    const std::string repeats =
        "[Engine] ThrowOnUpdate on 'Broken': Update ended by the same exception again; it "
        "is not logged again until it fails differently";
    // Compares whole lines, so the lines of 'Cracked' are not counted with those of 'Broken'.
    const auto count = [this](const std::string& line) {
        return std::count_if(world.logs().begin(), world.logs().end(),
                             [&line](const auto& logged) { return logged.text == line; });
    };
    world.Step(1);
    EXPECT_EQ(count(failed + "egg cracked"), 1) << world.LogText();
    EXPECT_EQ(count(repeats), 0);
    // Frames 2 to 4 fail in the same way and together add a single note.
    world.Step(3);
    // The probe was created after both failing components and still got its update in each of the
    // four frames.
    EXPECT_EQ(probe.updates, 4);
    EXPECT_EQ(count(failed + "egg cracked"), 1) << world.LogText();
    EXPECT_EQ(count(repeats), 1);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "on 'Cracked'"), 2) << "the other component's own line and note";

    broken.message = "shell gone";
    world.Step(1);
    EXPECT_EQ(count(failed + "shell gone"), 1) << world.LogText();
    broken.message = "egg cracked";
    // A failure is compared with the latest one only, so going back to the first message counts as
    // a change: the first of these steps logs the failure, the second adds the note.
    world.Step(2);
    EXPECT_EQ(count(failed + "egg cracked"), 2) << "a change of failure is logged again";
    EXPECT_EQ(count(repeats), 2);
    // Two lines for "egg cracked" and its note, one for "shell gone", which lasted a single frame
    // and so got no note, and two more after the change back.
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "on 'Broken'"), 5) << world.LogText();
    EXPECT_EQ(probe.updates, 7);
}

TEST_F(Lifecycle, FindUsesActiveObjectsAndTags) {
    GameObject& a = world.CreateObject("a");
    a.SetTag("Ball");
    GameObject& b = world.CreateObject("b");
    b.SetTag("Ball");
    GameObject& hidden = world.CreateObject("hidden");
    hidden.SetTag("Ball");
    hidden.SetActive(false);
    AddProbe(b, "b");
    // The hidden object carries the tag too but is left out because it is inactive.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Ball"), (std::vector<GameObject*>{&a, &b}));
    EXPECT_EQ(GameObject::FindWithTag("Ball"), &a);
    EXPECT_EQ(GameObject::FindWithTag("Boss"), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<Probe>(), b.GetComponent<Probe>());
    // The only probe sits on b, so hiding b leaves the type search nothing to return.
    b.SetActive(false);
    EXPECT_EQ(engine::FindObjectOfType<Probe>(), nullptr);
}

TEST(Transform, WorldValuesFollowTheParentChain) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    parent.transform().SetLocalPosition({2, 1, 0});
    parent.transform().SetLocalRotationZ(90);
    parent.transform().SetLocalScale({2, 2, 1});
    GameObject& child = world.CreateObject("child");
    // With false the child keeps its local values and does not hold its place in the world.
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({1, 0, 3});

    engine::Vec3 world_position = child.transform().position();
    // (1, 0) scaled by 2 and turned 90 degrees is (0, 2), then moved by (2, 1).
    EXPECT_NEAR(world_position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(world_position.y, 3.0f, 1e-5f);
    EXPECT_NEAR(world_position.z, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(child.transform().rotationZ(), 90.0f);

    // The way back through the parent: (0, 0) less (2, 1) is (-2, -1), turned by -90 degrees it is
    // (-1, 2), and halved it is (-0.5, 1).
    child.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(child.transform().localPosition().x, -0.5f, 1e-5f);
    EXPECT_NEAR(child.transform().localPosition().y, 1.0f, 1e-5f);

    // Re-parenting to the root keeps the world placement.
    child.transform().SetPosition({5, 6, 0});
    child.transform().SetParent(nullptr, true);
    EXPECT_NEAR(child.transform().localPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(child.transform().localPosition().y, 6.0f, 1e-5f);
    // With the parent gone, its turn and scale must move into the child's local values, or the
    // child would visibly change.
    EXPECT_FLOAT_EQ(child.transform().localRotationZ(), 90.0f);
    EXPECT_FLOAT_EQ(child.transform().localScale().x, 2.0f);
}

TEST(Random, RangesKeepTheirBounds) {
    World world;
    bool sawLow = false;
    bool sawHighMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper bound, so 0 to 3 yields 0, 1 or 2; the float
        // range below may reach its upper bound.
        int v = engine::Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHighMinusOne |= v == 2;
        float f = engine::Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHighMinusOne);
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    engine::Random::InitState(42);
    float first = engine::Random::value();
    // Setting the same state again must restart the same series of values.
    engine::Random::InitState(42);
    EXPECT_EQ(engine::Random::value(), first);
}

// The final pass follows every late update of the frame, also those of components created after the
// final one, and leaves out what is switched off.
TEST_F(Lifecycle, FinalUpdateComesAfterEveryLateUpdate) {
    GameObject& first = world.CreateObject("first");
    first.AddComponent<FinalProbe>();
    GameObject& hidden = world.CreateObject("hidden");
    hidden.AddComponent<FinalProbe>();
    hidden.SetActive(false);
    AddProbe(world.CreateObject("B"), "B");
    world.Step();
    // "first" was created before B, yet its entry comes last: the final pass waits for the
    // LateUpdate of B.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Awake B", "OnEnable B", "Start B", "Update B", "LateUpdate B",
                                                "FinalUpdate first"}));
    first.GetComponent<FinalProbe>()->SetEnabled(false);
    world.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Update B", "LateUpdate B"}));
}

/*
 * Checks which of several components of one type holds the scene's single registration. Each
 * claims it in Awake, and the outcome is kept in a field for the test to read: the first live one
 * registers, a later one has its whole object destroyed, and one registered beforehand keeps its
 * place. Destruction takes effect at the end of a frame, so the tests look both before and after a
 * Step.
 */
#include "engine/core/Runtime.h"
#include "engine/core/SceneSingleton.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Ref;
using engine::testing::World;

namespace {

// The base is private, so the tests reach the registration through Instance and Adopt.
class Only : public engine::Component, private engine::SceneSingleton<Only> {
public:
    using Claim = engine::SceneSingleton<Only>::Claim;
    static Ref<Only> Instance() { return Registered(); }
    static void Adopt(Only& found) { Register(found); }
    Claim claim = Claim::Duplicate;
    // The starting value of claim is also a possible outcome, so this flag is what shows whether
    // Awake has run.
    bool claimed = false;
    void Awake() override {
        claim = ClaimOrDestroyDuplicate(*this);
        claimed = true;
    }
};

// Sits next to a duplicate, to show the duplicate's whole object goes.
class Bystander : public engine::Component {};

}  // namespace

TEST(SceneSingleton, TheFirstLiveComponentRegistersAndALaterOneRemovesItsObject) {
    World world;
    Only& first = world.CreateObject("first").AddComponent<Only>();
    GameObject& secondObject = world.CreateObject("second");
    Ref<Bystander> bystander = &secondObject.AddComponent<Bystander>();
    // Awake runs inside AddComponent, so the claim is already decided when the call returns.
    Only& second = secondObject.AddComponent<Only>();
    EXPECT_EQ(first.claim, Only::Claim::Registered);
    EXPECT_EQ(second.claim, Only::Claim::Duplicate);
    EXPECT_TRUE(secondObject.IsBeingDestroyed());
    EXPECT_EQ(Only::Instance().Get(), &first);
    world.Step();
    EXPECT_EQ(GameObject::Find("second"), nullptr);
    EXPECT_FALSE(bystander);
    EXPECT_EQ(Only::Instance().Get(), &first);
    EXPECT_FALSE(first.IsBeingDestroyed());
}

TEST(SceneSingleton, ADestroyedRegistrationCountsAsAbsentAndTheNextOneTakesOver) {
    World world;
    Only& first = world.CreateObject("first").AddComponent<Only>();
    engine::Destroy(first.gameObject());
    // Until the end of the frame the one being destroyed is still registered, so a newcomer is a duplicate.
    Only& early = world.CreateObject("early").AddComponent<Only>();
    EXPECT_EQ(early.claim, Only::Claim::Duplicate);
    world.Step();
    // The registration does not keep its component alive: once the object is gone, the reference
    // reads as empty.
    EXPECT_FALSE(Only::Instance());
    Only& next = world.CreateObject("next").AddComponent<Only>();
    EXPECT_EQ(next.claim, Only::Claim::Registered);
    EXPECT_EQ(Only::Instance().Get(), &next);
}

TEST(SceneSingleton, AComponentRegisteredBeforeItWakesKeepsItsPlaceAndItsObject) {
    World world;
    ASSERT_FALSE(Only::Instance());  // registrations of earlier worlds died with them
    GameObject& hidden = world.CreateObject("hidden");
    hidden.SetActive(false);
    Only& found = hidden.AddComponent<Only>();
    EXPECT_FALSE(found.claimed);  // an inactive object does not wake
    Only::Adopt(found);
    // Awake runs now and finds this very component registered, which must not be treated as a
    // duplicate.
    hidden.SetActive(true);
    EXPECT_EQ(found.claim, Only::Claim::AlreadyRegistered);
    world.Step();
    EXPECT_EQ(GameObject::Find("hidden"), &hidden);
    EXPECT_EQ(Only::Instance().Get(), &found);
}

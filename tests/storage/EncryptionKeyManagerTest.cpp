/*
 * These tests fix how a key text becomes a 32-character key and which manager answers Instance()
 * as scenes load, objects are destroyed and duplicates appear. The scenario tests share a pattern:
 * make a World, load a scene or add a component, then ask Instance() who holds the place. Removals
 * are checked after world.Step(), while registration is checked straight after the load. Some
 * tests also write through AESHelper, which ties the manager's current key to what can be read
 * back.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"
#include "storage/EncryptionKeyManager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/storage/StoreFixture.h"

using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;
using game::EncryptionKeyManager;
using storagetest::ManagerScene;

namespace {

// Asks for the key manager while its scene wakes, before the manager's own Awake when it comes first.
class KeyManagerAsker : public engine::Component {
public:
    bool found = false;
    // The result is stored because Instance() is asked in the middle of the scene load, where the
    // test cannot assert; it reads the flag afterwards.
    void Awake() override { found = static_cast<bool>(EncryptionKeyManager::Instance()); }
};

// Reads the raw field and not EncryptionKey(), so a test can compare with "first" instead of
// "first" followed by 27 spaces.
std::string KeyOf(EncryptionKeyManager& manager) { return manager.encryptionKey; }

}  // namespace

ENGINE_COMPONENT(KeyManagerAsker)

TEST(EncryptionKeyManager, KeyIsFilledWithSpacesOrCutTo32Characters) {
    struct Case {
        const char* name;
        std::string text;
        std::string key;
    };
    const std::string forty = "0123456789012345678901234567890123456789";
    // Length is counted in UTF-16 units, not bytes. The rabbit is two units, so 31 letters plus
    // the rabbit make 33 and the cut at 32 falls inside it. Alone it needs 30 spaces, which gives
    // 32 units but 34 bytes.
    const Case cases[] = {
        {"empty", "", std::string(32, ' ')},
        {"five characters", "usagi", "usagi" + std::string(27, ' ')},
        {"exactly 32", forty.substr(0, 32), forty.substr(0, 32)},
        {"forty characters", forty, forty.substr(0, 32)},
        // A character outside ASCII counts once but takes three bytes: 34 bytes, which AES refuses.
        {"kanji", "鍵", "鍵" + std::string(31, ' ')},
        // Above U+FFFF a character counts two units; cut between them, its first half becomes U+FFFD.
        {"astral at the cut", std::string(31, 'a') + "\xF0\x9F\x90\xB0", std::string(31, 'a') + "\xEF\xBF\xBD"},
        {"astral inside", "\xF0\x9F\x90\xB0", "\xF0\x9F\x90\xB0" + std::string(30, ' ')},
    };
    World world;
    auto& manager = world.CreateObject("Keys").AddComponent<EncryptionKeyManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One manager serves all cases, so the fitted key has to follow the field's present text
        // and not a value kept from creation.
        manager.encryptionKey = c.text;
        EXPECT_EQ(manager.EncryptionKey(), c.key);
        // Starting from a non-empty string shows that the copy replaces the old content and does
        // not append to it.
        std::string copied = "leftover";
        manager.CopyEncryptionKey(copied);
        EXPECT_EQ(copied, c.key);
    }
}

TEST(EncryptionKeyManager, KeyOutsideAsciiIsWarnedAboutWithoutShowingIt) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(ManagerScene("秘密のかぎ")));
    EXPECT_TRUE(world.HasLog(LogLevel::Warning, "[EncryptionKeyManager]"));
    // Looks for just the first two characters of the key, so a message quoting part of it fails as
    // well.
    EXPECT_FALSE(world.LogText().find("秘密") != std::string::npos);
}

TEST(EncryptionKeyManager, RegistersOnCreationAndADuplicateRemovesItsOwnObject) {
    World world;
    EXPECT_FALSE(EncryptionKeyManager::Instance());
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"name": "First", "components": [{"type": "EncryptionKeyManager", "encryptionKey": "first"}]},
        {"name": "Second", "components": [{"type": "EncryptionKeyManager", "encryptionKey": "second"}]}
    ]})"))
        << world.LogText();
    // Both managers have been loaded here, and the one listed first holds the place, even before a
    // step has run.
    ASSERT_TRUE(EncryptionKeyManager::Instance());
    EXPECT_EQ(KeyOf(*EncryptionKeyManager::Instance()), "first");
    // The duplicate's whole object has to be gone after this step, while the registered manager
    // and its key stay as they were.
    world.Step();
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    EXPECT_NE(engine::GameObject::Find("First"), nullptr);
    EXPECT_EQ(KeyOf(*EncryptionKeyManager::Instance()), "first");
}

TEST(EncryptionKeyManager, ManagerFoundByAnEarlierSearchKeepsItsPlaceAndIsCarried) {
    World world;
    // Asker is listed before Keys, so its Awake calls Instance() while the manager has not yet
    // woken. The search registers the manager, whose later Awake must recognise itself as the
    // holder and not take itself for a duplicate.
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"name": "Asker", "components": [{"type": "KeyManagerAsker"}]},
        {"name": "Keys", "components": [{"type": "EncryptionKeyManager", "encryptionKey": "early",
                                         "dontDestroyOnLoad": true}]}
    ]})"))
        << world.LogText();
    auto* asker = engine::GameObject::Find("Asker")->GetComponent<KeyManagerAsker>();
    EXPECT_TRUE(asker->found);
    world.Step();
    ASSERT_NE(engine::GameObject::Find("Keys"), nullptr) << "its own Awake must not remove it";
    EXPECT_EQ(KeyOf(*EncryptionKeyManager::Instance()), "early");

    // An empty scene brings no manager of its own, so whatever Instance() returns now must have
    // survived the load.
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": []})"));
    ASSERT_TRUE(EncryptionKeyManager::Instance()) << "the search carried it over the load";
    EXPECT_EQ(KeyOf(*EncryptionKeyManager::Instance()), "early");
}

TEST(EncryptionKeyManager, SceneLoadsReplaceOrKeepTheManagerByItsSetting) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(ManagerScene("title", true, false)));
    // Written under the key "title". Once "game" is the key, reading it must throw and not quietly
    // return the default 0.
    AESHelper::SetEncryptedInt("n", 3);
    ASSERT_TRUE(world.LoadSceneText(ManagerScene("game", true, false)));
    EXPECT_EQ(KeyOf(*EncryptionKeyManager::Instance()), "game") << "the old manager left with its scene";
    EXPECT_THROW(AESHelper::GetEncryptedInt("n", 0), game::StoredValueError);

    // The third argument is now true, so "boot" outlives the next load. "later" then arrives as
    // the duplicate and loses its object in the step, the reverse of the title and game case
    // above.
    ASSERT_TRUE(world.LoadSceneText(ManagerScene("boot", true, true, "Boot")));
    ASSERT_TRUE(world.LoadSceneText(ManagerScene("later", true, true, "Later")));
    EXPECT_EQ(KeyOf(*EncryptionKeyManager::Instance()), "boot");
    world.Step();
    EXPECT_EQ(engine::GameObject::Find("Later"), nullptr);
    EXPECT_NE(engine::GameObject::Find("Boot"), nullptr);

    ASSERT_TRUE(world.LoadSceneText(R"({"objects": []})"));
    EXPECT_EQ(KeyOf(*EncryptionKeyManager::Instance()), "boot");
}

TEST(EncryptionKeyManager, DestroyedManagerCountsAsAbsentAndInactiveOnesAreNotFound) {
    World world;
    auto& first = world.CreateObject("First").AddComponent<EncryptionKeyManager>();
    EXPECT_EQ(EncryptionKeyManager::Instance().Get(), &first);
    // After the step the destroyed manager no longer holds the place, so Instance() gives an empty
    // handle and not a stale pointer to first.
    engine::Destroy(first.gameObject());
    world.Step();
    EXPECT_FALSE(EncryptionKeyManager::Instance());

    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"name": "Hidden", "active": false, "components": [{"type": "EncryptionKeyManager"}]}
    ]})"));
    EXPECT_FALSE(EncryptionKeyManager::Instance());
    // The hidden manager does not block the place: a new active one registers and is not treated
    // as a duplicate.
    auto& next = world.CreateObject("Next").AddComponent<EncryptionKeyManager>();
    EXPECT_EQ(EncryptionKeyManager::Instance().Get(), &next);
}

TEST(EncryptionKeyManager, RandomKeyIs32LettersOrDigitsAndIsNeverLogged) {
    World world;
    auto& manager = world.CreateObject("Keys").AddComponent<EncryptionKeyManager>();
    manager.GenerateRandomEncryptionKey();
    // Copied by value because the second generation overwrites the field, and both keys are needed
    // below.
    const std::string first = manager.encryptionKey;
    manager.GenerateRandomEncryptionKey();
    // The length is asserted first because the character search would also find nothing wrong in
    // an empty string.
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
    EXPECT_NE(manager.encryptionKey, first);
    // One message is expected per generation, and neither of the two keys may appear anywhere in
    // the log.
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[EncryptionKeyManager] a new random encryption key was generated"), 2);
    EXPECT_EQ(world.LogText().find(manager.encryptionKey), std::string::npos);
    EXPECT_EQ(world.LogText().find(first), std::string::npos);

    // 32 ASCII characters are exactly 32 bytes, so the generated key works for AES-256 as it
    // stands, shown here by a round trip.
    AESHelper::SetEncryptedInt("n", 5);
    EXPECT_EQ(AESHelper::GetEncryptedInt("n", 0), 5);
}

TEST(EncryptionKeyManager, StartupSceneHoldsACarriedManagerWithTheBuiltInKeyText) {
    World world;
    auto& unplaced = world.CreateObject("Unplaced").AddComponent<EncryptionKeyManager>();
    // Takes the default text from a fresh component, so the test needs no copy of it. That
    // component is then destroyed and stepped away; otherwise it would hold the place and the
    // scene's manager would be the duplicate.
    const std::string builtIn = unplaced.encryptionKey;
    engine::Destroy(unplaced.gameObject());
    world.Step();

    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/First/Boot")) << world.LogText();
    EncryptionKeyManager* manager = EncryptionKeyManager::Instance().Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->encryptionKey, builtIn);
    EXPECT_TRUE(manager->useEncryption);
    // Being in the runtime's carried scene is what lets the manager outlive the startup scene.
    EXPECT_EQ(manager->gameObject().scene(), &world.runtime().carriedScene());
}

/*
 * Loads scenes and templates from JSON text and checks either the live objects or the error
 * message that comes out. Most tests aim at Knobs, a component whose described settings, private
 * field and calls let a scene's keys, references and event bindings be followed to plain members.
 * Loading goes through World::LoadSceneText, through SceneLoader::LoadText where only the error
 * counts, or through a scene change served by UseTextScenes. The Templates fixture adds template
 * files in a temporary asset folder. Objects are found through the running World, so it has to be
 * alive during each lookup.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/Assets.h"
#include "engine/scene/PersistentCall.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/common/Probe.h"
#include "tests/common/TempFolder.h"

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::testing::World;
using testsupport::Probe;

namespace {

enum class Mood { Calm, Angry };

}  // namespace

// Gives Mood its text form, so a scene can say "mood": "Angry". It must come before the first use
// of EnumNames<Mood>, and it stands outside the unnamed namespace because a template can only be
// specialised from a scope that encloses its own.
template <>
struct engine::EnumNames<Mood> {
    static constexpr std::array<std::pair<std::string_view, Mood>, 2> values{
        {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}}};
};

namespace {

// Element type of Knobs::rows. Having its own Describe lets a JSON object such as {"speed": 1.5,
// "hp": 10} fill one element.
struct Row {
    float speed = 0.0f;
    int hp = 0;
    static void Describe(engine::Fields<Row>& f) { f.Setting("speed", &Row::speed).Setting("hp", &Row::hp); }
};

class Knobs : public engine::Component {
public:
    int count = 1;
    float speed = 2.0f;
    bool on = false;
    std::string title;
    engine::Vec3 where;
    engine::Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> steps;
    std::vector<Row> rows;
    // The three references can share one id: {"ref": "p"} gives the object itself here, its
    // transform in the next field, and its Probe in the one after. An object without the wanted
    // component is an error.
    Ref<GameObject> other;
    Ref<engine::Transform> otherTransform;
    Ref<Probe> probe;
    // Filled from a JSON list in which each entry names a target, a call and, where the call takes
    // one, an argument.
    engine::Event onPoke;
    // Described as Private: a scene that sets it is refused with "not a setting", while ReadField
    // and WriteField still reach it by name. The test for tools counts on the 3.0 it starts with.
    float spawnInterval = 3.0f;
    // pokes and lastArg are left out of Describe. They only record that Poke and PokeWith ran, so
    // a test can see whether an event or a timeline got through.
    int pokes = 0;
    int lastArg = 0;

    void Poke() { ++pokes; }
    void PokeWith(int value) { lastArg = value; }

    // These strings are the keys and call names that scene text must use, and error messages quote
    // them after the type name, as in Knobs.count. Renaming one here breaks the scene texts and
    // the expected messages below.
    static void Describe(engine::Fields<Knobs>& f) {
        f.Setting("count", &Knobs::count)
            .Setting("speed", &Knobs::speed)
            .Setting("on", &Knobs::on)
            .Setting("title", &Knobs::title)
            .Setting("where", &Knobs::where)
            .Setting("tint", &Knobs::tint)
            .Setting("mood", &Knobs::mood)
            .Setting("steps", &Knobs::steps)
            .Setting("rows", &Knobs::rows)
            .Setting("other", &Knobs::other)
            .Setting("otherTransform", &Knobs::otherTransform)
            .Setting("probe", &Knobs::probe)
            .Setting("onPoke", &Knobs::onPoke)
            .Private("spawnInterval", &Knobs::spawnInterval)
            .Call("Poke", &Knobs::Poke)
            .Call("PokeWith", &Knobs::PokeWith);
    }
};

// Marks itself to be carried over scene loads and asks for the next scene on its first update.
class Keeper : public engine::Component {
public:
    std::string next;
    bool asked = false;
    void Awake() override { engine::DontDestroyOnLoad(gameObject()); }
    void Update() override {
        if (asked || next.empty()) return;
        // Set before the request, because the keeper is carried into the next scene with this flag
        // and goes on updating there; without it, it would ask for the same scene again.
        asked = true;
        engine::SceneManager::LoadScene(next);
    }
    static void Describe(engine::Fields<Keeper>& f) { f.Setting("next", &Keeper::next); }
};

}  // namespace

// Scene text names the two components by these identifiers under "type"; a name nobody registered
// is refused as an unknown component type.
ENGINE_COMPONENT(Knobs)
ENGINE_COMPONENT(Keeper)

namespace {

// A scene loader over texts held in memory, keyed by scene path.
void UseTextScenes(World& world, std::map<std::string, std::string> scenes) {
    // The closure holds its own copy of the map, because the runtime calls the loader after this
    // function has returned.
    world.runtime().SetSceneLoader(
        [scenes](const std::string& path, std::string& error) -> std::unique_ptr<engine::Scene> {
            auto found = scenes.find(path);
            if (found == scenes.end()) {
                // Null together with a filled error is how a loader refuses, the same pair that
                // LoadText returns, so both ways out of this lambda look alike to the runtime.
                error = "no such scene";
                return nullptr;
            }
            return engine::SceneLoader::LoadText(found->second, path, error);
        });
}

}  // namespace

// Object k refers to p before p has appeared in the list, and its onPoke points back at k itself,
// so references can only be settled once the objects exist.
TEST(SceneLoader, ReadsSettingsAndResolvesReferences) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"id": "k", "name": "Knobs", "transform": {"position": [1, 2], "rotation": 30, "scale": 2},
         "components": [{"type": "Knobs", "count": 7, "speed": 0.5, "on": true, "title": "たまご",
                         "where": [1, 2, 3], "tint": "#FF000080", "mood": "Angry", "steps": [3, 1],
                         "rows": [{"speed": 1.5, "hp": 10}],
                         "other": {"ref": "p"}, "otherTransform": {"ref": "p"}, "probe": {"ref": "p"},
                         "onPoke": [{"target": {"ref": "k", "component": "Knobs"}, "call": "PokeWith", "arg": 4},
                                    {"target": {"ref": "p"}, "call": "SetActive", "arg": false}]}]},
        {"id": "p", "name": "Probed", "tag": "Ball", "components": [{"type": "Probe", "label": "x"}]}
    ]})"))
        << world.LogText();
    GameObject* object = GameObject::Find("Knobs");
    ASSERT_NE(object, nullptr);
    Knobs* knobs = object->GetComponent<Knobs>();
    ASSERT_NE(knobs, nullptr);
    EXPECT_EQ(knobs->count, 7);
    EXPECT_FLOAT_EQ(knobs->speed, 0.5f);
    EXPECT_TRUE(knobs->on);
    EXPECT_EQ(knobs->title, "たまご");
    EXPECT_EQ(knobs->where, engine::Vec3(1, 2, 3));
    // "#FF000080" reads as red, green, blue, alpha: FF is 255, so r is 1, and 80 is 128, so a is
    // 128/255, about 0.502.
    EXPECT_FLOAT_EQ(knobs->tint.r, 1.0f);
    EXPECT_NEAR(knobs->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(knobs->mood, Mood::Angry);
    EXPECT_EQ(knobs->steps, (std::vector<int>{3, 1}));
    // Asserted rather than expected, because the next line indexes the row.
    ASSERT_EQ(knobs->rows.size(), 1u);
    EXPECT_EQ(knobs->rows[0].hp, 10);
    GameObject* probed = GameObject::Find("Probed");
    EXPECT_EQ(knobs->other.Get(), probed);
    EXPECT_EQ(knobs->otherTransform.Get(), &probed->transform());
    EXPECT_EQ(knobs->probe.Get(), probed->GetComponent<Probe>());
    EXPECT_EQ(probed->tag(), "Ball");
    // A single number for scale is spread over the axes, and a single number for rotation is
    // degrees about z.
    EXPECT_FLOAT_EQ(object->transform().localScale().y, 2.0f);
    EXPECT_FLOAT_EQ(object->transform().localRotationZ(), 30.0f);

    // One Invoke runs both bindings: PokeWith(4) on this component and SetActive(false) on the
    // probed object. The second target names no component, since that call belongs to the object.
    knobs->onPoke.Invoke();
    EXPECT_EQ(knobs->lastArg, 4);
    EXPECT_FALSE(probed->activeSelf());
}

// Each bad scene is tried two ways: as plain text, to read the message, and as a scene change in a
// running world, to see it refused. The mentions are looked for one by one, so the wording between
// them is free to change.
TEST(SceneLoader, BadFilesAreRefusedWithTheFileObjectAndKey) {
    struct Case {
        const char* what;
        const char* scene;
        std::vector<std::string> mentions;
    };
    // Messages locate a problem by component type, key and list index, as in Knobs.onPoke[0].
    // Where the type itself is unknown there is no such name, so the component's place in the
    // list, components[0], is given instead.
    const Case cases[] = {
        {"unknown component",
         R"({"objects": [{"name": "Egg", "components": [{"type": "Eggz"}]}]})",
         {"bad.json", "object 'Egg'", "components[0]", "unknown component type \"Eggz\""}},
        {"unknown key",
         R"({"objects": [{"name": "K", "components": [{"type": "Knobs", "cuont": 3}]}]})",
         {"object 'K'", "Knobs.cuont", "unknown key"}},
        {"private field",
         R"({"objects": [{"name": "K", "components": [{"type": "Knobs", "spawnInterval": 1}]}]})",
         {"Knobs.spawnInterval", "not a setting"}},
        {"wrong type",
         R"({"objects": [{"name": "K", "components": [{"type": "Knobs", "count": "seven"}]}]})",
         {"Knobs.count", "expected an integer"}},
        {"missing reference",
         R"({"objects": [{"name": "K", "components": [{"type": "Knobs", "other": {"ref": "nope"}}]}]})",
         {"Knobs.other", "no object with id 'nope'"}},
        {"missing component",
         R"({"objects": [{"id": "a", "name": "A"},
            {"name": "K", "components": [{"type": "Knobs", "probe": {"ref": "a"}}]}]})",
         {"Knobs.probe", "'A' has no Probe"}},
        {"unknown call",
         R"({"objects": [{"id": "k", "name": "K", "components": [{"type": "Knobs",
            "onPoke": [{"target": {"ref": "k", "component": "Knobs"}, "call": "Explode"}]}]}]})",
         {"Knobs.onPoke[0]", "no call \"Explode\""}},
        {"call argument",
         R"({"objects": [{"id": "k", "name": "K", "components": [{"type": "Knobs",
            "onPoke": [{"target": {"ref": "k", "component": "Knobs"}, "call": "PokeWith", "arg": "x"}]}]}]})",
         {"takes an int argument"}},
        {"unknown object key", R"({"objects": [{"name": "K", "colour": 1}]})", {"object 'K'", "key 'colour'"}},
        {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", {"'a' is used twice"}},
        {"not json", R"({"objects": [)", {"bad.json", "not valid JSON"}},
        {"unknown scene key", R"({"objects": [], "gravityy": 1})", {"key 'gravityy'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh World for each case, so a refusal logged by one case cannot satisfy HasLog in
        // the next.
        World world;
        UseTextScenes(world, {{"Good", R"({"objects": [{"name": "Survivor"}]})"}, {"Bad", c.scene}});
        // Loaded first so that there is a scene to stay in; finding Survivor at the end shows that
        // the refused change took nothing down.
        ASSERT_TRUE(world.runtime().LoadSceneNow("Good"));
        std::string error;
        // The name passed here is the one the message must show, hence "bad.json" among the
        // mentions.
        EXPECT_EQ(engine::SceneLoader::LoadText(c.scene, "bad.json", error), nullptr);
        for (const std::string& mention : c.mentions) EXPECT_NE(error.find(mention), std::string::npos) << error;
        // The running game refuses the change and stays where it is.
        EXPECT_FALSE(world.runtime().LoadSceneNow("Bad"));
        EXPECT_TRUE(world.HasLog(LogLevel::Error, "scene change to 'Bad' refused"));
        EXPECT_NE(GameObject::Find("Survivor"), nullptr);
    }
}

TEST(SceneLoader, SceneReplaceKeepsCarriedObjects) {
    World world;
    UseTextScenes(
        world, {
                   {"First", R"({"objects": [{"name": "Keeper", "components": [{"type": "Keeper", "next": "Second"}]},
                                  {"name": "Old", "components": [{"type": "Probe", "label": "old"}]}]})"},
                   {"Second", R"({"objects": [{"name": "New", "components": [{"type": "Probe", "label": "new"}]}]})"},
               });
    // The probes write to a list that is reached without the World, so entries left by an earlier
    // test have to go before the order is recorded.
    testsupport::ProbeEvents().clear();
    ASSERT_TRUE(world.runtime().LoadSceneNow("First"));
    world.Step();  // the keeper asks for the next scene; it replaces this one at the end of the frame
    EXPECT_EQ(world.runtime().activeScene().name(), "Second");
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    EXPECT_NE(GameObject::Find("New"), nullptr);
    // The old scene finishes its frame, LateUpdate included, before it is disabled and destroyed,
    // and only then does the new one wake. "Start new" is missing because it belongs to a frame
    // this test does not step.
    const std::vector<std::string> expected{"Awake old",     "OnEnable old",   "Start old",
                                            "Update old",    "LateUpdate old", "OnDisable old",
                                            "OnDestroy old", "Awake new",      "OnEnable new"};
    EXPECT_EQ(testsupport::ProbeEvents(), expected);
}

TEST(SceneLoader, WritesPrivateFieldsByNameForTools) {
    World world;
    Knobs& knobs = world.CreateObject("k").AddComponent<Knobs>();
    const engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    EXPECT_EQ(registry.ReadField(knobs, "spawnInterval"), engine::Json(3.0f));
    // An empty string means the value was taken and any other text is an error. The two writes
    // below fail for different reasons: a string offered to a float, and a name that Describe
    // never mentions.
    EXPECT_EQ(registry.WriteField(knobs, "spawnInterval", 0.5f), "");
    EXPECT_FLOAT_EQ(knobs.spawnInterval, 0.5f);
    EXPECT_NE(registry.WriteField(knobs, "spawnInterval", "fast"), "");
    EXPECT_NE(registry.WriteField(knobs, "nothing", 1), "");
}

// The entries stand out of time order, 0.5 before 0.2, and must still fire by their times.
TEST(SceneLoader, TimelineCallsAtItsTimes) {
    World world;
    world.SetDeltaTime(0.1f);
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"id": "k", "name": "K", "components": [{"type": "Knobs"}, {"type": "Timeline", "entries": [
            {"time": 0.5, "target": {"ref": "k", "component": "Knobs"}, "call": "Poke"},
            {"time": 0.2, "target": {"ref": "k", "component": "Knobs"}, "call": "PokeWith", "arg": 9}]}]}
    ]})"))
        << world.LogText();
    Knobs* knobs = GameObject::Find("K")->GetComponent<Knobs>();
    world.Step(2);  // starts at frame 1 (time 0.1); 0.2 s later is frame 3
    EXPECT_EQ(knobs->lastArg, 0);
    world.Step(1);
    EXPECT_EQ(knobs->lastArg, 9);
    // Poke is due 0.5 s after the start at 0.1, that is at 0.6, in frame 6. The steps so far make
    // 2 + 1 + 2 = 5 frames, so it must not have run yet; the next step brings it.
    world.Step(2);
    EXPECT_EQ(knobs->pokes, 0);
    world.Step(1);
    EXPECT_EQ(knobs->pokes, 1);
}

// Writes two templates into a temporary asset folder: Egg, whose Knobs refers to its own child
// "shell", and Broken, whose reference has no target. A World finds them only when it is given
// root as its assetRoot.
class Templates : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root / "Prefabs");
        Write("Prefabs/Egg.prefab.json", R"({"id": "egg", "name": "Egg", "tag": "Ball",
            "components": [{"type": "Knobs", "other": {"ref": "shell"}}],
            "children": [{"id": "shell", "name": "Shell", "transform": {"position": [0, 1]}}]})");
        Write("Prefabs/Broken.prefab.json",
              R"({"name": "Broken", "components": [{"type": "Knobs", "other": {"ref": "x"}}]})");
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a load opens it. The folder must exist already, because ofstream does not create one;
    // that is why SetUp makes Prefabs first.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(root / relative) << text; }
    // Keep this above root, which is a reference to its path and is bound while the fixture is
    // being built.
    testsupport::TempFolder temp{"templates"};
    const std::filesystem::path& root = temp.path();
};

TEST_F(Templates, CopiesGetTheirOwnInternalReferences) {
    World world({.assetRoot = root});
    std::string error;
    auto prefab = engine::LoadPrefab("Prefabs/Egg", error);
    ASSERT_TRUE(prefab) << error;
    GameObject* first = engine::Instantiate(prefab, {2, 3, 0});
    GameObject* second = engine::Instantiate(prefab, {-2, 0, 0}, 90.0f);
    ASSERT_TRUE(first && second);
    // Both copies come from one loaded template, yet each must refer to the shell below its own
    // root, neither to the other copy's nor to one kept by the template.
    EXPECT_EQ(first->GetComponent<Knobs>()->other.Get(), &first->transform().GetChild(0)->gameObject());
    EXPECT_EQ(second->GetComponent<Knobs>()->other.Get(), &second->transform().GetChild(0)->gameObject());
    // The root stands at (2, 3, 0) and the shell is offset by (0, 1), which makes (2, 4, 0) in the
    // world.
    EXPECT_EQ(first->transform().GetChild(0)->position(), engine::Vec3(2, 4, 0));
    // Two and not three: the loaded template carries the tag as well but does not count as an
    // object in the scene.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Ball").size(), 2u);
}

TEST_F(Templates, ASceneNamingABrokenTemplateDoesNotLoad) {
    World world({.assetRoot = root});
    std::string error;
    // A problem inside a template fails the whole scene, and the message carries both the
    // template's path and the cause found in it. A template file that does not exist is refused in
    // the same way further down.
    EXPECT_EQ(
        engine::SceneLoader::LoadText(R"({"objects": [{"prefab": "Prefabs/Broken", "name": "B"}]})", "s.json", error),
        nullptr);
    EXPECT_NE(error.find("Prefabs/Broken"), std::string::npos) << error;
    EXPECT_NE(error.find("no object with id 'x'"), std::string::npos) << error;
    EXPECT_EQ(engine::SceneLoader::LoadText(R"({"objects": [{"prefab": "Prefabs/Missing"}]})", "s.json", error),
              nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(Templates, SceneInstancesTakeOverridesAndIds) {
    World world({.assetRoot = root});
    // Overrides are keyed by component type and then by setting. The instance's id "e" stands for
    // the root of the copy, so Watcher can refer to it like any plain object, whatever id the
    // template gave its own root.
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"prefab": "Prefabs/Egg", "id": "e", "name": "Egg1", "transform": {"position": [5, 0]},
         "overrides": {"Knobs": {"count": 42}}},
        {"name": "Watcher", "components": [{"type": "Knobs", "other": {"ref": "e"}}]}
    ]})"))
        << world.LogText();
    GameObject* egg = GameObject::Find("Egg1");
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->GetComponent<Knobs>()->count, 42);
    EXPECT_EQ(GameObject::Find("Watcher")->GetComponent<Knobs>()->other.Get(), egg);
}

TEST_F(Templates, ObjectsAndInstancesCheckTheirSharedKeysAlike) {
    // The same keys are put once into a plain object and once into an instance of Egg. They are
    // pasted in as raw text, so the id row becomes {"objects": [{"name": "N", "id": 7}]} for the
    // object.
    struct Case {
        const char* what;
        const char* keys;  // the object's keys, after "prefab" for the instance
        const char* objectError;
        const char* instanceError;
    };
    // Six of the eight rows expect one message on both routes; only the name and the stray key are
    // worded differently. Where the name itself is bad, it cannot be used to point at the object,
    // so both routes say 'GameObject'.
    const Case cases[] = {
        {"id", R"("name": "N", "id": 7)", "object 'N': key 'id': an id is a string",
         "object 'N': key 'id': an id is a string"},
        {"tag", R"("name": "N", "tag": ["Ball"])", "object 'N': key 'tag': expected a string, found an array",
         "object 'N': key 'tag': expected a string, found an array"},
        {"active", R"("name": "N", "active": 1)", "object 'N': key 'active': expected true or false, found an integer",
         "object 'N': key 'active': expected true or false, found an integer"},
        {"transform", R"("name": "N", "transform": [1, 2])",
         "object 'N': key 'transform': \"transform\" must be an object",
         "object 'N': key 'transform': \"transform\" must be an object"},
        {"transform key", R"("name": "N", "transform": {"pos": [1, 2]})",
         "object 'N': key 'transform.pos': unknown key (a transform has",
         "object 'N': key 'transform.pos': unknown key (a transform has"},
        {"transform value", R"("name": "N", "transform": {"rotation": "left"})",
         "object 'N': key 'transform.rotation': expected a number",
         "object 'N': key 'transform.rotation': expected a number"},
        // A scene object is created under its name, a template's root is renamed: each says so its own way.
        {"name", R"("name": 3)", "object 'GameObject': key 'name': a name is a string",
         "object 'GameObject': key 'name': expected a string, found an integer"},
        {"stray key", R"("name": "N", "colour": 1)", "object 'N': key 'colour': unknown key (an object has id, name",
         "object 'N': key 'colour': unknown key of a template instance"},
    };
    World world({.assetRoot = root});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const std::string object = std::string(R"({"objects": [{)") + c.keys + "}]}";
        EXPECT_EQ(engine::SceneLoader::LoadText(object, "s.json", error), nullptr);
        // Searching for the file name joined to the object's part also checks that nothing stands
        // between the two.
        EXPECT_NE(error.find(std::string("s.json: ") + c.objectError), std::string::npos) << error;
        const std::string instance = std::string(R"({"objects": [{"prefab": "Prefabs/Egg", )") + c.keys + "}]}";
        EXPECT_EQ(engine::SceneLoader::LoadText(instance, "s.json", error), nullptr);
        EXPECT_NE(error.find(std::string("s.json: ") + c.instanceError), std::string::npos) << error;
    }
}

TEST_F(Templates, AnInstanceHeaderReplacesTheTemplateRootsOwn) {
    World world({.assetRoot = root});
    // Egg's own tag is Ball and it gives its root no transform, so the values checked here must
    // come from the instance. Plain has the same header without a template, and passing the same
    // checks shows that the two routes agree.
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"prefab": "Prefabs/Egg", "name": "Egg1", "tag": "Spare", "active": false,
         "transform": {"position": [5, 1], "rotation": 30, "scale": 2}},
        {"name": "Plain", "tag": "Spare", "active": false, "transform": {"position": [5, 1], "rotation": 30, "scale": 2}}
    ]})"))
        << world.LogText();
    for (const char* name : {"Egg1", "Plain"}) {
        SCOPED_TRACE(name);
        GameObject* object = nullptr;
        // Both objects are switched off, and they are picked out of the scene's root list by name
        // rather than through GameObject::Find. The last match wins; null means that neither the
        // instance nor the plain object became a root.
        for (GameObject* candidate : world.runtime().activeScene().GetRootGameObjects()) {
            if (candidate->name() == name) object = candidate;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->tag(), "Spare");
        EXPECT_FALSE(object->activeSelf());
        // The two numbers [5, 1] leave z at 0, the rotation of 30 goes to z, and the single scale
        // of 2 fills the three axes.
        EXPECT_EQ(object->transform().localPosition(), engine::Vec3(5, 1, 0));
        EXPECT_FLOAT_EQ(object->transform().localEulerAngles().z, 30.0f);
        EXPECT_EQ(object->transform().localScale(), engine::Vec3(2, 2, 2));
    }
}

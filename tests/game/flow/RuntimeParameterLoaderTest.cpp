/*
 * Checks how the loader reads GameParameters.json and writes its timings into the cloud, ball and
 * weak point spawners. A typical test writes a document into a temporary asset folder, loads a
 * small scene with Load, may overwrite the spawner fields with Scramble, and then calls Run for
 * the one frame in which the loader works. It then compares the spawner fields and the loader's
 * own log lines, picked out of the world's log by LoaderLines. Scramble has to stand between Load
 * and Run, because it writes to components that Load creates and the loader changes them in Run.
 * The last test leaves the fixture aside and reads the document from the default asset root.
 */
#include "engine/core/Culture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include "game/eggs/BallGenerator.h"
#include "game/eggs/BossWeakPoint.h"
#include "game/flow/RuntimeParameterLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::BallGenerator;
using game::BossWeakPoint;

namespace {

// The space at the end belongs to the prefix, so cutting it off leaves just the message. A change
// line keeps its own two leading spaces, as in "  BallGenerator.spawnInterval: 2 → 3".
constexpr std::string_view kPrefix = "[RuntimeParameterLoader] ";

/// Holds the two private timings the loader writes into the cloud spawner, under the spawner's
/// registered name, for builds that do not have the cloud spawner itself.
class CloudSpawnerStandIn : public engine::Component {
public:
    // Describing the fields makes them reachable by name through the registry, which is how Read
    // and Write get at them although the class has no accessors.
    static void Describe(engine::Fields<CloudSpawnerStandIn>& fields) {
        fields.Private("spawnInterval", &CloudSpawnerStandIn::spawnInterval)
            .Private("stopDistance", &CloudSpawnerStandIn::stopDistance);
    }

private:
    // These starting values, 1 and 5, are the old values in the change lines of the full document
    // test ("1 → 1.5", "5 → 7.25"). They equal the defaults the loader writes for left-out
    // timings.
    float spawnInterval = 1.0f;
    float stopDistance = 5.0f;
};

void EnsureCloudSpawnerRegistered() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    if (!registry.Find("KumoGenerator")) registry.Register<CloudSpawnerStandIn>("KumoGenerator");
}

// The spawners' own behaviour is switched off ("enabled": false): only their fields matter here, and the
// loader finds a component on an active object whether or not it runs.
constexpr const char* kAllSpawners = R"({
  "objects": [
    {"id": "loader", "name": "Parameters", "components": [{"type": "RuntimeParameterLoader"}]},
    {"id": "kumo", "name": "Clouds", "components": [{"type": "KumoGenerator", "enabled": false}]},
    {"id": "balls", "name": "Balls", "components": [{"type": "BallGenerator", "enabled": false}]},
    {"id": "weak", "name": "WeakPoint", "components": [{"type": "BossWeakPoint", "enabled": false}]}
  ]
})";

// With no spawner in the scene, each of the loader's three lookups fails and gives its own
// warning.
constexpr const char* kLoaderOnly = R"({
  "objects": [{"id": "loader", "name": "Parameters", "components": [{"type": "RuntimeParameterLoader"}]}]
})";

class ParameterOverrides : public ::testing::Test {
protected:
    // The spawner type must be registered before a scene names it. The culture is fixed so that
    // numbers in the expected log lines, such as 1.5, do not depend on the machine's settings.
    void SetUp() override {
        EnsureCloudSpawnerRegistered();
        engine::Culture::SetCurrent(engine::Culture::Invariant());
        std::filesystem::create_directories(assets_ / "Resources");
        engine::testing::WorldOptions options;
        options.assetRoot = assets_.path();
        world_ = std::make_unique<World>(options);
    }
    // The world goes first, while the test's culture is still in force; the saved culture is put
    // back for whatever test runs next in the process.
    void TearDown() override {
        world_.reset();
        engine::Culture::SetCurrent(savedCulture_);
    }

    // The path must stay Resources/GameParameters.json under the asset root that SetUp gave the
    // world. Tests that loop call this again to replace the document of the round before.
    void ShipParameters(const std::string& text) {
        testsupport::WriteFile(assets_ / "Resources" / "GameParameters.json", text);
    }

    /// Loads the scene; the loader runs in the first frame, after `beforeStart` had its chance to change
    /// the spawners.
    void Load(const char* scene, bool enableDebugLogs = true) {
        ASSERT_TRUE(world_->LoadSceneText(scene)) << world_->LogText();
        // Set after the component exists but before its first frame, so the choice already holds
        // for the first line the loader might log.
        loader()->enableDebugLogs = enableDebugLogs;
    }
    void Run() { world_->Step(1); }

    // Looked up afresh on each call, because several tests load a scene more than once and a kept
    // pointer would belong to an earlier one.
    game::RuntimeParameterLoader* loader() { return engine::FindObjectOfType<game::RuntimeParameterLoader>(); }
    /// The object of that name in the loaded scene, active or not.
    GameObject* Object(const std::string& name) {
        for (const auto& object : world_->runtime().activeScene().objects()) {
            if (object->name() == name) return object.get();
        }
        return nullptr;
    }
    engine::Component* Find(const std::string& objectName, const std::string& typeName) {
        GameObject* object = Object(objectName);
        if (!object) return nullptr;
        for (const auto& component : object->components()) {
            if (component->TypeName() == typeName) return component.get();
        }
        return nullptr;
    }
    static float Read(engine::Component& component, const char* field) {
        const engine::Json value = engine::ComponentRegistry::Instance().ReadField(component, field);
        EXPECT_TRUE(value.is_number()) << field;
        // EXPECT_TRUE records the failure but lets the function go on, so a value that is not a
        // number must not reach get, which would throw. The -1 is a value none of the tests
        // expects.
        return value.is_number() ? value.get<float>() : -1.0f;
    }
    static void Write(engine::Component& component, const char* field, float value) {
        ASSERT_EQ(engine::ComponentRegistry::Instance().WriteField(component, field, engine::Json(value)), "");
    }
    // This accessor and the two below dereference without a check, so the loaded scene must hold
    // an object of that name with that component. The scenes without "Clouds" are therefore never
    // asked for Kumo().
    engine::Component& Kumo() { return *Find("Clouds", "KumoGenerator"); }
    BallGenerator& Balls() { return *dynamic_cast<BallGenerator*>(Find("Balls", "BallGenerator")); }
    BossWeakPoint& WeakPoint() { return *dynamic_cast<BossWeakPoint*>(Find("WeakPoint", "BossWeakPoint")); }

    /// Gives every spawner field a value no document here uses, so a write of a default shows.
    void Scramble() {
        Write(Kumo(), "spawnInterval", 9.0f);
        Write(Kumo(), "stopDistance", 9.0f);
        Write(Balls(), "spawnInterval", 9.0f);
        Write(WeakPoint(), "spawnInterval", 9.0f);
    }

    /// The loader's lines in order, each with its level, without the prefix.
    std::vector<std::pair<LogLevel, std::string>> LoaderLines() const {
        std::vector<std::pair<LogLevel, std::string>> lines;
        for (const engine::testing::LogLine& line : world_->logs()) {
            // A reverse search that starts at position 0 can match only at position 0, so this
            // asks whether the line begins with the prefix, without scanning the rest.
            if (line.text.rfind(kPrefix, 0) == 0) lines.emplace_back(line.level, line.text.substr(kPrefix.size()));
        }
        return lines;
    }

    // Initialised when the fixture is constructed, which is before SetUp changes the culture.
    engine::CultureInfo savedCulture_ = engine::Culture::Current();
    testsupport::TempFolder assets_{"parameters"};
    // Declared after assets_, so even without TearDown the world would be destroyed before the
    // folder it reads from.
    std::unique_ptr<World> world_;
};

using Lines = std::vector<std::pair<LogLevel, std::string>>;

// There is no Scramble here, so the old values in the log are the components' own: 1, 5, 2 and
// 0.5. The whole number 3 in the document is accepted for a float timing.
TEST_F(ParameterOverrides, AFullDocumentWritesEveryTimingAndLogsEachChange) {
    ShipParameters(R"({"version": "2.1", "description": "tuned", "lastModified": "2026-11-02",
      "spawners": {"kumoGenerator_spawnInterval": 1.5, "kumoGenerator_stopDistance": 7.25,
                   "ballGenerator_spawnInterval": 3, "bossWeakPoint_spawnInterval": 0.75}})");
    Load(kAllSpawners);
    Run();

    EXPECT_FLOAT_EQ(Read(Kumo(), "spawnInterval"), 1.5f);
    EXPECT_FLOAT_EQ(Read(Kumo(), "stopDistance"), 7.25f);
    EXPECT_FLOAT_EQ(Balls().SpawnInterval(), 3.0f);
    EXPECT_FLOAT_EQ(WeakPoint().SpawnInterval(), 0.75f);
    // The order is part of the check: cloud, ball, then weak point, with each spawner's change
    // lines before its summary.
    const Lines expected = {
        {LogLevel::Info, "Loaded parameters v2.1 (modified: 2026-11-02)"},
        {LogLevel::Info, "  KumoGenerator.spawnInterval: 1 → 1.5"},
        {LogLevel::Info, "  KumoGenerator.stopDistance: 5 → 7.25"},
        {LogLevel::Info, "Applied parameters to KumoGenerator: spawnInterval=1.5, stopDistance=7.25"},
        {LogLevel::Info, "  BallGenerator.spawnInterval: 2 → 3"},
        {LogLevel::Info, "Applied parameters to BallGenerator: spawnInterval=3"},
        {LogLevel::Info, "  BossWeakPoint.spawnInterval: 0.5 → 0.75"},
        {LogLevel::Info, "Applied parameters to BossWeakPoint: spawnInterval=0.75"},
    };
    EXPECT_EQ(LoaderLines(), expected) << world_->LogText();
}

TEST_F(ParameterOverrides, APartialDocumentWritesTheDefaultsOfWhatItLeavesOut) {
    // Members of other names, at the top and among the timings, are ignored.
    ShipParameters(R"({"version": "3", "lastModified": "today", "author": "nobody",
      "spawners": {"ballGenerator_spawnInterval": 4, "eggGenerator_spawnInterval": 8}})");
    Load(kAllSpawners);
    // Without this the cloud and weak point fields would already hold 1, 5 and 0.5, and a written
    // default could not be told from an untouched field.
    Scramble();
    Run();

    EXPECT_FLOAT_EQ(Read(Kumo(), "spawnInterval"), 1.0f);
    EXPECT_FLOAT_EQ(Read(Kumo(), "stopDistance"), 5.0f);
    EXPECT_FLOAT_EQ(Balls().SpawnInterval(), 4.0f);
    EXPECT_FLOAT_EQ(WeakPoint().SpawnInterval(), 0.5f);
    const Lines expected = {
        {LogLevel::Info, "Loaded parameters v3 (modified: today)"},
        {LogLevel::Info, "  KumoGenerator.spawnInterval: 9 → 1"},
        {LogLevel::Info, "  KumoGenerator.stopDistance: 9 → 5"},
        {LogLevel::Info, "Applied parameters to KumoGenerator: spawnInterval=1, stopDistance=5"},
        {LogLevel::Info, "  BallGenerator.spawnInterval: 9 → 4"},
        {LogLevel::Info, "Applied parameters to BallGenerator: spawnInterval=4"},
        {LogLevel::Info, "  BossWeakPoint.spawnInterval: 9 → 0.5"},
        {LogLevel::Info, "Applied parameters to BossWeakPoint: spawnInterval=0.5"},
    };
    EXPECT_EQ(LoaderLines(), expected) << world_->LogText();
}

// A "spawners" member that is absent or null means no write at all, so the fields stay at 9. That
// differs from an object that merely lacks some timings, which resets those to their defaults.
TEST_F(ParameterOverrides, WithoutSpawnersOnlyTheLoadLineIsLogged) {
    for (const char* document :
         {R"({"version": "1", "lastModified": "x"})", R"({"version": "1", "lastModified": "x", "spawners": null})"}) {
        SCOPED_TRACE(document);
        // Both rounds share one world, so the load line of the first would otherwise be counted
        // again in the second.
        world_->ClearLogs();
        ShipParameters(document);
        Load(kAllSpawners);
        Scramble();
        Run();

        EXPECT_FLOAT_EQ(Read(Kumo(), "spawnInterval"), 9.0f);
        EXPECT_FLOAT_EQ(Read(Kumo(), "stopDistance"), 9.0f);
        EXPECT_FLOAT_EQ(Balls().SpawnInterval(), 9.0f);
        EXPECT_FLOAT_EQ(WeakPoint().SpawnInterval(), 9.0f);
        EXPECT_EQ(LoaderLines(), (Lines{{LogLevel::Info, "Loaded parameters v1 (modified: x)"}}));
    }
}

TEST_F(ParameterOverrides, AMissingSpawnerIsAWarningAndTheOthersStillChange) {
    // Shipped once and read by both loads of this test; only the scene changes between them.
    ShipParameters(R"({"version": "1", "lastModified": "x", "spawners": {"ballGenerator_spawnInterval": 6}})");
    Load(kLoaderOnly);
    Run();
    EXPECT_EQ(LoaderLines(), (Lines{
                                 {LogLevel::Info, "Loaded parameters v1 (modified: x)"},
                                 {LogLevel::Warning, "KumoGenerator not found in scene - skipping"},
                                 {LogLevel::Warning, "BallGenerator not found in scene - skipping"},
                                 {LogLevel::Warning, "BossWeakPoint not found in scene - skipping"},
                             }));

    // A weak point whose object is inactive is not found and keeps its own interval; of two ball
    // spawners only the first changes.
    world_->ClearLogs();
    Load(R"({"objects": [
      {"id": "loader", "name": "Parameters", "components": [{"type": "RuntimeParameterLoader"}]},
      {"id": "weak", "name": "WeakPoint", "active": false, "components": [{"type": "BossWeakPoint"}]},
      {"id": "balls", "name": "Balls", "components": [{"type": "BallGenerator", "enabled": false}]},
      {"id": "more", "name": "MoreBalls", "components": [{"type": "BallGenerator", "enabled": false}]}
    ]})");
    Run();
    EXPECT_FLOAT_EQ(Balls().SpawnInterval(), 6.0f);
    // The second ball spawner still has its own starting interval of 2, while the first went from
    // 2 to 6.
    EXPECT_FLOAT_EQ(dynamic_cast<BallGenerator&>(*Find("MoreBalls", "BallGenerator")).SpawnInterval(), 2.0f);
    EXPECT_FLOAT_EQ(WeakPoint().SpawnInterval(), 0.5f);
    // The warning, and the absence of a change line, show that the inactive weak point was
    // skipped; its 0.5 would read the same after a default write.
    EXPECT_EQ(LoaderLines(), (Lines{
                                 {LogLevel::Info, "Loaded parameters v1 (modified: x)"},
                                 {LogLevel::Warning, "KumoGenerator not found in scene - skipping"},
                                 {LogLevel::Info, "  BallGenerator.spawnInterval: 2 → 6"},
                                 {LogLevel::Info, "Applied parameters to BallGenerator: spawnInterval=6"},
                                 {LogLevel::Warning, "BossWeakPoint not found in scene - skipping"},
                             }));
}

// No document is shipped, so the Resources folder made in SetUp stays empty. The spawners keep
// their 9 in both rounds, and only the warning depends on the flag.
TEST_F(ParameterOverrides, AMissingResourceIsAWarningThatQuietLoggingLeavesOut) {
    for (bool enableDebugLogs : {true, false}) {
        SCOPED_TRACE(enableDebugLogs);
        world_->ClearLogs();
        Load(kAllSpawners, enableDebugLogs);
        Scramble();
        Run();
        EXPECT_FLOAT_EQ(Balls().SpawnInterval(), 9.0f);
        const Lines expected =
            enableDebugLogs ? Lines{{LogLevel::Warning, "GameParameters.json not found in Resources folder"}} : Lines{};
        EXPECT_EQ(LoaderLines(), expected);
    }
}

// The flag governs the log and not the writes: from 9 the cloud timings go to 1 and 5, the ball
// interval to 2 and the weak point to the document's 0.25, with no line logged.
TEST_F(ParameterOverrides, QuietLoggingStillWritesEveryTiming) {
    ShipParameters(R"({"version": "1", "lastModified": "x", "spawners": {"bossWeakPoint_spawnInterval": 0.25}})");
    Load(kAllSpawners, false);
    Scramble();
    Run();
    EXPECT_FLOAT_EQ(Read(Kumo(), "spawnInterval"), 1.0f);
    EXPECT_FLOAT_EQ(Read(Kumo(), "stopDistance"), 5.0f);
    EXPECT_FLOAT_EQ(Balls().SpawnInterval(), 2.0f);
    EXPECT_FLOAT_EQ(WeakPoint().SpawnInterval(), 0.25f);
    EXPECT_EQ(LoaderLines(), Lines{});
}

TEST_F(ParameterOverrides, AMalformedDocumentIsAnErrorWhateverTheLoggingSettingAndChangesNothing) {
    struct Case {
        const char* document;
        /// The whole error line, or only how it starts when the rest is the reader's own explanation.
        const char* error;
        bool exact;
    };
    // The first six fail while being read: cut-off text, an array at the top, a numeric version, a
    // word as a timing, 1e39, which is beyond the largest float of about 3.4e38, and an array as
    // "spawners". The last two, a JSON null and blank text, take the separate path with a fixed
    // message.
    const Case cases[] = {
        {R"({"version": "1", "spawners": {)", "Failed to parse GameParameters.json: ", false},
        {"[1, 2]", "Failed to parse GameParameters.json: ", false},
        {R"({"version": 1})", "Failed to parse GameParameters.json: ", false},
        {R"({"spawners": {"ballGenerator_spawnInterval": "fast"}})", "Failed to parse GameParameters.json: ", false},
        {R"({"spawners": {"ballGenerator_spawnInterval": 1e39}})", "Failed to parse GameParameters.json: ", false},
        {R"({"spawners": [2]})", "Failed to parse GameParameters.json: ", false},
        {"null", "GameParameters.json parsing returned null", true},
        {" \n", "GameParameters.json parsing returned null", true},
    };
    for (const Case& c : cases) {
        for (bool enableDebugLogs : {true, false}) {
            SCOPED_TRACE(std::string(c.document) + (enableDebugLogs ? " (logging)" : " (quiet)"));
            world_->ClearLogs();
            ShipParameters(c.document);
            Load(kAllSpawners, enableDebugLogs);
            // Starting from 9 also shows up a document applied in part, since a written timing or
            // default would change one of the fields read below.
            Scramble();
            Run();

            EXPECT_FLOAT_EQ(Read(Kumo(), "spawnInterval"), 9.0f);
            EXPECT_FLOAT_EQ(Balls().SpawnInterval(), 9.0f);
            EXPECT_FLOAT_EQ(WeakPoint().SpawnInterval(), 9.0f);
            const Lines lines = LoaderLines();
            // Must be an ASSERT, because lines[0] is read next and would be out of bounds if
            // nothing was logged.
            ASSERT_EQ(lines.size(), 1u) << world_->LogText();
            EXPECT_EQ(lines[0].first, LogLevel::Error);
            if (c.exact) {
                EXPECT_EQ(lines[0].second, c.error);
            } else {
                EXPECT_EQ(lines[0].second.rfind(c.error, 0), 0u) << lines[0].second;
                // The text must be longer than the fixed start, so the reader's explanation has to
                // follow it.
                EXPECT_GT(lines[0].second.size(), std::string_view(c.error).size()) << "the error says nothing";
            }
        }
    }
}

TEST(ParameterOverridesShipped, TheShippedDocumentLoadsAndSetsTheBallInterval) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
      {"id": "loader", "name": "Parameters", "components": [{"type": "RuntimeParameterLoader"}]},
      {"id": "balls", "name": "Balls", "components": [{"type": "BallGenerator", "enabled": false}]}
    ]})"));
    BallGenerator* balls = GameObject::Find("Balls")->GetComponent<BallGenerator>();
    // The spawner starts at 2, the same value the test expects at the end, so it is moved to 9
    // first; only a write by the loader can bring it back.
    ASSERT_EQ(engine::ComponentRegistry::Instance().WriteField(*balls, "spawnInterval", engine::Json(9.0f)), "");
    world.Step(1);
    // Version and date are compared literally, so this text has to change together with the
    // shipped document.
    EXPECT_TRUE(
        world.HasLog(LogLevel::Info, "[RuntimeParameterLoader] Loaded parameters v1.0.0 (modified: 2026-12-30)"))
        << world.LogText();
    EXPECT_FLOAT_EQ(balls->SpawnInterval(), 2.0f);
    // Only errors are ruled out; the two spawners absent from this scene still give their
    // warnings.
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "[RuntimeParameterLoader]"));
}

}  // namespace

#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/Keepbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/common/ScriptedWriteHook.h"
#include "tests/common/TempFolder.h"

namespace engine {
namespace {

// Counts the files the process has put in place (one rename per save).
int SavesSeen(const testsupport::ScriptedWriteHook& hook) {
    int saves = 0;
    for (const AtomicWriteStep& step : hook.seen) saves += step.kind == AtomicWriteStepKind::Rename;
    return saves;
}

// Each frame writes its number into the store, notes how many saves came before it, and moves the
// focus as `focusAt` says, as the window would in its event pump.
class FocusScript : public Component {
public:
    const testsupport::ScriptedWriteHook* hook = nullptr;
    std::map<std::int64_t, bool> focusAt;
    std::map<std::int64_t, int> savesBefore;

    void Update() override {
        const std::int64_t frame = Time::frameCount();
        savesBefore[frame] = SavesSeen(*hook);
        Keepbox::Current().SetInt("frame", static_cast<std::int32_t>(frame));
        if (auto change = focusAt.find(frame); change != focusAt.end()) Application::SetFocused(change->second);
    }
};

class EngineFocus : public ::testing::Test {
protected:
    void SetUp() override {
        options_.headless = true;
        options_.frames = 20;
        options_.dataDir = dataDir_.path().string();
    }
    void TearDown() override { Application::SetFocused(true); }

    testsupport::TempFolder dataDir_{"engine-focus"};
    Options options_;
};

TEST_F(EngineFocus, TheStoreIsSavedOnceEachTimeTheFocusIsLost) {
    testsupport::ScriptedWriteHook hook;
    Engine engine(options_);
    ASSERT_TRUE(engine.StartDisplay());
    ASSERT_TRUE(engine.Boot("Assets/Scenes/Placeholder"));
    auto& script = GameObject::Create("focus").AddComponent<FocusScript>();
    script.hook = &hook;
    // Lost in frame 5, back in frame 8, lost again in frame 12 for the rest of the run.
    script.focusAt = {{5, false}, {8, true}, {12, false}};
    {
        testsupport::WriteHookInstalled installed(hook);
        engine.Loop();
    }
    ASSERT_EQ(script.savesBefore.size(), 20u);
    for (const auto& [frame, saves] : script.savesBefore) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(saves, frame <= 5 ? 0 : frame <= 12 ? 1 : 2);
    }
    EXPECT_EQ(SavesSeen(hook), 2);
    // The last save came right after the frame that lost the focus, with what that frame wrote.
    EXPECT_EQ(Keepbox(engine.dataDir()).GetInt("frame"), 12);
}

}  // namespace
}  // namespace engine

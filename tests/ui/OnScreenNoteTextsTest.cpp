#include "engine/app/MuteToggle.h"
#include "engine/app/OnScreenNote.h"
#include "engine/input/Input.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"
#include "ui/OnScreenNoteTexts.h"

#include <gtest/gtest.h>

#include "tests/ui/LanguageTestSupport.h"

using engine::OnScreenNote;
using Kind = engine::OnScreenNote::Kind;

namespace {

// The engine's notes in the game's two languages; an index with no texts answers nothing, so the
// engine shows its English default.
TEST(OnScreenNoteTexts, EachNoteInEachLanguage) {
    const struct {
        Kind kind;
        const char* japanese;
        const char* english;
    } cases[] = {
        {Kind::SoundOff, "サウンド オフ", "Sound off"},
        {Kind::SoundOn, "サウンド オン", "Sound on"},
        {Kind::Paused, "一時停止中", "Paused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OnScreenNote::DefaultText(c.kind));
        EXPECT_EQ(game::OnScreenNoteText(c.kind, 0), c.japanese);
        EXPECT_EQ(game::OnScreenNoteText(c.kind, 1), c.english);
        EXPECT_EQ(game::OnScreenNoteText(c.kind, 2), "");
        EXPECT_EQ(game::OnScreenNoteText(c.kind, -1), "");
    }
}

// Installed, the source answers in the language stored when a note is shown: M shows the note in the
// player's language, and a switch of language reaches the next note.
TEST(OnScreenNoteTexts, TheMKeysNoteSpeaksTheStoredLanguage) {
    engine::testing::World world;
    testsupport::CarryKeyManager(world);
    game::InstallOnScreenNoteTexts();
    // The source is the process's: the next test starts with the engine's defaults.
    struct Uninstall {
        ~Uninstall() { OnScreenNote::SetTextSource(nullptr); }
    } uninstall;
    world.runtime().GetSystem<engine::MuteToggle>();
    const OnScreenNote& note = *world.runtime().FindSystem<OnScreenNote>();
    auto tapM = [&] {
        engine::Input::Current().PressKey(engine::KeyCode::M);
        engine::Input::Current().ReleaseKey(engine::KeyCode::M);
        world.Step();
    };

    tapM();
    EXPECT_EQ(note.noteText(), "サウンド オフ");
    game::AESHelper::SetEncryptedInt("langID", 1);
    tapM();
    EXPECT_EQ(note.noteText(), "Sound on");
    game::AESHelper::SetEncryptedInt("langID", 7);
    tapM();
    EXPECT_EQ(note.noteText(), "Sound off");
    game::AESHelper::SetEncryptedInt("langID", 0);
    EXPECT_EQ(OnScreenNote::TextOf(Kind::Paused), "一時停止中");
}

}  // namespace

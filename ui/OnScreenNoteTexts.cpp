#include "ui/OnScreenNoteTexts.h"

#include "ui/ChosenLanguage.h"

#include <array>
#include <exception>

namespace game {
namespace {

using Kind = engine::OnScreenNote::Kind;

struct NoteTexts {
    const char* soundOff;
    const char* soundOn;
    const char* paused;
};

constexpr std::array<NoteTexts, 2> kLanguages{{
    {"サウンド オフ", "サウンド オン", "一時停止中"},
    {"Sound off", "Sound on", "Paused"},
}};

}  // namespace

std::string OnScreenNoteText(Kind kind, int langID) {
    if (langID < 0 || static_cast<std::size_t>(langID) >= kLanguages.size()) return {};
    const NoteTexts& texts = kLanguages[static_cast<std::size_t>(langID)];
    switch (kind) {
        case Kind::SoundOff: return texts.soundOff;
        case Kind::SoundOn: return texts.soundOn;
        case Kind::Paused: return texts.paused;
    }
    return {};
}

void InstallOnScreenNoteTexts() {
    engine::OnScreenNote::SetTextSource([](Kind kind) {
        int langID = 0;
        // Asked from the engine's own steps, outside any component's exception boundary: nothing may end
        // the frame from here. (A stored value that is no int already counts as 0 there.)
        try {
            langID = ChosenLanguageIndex();
        } catch (const std::exception&) {
            langID = 0;
        }
        return OnScreenNoteText(kind, langID);
    });
}

}  // namespace game

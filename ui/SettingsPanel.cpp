/*
 * Keeps the settings controls and the stored settings in step, in both directions. Show runs every
 * frame while the panel updates and copies the stored volumes and switches onto sliders, texts and
 * marks; moving a slider writes back through SoundSettings. The toggles change just the setting
 * and leave their mark to the next Show. Two remembered volumes spare needless slider updates, and
 * a flag keeps Show's own slider changes from being taken for the player's.
 */
#include "ui/SettingsPanel.h"

#include "engine/app/MuteToggle.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Culture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include "effects/WipeIn.h"
#include "ui/ComfortSettings.h"
#include "ui/SoundSettings.h"

#include <cmath>

namespace game {

ENGINE_COMPONENT(SettingsPanel)

namespace {

std::string PercentText(int percent) { return engine::Culture::FormatInt(percent) + "%"; }

// Rounds to the nearest notch before scaling, so a slider at 6.9999 gives 70 and not the 60 that
// plain truncation would.
int SliderPercent(const engine::Slider& slider) {
    return static_cast<int>(std::lround(slider.value())) * SoundSettings::kStep;
}

}  // namespace

void SettingsPanel::Describe(engine::Fields<SettingsPanel>& fields) {
    fields.Setting("musicSlider", &SettingsPanel::musicSlider)
        .Setting("effectsSlider", &SettingsPanel::effectsSlider)
        .Setting("musicValueText", &SettingsPanel::musicValueText)
        .Setting("effectsValueText", &SettingsPanel::effectsValueText)
        .Setting("muteMark", &SettingsPanel::muteMark)
        .Setting("reduceMotionMark", &SettingsPanel::reduceMotionMark)
        .Setting("eggOutlineMark", &SettingsPanel::eggOutlineMark)
        .Setting("frameRateMark", &SettingsPanel::frameRateMark)
        .Setting("entrance", &SettingsPanel::entrance)
        .Call("Open", &SettingsPanel::Open)
        .Call("Close", &SettingsPanel::Close)
        .Call("ToggleMute", &SettingsPanel::ToggleMute)
        .Call("ToggleReduceMotion", &SettingsPanel::ToggleReduceMotion)
        .Call("ToggleEggOutline", &SettingsPanel::ToggleEggOutline)
        .Call("ToggleFrameRate", &SettingsPanel::ToggleFrameRate);
}

// One handler serves both sliders, as it reads both whenever either moves.
void SettingsPanel::Awake() {
    for (engine::Slider* slider : {musicSlider.Get(), effectsSlider.Get()}) {
        if (slider) slider->onValueChanged.AddListener([this] { SliderMoved(); });
    }
}

// -1 is no valid volume, so the Show that follows differs from both remembered values and rewrites
// both sliders and texts.
void SettingsPanel::OnEnable() {
    shownMusic_ = -1;
    shownEffects_ = -1;
    Show();
}

void SettingsPanel::Update() { Show(); }

void SettingsPanel::Open() {
    transform().SetAsLastSibling();
    gameObject().SetActive(true);
    if (WipeIn* wipe = entrance.Get()) wipe->SlideInAgain();
}

void SettingsPanel::Close() { gameObject().SetActive(false); }

void SettingsPanel::ToggleMute() { engine::MuteToggle::SetMuted(!engine::Mixer::Current().muted()); }

void SettingsPanel::ToggleReduceMotion() { ComfortSettings::SetReduceMotion(!ComfortSettings::ReduceMotion()); }

void SettingsPanel::ToggleEggOutline() { ComfortSettings::SetEggOutline(!ComfortSettings::EggOutline()); }

void SettingsPanel::ToggleFrameRate() { ComfortSettings::SetShowFrameRate(!ComfortSettings::ShowFrameRate()); }

namespace {

// Compares first, because this runs every frame and the object should be switched just when its
// state changes.
void ShowMark(const engine::Ref<engine::GameObject>& mark, bool shown) {
    if (engine::GameObject* object = mark.Get(); object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

void SettingsPanel::Show() {
    const int music = SoundSettings::MusicVolume();
    const int effects = SoundSettings::EffectsVolume();
    // Setting a slider calls back into SliderMoved: what is shown is not written back.
    showing_ = true;
    // A stored 70 puts the slider on notch 70 / 10 = 7 and the text on "70%".
    if (music != shownMusic_) {
        shownMusic_ = music;
        if (engine::Slider* slider = musicSlider.Get())
            slider->SetValue(static_cast<float>(music / SoundSettings::kStep));
        if (engine::Text* text = musicValueText.Get()) text->text = PercentText(music);
    }
    if (effects != shownEffects_) {
        shownEffects_ = effects;
        if (engine::Slider* slider = effectsSlider.Get())
            slider->SetValue(static_cast<float>(effects / SoundSettings::kStep));
        if (engine::Text* text = effectsValueText.Get()) text->text = PercentText(effects);
    }
    showing_ = false;
    ShowMark(muteMark, engine::Mixer::Current().muted());
    // The optional marks are tested first, so a panel without one does not read that setting.
    if (reduceMotionMark) ShowMark(reduceMotionMark, ComfortSettings::ReduceMotion());
    if (eggOutlineMark) ShowMark(eggOutlineMark, ComfortSettings::EggOutline());
    if (frameRateMark) ShowMark(frameRateMark, ComfortSettings::ShowFrameRate());
}

// Writes both volumes whichever slider moved; one whose notch matches the stored volume leaves the
// store as it is. The closing Show updates the percent text in the same call instead of a frame
// later.
void SettingsPanel::SliderMoved() {
    if (showing_) return;
    if (const engine::Slider* slider = musicSlider.Get()) SoundSettings::SetMusicVolume(SliderPercent(*slider));
    if (const engine::Slider* slider = effectsSlider.Get()) SoundSettings::SetEffectsVolume(SliderPercent(*slider));
    Show();
}

}  // namespace game

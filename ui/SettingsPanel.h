#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class WipeIn;

/// The sound settings a player can reach: the music and effects volumes on two sliders (0 .. 10, one
/// notch per 10 %, each with its "70%" beside it) and the mute toggle, whose mark shows while the sound
/// is off. The sliders write through `SoundSettings` at once; the toggle does what M does
/// (`engine::MuteToggle::SetMuted`), and its mark follows the mixer, so a press of M shows here too.
/// Whatever moves the stored volumes while the panel is open (another store) moves the sliders. The
/// comfort switches (`ComfortSettings`) are toggles of the same kind, each with its mark.
///
/// On the pause card the panel is always on show with the card. On the title it is an overlay: `Open`
/// brings it in front of everything else on its canvas and shows it, `Close` (its × button, Escape)
/// hides it.
class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> effectsSlider;
    engine::Ref<engine::Text> musicValueText;
    engine::Ref<engine::Text> effectsValueText;
    /// Shown while the sound is muted.
    engine::Ref<engine::GameObject> muteMark;
    /// Shown while motion is reduced (`ComfortSettings`); optional.
    engine::Ref<engine::GameObject> reduceMotionMark;
    /// Shown while marked eggs get their outline; optional.
    engine::Ref<engine::GameObject> eggOutlineMark;
    /// Shown while the frame rate is on show; optional (the title's panel has it).
    engine::Ref<engine::GameObject> frameRateMark;
    /// Slides the card in each time the title's panel opens; optional.
    engine::Ref<WipeIn> entrance;

    void Open();
    void Close();
    /// The toggle's click: mutes or unmutes all sound.
    void ToggleMute();
    /// Switches reduced motion on or off, in the store.
    void ToggleReduceMotion();
    /// Switches the marked eggs' outline on or off, in the store.
    void ToggleEggOutline();
    /// Switches the frame-rate readout on or off, in the store.
    void ToggleFrameRate();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    static void Describe(engine::Fields<SettingsPanel>& fields);

private:
    /// Puts the stored volumes on the sliders and the mixer's mute on the mark.
    void Show();
    void SliderMoved();

    int shownMusic_ = -1;
    int shownEffects_ = -1;
    bool showing_ = false;
};

}  // namespace game

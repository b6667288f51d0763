#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace game {

/// The celebration of a win that took first place: a white flash that fades out, the new-record panel
/// with its text growing in, a sound, confetti and the text blinking yellow and white. The results popup
/// starts `NewRecordSequence` on this component; scenes may call `PlayNewRecordEffect`. Each missing
/// setting skips its own step. The panel is hidden when the component is created and stays shown once a
/// run has shown it; every run repeats all the steps.
class HighScoreEffect : public engine::Component {
public:
    /// Setting. NEW RECORD! パネル
    engine::Ref<engine::GameObject> newRecordPanel;
    /// Setting. NEW RECORD! テキスト
    engine::Ref<engine::Text> newRecordText;
    /// Setting. 白フラッシュ用オーバーレイ（Image）
    engine::Ref<engine::Image> flashOverlay;
    /// Setting. Optional.
    engine::Ref<engine::ParticleSystem> confettiEffect;
    /// Setting. NEW RECORD SE（オプション）, played once through the object's own audio source.
    std::shared_ptr<const engine::AudioClip> newRecordSE;
    /// Setting. 白フラッシュの時間（秒）
    float flashDuration = 0.2f;
    /// Setting. テキスト拡大アニメーションの時間（秒）
    float textScaleDuration = 0.5f;
    /// Setting. テキスト点滅の速度（秒）: seconds of each colour of a blink.
    float blinkSpeed = 0.3f;
    /// Setting. テキスト点滅の回数
    int blinkCount = 10;

    /// The blink's first colour: red 1, green 235/255, blue 4/255.
    static constexpr engine::Color kBlinkYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    /// The flash (`flashDuration`, frame by frame), then the panel and the grow-in of the text from
    /// nothing to 1.2 times its size over `textScaleDuration`, ending at its own size; then, in the same
    /// frame, the sound, the confetti and the blink (which runs on by itself). Start it on this component.
    engine::Sequence NewRecordSequence();
    /// Starts `NewRecordSequence` on this component.
    void PlayNewRecordEffect();

    void Awake() override;
    static void Describe(engine::Fields<HighScoreEffect>& fields);

private:
    /// `blinkCount` times yellow then white, `blinkSpeed` seconds each; then the text's colour from
    /// before the first of the blinks still running.
    engine::Sequence BlinkText(engine::Ref<engine::Text> text);

    /// The audio source of the effect's own object, taken when the component is created.
    engine::Ref<engine::AudioSource> audioSource;
    /// Blinks running now, and the colour the text had before the first of them began: a blink that
    /// starts while another runs must not take the other's yellow for the text's own colour.
    int runningBlinks_ = 0;
    engine::Color colorBeforeBlinks_;
};

}  // namespace game

#include "game/score/HighScoreEffect.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "ui/ComfortSettings.h"

namespace game {

ENGINE_COMPONENT(HighScoreEffect)

namespace {

// Counts a blink as running for as long as its sequence lives, however it ends (finished, or stopped
// with its component).
class BlinkCounter {
public:
    explicit BlinkCounter(int& count) : count_(count) { ++count_; }
    ~BlinkCounter() { --count_; }
    BlinkCounter(const BlinkCounter&) = delete;
    BlinkCounter& operator=(const BlinkCounter&) = delete;

private:
    int& count_;
};

void SetUniformScale(engine::Text& text, float scale) { text.transform().SetLocalScale({scale, scale, scale}); }

}  // namespace

void HighScoreEffect::Describe(engine::Fields<HighScoreEffect>& fields) {
    fields.Setting("newRecordPanel", &HighScoreEffect::newRecordPanel)
        .Setting("newRecordText", &HighScoreEffect::newRecordText)
        .Setting("flashOverlay", &HighScoreEffect::flashOverlay)
        .Setting("confettiEffect", &HighScoreEffect::confettiEffect)
        .Setting("newRecordSE", &HighScoreEffect::newRecordSE)
        .Setting("flashDuration", &HighScoreEffect::flashDuration)
        .Setting("textScaleDuration", &HighScoreEffect::textScaleDuration)
        .Setting("blinkSpeed", &HighScoreEffect::blinkSpeed)
        .Setting("blinkCount", &HighScoreEffect::blinkCount)
        .Call("PlayNewRecordEffect", &HighScoreEffect::PlayNewRecordEffect);
}

void HighScoreEffect::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    if (engine::GameObject* panel = newRecordPanel.Get()) panel->SetActive(false);
}

void HighScoreEffect::PlayNewRecordEffect() { StartSequence(NewRecordSequence()); }

engine::Sequence HighScoreEffect::NewRecordSequence() {
    if (flashOverlay) {
        // Reduced motion keeps the flash's time but not its white.
        const bool shown = !ComfortSettings::ReduceMotion();
        if (shown) {
            flashOverlay->gameObject().SetActive(true);
            flashOverlay->SetColor(engine::Color::White());
        }
        float elapsed = 0.0f;
        while (elapsed < flashDuration) {
            elapsed += engine::Time::deltaTime();
            // Not clamped: the last frame may dip below 0, which draws as clear.
            if (shown && flashOverlay)
                flashOverlay->SetColor(engine::Color::White().WithAlpha(1.0f - elapsed / flashDuration));
            co_await engine::NextFrame();
        }
        if (shown && flashOverlay) flashOverlay->gameObject().SetActive(false);
    }

    if (newRecordPanel) {
        newRecordPanel->SetActive(true);
        if (newRecordText) {
            SetUniformScale(*newRecordText, 0.0f);
            float elapsed = 0.0f;
            while (elapsed < textScaleDuration) {
                elapsed += engine::Time::deltaTime();
                const float t = engine::Mathf::Clamp01(elapsed / textScaleDuration);
                if (newRecordText) SetUniformScale(*newRecordText, 1.2f * t);
                co_await engine::NextFrame();
            }
            // Grows past its size and settles back to it at the end.
            if (newRecordText) SetUniformScale(*newRecordText, 1.0f);
        }
    }

    if (audioSource && newRecordSE) audioSource->PlayOneShot(newRecordSE);
    if (confettiEffect) confettiEffect->Play();
    if (newRecordText) StartSequence(BlinkText(newRecordText));
}

engine::Sequence HighScoreEffect::BlinkText(engine::Ref<engine::Text> text) {
    if (!text) co_return;
    if (runningBlinks_ == 0) colorBeforeBlinks_ = text->color();
    const BlinkCounter counter(runningBlinks_);
    for (int i = 0; i < blinkCount; ++i) {
        if (!text) co_return;
        text->SetColor(kBlinkYellow);
        co_await engine::WaitForSeconds(blinkSpeed);
        if (!text) co_return;
        text->SetColor(engine::Color::White());
        co_await engine::WaitForSeconds(blinkSpeed);
    }
    if (text) text->SetColor(colorBeforeBlinks_);
}

}  // namespace game

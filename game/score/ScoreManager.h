#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneSingleton.h"
#include "engine/scene/FieldsFwd.h"
#include "engine/ui/Text.h"

namespace game {

/// The score of the current play and the combo of enemy hits, with their on-screen texts. Flipper hits
/// score a flat amount; enemy hits score a base amount times a multiplier that doubles with each hit
/// made within `comboTimeLimit` of the previous one, up to 256. Nothing scores once the play is won.
class ScoreManager : public engine::Component, private engine::SceneSingleton<ScoreManager> {
public:
    int flipperHitScore = 10;
    int enemyHitScore = 100;
    /// Seconds after an enemy hit within which the next one continues the combo.
    float comboTimeLimit = 3.0f;
    engine::Ref<engine::Text> scoreText;
    /// Holder of the combo display, slid along its local x.
    engine::Ref<engine::Transform> comboContainer;
    engine::Ref<engine::Text> comboText;
    engine::Ref<engine::Text> oddText;
    int currentScore = 0;
    int comboCount = 0;
    float comboTimer = 0.0f;
    bool comboActive = false;

    static engine::Ref<ScoreManager> Instance() { return Registered(); }

    void AddFlipperHitScore();
    void AddEnemyHitScore();
    /// Ends the combo at once and slides its display out.
    void ResetCombo();
    int GetCurrentScore() const { return currentScore; }
    int GetComboCount() const { return comboCount; }
    /// 1 for a count of 0 or less, else 2^(count-1) capped at 256.
    static int ComboMultiplier(int count);

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<ScoreManager>& fields);

private:
    void RefreshDisplay();
    void SlideOut();
    static bool Scoring();
};

}  // namespace game

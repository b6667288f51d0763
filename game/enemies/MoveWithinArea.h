#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include "effects/EasingType.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class Boss;
struct DifficulityParamDataCenter;

/// Moves a boss. It patrols left and right between the world x of `leftBound` and `rightBound` at
/// `speed`, at the markers' mean height plus the height it had above it when it started (or at the last
/// `SwitchImage`), bobbing on a sine wave when `enableVerticalSway`. A boss in final form also attacks,
/// in a loop: it cries, trembles for the difficulty's `bossShakeTimeBeforeAttack`, backs off a tenth of
/// `dashSpeed` away from the rabbit in 0.1 s, rams the point one unit below where the rabbit stood when
/// the attack began (taking distance / `dashSpeed`), rests there as long, glides back as long, then
/// pauses a random `minDashInterval`..`maxDashInterval` seconds while patrolling again. `isAttack` is
/// true from the ram to the end of the return: the boss ignores hits then and hurts the rabbit on
/// contact. A boss whose health is 0 stops at once; an attack under way finishes first.
class MoveWithinArea : public engine::Component {
public:
    engine::Ref<engine::Transform> leftBound;
    engine::Ref<engine::Transform> rightBound;
    float speed = 2.0f;
    bool enableVerticalSway = false;
    float swayAmount = 0.5f;
    /// Radians per second.
    float swaySpeed = 2.0f;
    bool isFinalForm = false;
    float dashSpeed = 10.0f;
    float minDashInterval = 4.0f;
    float maxDashInterval = 10.0f;
    /// The rabbit, aimed at; needed in final form.
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::AudioSource> audioSource;
    /// The cry at the start of each attack.
    std::shared_ptr<const engine::AudioClip> voiceSound;
    /// From the start of the ram to the end of the return.
    bool isAttack = false;
    /// For a whole attack; the patrol waits meanwhile.
    bool isDashMovement = false;
    std::shared_ptr<DifficulityParamDataCenter> difficulityParam;
    /// Optional: when its health is 0 or less, patrol and attacks stop.
    engine::Ref<Boss> boss;
    /// 1 right, -1 left.
    float direction = 1.0f;
    /// The patrol's world x.
    float currentPosition = 0.0f;
    float swayCenterY = 0.0f;
    float lastSwayOffsetY = 0.0f;
    /// Where the current attack began; the return goes there.
    engine::Vec3 originalPosition;

    /// Turns the attack loop on and starts it.
    void EnterFinalForm();
    /// Turns the attacks off and takes one patrol step at once. An attack under way finishes, and the
    /// loop ends at its next look at `isFinalForm`.
    void ExitFinalForm();
    /// Keeps the patrol at the boss's present height from now on.
    void SwitchImage();

    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<MoveWithinArea>& fields);

private:
    void NormalMovement();
    bool BossIsDown() const;
    /// Seconds of tremble for the stored difficulty; 0, with an error line, when the table or its row is
    /// missing, so that a badly wired boss still attacks rather than freezing mid-attack.
    float TrembleSeconds();
    engine::Sequence DashAtPlayer();
    /// Moves from the present position to `to` over `seconds` along `curve` and ends exactly at `to`.
    engine::Sequence Glide(engine::Vec3 to, float seconds, EasingType curve);
};

}  // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

/// Shows a list of objects one after another, each coming on with its appear transition, staying
/// `displayTime` seconds and leaving with its disappear transition, once or round and round. Only one
/// entry is on screen at a time: the next one's appear starts when the previous one has left. It
/// starts by itself when its object is first active; deactivating the object stops it for good.
class ObjectDisplayManager : public engine::Component {
public:
    enum class TransitionType { None = 0, FadeIn = 1, FadeOut = 2, CutIn = 3, CutOut = 4 };

    /// One entry of the sequence. Durations and times are seconds.
    struct DisplayObjectSetting {
        engine::Ref<engine::GameObject> targetObject;
        /// `None` switches the object on at once.
        TransitionType appearTransition = TransitionType::None;
        float appearDuration = 1.0f;
        /// How long it stays after it has appeared.
        float displayTime = 2.0f;
        /// `None` switches the object off at once.
        TransitionType disappearTransition = TransitionType::None;
        float disappearDuration = 1.0f;

        static void Describe(engine::Fields<DisplayObjectSetting>& fields);
    };

    std::vector<DisplayObjectSetting> displaySettings;
    /// After the last entry, start again from the first.
    bool shouldLoop = true;
    /// The entry now playing (run-time state).
    int currentIndex = 0;

    void Start() override;
    static void Describe(engine::Fields<ObjectDisplayManager>& fields);

private:
    engine::Sequence ManageDisplaySequence();
    /// Fades (the object's UI image alpha) or scales (its local scale, "cut") the object in or out;
    /// `None` finishes at once.
    engine::Sequence PlayTransition(engine::Ref<engine::GameObject> targetObject, TransitionType transitionType,
                                    float duration);
    /// Alpha from `startAlpha` to `endAlpha` linearly over `duration`; the object is switched off at
    /// the end when the end alpha is 0. The first value is set at once and already counts the frame's
    /// time step.
    engine::Sequence Fade(engine::Ref<engine::GameObject> targetObject, float startAlpha, float endAlpha,
                          float duration, bool setActiveAtStart);
    /// The same for the local scale; switched off at the end when the end scale is zero.
    engine::Sequence ScaleTransition(engine::Ref<engine::GameObject> targetObject, engine::Vec3 startScale,
                                     engine::Vec3 endScale, float duration, bool setActiveAtStart);
};

}  // namespace game

template <>
struct engine::EnumNames<game::ObjectDisplayManager::TransitionType> {
    using Type = game::ObjectDisplayManager::TransitionType;
    static constexpr std::array<std::pair<std::string_view, Type>, 5> values{{
        {"None", Type::None},
        {"FadeIn", Type::FadeIn},
        {"FadeOut", Type::FadeOut},
        {"CutIn", Type::CutIn},
        {"CutOut", Type::CutOut},
    }};
};

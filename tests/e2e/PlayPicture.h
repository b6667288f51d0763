#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include "game/flow/DistanceManager.h"
#include "game/player/Flipper.h"

#include <map>

namespace testsupport {

/// Everything of a play that moves on its own or under the player's hand: the countdown, game time, the
/// eggs, the rabbit, the first boss, the ears (or legs) and how many of them are kicking.
struct PlayPicture {
    float distance = 0.0f;
    float time = 0.0f;
    std::map<const engine::GameObject*, engine::Vec3> positions;
    std::map<const engine::GameObject*, float> rotations;
    int kicking = 0;

    static PlayPicture Take() {
        PlayPicture picture;
        picture.distance = engine::FindObjectOfType<game::DistanceManager>()->currentDistance;
        picture.time = engine::Time::time();
        for (const engine::GameObject* ball : engine::GameObject::FindGameObjectsWithTag("Ball")) {
            picture.positions[ball] = ball->transform().position();
        }
        for (const char* name : {"Rabbit", "Boss1"}) {
            if (const engine::GameObject* object = engine::GameObject::Find(name))
                picture.positions[object] = object->transform().position();
        }
        for (const game::Flipper* flipper : engine::FindObjectsOfType<game::Flipper>()) {
            picture.rotations[&flipper->gameObject()] = flipper->transform().rotationZ();
            picture.kicking += flipper->IsAnimating() ? 1 : 0;
        }
        return picture;
    }
    bool operator==(const PlayPicture&) const = default;
};

}  // namespace testsupport

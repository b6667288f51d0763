#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

namespace engine::detail {

// Metres are world units, so conversions are plain copies; angles cross over between our degrees and
// Box2D's radians here and nowhere else.
inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline float ToRadians(float degrees) { return degrees * Mathf::kDeg2Rad; }
inline float ToDegrees(float radians) { return radians * Mathf::kRad2Deg; }

inline b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

}  // namespace engine::detail

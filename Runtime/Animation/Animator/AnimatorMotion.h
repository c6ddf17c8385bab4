// What the prepare pass leaves of an Animator's root motion for the frame: the delta and velocities in world space
// (zero without a motion output), the avatar transform the Animator's Transform had when the pass began, that
// transform carried by the motion, and the motion's gravity weight.
#pragma once
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"

struct AnimatorMotion
{
    Vector3f deltaPosition{0.0f, 0.0f, 0.0f};
    Quaternionf deltaRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f angularVelocity{0.0f, 0.0f, 0.0f};
    Vector3f avatarPosition{0.0f, 0.0f, 0.0f};
    Quaternionf avatarRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f avatarScale{1.0f, 1.0f, 1.0f};
    // The avatar transform after the motion: where built-in root motion places the Transform.
    Vector3f movedPosition{0.0f, 0.0f, 0.0f};
    Quaternionf movedRotation{0.0f, 0.0f, 0.0f, 1.0f};
    // A human avatar's body transform and the point between its feet, placed from the moved avatar transform.
    Vector3f bodyPosition{0.0f, 0.0f, 0.0f};
    Quaternionf bodyRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f pivotPosition{0.0f, 0.0f, 0.0f};
    float gravityWeight = 0.0f;
    // A motion output was evaluated this frame.
    bool evaluated = false;
    // A target-matching step moved the motion this frame (the Transform is placed even without a velocity).
    bool matched = false;
};

// The rotation normalised; the identity at squared length 1e-30 or less.
Quaternionf NormalizedOrIdentity(const Quaternionf& q);

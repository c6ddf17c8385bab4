// What the tween layer's bodies share: the step and end of one tween (Tweens.cpp), and the value arithmetic of the
// target kinds (interpolation of vectors and rotations, unclamped, since back eases leave [0, 1]).
#pragma once

#include "Game.gen.h"

#include <cmath>

namespace game::tweens
{
// Ends a running tween: with complete it first jumps to its end value and then raises its completion (an error of
// the completion is logged, never passed on). `exceptionClass` is System.Exception's record.
void End(Game_Tween* tween, bool complete, VmClassRecord* exceptionClass);

// Marks a starting colour or alpha tween, and every other running colour or alpha tween of the same renderer, as
// sharing the renderer's colour.
void MarkSharedColor(Game_Tween* tween);

inline bool Alive(const VelmoEngine_Object* object) { return object != nullptr && object->cachedPtr != 0; }

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

inline VelmoEngine_Vector3 Lerp3(VelmoEngine_Vector4 a, VelmoEngine_Vector4 b, float t)
{
    return VelmoEngine_Vector3{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

inline VelmoEngine_Vector4 Four(VelmoEngine_Vector3 v) { return VelmoEngine_Vector4{v.x, v.y, v.z, 0.0f}; }
inline VelmoEngine_Vector3 Three(VelmoEngine_Vector4 v) { return VelmoEngine_Vector3{v.x, v.y, v.z}; }

// Spherical interpolation along the shorter arc, not clamped to [0, 1].
inline VelmoEngine_Quaternion Slerp(VelmoEngine_Quaternion a, VelmoEngine_Quaternion b, float t)
{
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot < 0.0f)
    {
        b = VelmoEngine_Quaternion{-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa = 1.0f - t;
    float wb = t;
    if (dot < 0.9995f)
    {
        const float angle = std::acos(dot);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    VelmoEngine_Quaternion q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f)
        q = VelmoEngine_Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
    return q;
}
} // namespace game::tweens

// Bodies of the tween layer's target kinds: each reads its property when the tween starts and writes the value at
// the eased progress. Colour and alpha kinds read the renderer's colour at every step and replace only their own
// channels, so a colour tween and an alpha tween of one renderer run side by side.
#include "Managed/Game/Tween/TweenSupport.h"

using namespace game::tweens;

namespace
{
// The cast is unchecked: a kind must be started only on the component type it expects, as the
// entry points in Tweens.cpp do by their parameter types.
VelmoEngine_Transform* TransformOf(Game_Tween* tween) { return reinterpret_cast<VelmoEngine_Transform*>(tween->target); }
VelmoEngine_SpriteRenderer* RendererOf(Game_Tween* tween) { return reinterpret_cast<VelmoEngine_SpriteRenderer*>(tween->target); }

// Returns a reference so that Apply can write through it. Every number but 0 and 1 means z;
// LocalMoveAxis rejects axes outside 0 to 2 beforehand.
float& Axis(VelmoEngine_Vector3& v, int32_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
} // namespace

void Game_WorldMoveTarget_Capture(Game_WorldMoveTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    tween->startValue = Four(VelmoEngine_Transform_get_position(TransformOf(tween), nullptr));
}

void Game_WorldMoveTarget_Apply(Game_WorldMoveTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    VelmoEngine_Transform_set_position(TransformOf(tween), Lerp3(tween->startValue, tween->endValue, eased), nullptr);
}

void Game_WorldRotationTarget_Capture(Game_WorldRotationTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    // Read in every mode: mode 0 interpolates from it, mode 1 takes its angles, and modes 2 and 3
    // multiply onto it.
    tween->startRotation = VelmoEngine_Transform_get_rotation(TransformOf(tween), nullptr);
    // Mode 0 goes the shorter way, so its end is turned into a quaternion once here. Mode 1
    // interpolates the angles themselves and needs the start as angles instead.
    if (tween->mode == 0)
        tween->endRotation = VelmoEngine_Quaternion_FromEulerDegrees(Three(tween->endValue), nullptr);
    else if (tween->mode == 1)
        tween->startValue = Four(VelmoEngine_Quaternion_get_EulerDegrees(&tween->startRotation, nullptr));
}

void Game_WorldRotationTarget_Apply(Game_WorldRotationTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    VelmoEngine_Quaternion rotation;
    const VelmoEngine_Vector4 e = tween->endValue;
    switch (tween->mode)
    {
    // Interpolating angles keeps whole turns: from 0 to 360 about z, the eased value 0.25 stands
    // at 90, where mode 0 would see equal ends and not move.
    case 1:
        rotation = VelmoEngine_Quaternion_FromEulerDegrees(Lerp3(tween->startValue, e, eased), nullptr);
        break;
    // Modes 2 and 3 treat the end value as a turn to add and scale its angles by the progress.
    // With the turn on the left it goes about the world axes; with it on the right, in mode 3,
    // about the object's own.
    case 2:
        rotation = VelmoEngine_Quaternion_op_Multiply(
            VelmoEngine_Quaternion_FromEulerDegrees(VelmoEngine_Vector3{e.x * eased, e.y * eased, e.z * eased}, nullptr), tween->startRotation, nullptr);
        break;
    case 3:
        rotation = VelmoEngine_Quaternion_op_Multiply(
            tween->startRotation, VelmoEngine_Quaternion_FromEulerDegrees(VelmoEngine_Vector3{e.x * eased, e.y * eased, e.z * eased}, nullptr), nullptr);
        break;
    // Capture fills endRotation for mode 0 alone, so a new mode needs a case of its own here.
    default:
        rotation = Slerp(tween->startRotation, tween->endRotation, eased);
        break;
    }
    VelmoEngine_Transform_set_rotation(TransformOf(tween), rotation, nullptr);
}

void Game_LocalRotationTarget_Capture(Game_LocalRotationTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    tween->startRotation = VelmoEngine_Transform_get_localRotation(TransformOf(tween), nullptr);
    // The end is an angle to arrive at, reached by the shorter arc: from the identity, 270 about z
    // turns 90 the other way, and 360 does not move at all.
    tween->endRotation = VelmoEngine_Quaternion_FromEulerDegrees(Three(tween->endValue), nullptr);
}

void Game_LocalRotationTarget_Apply(Game_LocalRotationTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    VelmoEngine_Transform_set_localRotation(TransformOf(tween), Slerp(tween->startRotation, tween->endRotation, eased), nullptr);
}

void Game_LocalScaleTarget_Capture(Game_LocalScaleTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    tween->startValue = Four(VelmoEngine_Transform_get_localScale(TransformOf(tween), nullptr));
}

void Game_LocalScaleTarget_Apply(Game_LocalScaleTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    // Lerp3 does not clamp, so a back ease takes the scale past its end value for a moment.
    VelmoEngine_Transform_set_localScale(TransformOf(tween), Lerp3(tween->startValue, tween->endValue, eased), nullptr);
}

void Game_LocalMoveTarget_Capture(Game_LocalMoveTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    tween->startValue = Four(VelmoEngine_Transform_get_localPosition(TransformOf(tween), nullptr));
}

void Game_LocalMoveTarget_Apply(Game_LocalMoveTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    VelmoEngine_Transform_set_localPosition(TransformOf(tween), Lerp3(tween->startValue, tween->endValue, eased), nullptr);
}

void Game_LocalAxisMoveTarget_Capture(Game_LocalAxisMoveTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    VelmoEngine_Vector3 position = VelmoEngine_Transform_get_localPosition(TransformOf(tween), nullptr);
    // The start sits in x whichever axis moves, matching LocalMoveAxis, which passes its end in x
    // too. The tween's mode carries the axis.
    tween->startValue.x = Axis(position, tween->mode);
}

void Game_LocalAxisMoveTarget_Apply(Game_LocalAxisMoveTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    VelmoEngine_Transform* transform = TransformOf(tween);
    // The position is read afresh at each step and only one axis is replaced, so tweens of
    // different axes can move one transform together.
    VelmoEngine_Vector3 position = VelmoEngine_Transform_get_localPosition(transform, nullptr);
    Axis(position, tween->mode) = Lerp(tween->startValue.x, tween->endValue.x, eased);
    VelmoEngine_Transform_set_localPosition(transform, position, nullptr);
}

// Colour and alpha tweens of one renderer write one colour: while they overlap each reads it first and replaces only
// its own channels; alone, a tween writes the channels it keeps as they were when it started.
void Game_SpriteColorTarget_Capture(Game_SpriteColorTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    const VelmoEngine_Color c = VelmoEngine_SpriteRenderer_get_color(RendererOf(tween), nullptr);
    tween->startValue = VelmoEngine_Vector4{c.r, c.g, c.b, c.a};
    // Tween starts are when overlaps are found: the later of two overlapping tweens marks both as
    // shared, so the earlier one also begins to read the live colour.
    MarkSharedColor(tween);
}

void Game_SpriteColorTarget_Apply(Game_SpriteColorTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    VelmoEngine_SpriteRenderer* renderer = RendererOf(tween);
    // Alone, the tween writes the alpha it captured. The alpha of the end colour, in endValue.w,
    // is not used.
    VelmoEngine_Color c{0.0f, 0.0f, 0.0f, tween->startValue.w};
    // The live colour replaces the captured one so that an alpha tween's latest value survives
    // this write.
    if (tween->shared)
        c = VelmoEngine_SpriteRenderer_get_color(renderer, nullptr);
    c.r = Lerp(tween->startValue.x, tween->endValue.x, eased);
    c.g = Lerp(tween->startValue.y, tween->endValue.y, eased);
    c.b = Lerp(tween->startValue.z, tween->endValue.z, eased);
    VelmoEngine_SpriteRenderer_set_color(renderer, c, nullptr);
}

// The alpha's start is kept in x, the other channels at the start in y, z and w.
void Game_SpriteAlphaTarget_Capture(Game_SpriteAlphaTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    const VelmoEngine_Color c = VelmoEngine_SpriteRenderer_get_color(RendererOf(tween), nullptr);
    tween->startValue = VelmoEngine_Vector4{c.a, c.r, c.g, c.b};
    MarkSharedColor(tween);
}

void Game_SpriteAlphaTarget_Apply(Game_SpriteAlphaTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    VelmoEngine_SpriteRenderer* renderer = RendererOf(tween);
    // Undoes the order used by Capture: y, z and w hold red, green and blue. The zero alpha is a
    // placeholder that the Lerp below overwrites.
    VelmoEngine_Color c{tween->startValue.y, tween->startValue.z, tween->startValue.w, 0.0f};
    if (tween->shared)
        c = VelmoEngine_SpriteRenderer_get_color(renderer, nullptr);
    // Both alphas are in x, since Fade passes its end there.
    c.a = Lerp(tween->startValue.x, tween->endValue.x, eased);
    VelmoEngine_SpriteRenderer_set_color(renderer, c, nullptr);
}

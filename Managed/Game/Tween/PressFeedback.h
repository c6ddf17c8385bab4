// The feedback of a pressed button: a pop while it is held, a turn back from the identity as it is let go. The
// caller decides whether the button takes it (only while interactable); each step first completes what the
// transform's tweens were doing, so a press during a release starts from the release's end.
#pragma once

#include "Game.gen.h"

namespace game::tweens
{
struct PressFeedback
{
    float pressScale;
    float pressDuration;
    float releaseDuration;
    // Degrees about z the release turns through.
    float releaseTurn;
    // Added about the local axes (a whole turn turns all the way round) rather than the shortest way to the angle.
    bool turnAdded;
};

// Tweens.Kill(transform, true); Tweens.Scale(transform, pressScale, pressDuration);
inline void Press(VelmoEngine_Transform* transform, const PressFeedback& feedback)
{
    Game_Tweens_Kill(reinterpret_cast<VelmoEngine_Object*>(transform), true, nullptr);
    Game_Tweens_Scale_0(transform, feedback.pressScale, feedback.pressDuration, nullptr);
}

// Tweens.Kill(transform, true); transform.localRotation = Quaternion.identity; Tweens.Scale(transform, 1f, d);
// then the turn: Tweens.Rotate(transform, turn, d, 3) added about the local axes, or Tweens.LocalRotate(transform, turn, d).
inline void Release(VelmoEngine_Transform* transform, const PressFeedback& feedback)
{
    constexpr int32_t kAddedAboutLocalAxes = 3;
    Game_Tweens_Kill(reinterpret_cast<VelmoEngine_Object*>(transform), true, nullptr);
    VelmoEngine_Transform_set_localRotation(transform, VelmoEngine_Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, nullptr);
    Game_Tweens_Scale_0(transform, 1.0f, feedback.releaseDuration, nullptr);
    const VelmoEngine_Vector3 turn{0.0f, 0.0f, feedback.releaseTurn};
    if (feedback.turnAdded)
        Game_Tweens_Rotate(transform, turn, feedback.releaseDuration, kAddedAboutLocalAxes, nullptr);
    else
        Game_Tweens_LocalRotate(transform, turn, feedback.releaseDuration, nullptr);
}
} // namespace game::tweens

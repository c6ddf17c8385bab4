// Bodies of the window transitions: none (nothing plays, 0 s); the slide with a fade over the tween layer: down
// from 1000 units above into place while the group fades in, out-back with an overshoot of 1; out 1000 units below
// while it fades out, in-back with an overshoot of 1; 0.3 s each; and the animator's show and hide triggers.
#include "Managed/Game/Shell/Windows/WindowSupport.h"

using corvan::vm::AsBase;

namespace
{
constexpr int32_t kVertical = 1;
constexpr float kOvershoot = 1.0f;
constexpr float kDuration = 0.3f;    // SlideFadeTransition.Duration
constexpr float kDistance = 1000.0f; // SlideFadeTransition.Distance
constexpr int32_t kInBack = 26;
constexpr int32_t kOutBack = 27;
// AnimatorTriggerTransition's two trigger names.
constexpr const char kShowTrigger[] = "Show";
constexpr const char kHideTrigger[] = "Hide";

void Slide(Game_SlideFadeTransition* transition, float endY, float endAlpha, int32_t ease)
{
    if (game::windows::IsAlive(transition->target))
        Game_Tween_SetEase_Overshoot(Game_Tweens_LocalMoveAxis(transition->target, kVertical, endY, kDuration, nullptr), ease, kOvershoot, nullptr);
    if (game::windows::IsAlive(transition->group))
        Game_Tween_SetEase_Overshoot(Game_GraphicTweens_FadeGroup(transition->group, endAlpha, kDuration, nullptr), ease, kOvershoot, nullptr);
}
} // namespace

float Game_InstantTransition_Show(Game_InstantTransition*, const VmMethodRecord*) { return 0.0f; }
float Game_InstantTransition_Hide(Game_InstantTransition*, const VmMethodRecord*) { return 0.0f; }

void Game_SlideFadeTransition_ctor(Game_SlideFadeTransition* receiver, VelmoEngine_Transform* target, VelmoEngine_CanvasGroup* group, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->target = target;
    receiver->group = group;
}

// target.localPosition = (0, 1000, 0); group.alpha = 0; then both tween in.
float Game_SlideFadeTransition_Show(Game_SlideFadeTransition* receiver, const VmMethodRecord*)
{
    if (game::windows::IsAlive(receiver->target))
        VelmoEngine_Transform_set_localPosition(receiver->target, VelmoEngine_Vector3{0.0f, kDistance, 0.0f}, nullptr);
    if (game::windows::IsAlive(receiver->group))
        VelmoEngine_CanvasGroup_set_alpha(receiver->group, 0.0f, nullptr);
    Slide(receiver, 0.0f, 1.0f, kOutBack);
    return kDuration;
}

// From wherever the target and the group are.
float Game_SlideFadeTransition_Hide(Game_SlideFadeTransition* receiver, const VmMethodRecord*)
{
    Slide(receiver, -kDistance, 0.0f, kInBack);
    return kDuration;
}

void Game_AnimatorTriggerTransition_ctor(Game_AnimatorTriggerTransition* receiver, VelmoEngine_Animator* animator, float duration,
                                         const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->animator = animator;
    receiver->duration = duration;
}

float Game_AnimatorTriggerTransition_Show(Game_AnimatorTriggerTransition* receiver, const VmMethodRecord*)
{
    if (game::windows::IsAlive(receiver->animator))
        VelmoEngine_Animator_SetTrigger(receiver->animator, corvan::vm::NewStringFromUtf8(kShowTrigger), nullptr);
    return receiver->duration;
}

float Game_AnimatorTriggerTransition_Hide(Game_AnimatorTriggerTransition* receiver, const VmMethodRecord*)
{
    if (game::windows::IsAlive(receiver->animator))
        VelmoEngine_Animator_SetTrigger(receiver->animator, corvan::vm::NewStringFromUtf8(kHideTrigger), nullptr);
    return receiver->duration;
}

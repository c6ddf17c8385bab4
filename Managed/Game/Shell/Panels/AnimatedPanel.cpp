// Bodies of Game.AnimatedPanel. Showing and hiding restart from the opposite end: the running tweens of the panel and
// its background are killed without completing, so an interrupted slide jumps to its start rather than its end.
#include "Managed/Game/Shell/Windows/WindowSupport.h"
#include "Managed/Game/Tween/PressFeedback.h"

using namespace corvan::vm;
using namespace game::windows;

namespace
{
constexpr int32_t kInBack = 26;
constexpr int32_t kOutBack = 27;
// A pop to 1.25 in 0.05 s; back in 0.35 s with a whole turn about z, added about the local axes.
constexpr game::tweens::PressFeedback kPanelFeedback{1.25f, 0.05f, 0.35f, 360.0f, true};
constexpr int32_t kShowTiming = 2;  // AnimationTimings: 0.25 s
constexpr int32_t kHideTiming = 3;  // 0.2 s

VelmoEngine_Object* ObjectOf(void* engineObject) { return reinterpret_cast<VelmoEngine_Object*>(engineObject); }

void Ensure(Game_AnimatedPanel* panel)
{
    if (!CodegenNullCheck(panel)->m_initialised)
        Game_AnimatedPanel_InitPanel(panel, nullptr);
}

void StopTweens(Game_AnimatedPanel* panel, bool complete)
{
    Game_Tweens_Kill(ObjectOf(panel->panelTransform), complete, nullptr);
    if (IsAlive(panel->background))
        Game_Tweens_Kill(ObjectOf(panel->background), complete, nullptr);
}

// Moves the panel from `from` to `to`, fades the background to `alpha` and scales it to `scale`, all with one ease
// and delay.
void Animate(Game_AnimatedPanel* panel, VelmoEngine_Vector3 from, VelmoEngine_Vector3 to, float alpha, float scale, float duration, int32_t ease,
             float delay)
{
    VelmoEngine_Transform* transform = panel->panelTransform;
    VelmoEngine_Transform_set_localPosition(transform, from, nullptr);
    Game_Tween_SetDelay(Game_Tween_SetEase_0(Game_Tweens_LocalMove(transform, to, duration, nullptr), ease, nullptr), delay, nullptr);
    if (IsAlive(panel->background))
        Game_Tween_SetDelay(Game_Tween_SetEase_0(Game_GraphicTweens_Fade(panel->background, alpha, duration, nullptr), ease, nullptr), delay, nullptr);
    Game_Tween_SetDelay(Game_Tween_SetEase_0(Game_Tweens_Scale_0(transform, scale, duration, nullptr), ease, nullptr), delay, nullptr);
}

bool ButtonInteractable(Game_AnimatedPanel* panel)
{
    return IsAlive(panel->button) && VelmoEngine_UI_Selectable_IsInteractable_Virtual(panel->button);
}
} // namespace

void Game_AnimatedPanel_Start(Game_AnimatedPanel* receiver, const VmMethodRecord*) { Ensure(receiver); }

// panelTransform = transform; shownPosition = its localPosition; parkedPosition = parkedMarker.localPosition;
// without a marker the panel parks where it is (logged).
void Game_AnimatedPanel_InitPanel(Game_AnimatedPanel* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_initialised = true;
    receiver->panelTransform = TransformOf(receiver);
    receiver->shownPosition = VelmoEngine_Transform_get_localPosition(receiver->panelTransform, nullptr);
    if (IsAlive(receiver->parkedMarker))
    {
        receiver->parkedPosition = VelmoEngine_Transform_get_localPosition(receiver->parkedMarker, nullptr);
        return;
    }
    receiver->parkedPosition = receiver->shownPosition;
    VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8("An animated panel has no parked marker: it parks where it is shown")->object, nullptr);
}

void Game_AnimatedPanel_ShowPanel(Game_AnimatedPanel* receiver, const VmMethodRecord*)
{
    Ensure(receiver);
    if (!receiver->keepsButtonOff && IsAlive(receiver->button))
        VelmoEngine_UI_Selectable_set_interactable(receiver->button, true, nullptr);
    if (IsAlive(receiver->background))
        VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(receiver->background, true);
    StopTweens(receiver, false);
    Animate(receiver, receiver->parkedPosition, receiver->shownPosition, 1.0f, 1.0f, Game_AnimationTimings_Get(kShowTiming, nullptr), kOutBack,
            receiver->showDelay);
}

void Game_AnimatedPanel_HidePanel(Game_AnimatedPanel* receiver, const VmMethodRecord*)
{
    Ensure(receiver);
    if (IsAlive(receiver->button))
        VelmoEngine_UI_Selectable_set_interactable(receiver->button, false, nullptr);
    if (IsAlive(receiver->background))
        VelmoEngine_UI_Graphic_set_raycastTarget_Virtual(receiver->background, false);
    StopTweens(receiver, false);
    Animate(receiver, receiver->shownPosition, receiver->parkedPosition, 0.0f, 0.0f, Game_AnimationTimings_Get(kHideTiming, nullptr), kInBack,
            receiver->hideDelay);
}

void Game_AnimatedPanel_PressFeedback(Game_AnimatedPanel* receiver, const VmMethodRecord*)
{
    Ensure(receiver);
    if (!ButtonInteractable(receiver))
        return;
    game::tweens::Press(receiver->panelTransform, kPanelFeedback);
}

void Game_AnimatedPanel_ReleaseFeedback(Game_AnimatedPanel* receiver, const VmMethodRecord*)
{
    Ensure(receiver);
    if (!ButtonInteractable(receiver))
        return;
    game::tweens::Release(receiver->panelTransform, kPanelFeedback);
}

VelmoEngine_UI_Selectable* Game_AnimatedPanel_get_panelButton(Game_AnimatedPanel* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->button;
}

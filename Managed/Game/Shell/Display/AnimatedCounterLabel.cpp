// Bodies of Game.AnimatedCounterLabel and its tween target: the value shown through a format, a text for zero, hiding
// at zero, and the count animated linearly over a duration that shortens for small changes.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace corvan::vm;

void Game_AnimatedCounterLabel_ctor(Game_AnimatedCounterLabel* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
    receiver->format = Game_AnimatedCounterLabel_ctor_Uses().Str_x0;
    // These defaults make a change of 50 or more last the full duration of 1, and smaller ones
    // proportionally less.
    receiver->maxDuration = 1.0f;
    receiver->scaleDuration = true;
}

void Game_AnimatedCounterLabel_SetValue(Game_AnimatedCounterLabel* receiver, int32_t v, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    auto* holder = VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(receiver), nullptr);
    // Activated first, so a label that was hidden at zero returns with its next non-zero value.
    VelmoEngine_GameObject_SetActive(holder, true, nullptr);
    // Stored before the text is built, so GetValue reports the number even when a zero text is
    // shown in its place.
    receiver->value = v;
    ManagedStringHeader* text = nullptr;
    if (v == 0 && !System_String_IsNullOrEmpty(receiver->zeroText, nullptr))
        text = receiver->zeroText;
    else
        text = System_String_Format_String_Object(receiver->format, BoxValue(Game_AnimatedCounterLabel_SetValue_Uses().System_Int32, &v), nullptr);
    VelmoEngine_UI_Text_set_text_Virtual(CodegenNullCheck(receiver->label), text);
    // The text has been updated by now, so a hidden label still holds the text for zero.
    if (receiver->hideAtZero && v == 0)
        VelmoEngine_GameObject_SetActive(holder, false, nullptr);
}

// Goes through SetValue, so the zero text and the hiding at zero apply to a clear as well.
void Game_AnimatedCounterLabel_Clear(Game_AnimatedCounterLabel* receiver, const VmMethodRecord*) { Game_AnimatedCounterLabel_SetValue(receiver, 0, nullptr); }

int32_t Game_AnimatedCounterLabel_GetValue(Game_AnimatedCounterLabel* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->value; }

float Game_AnimatedCounterLabel_DurationFor(int32_t from, int32_t to, float maxDuration, bool scale, const VmMethodRecord*)
{
    if (!scale)
        return maxDuration;
    // The subtraction is done in 64 bits because the ends may be too far apart for 32: from
    // 2,000,000,000 to -2,000,000,000 the change is 4,000,000,000.
    const float change = static_cast<float>(std::llabs(static_cast<int64_t>(from) - static_cast<int64_t>(to)));
    // With a maximum of 1, a change of 10 lasts 0.2, while a change of 200 would give 4 and is cut
    // to 1. No change gives 0.
    return std::min(maxDuration, change / 50.0f);
}

// Without animation the value is set at once (null is returned); with it, a linear tween from the current value.
Game_Tween* Game_AnimatedCounterLabel_AnimateTo(Game_AnimatedCounterLabel* receiver, int32_t target, bool animate, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    if (!animate)
    {
        Game_AnimatedCounterLabel_SetValue(receiver, target, nullptr);
        return nullptr;
    }
    const int32_t from = Game_AnimatedCounterLabel_GetValue(receiver, nullptr);
    // The value read here serves only to choose the duration; the tween's real start is taken in
    // Capture.
    const float duration = Game_AnimatedCounterLabel_DurationFor(from, target, receiver->maxDuration, receiver->scaleDuration, nullptr);
    // The target object holds no label of its own: Capture and Apply find it through the tween,
    // which is why the label is passed as the tween's object below.
    auto* kind = NewObject<Game_AnimatedCounterLabel_CounterTarget>(Game_AnimatedCounterLabel_AnimateTo_Uses().CounterTarget);
    Game_AnimatedCounterLabel_CounterTarget_ctor(kind, nullptr);
    const VelmoEngine_Vector4 end{static_cast<float>(target), 0, 0, 0};
    Game_Tween* tween = Game_Tweens_Start(AsBase<VelmoEngine_Object>(receiver), AsBase<Game_TweenTarget>(kind), end, duration, nullptr);
    return Game_Tween_SetEase_0(tween, 1, nullptr);
}

void Game_AnimatedCounterLabel_CounterTarget_Capture(Game_AnimatedCounterLabel_CounterTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    auto* label = reinterpret_cast<Game_AnimatedCounterLabel*>(CodegenNullCheck(tween)->target);
    // Starts from the value held when the tween captures it, so a value set after AnimateTo was
    // called is respected.
    tween->startValue.x = static_cast<float>(Game_AnimatedCounterLabel_GetValue(label, nullptr));
}

// Each step shows the whole number at the progress, so the label counts through the integers between the ends.
void Game_AnimatedCounterLabel_CounterTarget_Apply(Game_AnimatedCounterLabel_CounterTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    auto* label = reinterpret_cast<Game_AnimatedCounterLabel*>(CodegenNullCheck(tween)->target);
    // From 10 to 20 at progress 0.26 this gives 12.6, shown as 13.
    const float at = tween->startValue.x + (tween->endValue.x - tween->startValue.x) * eased;
    // Each step is a full SetValue, so GetValue follows the running count and the zero rules apply
    // midway: counting from 0 to 3 with hideAtZero, progress 0.1 rounds to 0 and stays hidden,
    // while 0.2 rounds to 1 and shows the label.
    Game_AnimatedCounterLabel_SetValue(label, static_cast<int32_t>(std::lround(at)), nullptr);
}

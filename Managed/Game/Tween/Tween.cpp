// Bodies of Game.Tween: the chained settings of one tween (each returns the tween) and its own kill.
#include "Managed/Game/Tween/TweenSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

Game_Tween* Game_Tween_SetDelay(Game_Tween* receiver, float seconds, const VmMethodRecord*)
{
    // Step counts the delay down before it captures the start value, so a delayed tween starts
    // from wherever its target is when the delay runs out.
    receiver->delay = seconds;
    return receiver;
}

Game_Tween* Game_Tween_SetEase_0(Game_Tween* receiver, int32_t easeNumber, const VmMethodRecord*)
{
    // Leaves the overshoot as it was: the default from Start, or one set earlier.
    receiver->ease = easeNumber;
    return receiver;
}

Game_Tween* Game_Tween_SetEase_Overshoot(Game_Tween* receiver, int32_t easeNumber, float overshoot, const VmMethodRecord*)
{
    receiver->ease = easeNumber;
    receiver->overshoot = overshoot;
    return receiver;
}

Game_Tween* Game_Tween_SetLoops(Game_Tween* receiver, int32_t count, bool yoyo, const VmMethodRecord*)
{
    // A negative count loops without end and 0 counts as one loop. With yoyo and an even count the
    // tween finishes back at its start value.
    receiver->loops = count;
    receiver->yoyo = yoyo;
    return receiver;
}

Game_Tween* Game_Tween_OnComplete(Game_Tween* receiver, System_Action* callback, const VmMethodRecord*)
{
    // There is one callback slot, so a second call replaces the first callback.
    receiver->onComplete = callback;
    return receiver;
}

void Game_Tween_Kill(Game_Tween* receiver, bool complete, const VmMethodRecord*)
{
    if (!receiver->active)
        return;
    const auto uses = Game_Tween_Kill_Uses();
    game::tweens::End(receiver, complete, uses.Exception);
    // The tween stays in the running array, only inactive; this flag makes the next Pack drop it.
    corvan::vm::StaticFieldsOf<Game_Tweens_StaticFields>(uses.Tweens)->s_Ended = true;
}

bool Game_Tween_get_isActive(Game_Tween* receiver, const VmMethodRecord*)
{
    return receiver->active;
}

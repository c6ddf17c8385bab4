// Bodies of Game.StepperStreak and the stepper mediators: a step grows with the burst in one direction, a jump goes to
// an end of the range, and the first mediator to see the pause in a frame ends the burst at its own button.
#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using Stepper = Game_LevelStepperMediator;

namespace
{
// Each call allocates a new delegate bound to the target, so OnRegister keeps the results in
// fields and OnRemove hands back those same objects.
System_Action* NewAction(VmClassRecord* actionClass, Stepper* target, const VmMethodRecord* method)
{
    auto* action = reinterpret_cast<System_Action*>(corvan::vm::AllocateManagedObject(actionClass));
    corvan::vm::ConstructDelegate(&action->object, &target->object, reinterpret_cast<intptr_t>(method));
    return action;
}

// Takes void* because the signal fields are typed by their own classes; a null signal raises the
// null-reference error here, before any listener call.
Game_Signal* AsSignal(void* signal) { return reinterpret_cast<Game_Signal*>(CodegenNullCheck(signal)); }

// Asks the mediator's virtual method for a fresh array on every call, so registration and removal
// cover the same signals as long as the fields behind them are unchanged. A null entry ends the
// loop with the null-reference error.
template <typename Each>
void ForLaterSignals(Stepper* mediator, Each each)
{
    ManagedArrayHeader* signals = Game_LevelStepperMediator_LaterRefreshSignals_Virtual(mediator);
    for (int32_t i = 0; i < static_cast<int32_t>(corvan::vm::ArrayLength(signals)); ++i)
        each(AsSignal(corvan::vm::LoadArrayElement<Game_Signal*>(signals, i)));
}

ManagedArrayHeader* SignalArray(VmClassRecord* arrayClass, std::initializer_list<void*> signals)
{
    ManagedArrayHeader* array = corvan::vm::CodegenNewVector(arrayClass, static_cast<int64_t>(signals.size()));
    int32_t i = 0;
    for (void* signal : signals)
        corvan::vm::StoreArrayReference(array, i++, reinterpret_cast<CorvanObject*>(signal));
    return array;
}

// Read from the progress object on each call and not cached, so a newly raised limit counts at the
// next refresh or step.
int32_t HighestLevel(Game_LevelUpButtonMediator* mediator)
{
    return Game_IPlayerProgress_get_highestLevel_Interface(CodegenNullCheck(mediator)->progress_k__BackingField);
}

int32_t CounterValue(Stepper* mediator) { return Game_LevelCounter_get_Value(CodegenNullCheck(mediator->levelCounter_k__BackingField), nullptr); }
} // namespace

// The count is the sum of the steps taken, not the number of presses. From 0, eleven presses of 1
// bring it to 11, ten of 2 to 31 and ten of 5 to 81; from there each press moves 10.
int32_t Game_StepperStreak_StepFor(int32_t count, const VmMethodRecord*)
{
    if (count <= 10)
        return 1;
    if (count <= 30)
        return 2;
    return count <= 80 ? 5 : 10;
}

// A change of direction restarts the count, so the first step the other way is 1. The step is only
// worked out here; the caller adds it to the count afterwards.
int32_t Game_StepperStreak_NextStep(Game_StepperStreak* receiver, bool up, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->upward != up)
    {
        receiver->count = 0;
        receiver->upward = up;
    }
    return Game_StepperStreak_StepFor(receiver->count, nullptr);
}

void Game_LevelStepperMediator_OnRegister(Stepper* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelStepperMediator_OnRegister_Uses();
    CodegenNullCheck(receiver);
    // The view has to be in place before Refresh below, which reaches the button through it.
    receiver->m_view = reinterpret_cast<Game_HoldButtonView*>(VelmoEngine_Component_GetComponentOfType(
        AsBase<VelmoEngine_Component>(receiver), game::framework::TypeObjectOf(uses.HoldButtonViewType), nullptr));
    // The four handlers must exist before the first subscription, since the fields are what gets
    // subscribed.
    receiver->m_refresh = NewAction(uses.Action, receiver, uses.LevelStepperMediator_Refresh);
    receiver->m_step = NewAction(uses.Action, receiver, uses.LevelStepperMediator_Step);
    receiver->m_jump = NewAction(uses.Action, receiver, uses.LevelStepperMediator_Jump);
    receiver->m_disable = NewAction(uses.Action, receiver, uses.LevelStepperMediator_DisableButton);
    Game_Signal_AddListener(AsSignal(receiver->refreshSignalA_k__BackingField), receiver->m_refresh, nullptr);
    game::Subscribe(&CodegenNullCheck(receiver->levelCounter_k__BackingField)->changed, receiver->m_refresh);
    // Sets the button's state at once, without waiting for a signal or a counter change.
    Game_LevelStepperMediator_Refresh(receiver, nullptr);
    Game_HoldButtonView* view = CodegenNullCheck(receiver->m_view);
    game::Subscribe(&view->longPressed, receiver->m_jump);
    game::Subscribe(&view->clicked, receiver->m_step);
    ForLaterSignals(receiver, [&](Game_Signal* signal) { Game_Signal_AddListener(signal, receiver->m_refresh, nullptr); });
    Game_Signal_AddListener(AsSignal(receiver->burstEndedSignal_k__BackingField), receiver->m_disable, nullptr);
}

void Game_LevelStepperMediator_OnRemove(Stepper* receiver, const VmMethodRecord*)
{
    Game_Signal_RemoveListener(AsSignal(CodegenNullCheck(receiver)->refreshSignalA_k__BackingField), receiver->m_refresh, nullptr);
    // Without a view there is nothing to unsubscribe from, but the signals and the counter still
    // have to let go of the handlers.
    if (Game_HoldButtonView* view = receiver->m_view)
    {
        game::Unsubscribe(&view->longPressed, receiver->m_jump);
        game::Unsubscribe(&view->clicked, receiver->m_step);
    }
    game::Unsubscribe(&CodegenNullCheck(receiver->levelCounter_k__BackingField)->changed, receiver->m_refresh);
    ForLaterSignals(receiver, [&](Game_Signal* signal) { Game_Signal_RemoveListener(signal, receiver->m_refresh, nullptr); });
    Game_Signal_RemoveListener(AsSignal(receiver->burstEndedSignal_k__BackingField), receiver->m_disable, nullptr);
}

// Also what makes the button usable again after DisableButton, provided CanStep allows it.
void Game_LevelStepperMediator_Refresh(Stepper* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable* button = Game_HoldButtonView_get_button(CodegenNullCheck(receiver)->m_view, nullptr);
    VelmoEngine_UI_Selectable_set_interactable(CodegenNullCheck(button), Game_LevelStepperMediator_CanStep_Virtual(receiver), nullptr);
}

// Runs when a burst ends, on every mediator registered to that signal. The button then stays off
// until a refresh signal, a counter change or a further step calls Refresh.
void Game_LevelStepperMediator_DisableButton(Stepper* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable_set_interactable(CodegenNullCheck(Game_HoldButtonView_get_button(CodegenNullCheck(receiver)->m_view, nullptr)), false,
                                               nullptr);
}

void Game_LevelStepperMediator_Step(Stepper* receiver, const VmMethodRecord*)
{
    Game_StepperStreak* streak = CodegenNullCheck(CodegenNullCheck(receiver)->streak_k__BackingField);
    // NextStep comes before the count is touched, because it may reset the count to 0 for a new
    // direction.
    const int32_t step = Game_StepperStreak_NextStep(streak, Game_LevelStepperMediator_IsUp_Virtual(receiver), nullptr);
    const int32_t value = CounterValue(receiver);
    Game_LevelCounter_Set(receiver->levelCounter_k__BackingField, Game_LevelStepperMediator_Stepped_Virtual(receiver, value, step), nullptr);
    // Adds the full step even if the level was cut short at the end of the range: going from 98 to
    // a highest level of 100 with a step of 5 still adds 5.
    streak->count = corvan::vm::WrappingAdd(streak->count, step);
    Game_LevelStepperMediator_AfterChange(receiver, nullptr);
}

// A jump leaves the count and direction alone, but through AfterChange it starts or prolongs the
// burst like a step does.
void Game_LevelStepperMediator_Jump(Stepper* receiver, const VmMethodRecord*)
{
    Game_LevelCounter_Set(CodegenNullCheck(CodegenNullCheck(receiver)->levelCounter_k__BackingField), Game_LevelStepperMediator_JumpTarget_Virtual(receiver),
                          nullptr);
    Game_LevelStepperMediator_AfterChange(receiver, nullptr);
}

// Runs after the counter is set. The signal goes out last, so its listeners find the burst active,
// its time stamped and the button refreshed.
void Game_LevelStepperMediator_AfterChange(Stepper* receiver, const VmMethodRecord*)
{
    Game_StepperStreak* streak = CodegenNullCheck(receiver->streak_k__BackingField);
    streak->active = true;
    streak->lastStepTime = VelmoEngine_Time_get_realtimeSinceStartup(nullptr);
    Game_LevelStepperMediator_Refresh(receiver, nullptr);
    Game_Signal_Dispatch(AsSignal(receiver->levelSteppedSignal_k__BackingField), nullptr);
}

// A mediator not yet injected has no streak and waits for its registration.
void Game_LevelStepperMediator_Update(Stepper* receiver, const VmMethodRecord*)
{
    Game_StepperStreak* streak = receiver->streak_k__BackingField;
    if (streak == nullptr || !streak->active)
        return;
    // Each step or jump renews lastStepTime, so the burst ends only after a pause at least as long
    // as the view's timeout.
    if (VelmoEngine_Time_get_realtimeSinceStartup(nullptr) - streak->lastStepTime < Game_HoldButtonView_get_StreakTimeout(CodegenNullCheck(receiver->m_view), nullptr))
        return;
    // Cleared before the dispatch below, so another mediator sharing this streak returns early and
    // the end is announced once. With the count at 0, the next press moves 1 again.
    streak->count = 0;
    streak->active = false;
    // The view's position is taken as a screen point and turned into world coordinates by the main
    // camera; its depth is dropped.
    VelmoEngine_Transform* transform = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(receiver->m_view), nullptr);
    const VelmoEngine_Vector3 point = VelmoEngine_Camera_ScreenToWorldPoint(CodegenNullCheck(VelmoEngine_Camera_get_main(nullptr)),
                                                                           VelmoEngine_Transform_get_position(transform, nullptr), nullptr);
    // Filled in before the dispatch, so listeners of the end signal can read where this button
    // stands.
    Game_EffectOrigin* origin = CodegenNullCheck(receiver->effectOrigin_k__BackingField);
    origin->x = point.x;
    origin->y = point.y;
    Game_Signal_Dispatch(AsSignal(receiver->burstEndedSignal_k__BackingField), nullptr);
}

Game_HoldButtonView* Game_LevelStepperMediator_get_view(Stepper* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_view; }

bool Game_LevelUpButtonMediator_CanStep(Game_LevelUpButtonMediator* receiver, const VmMethodRecord*)
{
    return CounterValue(AsBase<Stepper>(receiver)) < HighestLevel(receiver);
}

int32_t Game_LevelUpButtonMediator_Stepped(Game_LevelUpButtonMediator* receiver, int32_t value, int32_t s, const VmMethodRecord*)
{
    const int32_t highest = HighestLevel(receiver);
    // Comparing with highest - s keeps the sum from passing the limit. With a highest level of 100
    // and a step of 5, 95 gives 100 by addition and 96 gives 100 by the cut; a value already above
    // the limit comes back to it.
    return value > highest - s ? highest : value + s;
}

int32_t Game_LevelUpButtonMediator_JumpTarget(Game_LevelUpButtonMediator* receiver, const VmMethodRecord*) { return HighestLevel(receiver); }

bool Game_LevelUpButtonMediator_IsUp(Game_LevelUpButtonMediator*, const VmMethodRecord*) { return true; }

// The up button listens to one signal more than the down button. That field belongs to this class,
// so the shared OnRegister can reach it only through this virtual method.
ManagedArrayHeader* Game_LevelUpButtonMediator_LaterRefreshSignals(Game_LevelUpButtonMediator* receiver, const VmMethodRecord*)
{
    return SignalArray(Game_LevelUpButtonMediator_LaterRefreshSignals_Uses().Signal_Array,
                       {AsBase<Stepper>(receiver)->refreshSignalB_k__BackingField, receiver->refreshSignalC_k__BackingField});
}

bool Game_LevelDownButtonMediator_CanStep(Game_LevelDownButtonMediator* receiver, const VmMethodRecord*)
{
    return CounterValue(AsBase<Stepper>(receiver)) > 0;
}

// The counter clamps a value below 0 itself.
int32_t Game_LevelDownButtonMediator_Stepped(Game_LevelDownButtonMediator*, int32_t value, int32_t s, const VmMethodRecord*)
{
    // May go negative: level 3 with a step of 5 hands -2 to the counter.
    return corvan::vm::WrappingSubtract(value, s);
}

int32_t Game_LevelDownButtonMediator_JumpTarget(Game_LevelDownButtonMediator*, const VmMethodRecord*) { return 0; }

bool Game_LevelDownButtonMediator_IsUp(Game_LevelDownButtonMediator*, const VmMethodRecord*) { return false; }

ManagedArrayHeader* Game_LevelDownButtonMediator_LaterRefreshSignals(Game_LevelDownButtonMediator* receiver, const VmMethodRecord*)
{
    return SignalArray(Game_LevelDownButtonMediator_LaterRefreshSignals_Uses().Signal_Array, {AsBase<Stepper>(receiver)->refreshSignalB_k__BackingField});
}

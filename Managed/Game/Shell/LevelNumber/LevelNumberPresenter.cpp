// Bodies of Game.LevelNumberPresenter. Binding adds one handler to the level's change event and one to each signal
// every time; unbinding takes one of each off in that order, so bind, unbind, bind leaves one on each source. The
// level's change event is a plain field of its record, read, changed and written back.
#include "Managed/Game/Shell/Windows/WindowSupport.h"

using namespace corvan::vm;
using namespace game::windows;
using game::shell::NewHandler;

namespace
{
// Keeps a level number display in step with its sources by attaching three handlers, one to the
// level's change event and one to each of two signals. Start binds them when the sources are
// present and notes that it did, and OnDestroy undoes only that binding. The handler objects are
// made at the first bind and reused, so binding and unbinding work with the same ones. When a
// source fires, its handler reads the current number or colour and passes it to the view. The
// handlers check the view themselves, as the sources can outlive it.
System_Action* Combined(System_Action* list, System_Action* handler)
{
    return reinterpret_cast<System_Action*>(System_Delegate_Combine(reinterpret_cast<System_Delegate*>(list), reinterpret_cast<System_Delegate*>(handler), nullptr));
}

// Gives back the list without the last occurrence of the handler, or null once nothing is left; a
// list that lacks the handler comes back as it was. For example, A, H, B, H without H is A, H, B.
// Delegates are immutable, so the caller must store the result.
System_Action* Without(System_Action* list, System_Action* handler)
{
    return reinterpret_cast<System_Action*>(System_Delegate_Remove(reinterpret_cast<System_Delegate*>(list), reinterpret_cast<System_Delegate*>(handler), nullptr));
}

// Covers exactly the three sources that BindSignals and UnbindSignals dereference. The level state
// is tested for null alone, while the signals need IsAlive, which also rules out engine objects
// already destroyed. The view and the colour scheme are left to the handlers, so a missing one
// does not stop the binding.
bool Ready(Game_LevelNumberPresenter* presenter)
{
    return presenter->m_levelState != nullptr && IsAlive(presenter->m_firstSignal) && IsAlive(presenter->m_secondSignal);
}
} // namespace

void Game_LevelNumberPresenter_Start(Game_LevelNumberPresenter* receiver, const VmMethodRecord*)
{
    if (!Ready(receiver))
    {
        VelmoEngine_Debug_LogWarningMessage(&Game_LevelNumberPresenter_Start_Uses().Str_The_level_number_s_prese->object, nullptr);
        return;
    }
    Game_LevelNumberPresenter_BindSignals(receiver, nullptr);
    // Set only after BindSignals has returned, so an exception while binding, or the early return
    // above, leaves it false and OnDestroy does not unbind.
    receiver->m_boundAtStart = true;
}

void Game_LevelNumberPresenter_OnDestroy(Game_LevelNumberPresenter* receiver, const VmMethodRecord*)
{
    // The sources are tested again because a signal may have been destroyed before this object,
    // and UnbindSignals would then work on a dead one. The flag covers only the binding made in
    // Start; a caller that binds by itself must also unbind by itself.
    if (receiver->m_boundAtStart && Ready(receiver))
        Game_LevelNumberPresenter_UnbindSignals(receiver, nullptr);
    receiver->m_boundAtStart = false;
}

Game_LevelCounter* Game_LevelNumberPresenter_get_levelState(Game_LevelNumberPresenter* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_levelState; }
// Only stores the reference and moves no handler. UnbindSignals works on whichever source the
// field holds at that time, so unbind before replacing a bound source and bind again afterwards;
// the same goes for the two signal setters.
void Game_LevelNumberPresenter_set_levelState(Game_LevelNumberPresenter* receiver, Game_LevelCounter* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_levelState = value; }
Game_PaletteProvider* Game_LevelNumberPresenter_get_colourScheme(Game_LevelNumberPresenter* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_colourScheme; }
// Needs no rebinding, since the scheme is read anew each time a signal fires; the new colours show
// at the next signal.
void Game_LevelNumberPresenter_set_colourScheme(Game_LevelNumberPresenter* receiver, Game_PaletteProvider* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_colourScheme = value; }
Game_SignalSource* Game_LevelNumberPresenter_get_firstSignal(Game_LevelNumberPresenter* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_firstSignal; }
void Game_LevelNumberPresenter_set_firstSignal(Game_LevelNumberPresenter* receiver, Game_SignalSource* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_firstSignal = value; }
Game_SignalSource* Game_LevelNumberPresenter_get_secondSignal(Game_LevelNumberPresenter* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_secondSignal; }
void Game_LevelNumberPresenter_set_secondSignal(Game_LevelNumberPresenter* receiver, Game_SignalSource* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_secondSignal = value; }

// levelState.changed += OnLevelChanged; firstSignal.Subscribe(OnFirstSignal); secondSignal.Subscribe(OnSecondSignal);
void Game_LevelNumberPresenter_BindSignals(Game_LevelNumberPresenter* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelNumberPresenter_BindSignals_Uses();
    // The three handlers are made together, so testing the first one answers for all. Later binds
    // reuse them, which leaves UnbindSignals with the very objects that were added.
    if (CodegenNullCheck(receiver)->m_levelHandler == nullptr)
    {
        receiver->m_levelHandler = NewHandler<System_Action>(uses.Action, receiver, uses.LevelNumberPresenter_OnLevelChanged);
        receiver->m_firstHandler = NewHandler<System_Action>(uses.Action, receiver, uses.LevelNumberPresenter_OnFirstSignal);
        receiver->m_secondHandler = NewHandler<System_Action>(uses.Action, receiver, uses.LevelNumberPresenter_OnSecondSignal);
    }
    Game_LevelCounter* level = CodegenNullCheck(receiver->m_levelState);
    // The combined list is a new object, so it must be written back to the field; without the
    // assignment the handler would never be called. Binding shows no number by itself: the view
    // gets one at the next change.
    level->changed = Combined(level->changed, receiver->m_levelHandler);
    Game_SignalSource_Subscribe(CodegenNullCheck(receiver->m_firstSignal), receiver->m_firstHandler, nullptr);
    Game_SignalSource_Subscribe(CodegenNullCheck(receiver->m_secondSignal), receiver->m_secondHandler, nullptr);
}

// var state = levelState; state.changed -= OnLevelChanged; firstSignal.Unsubscribe(OnFirstSignal); secondSignal.Unsubscribe(OnSecondSignal);
void Game_LevelNumberPresenter_UnbindSignals(Game_LevelNumberPresenter* receiver, const VmMethodRecord*)
{
    Game_LevelCounter* level = CodegenNullCheck(CodegenNullCheck(receiver)->m_levelState);
    // When this was the last handler the field becomes null again, the same state as before anyone
    // subscribed.
    level->changed = Without(level->changed, receiver->m_levelHandler);
    Game_SignalSource_Unsubscribe(CodegenNullCheck(receiver->m_firstSignal), receiver->m_firstHandler, nullptr);
    Game_SignalSource_Unsubscribe(CodegenNullCheck(receiver->m_secondSignal), receiver->m_secondHandler, nullptr);
}

void Game_LevelNumberPresenter_OnLevelChanged(Game_LevelNumberPresenter* receiver, const VmMethodRecord*)
{
    // The event carries no argument, so the number is fetched from the level state here and is the
    // value at the time of the call.
    if (IsAlive(receiver->view) && receiver->m_levelState != nullptr)
        Game_LevelNumberView_ShowNumber(receiver->view, Game_LevelCounter_get_Value(receiver->m_levelState, nullptr), nullptr);
}

void Game_LevelNumberPresenter_OnFirstSignal(Game_LevelNumberPresenter* receiver, const VmMethodRecord*)
{
    // Either object may be absent or destroyed while the signal still fires; the tint then stays
    // as it was.
    if (IsAlive(receiver->view) && IsAlive(receiver->m_colourScheme))
        Game_LevelNumberView_Tint(receiver->view, Game_PaletteProvider_GetMainColor(receiver->m_colourScheme, nullptr), nullptr);
}

void Game_LevelNumberPresenter_OnSecondSignal(Game_LevelNumberPresenter* receiver, const VmMethodRecord*)
{
    // Same path as the first signal but with the scheme's third colour, so whichever signal fired
    // last decides the tint.
    if (IsAlive(receiver->view) && IsAlive(receiver->m_colourScheme))
        Game_LevelNumberView_Tint(receiver->view, Game_PaletteProvider_GetThirdColor(receiver->m_colourScheme, nullptr), nullptr);
}

// Bodies of Game.SignalSource: handler lists changed by compare-and-exchange, raised on the main thread.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using corvan::vm::CodegenNullCheck;

// Keeps two independent callback fields, one without arguments and one carrying a bool, each with
// its own add, remove and raise. Adding and removing go through the shared Subscribe and
// Unsubscribe helpers, while raising reads the field once and calls what it found, so handlers
// changed during a raise count from the next one.
void Game_SignalSource_Subscribe(Game_SignalSource* receiver, System_Action* handler, const VmMethodRecord*)
{
    game::Subscribe(&CodegenNullCheck(receiver)->m_signal, handler);
}

void Game_SignalSource_Unsubscribe(Game_SignalSource* receiver, System_Action* handler, const VmMethodRecord*)
{
    game::Unsubscribe(&CodegenNullCheck(receiver)->m_signal, handler);
}

void Game_SignalSource_Raise(Game_SignalSource* receiver, const VmMethodRecord*)
{
    if (System_Action* signal = CodegenNullCheck(receiver)->m_signal; signal != nullptr)
        System_Action_Invoke(signal, nullptr);
}

void Game_SignalSource_AddHandler(Game_SignalSource* receiver, System_Action_1_Boolean* handler, const VmMethodRecord*)
{
    game::Subscribe(&CodegenNullCheck(receiver)->m_boolSignal, handler);
}

void Game_SignalSource_RemoveHandler(Game_SignalSource* receiver, System_Action_1_Boolean* handler, const VmMethodRecord*)
{
    game::Unsubscribe(&CodegenNullCheck(receiver)->m_boolSignal, handler);
}

void Game_SignalSource_RaiseBool(Game_SignalSource* receiver, bool value, const VmMethodRecord*)
{
    // The field is null while nobody listens; testing and calling the same local copy keeps a
    // concurrent removal from turning it null in between.
    if (System_Action_1_Boolean* signal = CodegenNullCheck(receiver)->m_boolSignal; signal != nullptr)
        System_Action_1_Boolean_Invoke(signal, value, nullptr);
}

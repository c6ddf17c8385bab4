// Bodies of Game.Command, Game.CommandError and Game.CommandBinding: the base of every game command (data, retain and
// release through its map, restore by uninjection for pooling) and the binding of a trigger to command classes.
#include "Managed/Game/Framework/CommandSupport.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

void Game_CommandError_ctor_Kind(Game_CommandError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}

void Game_Command_ctor(Game_Command* receiver, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    // Clean means that Restore has taken the injected values out. A command just constructed is
    // not in that state, so the command map does not inject it again when it first comes out of a
    // pool.
    receiver->m_isClean = false;
}

// The base body always raises; a command class has to override it. The name is read from the
// object's own class record, so the message gives the derived class.
void Game_Command_Execute(Game_Command* receiver, const VmMethodRecord*)
{
    RaiseError(Game_Command_Execute_Uses().CommandError,
               std::string("The command ") + CodegenNullCheck(receiver)->object.klass->name + " does not override Execute.",
               Game_CommandErrorKind_ExecuteNotOverridden);
}

// This is a flag, not a count as on the bus event: one Release undoes any number of calls.
void Game_Command_Retain(Game_Command* receiver, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_retained = true; }

void Game_Command_Release(Game_Command* receiver, const VmMethodRecord*)
{
    // The flag has to be cleared before the map is called, because the map's ReleaseCommand
    // returns at once for a command that is still retained.
    CodegenNullCheck(receiver)->m_retained = false;
    // For a command in a sequence this call also starts the next one, so the following commands
    // may run before it returns. Without a map only the flag changes.
    if (receiver->commandMap_k__BackingField != nullptr)
        Game_ICommandMap_ReleaseCommand_Interface(receiver->commandMap_k__BackingField, &receiver->object);
}

void Game_Command_Restore(Game_Command* receiver, const VmMethodRecord*)
{
    Game_InjectionMap* map = CodegenNullCheck(receiver)->injectionMap_k__BackingField;
    // Both the injection map and its injector are needed here, so a command that was given no map
    // cannot be restored.
    Game_Injector_Uninject(CodegenNullCheck(map)->m_injector, &receiver->object, nullptr);
    // Set after the injected values are out. It is what makes the command map inject the command
    // again when a pool hands it out.
    receiver->m_isClean = true;
}

// The command passes itself as the key, so the map stops this one run and the commands after it do
// not start. Without a map the call does nothing.
void Game_Command_Fail(Game_Command* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->commandMap_k__BackingField != nullptr)
        Game_ICommandMap_Stop_Interface(receiver->commandMap_k__BackingField, &receiver->object);
}

// Sets the flag and no more: an Execute already running goes on unless it looks at the flag
// itself.
void Game_Command_Cancel(Game_Command* receiver, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_cancelled = true; }
bool Game_Command_get_retained(Game_Command* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_retained; }
// Writes the flag without telling the map; Release is the call that also hands the command back.
void Game_Command_set_retained(Game_Command* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_retained = value; }
CorvanObject* Game_Command_get_data(Game_Command* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_data; }
void Game_Command_set_data(Game_Command* receiver, CorvanObject* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_data = value; }
bool Game_Command_get_isClean(Game_Command* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_isClean; }
void Game_Command_set_isClean(Game_Command* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_isClean = value; }
int32_t Game_Command_get_sequenceId(Game_Command* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_sequenceId; }
// The command's place in its binding's list, counted from 0. The map adds 1 to it to find the next
// command of a sequence.
void Game_Command_set_sequenceId(Game_Command* receiver, int32_t value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_sequenceId = value; }
bool Game_Command_get_cancelled(Game_Command* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_cancelled; }
void Game_Command_set_cancelled(Game_Command* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_cancelled = value; }

void Game_CommandBinding_ctor_Resolver(Game_CommandBinding* receiver, Game_ResolveHandler* resolver, const VmMethodRecord*)
{
    Game_Binding_ctor_Resolver(AsBase<Game_Binding>(receiver), resolver, nullptr);
}

// A binding made this way has no resolver, so UsePool sets its flag and has nothing to call.
void Game_CommandBinding_ctor(Game_CommandBinding* receiver, const VmMethodRecord*)
{
    Game_Binding_ctor_Resolver(AsBase<Game_Binding>(receiver), nullptr, nullptr);
}

bool Game_CommandBinding_get_runOnce(Game_CommandBinding* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_runOnce; }
void Game_CommandBinding_set_runOnce(Game_CommandBinding* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_runOnce = value; }
bool Game_CommandBinding_get_inSequence(Game_CommandBinding* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_inSequence; }
// The map reads this when a trigger fires, to choose how to run the list, and again as it tracks
// each command.
void Game_CommandBinding_set_inSequence(Game_CommandBinding* receiver, bool value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_inSequence = value;
}
bool Game_CommandBinding_get_pooled(Game_CommandBinding* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_pooled; }
void Game_CommandBinding_set_pooled(Game_CommandBinding* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_pooled = value; }

// Sets the flag only; the map removes the binding once it steps past the last command.
Game_CommandBinding* Game_CommandBinding_RunOnce(Game_CommandBinding* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_runOnce = true;
    return receiver;
}

Game_CommandBinding* Game_CommandBinding_RunInParallel(Game_CommandBinding* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_inSequence = false;
    return receiver;
}

Game_CommandBinding* Game_CommandBinding_RunInSequence(Game_CommandBinding* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_inSequence = true;
    return receiver;
}

Game_CommandBinding* Game_CommandBinding_UsePool(Game_CommandBinding* receiver, const VmMethodRecord*)
{
    // The flag has to be set before the resolver runs, because the map's Resolve passes over
    // bindings that are not pooled.
    CodegenNullCheck(receiver)->m_pooled = true;
    Game_Binding* binding = AsBase<Game_Binding>(receiver);
    // Commands bound before this call were resolved without pools, so the binding is resolved once
    // more to make them. If no command is bound yet, this pass makes no pool.
    if (binding->m_resolver != nullptr)
        Game_ResolveHandler_Invoke(binding->m_resolver, binding, nullptr);
    return receiver;
}

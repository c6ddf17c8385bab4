// Bodies of Game.CommandSequencer, Game.EventSequencer, Game.SequenceBinding, Game.SequenceCommand and the
// sequencer's error: every binding a sequence whose next command is made when the previous one is released.
#include "Managed/Game/Framework/CommandSupport.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

namespace
{
// Runs commands bound to a trigger one after another, with a released command starting the next.
// ReactTo looks up the trigger's binding and calls Next at depth 0; Next hands the type at that
// depth to InvokeCommand, which creates, tracks, executes and tries to release the command.
// ReleaseCommand calls Next with the depth plus one, until the types run out. The position lives
// in each command's sequenceId and the command's binding in the map's m_activeSequences, so a
// retained command can resume its sequence later. The event variant differs only in how a command
// is created.
Game_CommandMap* Map(Game_CommandSequencer* sequencer) { return AsBase<Game_CommandMap>(CodegenNullCheck(sequencer)); }
Game_BindingRegistry* Registry(Game_CommandSequencer* sequencer) { return AsBase<Game_BindingRegistry>(CodegenNullCheck(sequencer)); }

// The cast is unchecked: the binding's value must be an array of types or null, and Next takes
// null as a sequence with no commands.
ManagedArrayHeader* CommandTypes(Game_CommandBinding* binding)
{
    return reinterpret_cast<ManagedArrayHeader*>(Game_Binding_get_value(AsBase<Game_Binding>(binding), nullptr));
}

// The sequence command made through the injection map, with the event (when the data is one and `eventInterface`
// is given) bound for injection meanwhile; both bindings are taken out on every exit.
CorvanObject* MakeSequenceCommand(Game_CommandSequencer* sequencer, CorvanObject* type, CorvanObject* data, CorvanObject* commandInterface,
                                  CorvanObject* eventInterface)
{
    // The sequencer is itself a command map, so the injection map used here is the one its base
    // part holds.
    Game_InjectionMap* map = Map(sequencer)->m_injectionMap;
    CorvanObject* command = nullptr;
    BindClass(map, commandInterface, type);
    // An event key that is null is skipped when unbinding. The event is bound inside the body, so
    // an error while binding it still takes out the command binding.
    WhileBound(map, {eventInterface, commandInterface}, [&] {
        if (eventInterface != nullptr)
            BindValue(map, eventInterface, data);
        // The instance is made while the event is bound, so the event can be injected into it.
        command = Game_InjectionMap_GetInstance(map, commandInterface, nullptr);
        // Nothing could run or be released for a missing command: that is the map's creation error.
        if (command == nullptr)
            Game_CommandMap_CreateCommand(Map(sequencer), nullptr, data, nullptr);
        // Data arrives only after construction and injection, so a command's constructor cannot
        // read it yet.
        Game_ICommand_set_data_Interface(command, data);
    });
    return command;
}
} // namespace

void Game_SequencerError_ctor_Kind(Game_SequencerError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}

void Game_SequenceBinding_ctor_Resolver(Game_SequenceBinding* receiver, Game_ResolveHandler* resolver, const VmMethodRecord*)
{
    Game_CommandBinding_ctor_Resolver(AsBase<Game_CommandBinding>(receiver), resolver, nullptr);
}

void Game_SequenceBinding_ctor(Game_SequenceBinding* receiver, const VmMethodRecord*)
{
    Game_CommandBinding_ctor_Resolver(AsBase<Game_CommandBinding>(receiver), nullptr, nullptr);
}

// Only sets a flag, which Next reads once the types have run out; the same binding comes back so
// that calls can be chained.
Game_SequenceBinding* Game_SequenceBinding_Once(Game_SequenceBinding* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_isOneOff = true;
    return receiver;
}

bool Game_SequenceBinding_get_isOneOff(Game_SequenceBinding* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_isOneOff; }
void Game_SequenceBinding_set_isOneOff(Game_SequenceBinding* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_isOneOff = value; }

Game_SequenceBinding* Game_SequenceBinding_To(Game_SequenceBinding* receiver, CorvanObject* value, const VmMethodRecord*)
{
    const auto uses = Game_SequenceBinding_To_Uses();
    // Null, or a value that is not a type object, becomes null here and fails the null check in
    // the next statement, ahead of the sequencer's own error.
    auto* type = reinterpret_cast<System_Type*>(value != nullptr && IsA(value, corvan::vm::CoreClasses().systemtype_class) ? value : nullptr);
    // Tests that the type can be assigned to ISequenceCommand, before the base To stores it, so a
    // rejected type does not enter the sequence.
    if (!System_Type_IsAssignableFrom(TypeObjectOf(uses.ISequenceCommandType), CodegenNullCheck(type), nullptr))
        RaiseError(uses.SequencerError, "Only a sequence command can be sequenced; " + TextOf(value) + " is not one.",
                   Game_SequencerErrorKind_NotASequenceCommand);
    Game_Binding_To(AsBase<Game_Binding>(receiver), value, nullptr);
    return receiver;
}

void Game_SequenceCommand_Execute(Game_SequenceCommand* receiver, const VmMethodRecord*)
{
    // A base body that raises: a command class has to override Execute. The message takes the
    // class name from the object itself, so it names the derived class.
    RaiseError(Game_SequenceCommand_Execute_Uses().SequencerError,
               std::string("The sequence command ") + CodegenNullCheck(receiver)->object.klass->name + " does not override Execute.",
               Game_SequencerErrorKind_ExecuteNotOverridden);
}

void Game_SequenceCommand_Release(Game_SequenceCommand* receiver, const VmMethodRecord*)
{
    // The flag must be cleared first, because ReleaseCommand returns at once for a command that is
    // still retained and the sequence would stay where it is.
    AsBase<Game_Command>(CodegenNullCheck(receiver))->m_retained = false;
    if (receiver->sequencer_k__BackingField != nullptr)
        Game_CommandMap_ReleaseCommand_Virtual(Map(receiver->sequencer_k__BackingField), &receiver->object);
}

void Game_SequenceCommand_Fail(Game_SequenceCommand* receiver, const VmMethodRecord*)
{
    // A command without a sequencer has no sequence to stop, so the call then does nothing.
    if (CodegenNullCheck(receiver)->sequencer_k__BackingField != nullptr)
        Game_CommandMap_Stop_Virtual(Map(receiver->sequencer_k__BackingField), &receiver->object);
}

Game_Binding* Game_CommandSequencer_GetRawBinding(Game_CommandSequencer* receiver, const VmMethodRecord*)
{
    // Next casts bindings to Game_SequenceBinding without a check to read m_isOneOff, so this
    // sequencer's raw bindings have to be of that class.
    auto* binding = corvan::vm::NewObject<Game_SequenceBinding>(Game_CommandSequencer_GetRawBinding_Uses().SequenceBinding);
    Game_SequenceBinding_ctor_Resolver(binding, Game_CommandMap_MakeCommandResolver(Map(receiver), nullptr), nullptr);
    return AsBase<Game_Binding>(binding);
}

// Poolable data is not retained here: a sequence hands its data on from command to command.
void Game_CommandSequencer_ReactTo(Game_CommandSequencer* receiver, CorvanObject* trigger, CorvanObject* data, const VmMethodRecord*)
{
    auto* binding = reinterpret_cast<Game_CommandBinding*>(Game_BindingRegistry_GetBinding_System_Object_Virtual(Registry(receiver), trigger));
    // A trigger with no binding is ignored. Each reaction starts at depth 0, even if an earlier
    // run of the same binding still has a retained command.
    if (binding != nullptr)
        Game_CommandMap_Next_Virtual(Map(receiver), binding, data, 0);
}

void Game_CommandSequencer_Next(Game_CommandSequencer* receiver, Game_CommandBinding* binding, CorvanObject* data, int32_t depth, const VmMethodRecord*)
{
    ManagedArrayHeader* types = CommandTypes(binding);
    // With two types, depths 0 and 1 invoke a command and depth 2 falls through to the end of the
    // sequence. A null or empty array ends at depth 0.
    if (types != nullptr && depth < static_cast<int32_t>(corvan::vm::ArrayLength(types)))
    {
        Game_CommandMap_InvokeCommand_Virtual(Map(receiver), corvan::vm::LoadArrayElement<System_Type*>(types, depth), binding, data, depth);
        return;
    }
    // Reached only after the last command was released, so a one-off binding stays bound while its
    // sequence is still running.
    if (reinterpret_cast<Game_SequenceBinding*>(binding)->m_isOneOff)
        Game_BindingRegistry_Unbind_Game_Binding_Virtual(Registry(receiver), AsBase<Game_Binding>(binding));
}

CorvanObject* Game_CommandSequencer_InvokeCommand(Game_CommandSequencer* receiver, System_Type* type, Game_CommandBinding* binding, CorvanObject* data,
                                                  int32_t depth, const VmMethodRecord*)
{
    CorvanObject* command = Game_CommandMap_CreateCommand_Virtual(Map(receiver), &type->object, data);
    // Set before execution, because Execute may release the command itself and ReleaseCommand
    // reads this number to find the next depth.
    Game_ICommand_set_sequenceId_Interface(command, depth);
    // Tracking must also come before execution: ReleaseCommand ignores an untracked command, so a
    // release from within Execute would not advance the sequence.
    Game_CommandMap_TrackCommand_Virtual(Map(receiver), command, binding);
    Game_CommandMap_ExecuteCommand_Virtual(Map(receiver), command);
    // Does nothing for a command that retained itself or was already released. Otherwise the next
    // command runs inside this call, so a sequence of unretained commands nests and has finished
    // by the time the first InvokeCommand returns.
    Game_CommandMap_ReleaseCommand_Virtual(Map(receiver), command);
    return command;
}

CorvanObject* Game_CommandSequencer_CreateCommand(Game_CommandSequencer* receiver, CorvanObject* type, CorvanObject* data, const VmMethodRecord*)
{
    // The null event interface means the data is set on the command but not bound for injection.
    return MakeSequenceCommand(receiver, type, data, &TypeObjectOf(Game_CommandSequencer_CreateCommand_Uses().ISequenceCommandType)->object, nullptr);
}

void Game_CommandSequencer_TrackCommand(Game_CommandSequencer* receiver, CorvanObject* command, Game_CommandBinding* binding, const VmMethodRecord*)
{
    Put(Map(receiver)->m_activeSequences, command, &binding->object);
}

void Game_CommandSequencer_ReleaseCommand(Game_CommandSequencer* receiver, CorvanObject* command, const VmMethodRecord*)
{
    if (Game_ICommand_get_retained_Interface(command))
        return;
    Game_CommandMap* map = Map(receiver);
    // Guards against a second release: a command that retained and released itself during Execute
    // is already out of the map when InvokeCommand releases it, so the sequence advances once.
    if (!Has(map->m_activeSequences, command))
        return;
    auto* binding = reinterpret_cast<Game_CommandBinding*>(Find(map->m_activeSequences, command));
    CorvanObject* data = Game_ICommand_get_data_Interface(command);
    // Dropped before Next runs, so releasing this command again from a later one cannot advance
    // the sequence twice.
    Drop(map->m_activeSequences, command);
    Game_CommandMap_Next_Virtual(map, binding, data, Game_ICommand_get_sequenceId_Interface(command) + 1);
}

CorvanObject* Game_EventSequencer_CreateCommand(Game_EventSequencer* receiver, CorvanObject* type, CorvanObject* data, const VmMethodRecord*)
{
    const auto uses = Game_EventSequencer_CreateCommand_Uses();
    // The class record serves the instance test, the type object is the injection key. Data that
    // is not an IBusEvent, null included, is only set on the command.
    return MakeSequenceCommand(AsBase<Game_CommandSequencer>(receiver), type, data, &TypeObjectOf(uses.ISequenceCommandType)->object,
                               IsA(data, uses.IBusEvent) ? &TypeObjectOf(uses.IBusEventType)->object : nullptr);
}

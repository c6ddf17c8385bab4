// Bodies of Game.CommandMap: triggers bound to command classes; a trigger makes, executes and releases its commands
// in list order, all within the call (in parallel) or each after the previous one's release (in sequence), from
// pools when the binding asks for them.
#include "Managed/Game/Framework/CommandSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

namespace
{
Game_BindingRegistry* Registry(Game_CommandMap* map) { return AsBase<Game_BindingRegistry>(CodegenNullCheck(map)); }
// An unchecked cast. It holds for this map because GetRawBinding makes its bindings as
// CommandBinding.
Game_CommandBinding* AsCommandBinding(Game_Binding* binding) { return reinterpret_cast<Game_CommandBinding*>(binding); }
Game_Binding* Base(Game_CommandBinding* binding) { return AsBase<Game_Binding>(binding); }

// The command classes of the binding, in order (none: null).
ManagedArrayHeader* CommandTypes(Game_CommandBinding* binding)
{
    // The value is taken for an array without a test, so a command binding has to hold its values
    // as a list, even when there is just one.
    return reinterpret_cast<ManagedArrayHeader*>(Game_Binding_get_value(Base(binding), nullptr));
}

int32_t CommandCount(Game_CommandBinding* binding)
{
    ManagedArrayHeader* types = CommandTypes(binding);
    return types != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(types)) : 0;
}

Game_CommandBinding* BindingOf(Game_CommandMap* map, CorvanObject* key)
{
    // The lookup is virtual, so a derived map can change how a key finds its binding. Callers take
    // null to mean that nothing is bound.
    return AsCommandBinding(Game_BindingRegistry_GetBinding_System_Object_Virtual(Registry(map), key));
}

// Null means either that pooling is off for the whole map or that this class has no pool; in both
// cases the command is handled without one.
Game_Pool* PoolFor(Game_CommandMap* map, CorvanObject* type)
{
    return map->m_usePooling ? reinterpret_cast<Game_Pool*>(Find(map->m_pools, type)) : nullptr;
}
} // namespace

void Game_CommandMap_ctor(Game_CommandMap* receiver, const VmMethodRecord*)
{
    const auto uses = Game_CommandMap_ctor_Uses();
    // The collections are in place before the base constructor runs, so any override reached from
    // there would already find them.
    receiver->m_pools = NewMap(uses.System_Collections_Generic_Dictionary_2_Object_Object);
    receiver->m_activeCommands = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    receiver->m_activeSequences = NewMap(uses.System_Collections_Generic_Dictionary_2_Object_Object);
    Game_BindingRegistry_ctor(Registry(receiver), nullptr);
    // On by default, yet a pool is made only for a binding that asked for one through UsePool.
    receiver->m_usePooling = true;
}

Game_InjectionMap* Game_CommandMap_get_injectionMap(Game_CommandMap* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_injectionMap; }
void Game_CommandMap_set_injectionMap(Game_CommandMap* receiver, Game_InjectionMap* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_injectionMap = value;
}
bool Game_CommandMap_get_usePooling(Game_CommandMap* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_usePooling; }
void Game_CommandMap_set_usePooling(Game_CommandMap* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_usePooling = value; }

// The delegate is tied to this map and its Resolve. UsePool on a binding calls it, and that is how
// pools come to be made.
Game_ResolveHandler* Game_CommandMap_MakeCommandResolver(Game_CommandMap* receiver, const VmMethodRecord*)
{
    const auto uses = Game_CommandMap_MakeCommandResolver_Uses();
    auto* resolver = corvan::vm::NewObject<Game_ResolveHandler>(uses.ResolveHandler);
    Game_ResolveHandler_ctor(resolver, &receiver->object, reinterpret_cast<intptr_t>(uses.CommandMap_Resolve), nullptr);
    return resolver;
}

Game_Binding* Game_CommandMap_GetRawBinding(Game_CommandMap* receiver, const VmMethodRecord*)
{
    auto* binding = corvan::vm::NewObject<Game_CommandBinding>(Game_CommandMap_GetRawBinding_Uses().CommandBinding);
    Game_CommandBinding_ctor_Resolver(binding, Game_CommandMap_MakeCommandResolver(receiver, nullptr), nullptr);
    return Base(binding);
}

// Goes through the virtual two-argument form with null data, so a derived map has one method to
// override for both.
void Game_CommandMap_ReactTo_Trigger(Game_CommandMap* receiver, CorvanObject* trigger, const VmMethodRecord*)
{
    Game_CommandMap_ReactTo_System_Object_System_Object_Virtual(receiver, trigger, nullptr);
}

void Game_CommandMap_ReactTo(Game_CommandMap* receiver, CorvanObject* trigger, CorvanObject* data, const VmMethodRecord*)
{
    // Poolable data is retained before the first command starts, so it counts as held while later
    // commands of a sequence still wait for it.
    if (IsA(data, Game_CommandMap_ReactTo_Uses().IPoolable))
        Game_IPoolable_Retain_Interface(data);
    Game_CommandBinding* binding = BindingOf(receiver, trigger);
    if (binding == nullptr)
        return;
    // A sequence starts with command 0 alone; ReleaseCommand starts each following one. The call
    // can therefore return while most of the list has yet to run.
    if (binding->m_inSequence)
    {
        Game_CommandMap_Next_Virtual(receiver, binding, data, 0);
        return;
    }
    const int32_t count = CommandCount(binding);
    // The bound includes count on purpose. With two commands, depths 0 and 1 run them and depth 2
    // makes Next do the closing steps. Those steps do not wait for a parallel command that is
    // still retained.
    for (int32_t depth = 0; depth <= count; ++depth)
        Game_CommandMap_Next_Virtual(receiver, binding, data, depth);
}

void Game_CommandMap_Next(Game_CommandMap* receiver, Game_CommandBinding* binding, CorvanObject* data, int32_t depth, const VmMethodRecord*)
{
    if (depth < CommandCount(binding))
    {
        auto* type = corvan::vm::LoadArrayElement<System_Type*>(CommandTypes(binding), depth);
        CorvanObject* command = Game_CommandMap_InvokeCommand_Virtual(receiver, type, binding, data, depth);
        // Called straight after Execute. A command that retained itself stays tracked, and a
        // sequence pauses there until its own Release. Otherwise the next step of a sequence runs
        // nested inside this call.
        Game_CommandMap_ReleaseCommand_Virtual(receiver, command);
        return;
    }
    // Reached when depth equals the number of commands, and so also at once for a binding without
    // any. The run-once binding is removed here, after the last command has been started, because
    // earlier steps still read its list.
    Game_CommandMap_DisposeOfSequencedData_Virtual(receiver, data);
    if (binding->m_runOnce)
        Game_BindingRegistry_Unbind_Game_Binding_Virtual(Registry(receiver), Base(binding));
}

// An empty hook, called virtually at the end of a list so that a derived map can act on the data.
void Game_CommandMap_DisposeOfSequencedData(Game_CommandMap*, CorvanObject*, const VmMethodRecord*) {}

CorvanObject* Game_CommandMap_InvokeCommand(Game_CommandMap* receiver, System_Type* type, Game_CommandBinding* binding, CorvanObject* data,
                                            int32_t depth, const VmMethodRecord*)
{
    CorvanObject* command = Game_CommandMap_CreateCommand_Virtual(receiver, &type->object, data);
    // The place in the list and the tracking entry must both be set before Execute. A command may
    // call Release or Fail while it executes, and the map then looks for that entry and, in a
    // sequence, reads the place.
    Game_ICommand_set_sequenceId_Interface(command, depth);
    Game_CommandMap_TrackCommand_Virtual(receiver, command, binding);
    Game_CommandMap_ExecuteCommand_Virtual(receiver, command);
    return command;
}

CorvanObject* Game_CommandMap_CreateCommand(Game_CommandMap* receiver, CorvanObject* type, CorvanObject* data, const VmMethodRecord*)
{
    CorvanObject* command = Game_CommandMap_GetCommand(receiver, reinterpret_cast<System_Type*>(type), nullptr);
    // GetCommand may return null, for instance when a pool has no instance to give. It is turned
    // into an error here, before the data is set on the command.
    if (command == nullptr)
        RaiseError(Game_CommandMap_CreateCommand_Uses().CommandError,
                   "The command " + TextOf(type) + " could not be made" + (data != nullptr ? " for the data " + TextOf(data) : std::string()) + ".",
                   Game_CommandErrorKind_CommandNotCreated);
    Game_ICommand_set_data_Interface(command, data);
    return command;
}

CorvanObject* Game_CommandMap_GetCommand(Game_CommandMap* receiver, System_Type* type, const VmMethodRecord*)
{
    if (Game_Pool* pool = PoolFor(CodegenNullCheck(receiver), &type->object))
    {
        // A pool that gives null is not followed by a try through the injection map; the null goes
        // back to CreateCommand, which raises.
        CorvanObject* command = Game_Pool_GetInstance_Virtual(pool);
        // Clean marks a command whose injected values were taken out by Restore, so those have to
        // be put back. Clearing the flag afterwards keeps the same command from being injected
        // again while it is still filled.
        if (command != nullptr && Game_ICommand_get_isClean_Interface(command))
        {
            Game_Injector_Inject(CodegenNullCheck(receiver->m_injectionMap)->m_injector, command, nullptr);
            Game_ICommand_set_isClean_Interface(command, false);
        }
        return command;
    }
    const auto uses = Game_CommandMap_GetCommand_Uses();
    CorvanObject* commandInterface = &TypeObjectOf(uses.ICommandType)->object;
    CorvanObject* command = nullptr;
    // Without a pool, the command interface is bound to the wanted class and the map is then asked
    // for the interface. That is how one key can yield a different class on each call.
    BindClass(receiver->m_injectionMap, commandInterface, &type->object);
    WhileBound(receiver->m_injectionMap, {commandInterface},
               [&] { command = Game_InjectionMap_GetInstance(receiver->m_injectionMap, commandInterface, nullptr); });
    return command;
}

void Game_CommandMap_TrackCommand(Game_CommandMap* receiver, CorvanObject* command, Game_CommandBinding* binding, const VmMethodRecord*)
{
    // A sequence needs the way back from a command to its binding, to find the next class and to
    // be stopped by trigger, so it is kept in a map. A parallel command needs only to be listed.
    if (CodegenNullCheck(binding)->m_inSequence)
        Put(CodegenNullCheck(receiver)->m_activeSequences, command, &binding->object);
    else
        Append(CodegenNullCheck(receiver)->m_activeCommands, command);
}

void Game_CommandMap_ExecuteCommand(Game_CommandMap*, CorvanObject* command, const VmMethodRecord*)
{
    if (command != nullptr)
        Game_ICommand_Execute_Interface(command);
}

void Game_CommandMap_Stop(Game_CommandMap* receiver, CorvanObject* key, const VmMethodRecord*)
{
    const auto uses = Game_CommandMap_Stop_Uses();
    // The key may be a running command or a trigger. A command found in a sequence stops that run
    // alone; anything else is looked up as a trigger, and all running sequences of its binding are
    // stopped. Parallel commands are not touched.
    if (IsA(key, uses.ICommand) && Has(CodegenNullCheck(receiver)->m_activeSequences, key))
    {
        Game_CommandMap_RemoveSequence_Virtual(receiver, key);
        return;
    }
    Game_CommandBinding* binding = BindingOf(receiver, key);
    if (binding == nullptr)
        return;
    // The commands are collected first because RemoveSequence drops entries from the very map
    // being walked.
    ObjectList* stopped = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    ForEach(receiver->m_activeSequences, [&](CorvanObject* command, CorvanObject* running) {
        // Bindings are compared by identity, so sequences started by other bindings go on.
        if (running == &binding->object)
            Append(stopped, command);
    });
    for (int32_t i = 0; i < CountOf(stopped); ++i)
        Game_CommandMap_RemoveSequence_Virtual(receiver, At(stopped, i));
}

void Game_CommandMap_ReleaseCommand(Game_CommandMap* receiver, CorvanObject* command, const VmMethodRecord*)
{
    // A retained command stays tracked and out of its pool; its own Release clears the flag and
    // comes back here.
    if (Game_ICommand_get_retained_Interface(command))
        return;
    // The pool is found by the command's actual class, the same key that Resolve used to store it.
    if (Game_Pool* pool = PoolFor(CodegenNullCheck(receiver), &TypeOfObject(command)->object))
        Game_Pool_ReturnInstance_Virtual(pool, command);
    if (TakeOut(receiver->m_activeCommands, command))
        return;
    // A command in neither collection, such as one that Stop has removed, ends here, and so
    // nothing follows it.
    if (Has(receiver->m_activeSequences, command))
    {
        auto* binding = reinterpret_cast<Game_CommandBinding*>(Find(receiver->m_activeSequences, command));
        CorvanObject* data = Game_ICommand_get_data_Interface(command);
        // The entry has to go before Next runs. The command may already be back in its pool, and
        // Next could take the same instance and track it again; a later Drop would then erase the
        // new entry.
        Drop(receiver->m_activeSequences, command);
        // In a list of two, the command with id 0 leads to depth 1, which runs the second; id 1
        // leads to depth 2, which is past the end and closes the sequence.
        Game_CommandMap_Next_Virtual(receiver, binding, data, Game_ICommand_get_sequenceId_Interface(command) + 1);
    }
}

// Cancels the command and forgets it without calling Next, so the rest of its list does not run. A
// command that is not in a sequence is not even cancelled.
void Game_CommandMap_RemoveSequence(Game_CommandMap* receiver, CorvanObject* command, const VmMethodRecord*)
{
    if (!Has(CodegenNullCheck(receiver)->m_activeSequences, command))
        return;
    Game_ICommand_Cancel_Interface(command);
    Drop(receiver->m_activeSequences, command);
}

bool Game_CommandMap_Trigger(Game_CommandMap* receiver, CorvanObject* key, CorvanObject* data, const VmMethodRecord*)
{
    Game_CommandMap_ReactTo_System_Object_System_Object_Virtual(receiver, key, data);
    // True is returned whether or not the key had a binding.
    return true;
}

void Game_CommandMap_Resolve(Game_CommandMap* receiver, Game_Binding* binding, const VmMethodRecord*)
{
    Game_BindingRegistry_Resolve(Registry(receiver), binding, nullptr);
    auto* commandBinding = AsCommandBinding(binding);
    ManagedArrayHeader* types = CommandTypes(commandBinding);
    // Pools need the map's switch, the binding's own flag and at least one command. A binding
    // resolved before UsePool leaves here and is handled when UsePool resolves it again.
    if (!receiver->m_usePooling || !commandBinding->m_pooled || types == nullptr)
        return;
    VmClassRecord* typeClass = Game_CommandMap_Resolve_Uses().Type;
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(types); ++i)
    {
        // A pooled binding holds classes only: anything else is an invalid cast.
        CorvanObject* type = corvan::vm::CastClass(corvan::vm::LoadArrayElement<CorvanObject*>(types, static_cast<int32_t>(i)), typeClass);
        // Pools are shared by class: two bindings with the same command use one pool, and
        // resolving a binding twice keeps the pool and the commands in it.
        if (!Has(receiver->m_pools, type))
            Put(receiver->m_pools, type, &Game_CommandMap_MakePoolFromType_Virtual(receiver, reinterpret_cast<System_Type*>(type))->object);
    }
}

Game_Pool* Game_CommandMap_MakePoolFromType(Game_CommandMap* receiver, System_Type* type, const VmMethodRecord*)
{
    const auto uses = Game_CommandMap_MakePoolFromType_Uses();
    ManagedArrayHeader* arguments = corvan::vm::NewVectorOf(uses.Type, 1);
    corvan::vm::StoreArrayReference(arguments, 0, &type->object);
    // The pool class at hand is closed over Object. Its open definition is taken and closed again
    // over the command's class, so a command class Foo gets a TypedPool of Foo made at run time.
    System_Type* definition = System_Type_GetGenericTypeDefinition(TypeObjectOf(uses.Game_TypedPool_1_ObjectType), nullptr);
    System_Type* poolType = System_Type_MakeGenericType(definition, arguments, nullptr);
    Game_InjectionMap* map = CodegenNullCheck(receiver)->m_injectionMap;
    // The class is bound to itself so that the map can make it when the pool asks for an instance.
    // This binding stays, while the pool's own is removed below.
    BindClass(map, &type->object, &type->object);
    CorvanObject* poolKey = &TypeObjectOf(uses.PoolType)->object;
    Game_CommandKey key = Game_CommandKey_CommandPool;
    // The name keeps this short-lived binding apart from other bindings of the pool class; the
    // same boxed object serves to bind, to ask and to unbind.
    CorvanObject* name = corvan::vm::BoxValue(uses.CommandKey, &key);
    BindClass(map, poolKey, &poolType->object, name);
    Game_Pool* pool = nullptr;
    // The pool's binding is taken out even when the request throws, so the next command class can
    // bind the same key and name.
    corvan::vm::TryFinally([&] { pool = reinterpret_cast<Game_Pool*>(Game_InjectionMap_GetInstance_Named(map, poolKey, name, nullptr)); },
                           [&] { UnbindIn(map, poolKey, name); });
    // The map makes the pool's commands: it is their provider (the pool asks it by class, under the binding above).
    if (pool != nullptr)
        pool->m_instanceProvider = &map->object;
    return pool;
}

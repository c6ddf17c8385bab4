// Bodies of Game.SignalCommandMap: each bound signal gets this map as one base listener; a dispatch makes the bound
// commands with the signal's arguments bound by their declared classes for injection. Those bindings are taken out
// again on every exit, an error included, so a failed creation leaves nothing the next one would collide with.
#include "Managed/Game/Framework/CommandSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

namespace
{
// Ties signals to commands: a bound signal object is the key in the inherited registry, and this
// map listens on that signal. A dispatch arrives in OnSignal, which hands the signal and its
// argument array to the base map's ReactTo; InvokeCommand then takes the signal back from the
// binding's key, has CreateCommandForSignal build the command while the arguments are injectable,
// and tracks and executes it. Registry entries and listeners must stay in step, so resolving a
// binding attaches the listener, and unbinding or removing the map detaches it. Signal classes are
// turned into signal objects through the injection map, which holds them as singletons.
Game_CommandMap* Map(Game_SignalCommandMap* map) { return AsBase<Game_CommandMap>(CodegenNullCheck(map)); }
Game_BindingRegistry* Registry(Game_SignalCommandMap* map) { return AsBase<Game_BindingRegistry>(CodegenNullCheck(map)); }

Game_SignalBase* AsSignal(CorvanObject* key, VmClassRecord* signalClass)
{
    return reinterpret_cast<Game_SignalBase*>(corvan::vm::CastClass(key, signalClass));
}

// A signal without a type list counts as one with no parameters, so the matching loop is skipped
// and TypeAt is not reached with null.
int32_t CountOfTypes(System_Collections_Generic_List_1_System_Type* types)
{
    return types != nullptr ? System_Collections_Generic_List_1_Object_get_Count(reinterpret_cast<ObjectList*>(types), nullptr) : 0;
}

System_Type* TypeAt(System_Collections_Generic_List_1_System_Type* types, int32_t i)
{
    return reinterpret_cast<System_Type*>(System_Collections_Generic_List_1_Object_get_Item(reinterpret_cast<ObjectList*>(types), i, nullptr));
}

// The map stores no listener of its own. It builds a new delegate with the same target and method
// as the one added, and removal relies on that equality, not on object identity.
void RemoveListener(Game_SignalCommandMap* map, Game_SignalBase* signal)
{
    Game_SignalBase_RemoveListener(signal, Game_SignalCommandMap_MakeSignalListener(map, nullptr), nullptr);
}
} // namespace

// Makes a new delegate at each call, bound to this map and OnSignal. Adding and removing must both
// go through here, because the pair of target and method is what identifies the map in a signal's
// listener chain.
System_Action_2_Game_SignalBase_Object_Array* Game_SignalCommandMap_MakeSignalListener(Game_SignalCommandMap* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SignalCommandMap_MakeSignalListener_Uses();
    auto* listener = reinterpret_cast<System_Action_2_Game_SignalBase_Object_Array*>(
        corvan::vm::AllocateManagedObject(uses.System_Action_2_Game_SignalBase_Object_Array));
    corvan::vm::ConstructDelegate(&listener->object, &receiver->object, reinterpret_cast<intptr_t>(uses.SignalCommandMap_OnSignal));
    return listener;
}

// The signal becomes the registry key and the untouched argument array becomes the data, which
// CreateCommandForSignal later casts back to an object array.
void Game_SignalCommandMap_OnSignal(Game_SignalCommandMap* receiver, Game_SignalBase* signal, ManagedArrayHeader* arguments, const VmMethodRecord*)
{
    Game_CommandMap_ReactTo_System_Object_System_Object_Virtual(Map(receiver), &signal->object, reinterpret_cast<CorvanObject*>(arguments));
}

void Game_SignalCommandMap_ResolveBinding(Game_SignalCommandMap* receiver, Game_Binding* binding, CorvanObject* key, const VmMethodRecord*)
{
    Game_BindingRegistry_ResolveBinding(Registry(receiver), binding, key, nullptr);
    // The base call runs first, and the listener is added only if the key really ended up in the
    // registry. Resolving the same signal again does no harm: AddListener skips a callback whose
    // target and method are already in the chain, so one dispatch still reaches this map once.
    if (Has(Registry(receiver)->m_bindings, key))
        Game_SignalBase_AddListener(AsSignal(key, Game_SignalCommandMap_ResolveBinding_Uses().SignalBase),
                                    Game_SignalCommandMap_MakeSignalListener(receiver, nullptr), nullptr);
}

void Game_SignalCommandMap_OnRemove(Game_SignalCommandMap* receiver, const VmMethodRecord*)
{
    VmClassRecord* signalClass = Game_SignalCommandMap_OnRemove_Uses().SignalBase;
    // Only the signals' listener chains change here; the registry being walked is left as it is.
    ForEach(Registry(receiver)->m_bindings, [&](CorvanObject* key, CorvanObject*) { RemoveListener(receiver, AsSignal(key, signalClass)); });
}

void Game_SignalCommandMap_Unbind_Named(Game_SignalCommandMap* receiver, CorvanObject* key, CorvanObject* name, const VmMethodRecord*)
{
    // The membership test has to come before the base unbind, which may take the key out. A null
    // or unbound key skips the listener step but is still passed on to the base.
    if (key != nullptr && Has(Registry(receiver)->m_bindings, key))
        RemoveListener(receiver, AsSignal(key, Game_SignalCommandMap_Unbind_Named_Uses().SignalBase));
    Game_BindingRegistry_Unbind_Named(Registry(receiver), key, name, nullptr);
}

CorvanObject* Game_SignalCommandMap_InvokeCommand(Game_SignalCommandMap* receiver, System_Type* type, Game_CommandBinding* binding,
                                                  CorvanObject* data, int32_t depth, const VmMethodRecord*)
{
    Game_SignalBase* signal = AsSignal(Game_Binding_get_key(AsBase<Game_Binding>(binding), nullptr), Game_SignalCommandMap_InvokeCommand_Uses().SignalBase);
    CorvanObject* command =
        Game_SignalCommandMap_CreateCommandForSignal_Virtual(receiver, type, data, Game_SignalBase_GetTypes_Virtual(CodegenNullCheck(signal)));
    Game_ICommand_set_sequenceId_Interface(command, depth);
    Game_CommandMap_TrackCommand_Virtual(Map(receiver), command, binding);
    // Execution starts after CreateCommandForSignal has returned, so the argument bindings are
    // already gone: a command must get its signal values by injection while it is created or from
    // its data, not by asking the injection map while it runs. Tracking comes before execution, so
    // the command is already registered when its code runs.
    Game_CommandMap_ExecuteCommand_Virtual(Map(receiver), command);
    return command;
}

CorvanObject* Game_SignalCommandMap_CreateCommandForSignal(Game_SignalCommandMap* receiver, System_Type* type, CorvanObject* data,
                                                           System_Collections_Generic_List_1_System_Type* parameterTypes, const VmMethodRecord*)
{
    const auto uses = Game_SignalCommandMap_CreateCommandForSignal_Uses();
    Game_InjectionMap* map = Map(receiver)->m_injectionMap;
    auto* arguments = reinterpret_cast<ManagedArrayHeader*>(corvan::vm::CastClass(data, uses.System_Object_Array));
    // Holds the parameter classes bound so far. It lives outside the guarded body because the
    // cleanup reads it, and it also serves to detect a class that is declared twice.
    ObjectList* bound = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    CorvanObject* command = nullptr;
    corvan::vm::TryFinally(
        [&] {
            // A dispatch without an argument array binds nothing, whatever the parameter list
            // says; the command is still made and gets null as its data.
            if (arguments != nullptr)
            {
                // Matching consumes a copy, so each argument serves one parameter and the
                // dispatched array stays whole for the command's data.
                ObjectList* remaining = NewObjectList(uses.System_Collections_Generic_List_1_Object);
                for (uint32_t i = 0; i < corvan::vm::ArrayLength(arguments); ++i)
                    Append(remaining, corvan::vm::LoadArrayElement<CorvanObject*>(arguments, static_cast<int32_t>(i)));
                for (int32_t p = 0; p < CountOfTypes(parameterTypes); ++p)
                {
                    System_Type* parameter = TypeAt(parameterTypes, p);
                    if (IndexOfIdentical(bound, &parameter->object) >= 0)
                        RaiseError(uses.SignalError, "The signal's parameter class " + TextOf(&parameter->object) + " occurs twice.",
                                   Game_SignalErrorKind_DuplicateParameterType);
                    bool fitted = false;
                    // Takes the first remaining argument that is an instance of the parameter
                    // class. With classes (Int32, String) and arguments ("a", 5), Int32 passes
                    // over "a" and takes 5, then String takes "a". Derived instances fit too, so
                    // order matters: with (Object, String) and the same arguments, Object takes
                    // "a" and String fails on 5. Arguments left over are not bound.
                    for (int32_t i = 0; !fitted && i < CountOf(remaining); ++i)
                    {
                        CorvanObject* argument = At(remaining, i);
                        // A null has no class to test, so meeting one ends the creation. It is met
                        // only if the scan gets that far: for (Int32) with (5, null), 5 fits first
                        // and the null is not looked at.
                        if (argument == nullptr)
                            RaiseError(uses.SignalError, "A null argument was dispatched for the parameter class " + TextOf(&parameter->object) + ".",
                                       Game_SignalErrorKind_NullArgument);
                        if (!System_Type_IsInstanceOfType(parameter, argument, nullptr))
                            continue;
                        BindValue(map, &parameter->object, argument);
                        // Recorded only after BindValue has returned, so the cleanup unbinds just
                        // the classes this call has bound.
                        Append(bound, &parameter->object);
                        System_Collections_Generic_List_1_Object_RemoveAt(remaining, i, nullptr);
                        fitted = true;
                    }
                    if (!fitted)
                        RaiseError(uses.SignalError, "No dispatched argument fits the parameter class " + TextOf(&parameter->object) + ".",
                                   Game_SignalErrorKind_NoFittingArgument);
                }
            }
            // Must run while the argument bindings are in place, since this is where the command
            // is made and can have them injected.
            command = Game_CommandMap_GetCommand(Map(receiver), type, nullptr);
            if (command == nullptr)
                RaiseError(uses.CommandError, "The command " + TextOf(&type->object) + " could not be made for its signal.",
                           Game_CommandErrorKind_CommandNotCreated);
            Game_ICommand_set_data_Interface(command, data);
        },
        [&] {
            for (int32_t i = 0; i < CountOf(bound); ++i)
                UnbindIn(map, At(bound, i));
        });
    return command;
}

Game_CommandBinding* Game_SignalCommandMap_BindSignal(Game_SignalCommandMap* receiver, System_Type* signalClass, const VmMethodRecord*)
{
    Game_InjectionMap* map = Map(receiver)->m_injectionMap;
    CorvanObject* key = &CodegenNullCheck(signalClass)->object;
    // The class is bound to itself as a singleton on first use, so later lookups give the same
    // signal object. Without that, GetSignalBinding and UnbindSignal would look up a different key
    // from the one bound below. An existing binding is kept as it is.
    if (Game_BindingRegistry_GetBinding_System_Object_Virtual(RegistryOf(map), key) == nullptr)
        Game_InjectionBinding_ToSingleton(reinterpret_cast<Game_InjectionBinding*>(Game_Binding_To(AsBase<Game_Binding>(BindIn(map, key)), key, nullptr)),
                                          nullptr);
    CorvanObject* signal = Game_InjectionMap_GetInstance(map, key, nullptr);
    return reinterpret_cast<Game_CommandBinding*>(Game_BindingRegistry_Bind_Virtual(Registry(receiver), signal));
}

Game_CommandBinding* Game_SignalCommandMap_GetSignalBinding(Game_SignalCommandMap* receiver, System_Type* signalClass, const VmMethodRecord*)
{
    CorvanObject* signal = Game_InjectionMap_GetInstance(Map(receiver)->m_injectionMap, &CodegenNullCheck(signalClass)->object, nullptr);
    return reinterpret_cast<Game_CommandBinding*>(Game_BindingRegistry_GetBinding_System_Object_Virtual(Registry(receiver), signal));
}

// void Unbind<T>() { if (injectionMap.GetBinding<T>() == null) return; Unbind(injectionMap.GetInstance<T>()); }
// The injection map's answer is an injection binding, never a command binding: it is tested for null only.
void Game_SignalCommandMap_UnbindSignal(Game_SignalCommandMap* receiver, System_Type* signalClass, const VmMethodRecord*)
{
    Game_InjectionMap* map = Map(receiver)->m_injectionMap;
    CorvanObject* key = &CodegenNullCheck(signalClass)->object;
    // Tested before GetInstance, so unbinding a class that was never bound returns quietly and
    // does not ask for an instance. The injection binding itself stays; only the command binding
    // is removed.
    if (Game_BindingRegistry_GetBinding_System_Object_Virtual(RegistryOf(map), key) == nullptr)
        return;
    CorvanObject* signal = Game_InjectionMap_GetInstance(map, key, nullptr);
    Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(Registry(receiver), signal, nullptr);
}

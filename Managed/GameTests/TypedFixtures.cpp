// The typed-form callers of the framework tests: each reaches one typed form through the framework's interface, as a
// context's wiring does.
#include "GameTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"

// static Binding RegistryBind(IBinder r) => r.Bind<Part>();
Game_Binding* GameTests_Typed_Calls_RegistryBind(CorvanObject* r, const VmMethodRecord*)
{
    // Each caller fetches its own uses record, which holds the entry for the one generic
    // instantiation it calls. The entry's name spells out the interface, the method and the type
    // argument, and in some cases the parameters too.
    const auto uses = GameTests_Typed_Calls_RegistryBind_Uses();
    // The receiver follows the entry in the argument list. The template argument is the result
    // type and has to agree with the managed method's.
    return corvan::vm::CallGenericInterface<Game_Binding*>(uses.IBinder_Bind_GameTests_Injecting_Part, r);
}

// static Binding RegistryGetBinding(IBinder r) => r.GetBinding<Part>();
Game_Binding* GameTests_Typed_Calls_RegistryGetBinding(CorvanObject* r, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_RegistryGetBinding_Uses();
    // The _Void ending marks the overload without a name, so nothing follows r.
    return corvan::vm::CallGenericInterface<Game_Binding*>(uses.IBinder_GetBinding_GameTests_Injecting_Part_Void, r);
}

// static Binding RegistryGetNamed(IBinder r, object name) => r.GetBinding<Part>(name);
Game_Binding* GameTests_Typed_Calls_RegistryGetNamed(CorvanObject* r, CorvanObject* name, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_RegistryGetNamed_Uses();
    // The _System_Object ending marks the overload that takes a name, so one argument follows the
    // receiver. The entry and the argument list have to be changed together.
    return corvan::vm::CallGenericInterface<Game_Binding*>(uses.IBinder_GetBinding_GameTests_Injecting_Part_System_Object, r, name);
}

// static void RegistryUnbind(IBinder r) => r.Unbind<Part>();
void GameTests_Typed_Calls_RegistryUnbind(CorvanObject* r, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_RegistryUnbind_Uses();
    // Unbind gives no result, hence void as the template argument and no return.
    corvan::vm::CallGenericInterface<void>(uses.IBinder_Unbind_GameTests_Injecting_Part_Void, r);
}

// static void RegistryUnbindNamed(IBinder r, object name) => r.Unbind<Part>(name);
void GameTests_Typed_Calls_RegistryUnbindNamed(CorvanObject* r, CorvanObject* name, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_RegistryUnbindNamed_Uses();
    // The name is an object reference, so a value type has to be boxed by the caller before it can
    // serve as a name.
    corvan::vm::CallGenericInterface<void>(uses.IBinder_Unbind_GameTests_Injecting_Part_System_Object, r, name);
}

// static Binding BindingBind(IBinding b) => b.Bind<Part>();
Game_Binding* GameTests_Typed_Calls_BindingBind(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_BindingBind_Uses();
    // Same method name and type argument as RegistryBind, but called on a binding: the interface
    // is IBinding, so it needs an entry of its own.
    return corvan::vm::CallGenericInterface<Game_Binding*>(uses.IBinding_Bind_GameTests_Injecting_Part, b);
}

// static Binding BindingTo(IBinding b) => b.To<Part>();
Game_Binding* GameTests_Typed_Calls_BindingTo(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_BindingTo_Uses();
    // Part goes in as a type argument only; no instance of it is passed.
    return corvan::vm::CallGenericInterface<Game_Binding*>(uses.IBinding_To_GameTests_Injecting_Part, b);
}

// static Binding BindingToName(IBinding b) => b.ToName<Part>();
Game_Binding* GameTests_Typed_Calls_BindingToName(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_BindingToName_Uses();
    // Here the name is given as a type, in contrast to RegistryGetNamed, which passes it as an
    // object at run time.
    return corvan::vm::CallGenericInterface<Game_Binding*>(uses.IBinding_ToName_GameTests_Injecting_Part, b);
}

// static Binding BindingNamed(IBinding b) => b.Named<Part>();
Game_Binding* GameTests_Typed_Calls_BindingNamed(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_BindingNamed_Uses();
    // This call has the same shape as BindingToName's: one receiver, no argument, a Binding back.
    // The entry is all that tells the two apart.
    return corvan::vm::CallGenericInterface<Game_Binding*>(uses.IBinding_Named_GameTests_Injecting_Part, b);
}

// static InjectionBinding InjectionBind(IInjectionBinder m) => m.Bind<Part>();
Game_InjectionBinding* GameTests_Typed_Calls_InjectionBind(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_InjectionBind_Uses();
    // Uses the Bind of IInjectionBinder itself, whose result is the injection binding type; the
    // IBinder entry in RegistryBind gives the plain Game_Binding.
    return corvan::vm::CallGenericInterface<Game_InjectionBinding*>(uses.IInjectionBinder_Bind_GameTests_Injecting_Part, m);
}

// static InjectionBinding InjectionGetBinding(IInjectionBinder m) => m.GetBinding<Part>();
Game_InjectionBinding* GameTests_Typed_Calls_InjectionGetBinding(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_InjectionGetBinding_Uses();
    // The result is already typed as an injection binding, so a test can go on with it without a
    // cast.
    return corvan::vm::CallGenericInterface<Game_InjectionBinding*>(uses.IInjectionBinder_GetBinding_GameTests_Injecting_Part_Void, m);
}

// static InjectionBinding InjectionGetNamed(IInjectionBinder m, object name) => m.GetBinding<Part>(name);
Game_InjectionBinding* GameTests_Typed_Calls_InjectionGetNamed(CorvanObject* m, CorvanObject* name, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_InjectionGetNamed_Uses();
    // The name comes after the receiver, in the order of the managed parameters.
    return corvan::vm::CallGenericInterface<Game_InjectionBinding*>(uses.IInjectionBinder_GetBinding_GameTests_Injecting_Part_System_Object, m, name);
}

// static Part InstanceOfPart(IInjectionBinder m) => m.GetInstance<Part>();
GameTests_Injecting_Part* GameTests_Typed_Calls_InstanceOfPart(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_InstanceOfPart_Uses();
    // Gives back a Part rather than a binding, so a test can look at the object or compare its
    // identity with another's.
    return corvan::vm::CallGenericInterface<GameTests_Injecting_Part*>(uses.IInjectionBinder_GetInstance_GameTests_Injecting_Part_Void, m);
}

// static Part NamedInstanceOfPart(IInjectionBinder m, object name) => m.GetInstance<Part>(name);
GameTests_Injecting_Part* GameTests_Typed_Calls_NamedInstanceOfPart(CorvanObject* m, CorvanObject* name, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_NamedInstanceOfPart_Uses();
    // Leaving the name out and passing null are two different calls: this one goes to the named
    // overload even for a null name.
    return corvan::vm::CallGenericInterface<GameTests_Injecting_Part*>(uses.IInjectionBinder_GetInstance_GameTests_Injecting_Part_System_Object, m, name);
}

// static object ByTypeAndName(IInjectionBinder m) => m.ByTypeAndName<Part>();
CorvanObject* GameTests_Typed_Calls_ByTypeAndName(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_ByTypeAndName_Uses();
    // The result is typed as a plain object although the type argument is Part, so a test that
    // wants a Part has to cast.
    return corvan::vm::CallGenericInterface<CorvanObject*>(uses.IInjectionBinder_ByTypeAndName_GameTests_Injecting_Part_Void, m);
}

// static object ByTypeAndNameNamed(IInjectionBinder m, object name) => m.ByTypeAndName<Part>(name);
CorvanObject* GameTests_Typed_Calls_ByTypeAndNameNamed(CorvanObject* m, CorvanObject* name, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_ByTypeAndNameNamed_Uses();
    // The result type is the same as in the unnamed form; only the entry and the trailing name
    // differ.
    return corvan::vm::CallGenericInterface<CorvanObject*>(uses.IInjectionBinder_ByTypeAndName_GameTests_Injecting_Part_System_Object, m, name);
}

// static InjectionBinding InjectionBindingBind(IInjectionBinding b) => b.Bind<Part>();
Game_InjectionBinding* GameTests_Typed_Calls_InjectionBindingBind(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_InjectionBindingBind_Uses();
    // The result keeps the injection binding type, so a chain of calls can go on with that type,
    // where BindingBind falls back to the base one.
    return corvan::vm::CallGenericInterface<Game_InjectionBinding*>(uses.IInjectionBinding_Bind_GameTests_Injecting_Part, b);
}

// static InjectionBinding InjectionBindingTo(IInjectionBinding b) => b.To<Part>();
Game_InjectionBinding* GameTests_Typed_Calls_InjectionBindingTo(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_InjectionBindingTo_Uses();
    // The parameter is a bare CorvanObject pointer, so the C++ compiler can't tell whether b
    // implements IInjectionBinding; the test has to pass an object that does.
    return corvan::vm::CallGenericInterface<Game_InjectionBinding*>(uses.IInjectionBinding_To_GameTests_Injecting_Part, b);
}

// static InjectionBinding InjectionBindingToName(IInjectionBinding b) => b.ToName<Part>();
Game_InjectionBinding* GameTests_Typed_Calls_InjectionBindingToName(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_InjectionBindingToName_Uses();
    // Part's type is itself the name, so no name argument follows b.
    return corvan::vm::CallGenericInterface<Game_InjectionBinding*>(uses.IInjectionBinding_ToName_GameTests_Injecting_Part, b);
}

// static InjectionBinding InjectionBindingNamed(IInjectionBinding b) => b.Named<Part>();
Game_InjectionBinding* GameTests_Typed_Calls_InjectionBindingNamed(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_InjectionBindingNamed_Uses();
    // Needs an entry separate from BindingNamed's, because the interface differs even though the
    // method name and type argument are the same.
    return corvan::vm::CallGenericInterface<Game_InjectionBinding*>(uses.IInjectionBinding_Named_GameTests_Injecting_Part, b);
}

// static ClassDescription DescribeOne(IReflectionBinder r) => r.Get<One>();
Game_ClassDescription* GameTests_Typed_Calls_DescribeOne(CorvanObject* r, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_DescribeOne_Uses();
    // One appears only as a type argument: this caller neither makes nor receives an instance of
    // it.
    return corvan::vm::CallGenericInterface<Game_ClassDescription*>(uses.IReflectionBinder_Get_GameTests_Injecting_One, r);
}

// static CommandBinding CommandBind(ICommandBinder m) => m.Bind<First>();
Game_CommandBinding* GameTests_Typed_Calls_CommandBind(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_CommandBind_Uses();
    // The type argument is First from the command fixtures instead of Part, and the result is the
    // command binding type.
    return corvan::vm::CallGenericInterface<Game_CommandBinding*>(uses.ICommandBinder_Bind_GameTests_Commands_First, m);
}

// static CommandBinding CommandGetBinding(ICommandBinder m) => m.GetBinding<First>();
Game_CommandBinding* GameTests_Typed_Calls_CommandGetBinding(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_CommandGetBinding_Uses();
    // This entry has no _Void ending although no name is passed, unlike the injection binder's, so
    // an entry name has to be taken from the uses record and not formed by analogy.
    return corvan::vm::CallGenericInterface<Game_CommandBinding*>(uses.ICommandBinder_GetBinding_GameTests_Commands_First, m);
}

// static Pool PoolOfPooled(ICommandBinder m) => m.GetPool<Pooled>();
Game_Pool* GameTests_Typed_Calls_PoolOfPooled(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_PoolOfPooled_Uses();
    // Together with PoolOfFirst this reaches GetPool for two command types, so a test can compare
    // what the binder gives for each.
    return corvan::vm::CallGenericInterface<Game_Pool*>(uses.ICommandBinder_GetPool_GameTests_Commands_Pooled, m);
}

// static Pool PoolOfFirst(ICommandBinder m) => m.GetPool<First>();
Game_Pool* GameTests_Typed_Calls_PoolOfFirst(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_PoolOfFirst_Uses();
    // The instantiation is fixed by the entry used here, not by a parameter, so a second command
    // type takes a second caller.
    return corvan::vm::CallGenericInterface<Game_Pool*>(uses.ICommandBinder_GetPool_GameTests_Commands_First, m);
}

// static CommandBinding CommandBindingBind(ICommandBinding b) => b.Bind<First>();
Game_CommandBinding* GameTests_Typed_Calls_CommandBindingBind(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_CommandBindingBind_Uses();
    // Called on a binding that already exists, whereas CommandBind starts from the binder.
    return corvan::vm::CallGenericInterface<Game_CommandBinding*>(uses.ICommandBinding_Bind_GameTests_Commands_First, b);
}

// static CommandBinding CommandBindingTo(ICommandBinding b) => b.To<First>();
Game_CommandBinding* GameTests_Typed_Calls_CommandBindingTo(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_CommandBindingTo_Uses();
    // First is the type argument here as in CommandBindingBind; whether it goes to Bind or To
    // depends on the entry alone.
    return corvan::vm::CallGenericInterface<Game_CommandBinding*>(uses.ICommandBinding_To_GameTests_Commands_First, b);
}

// static CommandBinding CommandBindingToName(ICommandBinding b) => b.ToName<First>();
Game_CommandBinding* GameTests_Typed_Calls_CommandBindingToName(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_CommandBindingToName_Uses();
    // First's type serves as the name here, though the same type is given to Bind and To in the
    // callers before.
    return corvan::vm::CallGenericInterface<Game_CommandBinding*>(uses.ICommandBinding_ToName_GameTests_Commands_First, b);
}

// static CommandBinding CommandBindingNamed(ICommandBinding b) => b.Named<First>();
Game_CommandBinding* GameTests_Typed_Calls_CommandBindingNamed(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_CommandBindingNamed_Uses();
    // Takes only the binding, like CommandBindingToName; a name given as an object has no caller
    // on this interface here.
    return corvan::vm::CallGenericInterface<Game_CommandBinding*>(uses.ICommandBinding_Named_GameTests_Commands_First, b);
}

// static bool TriggerFirst(ITypedTrigger t, object data) => t.Trigger<First>(data);
bool GameTests_Typed_Calls_TriggerFirst(CorvanObject* t, CorvanObject* data, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_TriggerFirst_Uses();
    // The data object is the only managed argument and First travels as the type argument. The
    // bool comes back as the trigger gave it, so a test can check it directly.
    return corvan::vm::CallGenericInterface<bool>(uses.ITypedTrigger_Trigger_GameTests_Commands_First, t, data);
}

// static CommandBinding SignalBind(ICommandBinder m) => m.Bind<PlainSignal>();
Game_CommandBinding* GameTests_Typed_Calls_SignalBind(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_SignalBind_Uses();
    // Uses the same binder method as CommandBind, but with a signal class as the type argument,
    // which makes it another instantiation with its own entry.
    return corvan::vm::CallGenericInterface<Game_CommandBinding*>(uses.ICommandBinder_Bind_GameTests_Signals_PlainSignal, m);
}

// static CommandBinding SignalGetBinding(ICommandBinder m) => m.GetBinding<PlainSignal>();
Game_CommandBinding* GameTests_Typed_Calls_SignalGetBinding(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_SignalGetBinding_Uses();
    // Asks with the same type that SignalBind binds, so a test can bind with one and look up with
    // the other.
    return corvan::vm::CallGenericInterface<Game_CommandBinding*>(uses.ICommandBinder_GetBinding_GameTests_Signals_PlainSignal, m);
}

// static void SignalUnbind(IBinder m) => m.Unbind<PlainSignal>();
void GameTests_Typed_Calls_SignalUnbind(CorvanObject* m, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_SignalUnbind_Uses();
    // Goes through IBinder, unlike the two signal callers before it, so m is used here only as a
    // plain binder.
    corvan::vm::CallGenericInterface<void>(uses.IBinder_Unbind_GameTests_Signals_PlainSignal_Void, m);
}

// static SequenceBinding SequenceBind(ISequenceBinder s) => s.Bind<Part>();
Game_SequenceBinding* GameTests_Typed_Calls_SequenceBind(CorvanObject* s, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_SequenceBind_Uses();
    // Part is the type argument again, as in RegistryBind, but the interface and the result belong
    // to sequences.
    return corvan::vm::CallGenericInterface<Game_SequenceBinding*>(uses.ISequenceBinder_Bind_GameTests_Injecting_Part, s);
}

// static SequenceBinding SequenceBindingBind(ISequenceBinding b) => b.Bind<Part>();
Game_SequenceBinding* GameTests_Typed_Calls_SequenceBindingBind(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_SequenceBindingBind_Uses();
    // Its receiver is a sequence binding, such as the one SequenceBind returns.
    return corvan::vm::CallGenericInterface<Game_SequenceBinding*>(uses.ISequenceBinding_Bind_GameTests_Injecting_Part, b);
}

// static SequenceBinding SequenceToSeqA(ISequenceBinding b) => b.To<SeqA>();
Game_SequenceBinding* GameTests_Typed_Calls_SequenceToSeqA(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_SequenceToSeqA_Uses();
    // SeqA and, in the next caller, First are two type arguments to the same To method, each with
    // its own entry.
    return corvan::vm::CallGenericInterface<Game_SequenceBinding*>(uses.ISequenceBinding_To_GameTests_Commands_SeqA, b);
}

// static SequenceBinding SequenceToFirst(ISequenceBinding b) => b.To<First>();
Game_SequenceBinding* GameTests_Typed_Calls_SequenceToFirst(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_SequenceToFirst_Uses();
    // First is also what CommandBindingTo passes, so the same command type can be tried on a
    // sequence binding and on a command binding.
    return corvan::vm::CallGenericInterface<Game_SequenceBinding*>(uses.ISequenceBinding_To_GameTests_Commands_First, b);
}

// static SequenceBinding SequenceToName(ISequenceBinding b) => b.ToName<Part>();
Game_SequenceBinding* GameTests_Typed_Calls_SequenceToName(CorvanObject* b, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_SequenceToName_Uses();
    // Returns the sequence binding type, so a test can follow ToName with further sequence calls.
    return corvan::vm::CallGenericInterface<Game_SequenceBinding*>(uses.ISequenceBinding_ToName_GameTests_Injecting_Part, b);
}

// static string[] WithoutIndexOfTexts(int32 index, string[] array) => BindingRegistry.WithoutIndex<string>(index, array);
ManagedArrayHeader* GameTests_Typed_Calls_WithoutIndexOfTexts(int32_t index, ManagedArrayHeader* array, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_WithoutIndexOfTexts_Uses();
    // A static method has no receiver, so index and array are the whole argument list. Arrays of
    // strings and of objects share the C++ type ManagedArrayHeader, and only the entry tells which
    // element type is meant.
    return corvan::vm::CallStaticMethod<ManagedArrayHeader*>(uses.BindingRegistry_WithoutIndex_System_String, index, array);
}

// static object[] WithoutIndexOfObjects(int32 index, object[] array) => BindingRegistry.WithoutIndex<object>(index, array);
ManagedArrayHeader* GameTests_Typed_Calls_WithoutIndexOfObjects(int32_t index, ManagedArrayHeader* array, const VmMethodRecord*)
{
    const auto uses = GameTests_Typed_Calls_WithoutIndexOfObjects_Uses();
    // Strings are objects, yet this is a separate instantiation from the string form, and the two
    // entries must not be swapped.
    return corvan::vm::CallStaticMethod<ManagedArrayHeader*>(uses.BindingRegistry_WithoutIndex_System_Object, index, array);
}

// protected override Binding GetRawBinding() => new Binding(Resolve): a plain binding the registry keeps.
Game_Binding* GameTests_Typed_PlainCommandMap_GetRawBinding(GameTests_Typed_PlainCommandMap* receiver, const VmMethodRecord*)
{
    // Calls the registry's own body directly. A virtual call on the receiver would come back to
    // this override and never end. The cast relies on the map's layout starting with the
    // registry's.
    return Game_BindingRegistry_GetRawBinding(reinterpret_cast<Game_BindingRegistry*>(receiver), nullptr);
}

// protected override Binding GetRawBinding() => new Binding(Resolve): a plain binding the registry keeps.
Game_Binding* GameTests_Typed_PlainInjectionMap_GetRawBinding(GameTests_Typed_PlainInjectionMap* receiver, const VmMethodRecord*)
{
    // Naming the registry's function passes over any override between the registry and this class,
    // which is how an injection map comes to hold a plain Game_Binding.
    return Game_BindingRegistry_GetRawBinding(reinterpret_cast<Game_BindingRegistry*>(receiver), nullptr);
}

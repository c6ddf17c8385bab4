// The typed forms of the second layer: command bindings and maps, the triggers of maps, buses and the context bridge,
// the signal command map (the signal class as key: the one signal object its injection map holds for the class),
// sequence bindings and the sequencer. Each body is shared by every reference-type T and reads T from its method's
// generic context; results are taken as the derived binding class (null, no error, for a binding of another class).
#include "Managed/Game/Framework/CommandSupport.h"
#include "Managed/Game/Framework/ReflectionSupport.h"

#include "Libraries/libcorvan/include/codegen/GenericContext.h"

namespace
{
using namespace game::framework;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

// typeof(T), the method's first context entry.
CorvanObject* TypeArgument(const VmMethodRecord* method)
{
    return &TypeObjectOf(corvan::vm::MethodContextEntry<const TypeDescriptor>(method, 0))->object;
}

template <typename Registry>
Game_BindingRegistry* RegistryOf(Registry* registry)
{
    return AsBase<Game_BindingRegistry>(CodegenNullCheck(registry));
}

template <typename Binding>
Game_Binding* PlainOf(Binding* binding)
{
    return AsBase<Game_Binding>(CodegenNullCheck(binding));
}
} // namespace

// static CommandBinding TakeAs(Binding binding) => binding as CommandBinding;
Game_CommandBinding* Game_CommandBinding_TakeAs(Game_Binding* binding, const VmMethodRecord*)
{
    const auto uses = Game_CommandBinding_TakeAs_Uses();
    return reinterpret_cast<Game_CommandBinding*>(corvan::vm::IsInstanceOfClass(reinterpret_cast<CorvanObject*>(binding), uses.CommandBinding));
}

// new CommandBinding Bind<T>() => base.Bind<T>() as CommandBinding;
Game_CommandBinding* Game_CommandBinding_Bind_Object(Game_CommandBinding* receiver, const VmMethodRecord* method)
{
    return Game_CommandBinding_TakeAs(Game_Binding_Bind(PlainOf(receiver), TypeArgument(method), nullptr), nullptr);
}

// new CommandBinding To<T>() => base.To<T>() as CommandBinding;
Game_CommandBinding* Game_CommandBinding_To_Object(Game_CommandBinding* receiver, const VmMethodRecord* method)
{
    return Game_CommandBinding_TakeAs(Game_Binding_To(PlainOf(receiver), TypeArgument(method), nullptr), nullptr);
}

// new CommandBinding ToName<T>() => base.ToName<T>() as CommandBinding;
Game_CommandBinding* Game_CommandBinding_ToName_Object(Game_CommandBinding* receiver, const VmMethodRecord* method)
{
    return Game_CommandBinding_TakeAs(Game_Binding_ToName(PlainOf(receiver), TypeArgument(method), nullptr), nullptr);
}

// new CommandBinding Named<T>() => base.Named<T>() as CommandBinding;
Game_CommandBinding* Game_CommandBinding_Named_Object(Game_CommandBinding* receiver, const VmMethodRecord* method)
{
    return Game_CommandBinding_TakeAs(Game_Binding_Named(PlainOf(receiver), TypeArgument(method), nullptr), nullptr);
}

// new CommandBinding Bind<T>() => base.Bind<T>() as CommandBinding;
Game_CommandBinding* Game_CommandMap_Bind_Object(Game_CommandMap* receiver, const VmMethodRecord* method)
{
    return Game_CommandBinding_TakeAs(Game_BindingRegistry_Bind_Virtual(RegistryOf(receiver), TypeArgument(method)), nullptr);
}

// new CommandBinding GetBinding<T>() => base.GetBinding<T>() as CommandBinding;
Game_CommandBinding* Game_CommandMap_GetBinding_Object(Game_CommandMap* receiver, const VmMethodRecord* method)
{
    return Game_CommandBinding_TakeAs(
        Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(RegistryOf(receiver), TypeArgument(method), nullptr), nullptr);
}

// Pool GetPool<T>() => pools.ContainsKey(typeof(T)) ? pools[typeof(T)] as Pool : null;
// The pool the map made for the command class T (a TypedPool<T>); a map that pools nothing has none.
Game_Pool* Game_CommandMap_GetPool_Object(Game_CommandMap* receiver, const VmMethodRecord* method)
{
    ObjectMap* pools = CodegenNullCheck(receiver)->m_pools;
    CorvanObject* pool = pools != nullptr ? Find(pools, TypeArgument(method)) : nullptr;
    return reinterpret_cast<Game_Pool*>(corvan::vm::IsInstanceOfClass(pool, corvan::vm::MethodContextEntry<VmClassRecord>(method, 1)));
}

// bool Trigger<T>(object data) => Trigger(typeof(T), data);
bool Game_CommandMap_Trigger_Object(Game_CommandMap* receiver, CorvanObject* data, const VmMethodRecord* method)
{
    return Game_CommandMap_Trigger_Virtual(CodegenNullCheck(receiver), TypeArgument(method), data);
}

// bool Trigger<T>(object data) => Trigger(typeof(T), data);
bool Game_EventBus_Trigger_Object(Game_EventBus* receiver, CorvanObject* data, const VmMethodRecord* method)
{
    return Game_EventBus_Trigger_Virtual(CodegenNullCheck(receiver), TypeArgument(method), data);
}

// bool Trigger<T>(object data) => Trigger(typeof(T), data);
bool Game_ContextBridge_Trigger_Object(Game_ContextBridge* receiver, CorvanObject* data, const VmMethodRecord* method)
{
    return Game_ContextBridge_Trigger_Virtual(CodegenNullCheck(receiver), TypeArgument(method), data);
}

// override CommandBinding Bind<T>()
// {
//     if (injectionMap.GetBinding<T>() == null) injectionMap.Bind<T>().ToSingleton();
//     return Bind(injectionMap.GetInstance<T>()) as CommandBinding;
// }
Game_CommandBinding* Game_SignalCommandMap_Bind_Object(Game_SignalCommandMap* receiver, const VmMethodRecord* method)
{
    auto* signalClass = reinterpret_cast<System_Type*>(TypeArgument(method));
    return Game_CommandBinding_TakeAs(
        AsBase<Game_Binding>(Game_SignalCommandMap_BindSignal(CodegenNullCheck(receiver), signalClass, nullptr)), nullptr);
}

// override CommandBinding GetBinding<T>() => GetBinding(injectionMap.GetInstance<T>()) as CommandBinding;
Game_CommandBinding* Game_SignalCommandMap_GetBinding_Object(Game_SignalCommandMap* receiver, const VmMethodRecord* method)
{
    auto* signalClass = reinterpret_cast<System_Type*>(TypeArgument(method));
    return Game_CommandBinding_TakeAs(
        AsBase<Game_Binding>(Game_SignalCommandMap_GetSignalBinding(CodegenNullCheck(receiver), signalClass, nullptr)), nullptr);
}

// override void Unbind<T>() { if (injectionMap.GetBinding<T>() != null) Unbind(injectionMap.GetInstance<T>(), null); }
void Game_SignalCommandMap_Unbind_Object(Game_SignalCommandMap* receiver, const VmMethodRecord* method)
{
    Game_SignalCommandMap_UnbindSignal(CodegenNullCheck(receiver), reinterpret_cast<System_Type*>(TypeArgument(method)), nullptr);
}

// static SequenceBinding TakeAs(Binding binding) => binding as SequenceBinding;
Game_SequenceBinding* Game_SequenceBinding_TakeAs(Game_Binding* binding, const VmMethodRecord*)
{
    const auto uses = Game_SequenceBinding_TakeAs_Uses();
    return reinterpret_cast<Game_SequenceBinding*>(corvan::vm::IsInstanceOfClass(reinterpret_cast<CorvanObject*>(binding), uses.SequenceBinding));
}

// new SequenceBinding Bind<T>() => base.Bind<T>() as SequenceBinding;
Game_SequenceBinding* Game_SequenceBinding_Bind_Object(Game_SequenceBinding* receiver, const VmMethodRecord* method)
{
    return Game_SequenceBinding_TakeAs(Game_Binding_Bind(PlainOf(receiver), TypeArgument(method), nullptr), nullptr);
}

// new SequenceBinding To<T>() => To(typeof(T)); only a sequence-command class is taken.
Game_SequenceBinding* Game_SequenceBinding_To_Object(Game_SequenceBinding* receiver, const VmMethodRecord* method)
{
    return Game_SequenceBinding_To(CodegenNullCheck(receiver), TypeArgument(method), nullptr);
}

// new SequenceBinding ToName<T>() => base.ToName<T>() as SequenceBinding;
Game_SequenceBinding* Game_SequenceBinding_ToName_Object(Game_SequenceBinding* receiver, const VmMethodRecord* method)
{
    return Game_SequenceBinding_TakeAs(Game_Binding_ToName(PlainOf(receiver), TypeArgument(method), nullptr), nullptr);
}

// new SequenceBinding Bind<T>() => base.Bind<T>() as SequenceBinding;
Game_SequenceBinding* Game_CommandSequencer_Bind_Object(Game_CommandSequencer* receiver, const VmMethodRecord* method)
{
    return Game_SequenceBinding_TakeAs(Game_BindingRegistry_Bind_Virtual(RegistryOf(receiver), TypeArgument(method)), nullptr);
}

// The typed forms of the registries and bindings of the first layer: the type object of T as the key, value or name
// of the non-generic operation, its result taken as the derived binding class where the class has one. Each body is
// shared by every reference-type T and reads T from its method's generic context.
#include "Managed/Game/Framework/ReflectionSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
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

Game_BindingRegistry* Registry(void* registry) { return reinterpret_cast<Game_BindingRegistry*>(CodegenNullCheck(registry)); }
Game_Binding* Plain(void* binding) { return reinterpret_cast<Game_Binding*>(CodegenNullCheck(binding)); }
Game_BindingRegistry* Registry(Game_InjectionMap* map) { return AsBase<Game_BindingRegistry>(CodegenNullCheck(map)); }
Game_Binding* Plain(Game_InjectionBinding* binding) { return AsBase<Game_Binding>(CodegenNullCheck(binding)); }
} // namespace

// Binding Bind<T>() => Bind(typeof(T));
Game_Binding* Game_BindingRegistry_Bind_Object(Game_BindingRegistry* receiver, const VmMethodRecord* method)
{
    return Game_BindingRegistry_Bind_Virtual(Registry(receiver), TypeArgument(method));
}

// Binding GetBinding<T>() => GetBinding(typeof(T), null);
Game_Binding* Game_BindingRegistry_GetBinding_Object(Game_BindingRegistry* receiver, const VmMethodRecord* method)
{
    return Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(Registry(receiver), TypeArgument(method), nullptr);
}

// Binding GetBinding<T>(object name) => GetBinding(typeof(T), name);
Game_Binding* Game_BindingRegistry_GetBinding_Named_Object(Game_BindingRegistry* receiver, CorvanObject* name, const VmMethodRecord* method)
{
    return Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(Registry(receiver), TypeArgument(method), name);
}

// void Unbind<T>() => Unbind(typeof(T), null);
void Game_BindingRegistry_Unbind_Object(Game_BindingRegistry* receiver, const VmMethodRecord* method)
{
    Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(Registry(receiver), TypeArgument(method), nullptr);
}

// void Unbind<T>(object name) => Unbind(typeof(T), name);
void Game_BindingRegistry_Unbind_Named_Object(Game_BindingRegistry* receiver, CorvanObject* name, const VmMethodRecord* method)
{
    Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(Registry(receiver), TypeArgument(method), name);
}

// static T[] WithoutIndex<T>(int index, T[] array)
// {
//     T[] result = new T[array.Length - 1];
//     for (int i = 0, next = 0; i < array.Length; i++)
//         if (i != index) result[next++] = (T)array[i];
//     return result;
// }
// An empty input raises the overflow error of the negative length; an index outside the input the index error when
// the last element finds no place.
ManagedArrayHeader* Game_BindingRegistry_WithoutIndex_Object(int32_t index, ManagedArrayHeader* array, const VmMethodRecord* method)
{
    VmClassRecord* elementClass = corvan::vm::MethodContextEntry<VmClassRecord>(method, 0);
    VmClassRecord* arrayClass = corvan::vm::MethodContextEntry<VmClassRecord>(method, 1);
    const int64_t length = corvan::vm::ArrayLength(array);
    ManagedArrayHeader* result = corvan::vm::CodegenNewVector(arrayClass, length - 1);
    int64_t next = 0;
    for (int64_t i = 0; i < length; ++i)
    {
        if (i == index)
            continue;
        CorvanObject* element = corvan::vm::CastClass(corvan::vm::LoadArrayElement<CorvanObject*>(array, i), elementClass);
        corvan::vm::StoreArrayReference(result, next++, element);
    }
    return result;
}

// Binding Bind<T>() => Bind(typeof(T));
Game_Binding* Game_Binding_Bind_Object(Game_Binding* receiver, const VmMethodRecord* method)
{
    return Game_Binding_Bind(Plain(receiver), TypeArgument(method), nullptr);
}

// Binding To<T>() => To(typeof(T));
Game_Binding* Game_Binding_To_Object(Game_Binding* receiver, const VmMethodRecord* method)
{
    return Game_Binding_To(Plain(receiver), TypeArgument(method), nullptr);
}

// Binding ToName<T>() => ToName(typeof(T));
Game_Binding* Game_Binding_ToName_Object(Game_Binding* receiver, const VmMethodRecord* method)
{
    return Game_Binding_ToName(Plain(receiver), TypeArgument(method), nullptr);
}

// Binding Named<T>() => Named(typeof(T));
Game_Binding* Game_Binding_Named_Object(Game_Binding* receiver, const VmMethodRecord* method)
{
    return Game_Binding_Named(Plain(receiver), TypeArgument(method), nullptr);
}

// static InjectionBinding TakeAs(Binding binding) => binding as InjectionBinding;
Game_InjectionBinding* Game_InjectionBinding_TakeAs(Game_Binding* binding, const VmMethodRecord*)
{
    const auto uses = Game_InjectionBinding_TakeAs_Uses();
    return reinterpret_cast<Game_InjectionBinding*>(corvan::vm::IsInstanceOfClass(reinterpret_cast<CorvanObject*>(binding), uses.InjectionBinding));
}

// new InjectionBinding Bind<T>() => base.Bind<T>() as InjectionBinding;
Game_InjectionBinding* Game_InjectionMap_Bind_Object(Game_InjectionMap* receiver, const VmMethodRecord* method)
{
    return Game_InjectionBinding_TakeAs(Game_BindingRegistry_Bind_Virtual(Registry(receiver), TypeArgument(method)), nullptr);
}

// new InjectionBinding GetBinding<T>() => base.GetBinding<T>() as InjectionBinding;
Game_InjectionBinding* Game_InjectionMap_GetBinding_Object(Game_InjectionMap* receiver, const VmMethodRecord* method)
{
    return Game_InjectionBinding_TakeAs(
        Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(Registry(receiver), TypeArgument(method), nullptr), nullptr);
}

// new InjectionBinding GetBinding<T>(object name) => base.GetBinding<T>(name) as InjectionBinding;
Game_InjectionBinding* Game_InjectionMap_GetBinding_Named_Object(Game_InjectionMap* receiver, CorvanObject* name, const VmMethodRecord* method)
{
    return Game_InjectionBinding_TakeAs(
        Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(Registry(receiver), TypeArgument(method), name), nullptr);
}

// T GetInstance<T>() => (T)GetInstance(typeof(T), null);
CorvanObject* Game_InjectionMap_GetInstance_Object(Game_InjectionMap* receiver, const VmMethodRecord* method)
{
    CorvanObject* instance = Game_InjectionMap_GetInstance_Named(CodegenNullCheck(receiver), TypeArgument(method), nullptr, nullptr);
    return corvan::vm::CastClass(instance, corvan::vm::MethodContextEntry<VmClassRecord>(method, 1));
}

// T GetInstance<T>(object name) => (T)GetInstance(typeof(T), name);
CorvanObject* Game_InjectionMap_GetInstance_Named_Object(Game_InjectionMap* receiver, CorvanObject* name, const VmMethodRecord* method)
{
    CorvanObject* instance = Game_InjectionMap_GetInstance_Named(CodegenNullCheck(receiver), TypeArgument(method), name, nullptr);
    return corvan::vm::CastClass(instance, corvan::vm::MethodContextEntry<VmClassRecord>(method, 1));
}

// object ByTypeAndName<T>() => GetInstance(typeof(T), null);
CorvanObject* Game_InjectionMap_ByTypeAndName_Object(Game_InjectionMap* receiver, const VmMethodRecord* method)
{
    return Game_InjectionMap_GetInstance_Named(CodegenNullCheck(receiver), TypeArgument(method), nullptr, nullptr);
}

// object ByTypeAndName<T>(object name) => GetInstance(typeof(T), name);
CorvanObject* Game_InjectionMap_ByTypeAndName_Named_Object(Game_InjectionMap* receiver, CorvanObject* name, const VmMethodRecord* method)
{
    return Game_InjectionMap_GetInstance_Named(CodegenNullCheck(receiver), TypeArgument(method), name, nullptr);
}

// new InjectionBinding Bind<T>() => base.Bind<T>() as InjectionBinding;
Game_InjectionBinding* Game_InjectionBinding_Bind_Object(Game_InjectionBinding* receiver, const VmMethodRecord* method)
{
    return Game_InjectionBinding_TakeAs(Game_Binding_Bind(Plain(receiver), TypeArgument(method), nullptr), nullptr);
}

// new InjectionBinding To<T>() => base.To<T>() as InjectionBinding;
Game_InjectionBinding* Game_InjectionBinding_To_Object(Game_InjectionBinding* receiver, const VmMethodRecord* method)
{
    return Game_InjectionBinding_TakeAs(Game_Binding_To(Plain(receiver), TypeArgument(method), nullptr), nullptr);
}

// new InjectionBinding ToName<T>() => base.ToName<T>() as InjectionBinding;
Game_InjectionBinding* Game_InjectionBinding_ToName_Object(Game_InjectionBinding* receiver, const VmMethodRecord* method)
{
    return Game_InjectionBinding_TakeAs(Game_Binding_ToName(Plain(receiver), TypeArgument(method), nullptr), nullptr);
}

// new InjectionBinding Named<T>() => base.Named<T>() as InjectionBinding;
Game_InjectionBinding* Game_InjectionBinding_Named_Object(Game_InjectionBinding* receiver, const VmMethodRecord* method)
{
    return Game_InjectionBinding_TakeAs(Game_Binding_Named(Plain(receiver), TypeArgument(method), nullptr), nullptr);
}

// ClassDescription Get<T>() => Get(typeof(T));
Game_ClassDescription* Game_ReflectionMap_Get_Object(Game_ReflectionMap* receiver, const VmMethodRecord* method)
{
    return Game_ReflectionMap_Get(CodegenNullCheck(receiver), reinterpret_cast<System_Type*>(TypeArgument(method)), nullptr);
}

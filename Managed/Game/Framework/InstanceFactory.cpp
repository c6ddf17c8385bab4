// Bodies of Game.InstanceFactory: makes (or fetches) the object a binding provides. A constructor that fails gives
// null, as callers expect, and the failure is logged with the class and the exception.
#include "Managed/Game/Framework/ReflectionSupport.h"
#include "Managed/Game/Framework/TypeObjectTest.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"

#include "VelmoEngine.gen.h"

namespace
{
using namespace game::framework;

// The class records that Game_InstanceFactory_Get_Arguments resolves once per call and hands down,
// so the helpers below need no lookup of their own.
struct Known
{
    VmClassRecord* error;
    VmClassRecord* typeClass;
    VmClassRecord* exceptionClass;
};

// Through the parameterless constructor, or the one that takes the arguments; null when constructing fails.
CorvanObject* Make(const Known& known, System_Type* type, ManagedArrayHeader* args)
{
    CorvanObject* made = nullptr;
    // Both lambdas capture the local by reference: the body writes the new object into it, the
    // handler leaves it null, and the return below serves both outcomes.
    corvan::vm::TryCatch(
        [&] {
            // A null array and an empty one are treated alike: only an array of at least one
            // element selects the constructor with arguments.
            made = args == nullptr || corvan::vm::ArrayLength(args) == 0 ? System_Activator_CreateInstance(type, nullptr)
                                                                          : System_Activator_CreateInstance_Arguments(type, args, nullptr);
        },
        known.exceptionClass,
        [&](CorvanObject* exception) {
            auto* raised = reinterpret_cast<System_Exception*>(exception);
            ManagedStringHeader* message = System_Exception_get_Message_Virtual(raised);
            // The message may be null, in which case the text simply ends after the exception's
            // class name and colon.
            const std::string text = "The instance factory could not make " + TextOf(&type->object) + ": " + exception->klass->name +
                                     ": " + (message != nullptr ? corvan::vm::StringToUtf8(message) : std::string());
            VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8(text.c_str())->object, nullptr);
            made = nullptr;
        });
    return made;
}

// The class a key stands for, which must be concrete.
CorvanObject* MakeImplicit(const Known& known, CorvanObject* key, ManagedArrayHeader* args)
{
    auto* type = reinterpret_cast<System_Type*>(corvan::vm::CastClass(key, known.typeClass));
    // The null check sits in the first test, so the second can use the type as it is. The error is
    // raised outside Make's catch, so it reaches the caller instead of turning into null.
    if (System_Type_get_IsInterface(corvan::vm::CodegenNullCheck(type), nullptr) || System_Type_get_IsAbstract(type, nullptr))
        RaiseError(known.error, "No class is bound to make an instance of " + TextOf(key) + ".", Game_InjectionErrorKind_AbstractNotBound);
    return Make(known, type, args);
}

// Only the first key counts: for a binding with keys A and B, A is the class made. Null when there
// is no key array or it is empty.
CorvanObject* FirstKey(Game_Binding* binding)
{
    auto* keys = reinterpret_cast<ManagedArrayHeader*>(Game_Binding_get_key(binding, nullptr));
    return keys != nullptr && corvan::vm::ArrayLength(keys) > 0 ? corvan::vm::LoadArrayElement<CorvanObject*>(keys, 0) : nullptr;
}
} // namespace

CorvanObject* Game_InstanceFactory_Get(Game_InstanceFactory* receiver, Game_InjectionBinding* binding, const VmMethodRecord*)
{
    // Null arguments lead Make to the parameterless constructor.
    return Game_InstanceFactory_Get_Arguments(receiver, binding, nullptr, nullptr);
}

CorvanObject* Game_InstanceFactory_Get_Arguments(Game_InstanceFactory*, Game_InjectionBinding* binding, ManagedArrayHeader* args,
                                                 const VmMethodRecord*)
{
    const auto uses = Game_InstanceFactory_Get_Arguments_Uses();
    const Known known{uses.InjectionError, uses.Type, uses.Exception};
    if (binding == nullptr)
        RaiseError(uses.InjectionError, "The instance factory was given no binding.", Game_InjectionErrorKind_NullBinding);
    Game_Binding* base = corvan::vm::AsBase<Game_Binding>(binding);
    CorvanObject* value = Game_Binding_get_value(base, nullptr);
    switch (binding->m_kind)
    {
        case Game_InjectionBindingKind_Value: return value;
        case Game_InjectionBindingKind_Singleton:
            // A type object as value means the singleton is not made yet. Once the instance has
            // replaced it, later calls match neither branch and fall through to the return, so
            // nothing is constructed twice.
            if (IsTypeObjectByBases(value, uses.Type))
            {
                CorvanObject* made = Make(known, reinterpret_cast<System_Type*>(value), args);
                // Leaving before SetValue keeps the type in the binding, so a failed construction
                // is tried again on the next call.
                if (made == nullptr)
                    return nullptr;
                Game_InjectionBinding_SetValue(binding, made, nullptr);
            }
            else if (value == nullptr)
                Game_InjectionBinding_SetValue(binding, MakeImplicit(known, FirstKey(base), args), nullptr);
            // Read again, because either branch above may have changed the binding's value since
            // the first read.
            return Game_Binding_get_value(base, nullptr);
        default:
            // Nothing is stored in the binding here, so each call makes another object. A value
            // that is an ordinary object serves as a pattern: its class is constructed anew and
            // the object itself is not returned.
            if (value != nullptr)
                return Make(known, IsTypeObjectByBases(value, uses.Type) ? reinterpret_cast<System_Type*>(value) : TypeOfObject(value), args);
            return MakeImplicit(known, FirstKey(base), args);
    }
}

// Method bodies of invocation through reflection: methods, constructors and property accessors. The target and the
// argument count are checked here, the arguments' types by the runtime's invocation, all before the call; an
// exception the called method raises reaches the caller unchanged.
#include "Managed/mscorlib/System.Reflection/CheckedInvocation.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoMethod.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeTests.h"
#include "Managed/mscorlib/System.Reflection/MemberKinds.h"

#include <cstring>

namespace corvan::classlib::reflection
{
CorvanObject* InvokeChecked(CorvanObject* methodObject, CorvanObject* target, ManagedArrayHeader* arguments)
{
    // The record comes from the method object, so the null check has to run before the field is
    // read. Everything below works on this record, while the invocation at the end gets the method
    // object itself.
    const VmMethodRecord* method = reinterpret_cast<ReflectionMethodObject*>(vm::CodegenNullCheck(methodObject))->method;
    // A null array counts as zero arguments, so callers may pass null for a method without
    // parameters.
    const uint32_t count = arguments != nullptr ? static_cast<uint32_t>(arguments->max_length) : 0;
    // The count is compared before either target test. A one-element array for a method of two
    // parameters therefore raises TargetParameterCountException even when the target is also
    // wrong.
    if (count != vm::MethodParameterCount(method))
        vm::RaiseManagedException(
            vm::MakeCoreException("System.Reflection", "TargetParameterCountException", "Parameter count mismatch."));
    // The null test protects strcmp. The comparison is exact, so a static constructor's ".cctor"
    // does not match.
    const bool constructor = method->name != nullptr && strcmp(method->name, ".ctor") == 0;
    // A static method skips this test, so a target passed along with it is not looked at. A
    // constructor called with a target does pass through it and needs an instance of its own
    // class. A method without a declaring class accepts no target, since there is nothing to
    // compare against.
    if (vm::MethodIsInstance(method) && target != nullptr &&
        (method->declaring_class == nullptr || vm::IsInstanceOfClass(target, method->declaring_class) == nullptr))
        vm::RaiseManagedException(vm::MakeTargetException("Object does not match target type."));
    // A constructor is let through here because a null target is how its caller asks for a new
    // object.
    if (vm::MethodIsInstance(method) && target == nullptr && !constructor)
        vm::RaiseManagedException(vm::MakeTargetException("Non-static method requires a target."));
    CorvanObject* exception = nullptr;
    return icalls::mscorlib::System::Reflection::MonoMethod::Invoke(methodObject, target, arguments, &exception);
}
} // namespace corvan::classlib::reflection

namespace
{
namespace Kinds = corvan::classlib::reflection;

// The accessor as a method object, or ArgumentException naming what is missing.
CorvanObject* Accessor(System_Reflection_PropertyInfo* receiver, const VmMethodRecord* accessor, const char* missing)
{
    // The argument name is left null, so the exception carries just the message the caller chose
    // for the getter or the setter.
    if (accessor == nullptr)
        corvan::vm::RaiseManagedException(corvan::vm::MakeArgumentException(nullptr, missing));
    // The class passed on is the one held by the property object, the same one GetSetMethod uses,
    // so both routes look up the accessor's method object in the same way.
    return corvan::icalls::mscorlib::System::MethodObjectOrNull(accessor, reinterpret_cast<ReflectionPropertyObject*>(receiver)->klass);
}
} // namespace

// public object Invoke(object obj, object[] parameters)
CorvanObject* System_Reflection_MethodBase_Invoke(System_Reflection_MethodBase* receiver, CorvanObject* obj,
                                                  ManagedArrayHeader* parameters, const VmMethodRecord*)
{
    return Kinds::InvokeChecked(&corvan::vm::CodegenNullCheck(receiver)->object, obj, parameters);
}

// public object Invoke(object[] parameters): a new object of the constructor's class.
CorvanObject* System_Reflection_ConstructorInfo_Invoke(System_Reflection_ConstructorInfo* receiver,
                                                       ManagedArrayHeader* parameters, const VmMethodRecord*)
{
    // The null target is what makes InvokeChecked take its constructor path. For an instance
    // method that is not named ".ctor" it would end in TargetException.
    return Kinds::InvokeChecked(&corvan::vm::CodegenNullCheck(receiver)->object, nullptr, parameters);
}

// The index values are the getter's whole argument list, so their number is checked by
// InvokeChecked. An indexer over one int needs an array of length 1; a null index gives 0 against
// 1 and raises TargetParameterCountException.
CorvanObject* System_Reflection_PropertyInfo_GetValue_Index(System_Reflection_PropertyInfo* receiver, CorvanObject* obj,
                                                            ManagedArrayHeader* index, const VmMethodRecord*)
{
    const VmPropertyRecord* property = Kinds::PropertyOf(receiver);
    // Accessor is evaluated before InvokeChecked starts, so a write-only property reports its
    // absent getter before the target or the index is examined.
    return Kinds::InvokeChecked(Accessor(receiver, property->get, "Property get method not found."), obj, index);
}

CorvanObject* System_Reflection_PropertyInfo_GetValue(System_Reflection_PropertyInfo* receiver, CorvanObject* obj,
                                                      const VmMethodRecord*)
{
    return System_Reflection_PropertyInfo_GetValue_Index(receiver, obj, nullptr, nullptr);
}

void System_Reflection_PropertyInfo_SetValue_Index(System_Reflection_PropertyInfo* receiver, CorvanObject* obj,
                                                   CorvanObject* value, ManagedArrayHeader* index, const VmMethodRecord*)
{
    const VmPropertyRecord* property = Kinds::PropertyOf(receiver);
    // The setter is resolved before the argument array is allocated, so a read-only property fails
    // without allocating one.
    CorvanObject* setter = Accessor(receiver, property->set, "Property set method not found.");
    const int32_t indexCount = index != nullptr ? static_cast<int32_t>(index->max_length) : 0;
    // The setter takes the index values followed by the new value. An index of length 2 gives
    // three elements, and no index gives one. The elements are of class Object because each
    // argument travels as a reference or a box.
    ManagedArrayHeader* arguments =
        corvan::vm::NewVectorOf(corvan::icalls::mscorlib::System::RequireCoreClass("System", "Object"), indexCount + 1);
    for (int32_t i = 0; i < indexCount; ++i)
        static_cast<CorvanObject**>(ManagedArrayElements(arguments))[i] = static_cast<CorvanObject**>(ManagedArrayElements(index))[i];
    // A setter's value is its last parameter, so it goes after the index values, in slot 0 when
    // there are none. The property type getter relies on the same order when it reads the setter's
    // last parameter.
    static_cast<CorvanObject**>(ManagedArrayElements(arguments))[indexCount] = value;
    // A setter yields no value to hand back, so the returned object is dropped. A wrong index
    // length shows up here as a parameter count mismatch, because the array built above is one
    // longer than the index.
    Kinds::InvokeChecked(setter, obj, arguments);
}

void System_Reflection_PropertyInfo_SetValue(System_Reflection_PropertyInfo* receiver, CorvanObject* obj, CorvanObject* value,
                                             const VmMethodRecord*)
{
    System_Reflection_PropertyInfo_SetValue_Index(receiver, obj, value, nullptr, nullptr);
}

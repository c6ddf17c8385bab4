// System.Reflection.MonoMethod and MonoCMethod: the base definition of a method, its generic shape and arguments,
// its name, invocation through reflection, and generic method instances.
#pragma once

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Reflection
{
class MonoMethod
{
public:
    // The method of the most basic class whose vtable still has the method's slot; the method object itself for
    // non-virtual, new-slot and interface methods, and methods no parent has the slot for.
    static CorvanObject* BaseDefinition(CorvanObject* method);
    static bool IsGenericMethod(CorvanObject* method);
    static bool IsGenericMethodDefinition(CorvanObject* method);
    // Also stored in the object's name field.
    static ManagedStringHeader* NameOf(CorvanObject* method);
    // A new System.Runtime.InteropServices.DllImportAttribute with every field zero and no constructor run.
    static CorvanObject* DllImportData(CorvanObject* method);
    // An instance's method type arguments, else the definition's generic parameters, else empty.
    static ManagedArrayHeader* GenericArgumentsOf(CorvanObject* method);
    // Calls the method (its override for an instance target) with the boxed arguments. An exception the method
    // raises propagates unchanged; `exception` is only ever cleared. A target of another class or a wrong argument
    // count gives null; an instance method other than a constructor without a target raises
    // System.Reflection.TargetException. Array constructors allocate the array from their int arguments.
    static CorvanObject* Invoke(CorvanObject* method, CorvanObject* target, ManagedArrayHeader* arguments,
                                CorvanObject** exception);
    // The instance of a generic method definition over the types; a method that is not a definition raises
    // System.InvalidOperationException, an instance that cannot be made System.NotSupportedException.
    static CorvanObject* MakeGeneric(CorvanObject* method, ManagedArrayHeader* typeArguments);
};
} // namespace corvan::icalls::mscorlib::System::Reflection

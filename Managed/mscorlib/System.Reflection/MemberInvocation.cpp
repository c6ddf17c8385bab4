// Method bodies of System.Type's base type and assembly, and of System.Type.InvokeMember over the default binding
// rules: a method of the name the flags select whose parameters take the arguments, each as it is (null for a
// reference) or widened from one primitive to a larger one as C# converts implicitly (int to long or double, float to
// double, char to int, ...). Several candidates are ambiguous unless exactly one takes every argument as it is.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoMethod.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoType.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeTests.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <string>
#include <vector>

namespace
{
namespace Sys = corvan::icalls::mscorlib::System;

ReflectionTypeObject* AsTypeObject(System_Type* type)
{
    return reinterpret_cast<ReflectionTypeObject*>(type);
}

// The primitive element types `from` widens to implicitly, as a bit set of element type codes.
uint32_t WideningTargets(uint8_t from)
{
    // Each element type code becomes one bit, so a set of targets fits in 32 bits and ArgumentFit
    // can test membership with a single AND.
    constexpr auto bit = [](uint8_t element) { return 1u << element; };
    const uint32_t floating = bit(kElementR4) | bit(kElementR8);
    switch (from)
    {
        case kElementChar: return bit(kElementU2) | bit(kElementI4) | bit(kElementU4) | bit(kElementI8) | bit(kElementU8) | floating;
        case kElementI1: return bit(kElementI2) | bit(kElementI4) | bit(kElementI8) | floating;
        case kElementU1:
            return bit(kElementChar) | bit(kElementI2) | bit(kElementU2) | bit(kElementI4) | bit(kElementU4) |
                   bit(kElementI8) | bit(kElementU8) | floating;
        case kElementI2: return bit(kElementI4) | bit(kElementI8) | floating;
        case kElementU2: return bit(kElementI4) | bit(kElementU4) | bit(kElementI8) | bit(kElementU8) | floating;
        // An int reaches long, float and double but not uint, so a boxed int given to a uint
        // parameter does not fit.
        case kElementI4: return bit(kElementI8) | floating;
        case kElementU4: return bit(kElementI8) | bit(kElementU8) | floating;
        case kElementI8:
        case kElementU8: return floating;
        case kElementR4: return bit(kElementR8);
        // Boolean and double end here, as do codes that are not primitive. An empty set means such
        // an argument fits by instance test or not at all.
        default: return 0;
    }
}

bool IsPrimitiveElement(uint8_t element)
{
    // This is a range test and relies on the codes from Boolean to R8 being contiguous. It also
    // guards the shift in ArgumentFit, where a code of 32 or more would make the shift undefined.
    return element >= kElementBoolean && element <= kElementR8;
}

// The order of the values matters: ArgumentsFit compares them with < to keep the worst fit, so
// they must run from no fit to exact.
enum class Fit
{
    kNone,
    kWidened,
    kExact,
};

// How a boxed argument (or null) goes into a parameter of the type.
Fit ArgumentFit(CorvanObject* argument, const TypeDescriptor* parameterType)
{
    // A by-reference parameter takes no argument here, so methods with ref or out parameters are
    // not selected.
    if (parameterType == nullptr || parameterType->byref)
        return Fit::kNone;
    VmClassRecord* parameterClass = corvan::vm::ClassFromType(parameterType);
    if (parameterClass == nullptr)
        return Fit::kNone;
    // Null is an exact fit for a parameter of reference type and no fit for a value type. With
    // overloads taking string and object, a null argument fits both exactly and the call ends as
    // ambiguous.
    if (argument == nullptr)
        return parameterClass->valuetype ? Fit::kNone : Fit::kExact;
    // An instance of a derived class counts as exact too. A string argument fits a string and an
    // object parameter equally, so two such overloads are ambiguous and the closer one is not
    // preferred.
    if (corvan::vm::IsInstanceOfClass(argument, parameterClass) != nullptr)
        return Fit::kExact;
    const uint8_t from = argument->klass->byval_arg->type;
    const uint8_t to = parameterType->type;
    // Both codes are tested as primitive before the shift is evaluated. A boxed int for a long
    // parameter has the I8 bit in its set and gives kWidened; a boxed long for an int parameter
    // gives kNone.
    return IsPrimitiveElement(from) && IsPrimitiveElement(to) && (WideningTargets(from) & (1u << to)) != 0 ? Fit::kWidened
                                                                                                          : Fit::kNone;
}

// The least fit over the arguments; none when the counts differ.
Fit ArgumentsFit(const VmMethodRecord* method, ManagedArrayHeader* arguments)
{
    const uint32_t count = arguments != nullptr ? static_cast<uint32_t>(arguments->max_length) : 0;
    // The counts must agree before the loop, which reads the parameter type at each argument's
    // position. Optional parameters are not filled in.
    if (corvan::vm::MethodParameterCount(method) != count)
        return Fit::kNone;
    // Starting from kExact makes a method without parameters an exact fit for an empty or null
    // argument array.
    Fit least = Fit::kExact;
    for (uint32_t i = 0; i < count && least != Fit::kNone; ++i)
    {
        const Fit fit = ArgumentFit(corvan::vm::LoadArrayElement<CorvanObject*>(arguments, static_cast<int32_t>(i)),
                                    corvan::vm::MethodGetParameterType(method, i));
        // For an int and a string against (long, string) the fits are kWidened and kExact, so the
        // method as a whole is kWidened.
        least = fit < least ? fit : least;
    }
    return least;
}

// The source code selects how many bytes are read and whether they are signed; the cast then
// converts the value to T. An sbyte of -1 read as int64_t stays -1. The cases cover every source
// for which WideningTargets returns a non-empty set, so a source added there needs a case here or
// it would be boxed as zero.
template <typename T>
T ReadAs(const void* value, uint8_t element)
{
    switch (element)
    {
        case kElementChar:
        case kElementU2: return static_cast<T>(*static_cast<const uint16_t*>(value));
        case kElementI1: return static_cast<T>(*static_cast<const int8_t*>(value));
        case kElementU1: return static_cast<T>(*static_cast<const uint8_t*>(value));
        case kElementI2: return static_cast<T>(*static_cast<const int16_t*>(value));
        case kElementI4: return static_cast<T>(*static_cast<const int32_t*>(value));
        case kElementU4: return static_cast<T>(*static_cast<const uint32_t*>(value));
        case kElementI8: return static_cast<T>(*static_cast<const int64_t*>(value));
        case kElementU8: return static_cast<T>(*static_cast<const uint64_t*>(value));
        case kElementR4: return static_cast<T>(*static_cast<const float*>(value));
        default: return T{};
    }
}

// A new box of the parameter's primitive type holding the widened value.
CorvanObject* Widen(CorvanObject* argument, const TypeDescriptor* parameterType)
{
    const void* value = corvan::vm::UnboxValuePointer(argument);
    const uint8_t from = argument->klass->byval_arg->type;
    // All members share one address, so BoxValue can be given the union itself whichever member
    // was written.
    union
    {
        uint16_t u16;
        int16_t i16;
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        uint64_t u64;
        float r4;
        double r8;
    } widened{};
    switch (parameterType->type)
    {
        case kElementChar:
        case kElementU2: widened.u16 = ReadAs<uint16_t>(value, from); break;
        case kElementI2: widened.i16 = ReadAs<int16_t>(value, from); break;
        case kElementI4: widened.i32 = ReadAs<int32_t>(value, from); break;
        case kElementU4: widened.u32 = ReadAs<uint32_t>(value, from); break;
        case kElementI8: widened.i64 = ReadAs<int64_t>(value, from); break;
        case kElementU8: widened.u64 = ReadAs<uint64_t>(value, from); break;
        // Widening to float can lose precision: the int 16777217 becomes 16777216.
        case kElementR4: widened.r4 = ReadAs<float>(value, from); break;
        // The default stands for double, the one widening target without a case above. Call this
        // just for an argument that ArgumentFit found to be kWidened; any other parameter type
        // would also be written as a double.
        default: widened.r8 = ReadAs<double>(value, from); break;
    }
    return corvan::vm::BoxValue(corvan::vm::ClassFromType(parameterType), &widened);
}

// The arguments as the method takes them: the array itself when none needs widening, else a copy with widened boxes.
ManagedArrayHeader* ArgumentsFor(const VmMethodRecord* method, ManagedArrayHeader* arguments)
{
    const int32_t count = arguments != nullptr ? static_cast<int32_t>(arguments->max_length) : 0;
    // The copy is made at the first argument that needs widening, so the caller's array is not
    // modified and a call with exact arguments allocates nothing here.
    ManagedArrayHeader* converted = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        CorvanObject* argument = corvan::vm::LoadArrayElement<CorvanObject*>(arguments, i);
        const TypeDescriptor* parameterType = corvan::vm::MethodGetParameterType(method, static_cast<uint32_t>(i));
        // The fit is worked out again per argument because the selection kept just the worst fit
        // of the whole method. As the method was already chosen, what is skipped here is an exact
        // fit.
        if (ArgumentFit(argument, parameterType) != Fit::kWidened)
            continue;
        if (converted == nullptr)
        {
            converted = corvan::vm::NewVectorOf(Sys::RequireCoreClass("System", "Object"), count);
            // All arguments are copied, including those still to be examined, so the ones that
            // need no widening are in place already. With int 7 and "x" for (long, string), the
            // copy starts as 7 and "x", then slot 0 is replaced by a boxed long 7.
            for (int32_t k = 0; k < count; ++k)
                corvan::vm::StoreArrayReference(converted, k, corvan::vm::LoadArrayElement<CorvanObject*>(arguments, k));
        }
        corvan::vm::StoreArrayReference(converted, i, Widen(argument, parameterType));
    }
    return converted != nullptr ? converted : arguments;
}

std::string Utf8Name(ManagedStringHeader* name)
{
    std::string text;
    for (int32_t i = 0; i < name->length; ++i)
    {
        const char16_t unit = name->chars[i];
        // UTF-16 units from 0x80 up become a question mark, and a surrogate pair becomes two. The
        // result is used just for the exception text, not for the lookup.
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

[[noreturn]] void RaiseMissingMethod(ReflectionTypeObject* type, ManagedStringHeader* name)
{
    VmClassRecord* klass = Sys::ClassOfTypeObject(type);
    // A type object without a class gives an empty type name, and a class without a namespace
    // gives its bare name with no leading dot.
    const std::string typeName = klass == nullptr              ? std::string()
                                 : klass->namespaze[0] != '\0' ? std::string(klass->namespaze) + "." + klass->name
                                                               : std::string(klass->name);
    // For a class Player in namespace Game and the name Jump, the text is "Method
    // 'Game.Player.Jump' not found."
    const std::string message = "Method '" + typeName + "." + Utf8Name(name) + "' not found.";
    corvan::vm::RaiseManagedException(corvan::vm::MakeMissingMethodException(message.c_str()));
}
} // namespace

System_Type* System_Type_get_BaseType(System_Type* receiver, const VmMethodRecord*)
{
    return reinterpret_cast<System_Type*>(Sys::MonoType::BaseTypeOf(AsTypeObject(receiver)));
}

System_Reflection_Assembly* System_Type_get_Assembly(System_Type* receiver, const VmMethodRecord*)
{
    return reinterpret_cast<System_Reflection_Assembly*>(Sys::MonoType::AssemblyOf(AsTypeObject(receiver)));
}

// public object InvokeMember(string name, BindingFlags invokeAttr, Binder binder, object target, object[] args,
// ParameterModifier[] modifiers, CultureInfo culture, string[] namedParameters): methods only, null binder rules.
CorvanObject* System_Type_InvokeMember(System_Type* receiver, ManagedStringHeader* name,
                                       System_Reflection_BindingFlags invokeAttr, System_Reflection_Binder*,
                                       CorvanObject* target, ManagedArrayHeader* args, ManagedArrayHeader*,
                                       System_Globalization_CultureInfo*, ManagedArrayHeader* namedParameters,
                                       const VmMethodRecord*)
{
    if (name == nullptr)
        corvan::classlib::RaiseArgumentNull("name");
    // A local copy, since default lookup flags may be added below.
    int32_t flags = static_cast<int32_t>(invokeAttr);
    constexpr int32_t kInvokeMethod = 256;
    constexpr int32_t kLookupFlags = 0x7f;
    // The method bit must be set and nothing outside the two masks may be. The value 256 + 4
    // passes; 256 + 1024 is refused because bit 1024 is in neither mask.
    if ((flags & kInvokeMethod) == 0 || (flags & ~(kInvokeMethod | kLookupFlags)) != 0)
        corvan::classlib::RaiseNotSupported("InvokeMember invokes methods only.");
    // An empty array is accepted like null, as it names nothing.
    if (namedParameters != nullptr && namedParameters->max_length > 0)
        corvan::classlib::RaiseNotSupported("InvokeMember takes no named parameters.");
    // Visibility and instance or static are defaulted separately. Flags of 256 alone therefore
    // search public methods, both instance and static, while a caller who gives one flag of a pair
    // gets just what was asked for.
    if ((flags & (Sys::kBindingPublic | Sys::kBindingNonPublic)) == 0)
        flags |= Sys::kBindingPublic;
    if ((flags & (Sys::kBindingInstance | Sys::kBindingStatic)) == 0)
        flags |= Sys::kBindingInstance | Sys::kBindingStatic;
    ReflectionTypeObject* type = AsTypeObject(receiver);
    // The method bit is masked off because it selects the operation and not the members. The
    // ignore-case flag is also passed on its own as a bool.
    ManagedArrayHeader* methods = Sys::MonoType::MethodsByName(type, name, flags & kLookupFlags,
                                                               (flags & Sys::kBindingIgnoreCase) != 0, type);
    // Candidates are kept in two lists so that any exact fit outranks all widened ones, in
    // whatever order the lookup returned them.
    std::vector<CorvanObject*> exact;  // method objects are cached by the runtime for the process
    std::vector<CorvanObject*> widened;
    const int32_t count = methods != nullptr ? static_cast<int32_t>(methods->max_length) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        CorvanObject* candidate = corvan::vm::LoadArrayElement<CorvanObject*>(methods, i);
        const VmMethodRecord* method = reinterpret_cast<ReflectionMethodObject*>(candidate)->method;
        // A candidate without a method record is treated as not fitting and is skipped.
        const Fit fit = method != nullptr ? ArgumentsFit(method, args) : Fit::kNone;
        if (fit == Fit::kExact)
            exact.push_back(candidate);
        else if (fit == Fit::kWidened)
            widened.push_back(candidate);
    }
    // With F(int) and F(long), a boxed int puts F(int) in exact and F(long) in widened, so F(int)
    // is chosen. With F(long) and F(double) both land in widened and the call is ambiguous; the
    // nearer type is not preferred.
    const std::vector<CorvanObject*>& chosen = !exact.empty() ? exact : widened;
    // This covers both an unknown name and a known name whose parameters don't take the arguments.
    // It must come before chosen[0] is read.
    if (chosen.empty())
        RaiseMissingMethod(type, name);
    if (chosen.size() > 1)
        corvan::classlib::RaiseAmbiguousMatch("Ambiguous match found.");
    const VmMethodRecord* method = reinterpret_cast<ReflectionMethodObject*>(chosen[0])->method;
    CorvanObject* exception = nullptr;
    // The arguments are converted just for the chosen method, after selection, so no boxes are
    // created for rejected candidates.
    return Sys::Reflection::MonoMethod::Invoke(chosen[0], target, ArgumentsFor(method, args), &exception);
}

// The reflection form of invocation: boxed arguments converted to the native argument array that invokers take,
// by-reference results written back, constructors, and pointer results wrapped as System.Reflection.Pointer.
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/AotCode.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/TypeNames.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <cstring>
#include <string>

namespace corvan::vm
{
namespace
{
// Value buffers up to this size live on the stack (where the collector sees the references they may hold); larger
// ones in scanned collected memory.
constexpr uint32_t kStackValueLimit = 4096;

// System.Reflection.Pointer: the pointer value, then the pointer type's System.Type.
constexpr uint32_t kPointerValueOffset = 16;
// Follows the eight-byte pointer value: 16 + 8 = 24. WrapPointerResult writes raw bytes at both
// offsets, so they must agree with the field layout of the core library's class.
constexpr uint32_t kPointerTypeOffset = 24;

// The instance size includes the object header. With a 16-byte header, an instance size of 24
// leaves 8 value bytes; a size no larger than the header gives 0 instead of wrapping round in the
// unsigned subtraction.
uint32_t ValueBytes(const VmClassRecord* klass)
{
    return klass->instance_size > sizeof(CorvanObject) ? klass->instance_size - static_cast<uint32_t>(sizeof(CorvanObject)) : 0;
}

std::string ClassDisplayName(const VmClassRecord* klass)
{
    return klass != nullptr && klass->byval_arg != nullptr ? GetTypeName(klass->byval_arg, kTypeNameFormatFullName)
                                                           : std::string("?");
}

// An argument of another type would be read as the parameter's layout: refuse it before anything is called.
void CheckArgumentClass(CorvanObject* argument, VmClassRecord* expected)
{
    // Null passes, and the caller gives it its meaning: a null reference, a Nullable without a
    // value, or a zeroed value.
    if (argument == nullptr || IsInstanceOfClass(argument, expected) != nullptr)
        return;
    // An enumeration and its underlying integer share one value layout, so either stands for the other.
    if (expected->valuetype && argument->klass->valuetype && argument->klass->element_class == expected->element_class)
        return;
    const std::string message = "Object of type '" + ClassDisplayName(argument->klass) + "' cannot be converted to type '" +
                                ClassDisplayName(expected) + "'.";
    RaiseManagedException(MakeArgumentException(nullptr, message.c_str()));
}

// A by-reference pointer parameter is left out although its element kind is the same, since it
// stands for the address of a pointer and not for the pointer itself.
bool IsPointerType(const TypeDescriptor* type)
{
    return type != nullptr && !type->byref && (type->type == kElementPtr || type->type == kElementFnPtr);
}

// The pointer must arrive boxed as exactly an IntPtr or UIntPtr, whose value bytes are the
// address; a boxed long is refused. Null stands for the null pointer.
void* PointerArgument(CorvanObject* argument)
{
    if (argument == nullptr)
        return nullptr;
    const CoreLibraryClassTable& core = CoreClasses();
    if (argument->klass != core.intptr_class && argument->klass != core.uintptr_class)
    {
        const std::string message =
            "Object of type '" + ClassDisplayName(argument->klass) + "' cannot be converted to a pointer.";
        RaiseManagedException(MakeArgumentException(nullptr, message.c_str()));
    }
    void* value = nullptr;
    memcpy(&value, UnboxValuePointer(argument), sizeof(value));
    return value;
}

// A null pointer is wrapped too, so the caller gets a Pointer object holding 0 and not a null
// result.
CorvanObject* WrapPointerResult(const TypeDescriptor* returnType, CorvanObject* result)
{
    // Pointer classes are not value types, so an invoker's boxing hands the pointer back unchanged as its result.
    void* value = reinterpret_cast<void*>(result);
    VmClassRecord* pointerClass = CoreClasses().pointer_class;
    if (pointerClass == nullptr)
        RaiseManagedException(MakeNotSupportedException("The core library has no System.Reflection.Pointer."));
    EnsureClassInitialized(pointerClass);
    CorvanObject* wrapped = AllocateManagedObject(pointerClass);
    memcpy(reinterpret_cast<uint8_t*>(wrapped) + kPointerValueOffset, &value, sizeof(value));
    CorvanObject* type = GetReflectionTypeObject(returnType);
    memcpy(reinterpret_cast<uint8_t*>(wrapped) + kPointerTypeOffset, &type, sizeof(type));
    return wrapped;
}

// The size of a string depends on the constructor's arguments, so no object can be allocated ahead
// of the call. String constructors therefore count as ordinary methods here.
bool IsConstructorCall(const VmMethodRecord* method)
{
    return method->name != nullptr && strcmp(method->name, ".ctor") == 0 &&
           method->declaring_class != CoreClasses().string_class;
}
} // namespace

CorvanObject* RuntimeInvokeWithObjectArgs(const VmMethodRecord* method, void* receiver, CorvanObject** arguments,
                                          int32_t count, CorvanObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    try
    {
        if (method == nullptr)
            RaiseManagedException(MakeArgumentNullException("method"));
        const uint32_t parameterCount = MethodParameterCount(method);
        // The sign is tested before the cast, which would turn -1 into 4294967295.
        // RuntimeInvokeWithObjectArray passes -1 for an array too long to count. A null array is
        // accepted when the count is 0.
        if (count < 0 || static_cast<uint32_t>(count) != parameterCount || (count > 0 && arguments == nullptr))
            RaiseManagedException(
                MakeCoreException("System.Reflection", "TargetParameterCountException", "Parameter count mismatch."));
        // The loop below reads the parameter types, so a method that has no parameter records yet
        // gets its class initialised first.
        if (parameterCount > 0 && method->parameters == nullptr)
            EnsureClassInitialized(method->declaring_class);

        // What the invoker takes per parameter: the address of the bytes for a value, the object
        // or pointer itself for a reference or pointer, and the address of the argument slot for a
        // by-reference class parameter.
        void* native[256];
        // Which parameters are System.Nullable by reference, and their buffers, to box again after the call.
        void* nullableByRef[256];
        for (uint32_t i = 0; i < parameterCount; ++i)
        {
            // The array starts out uninitialised and the write-back loop tests its slots, so the
            // null has to be stored before any `continue`.
            nullableByRef[i] = nullptr;
            const TypeDescriptor* type = MethodGetParameterType(method, i);
            VmClassRecord* klass = ClassFromType(type);
            if (type == nullptr || klass == nullptr)
                RaiseManagedException(MakeNotSupportedException("A parameter type of the method cannot be loaded."));
            EnsureClassInitialized(klass);
            CorvanObject* argument = arguments[i];
            // Tested ahead of the reference branch: pointer classes are not value types, so a
            // boxed IntPtr would land there and be refused by the class check.
            if (IsPointerType(type))
            {
                native[i] = PointerArgument(argument);
                continue;
            }
            if (!klass->valuetype)
            {
                CheckArgumentClass(argument, klass);
                // By reference, the callee gets the address of the slot in `arguments`, so what it
                // stores is already in the caller's array after the call.
                native[i] = type->byref ? static_cast<void*>(&arguments[i]) : static_cast<void*>(argument);
                continue;
            }
            // A Nullable is boxed as its bare value or as null, so the argument is checked against
            // the inner class and then laid out as a Nullable in a buffer. For an `int?` parameter
            // a boxed 5 gives a buffer that holds 5, and null gives one without a value.
            if (ClassIsNullable(klass))
            {
                VmClassRecord* argumentClass = NullableArgumentClass(klass);
                EnsureClassInitialized(argumentClass);
                CheckArgumentClass(argument, argumentClass);
                const uint32_t size = ValueBytes(klass);
                // Stack memory from alloca lasts until the function returns, not just for this
                // pass of the loop, so the buffer is still there for the call and the write-back.
                // The limit applies per argument: 4096 bytes go on the stack, 4097 to the
                // collector. The extra byte keeps the request above zero for a value without
                // bytes.
                void* buffer = size <= kStackValueLimit ? __builtin_alloca(size + 1) : gc::Allocate(size + 1);
                if (buffer == nullptr)
                    RaiseOutOfMemoryException();
                UnboxNullable(argument, argumentClass, buffer);
                native[i] = buffer;
                if (type->byref)
                    nullableByRef[i] = buffer;
                continue;
            }
            CheckArgumentClass(argument, klass);
            if (argument != nullptr)
            {
                // The address inside the caller's own box is passed without a copy, so a
                // by-reference parameter writes straight into that box.
                native[i] = UnboxValuePointer(argument);
                continue;
            }
            if (type->byref)
            {
                // The callee's result must reach the caller: it lands in a new box stored back into the array.
                argument = AllocateManagedObject(klass);
                arguments[i] = argument;
                native[i] = UnboxValuePointer(argument);
                continue;
            }
            const uint32_t size = ValueBytes(klass);
            void* zeroes = size <= kStackValueLimit ? __builtin_alloca(size + 1) : gc::Allocate(size + 1);
            if (zeroes == nullptr)
                RaiseOutOfMemoryException();
            // Null for a value parameter passed by value means its default: an int parameter reads
            // four zero bytes, which is 0.
            memset(zeroes, 0, size + 1);
            native[i] = zeroes;
        }

        CorvanObject* result;
        if (IsConstructorCall(method) && receiver == nullptr)
        {
            // The object is made here and kept as the result, because a constructor returns
            // nothing itself.
            CorvanObject* created = AllocateManagedObject(method->declaring_class);
            RuntimeInvokeUnchecked(method, created, native);
            result = created;
        }
        else
            result = RuntimeInvokeUnchecked(method, receiver, native);
        // A constructor run on a given receiver changes the receiver; its own result means nothing.
        if (IsConstructorCall(method))
            result = receiver == nullptr ? result : nullptr;

        // Reached only when the call returned normally. If the callee raises, the by-reference
        // Nullable slots keep their old arguments, while class slots and boxes the callee wrote to
        // directly stay changed.
        for (uint32_t i = 0; i < parameterCount; ++i)
            if (nullableByRef[i] != nullptr)
                arguments[i] = BoxValue(ClassFromType(MethodGetParameterType(method, i)), nullableByRef[i]);
        if (IsPointerType(method->return_type))
            result = WrapPointerResult(method->return_type, result);
        return result;
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        // Refused arguments, failed conversions and exceptions of the callee all end in the same
        // cell; the exception object is what tells them apart.
        if (exception != nullptr)
            *exception = raised.exception;
        return nullptr;
    }
}

CorvanObject* RuntimeInvokeWithObjectArray(const VmMethodRecord* method, void* receiver, ManagedArrayHeader* arguments,
                                           CorvanObject** exception)
{
    // A null array suits a method without parameters; for any other method the count of 0 raises
    // the parameter count exception.
    if (arguments == nullptr)
        return RuntimeInvokeWithObjectArgs(method, receiver, nullptr, 0, exception);
    const uint32_t length = arguments->max_length;
    // The elements are passed in place, so by-reference results appear in the managed array
    // itself. A length of 0x80000000 or more does not fit the signed count and becomes -1, which
    // the count check refuses.
    return RuntimeInvokeWithObjectArgs(method, receiver, static_cast<CorvanObject**>(ManagedArrayElements(arguments)),
                                       length > 0x7fffffffu ? -1 : static_cast<int32_t>(length), exception);
}
} // namespace corvan::vm

// Making the runtime's own exceptions by class name from the core library.
#include "Libraries/libcorvan/vm/Exceptions.h"

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/utils/Utf16Conversion.h"
#include "Libraries/libcorvan/vm/AotCode.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/ParameterlessCalls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace corvan::vm
{
namespace
{
// The parameterless instance constructor declared by the class itself; exception classes are plain definitions, so
// their methods are found through the type definition without waiting for the class's method table.
const VmMethodRecord* ParameterlessConstructor(const VmClassRecord* klass)
{
    // A null definition ends the search, and MakeExceptionByName then treats the class as one with
    // no constructor to run.
    const TypeDefinitionRecord* definition = TypeDefinitionByIndex(TypeDefinitionIndexOfClass(klass));
    if (definition == nullptr)
        return nullptr;
    // The methods of a type sit in one contiguous index range: with method_start 200 and
    // method_count 3, the loop looks at 200, 201 and 202. Constructors of base classes lie outside
    // that range and are not found here.
    for (int32_t i = 0; i < definition->method_count; ++i)
    {
        const int32_t index = definition->method_start + i;
        const MethodDefinitionRecord* method = MethodDefinitionByIndex(index);
        // These tests need just the record, so the name is looked up for parameterless instance
        // methods alone.
        if (method == nullptr || method->parameter_count != 0 || (method->flags & 0x10) != 0)  // 0x10: static
            continue;
        const char* name = StringByIndex(method->name_index);
        // The first match is enough, since a class can declare just one instance constructor
        // without parameters.
        if (name != nullptr && strcmp(name, ".ctor") == 0)
            return MethodForDefinition(index);
    }
    return nullptr;
}

// Never returns null: the result is the requested class, System.Exception in its place, or the
// process ends. Callers therefore use the class unchecked, but cannot assume it is the one they
// named.
VmClassRecord* ExceptionClass(const ImageRecord* image, const char* namespaze, const char* name)
{
    // A null image counts as a failed lookup here and again below, so it ends in the abort.
    VmClassRecord* klass = image != nullptr ? ImageClassFromName(image, namespaze, name) : nullptr;
    if (klass != nullptr)
        return klass;
    // A core library without the class is a broken installation; System.Exception still carries the failure.
    fprintf(stderr, "The core library has no exception class %s.%s; raising System.Exception instead.\n", namespaze, name);
    klass = image != nullptr ? ImageClassFromName(image, "System", "Exception") : nullptr;
    if (klass == nullptr)
    {
        // With no class left to represent a failure, nothing could be raised to the caller, so the
        // process stops here.
        fprintf(stderr, "The core library has no System.Exception: the installation is broken.\n");
        abort();
    }
    return klass;
}

// Writes the reference straight into the object at a byte offset, running no managed code. The
// offset has to be that of a string field in the layout of the exception's class.
void StoreString(CorvanObject* exception, uint32_t offset, ManagedStringHeader* text)
{
    ExceptionField<ManagedStringHeader*>(exception, offset) = text;
}

// Passing a null message down makes MakeCoreException leave the message field as the constructor
// left it. The UTF-16 text then replaces it only when there is some: a null pointer or a length of
// 0 or less keeps the constructor's text.
CorvanObject* MakeWithUtf16Message(const char* namespaze, const char* name, const char16_t* message, int32_t length)
{
    CorvanObject* exception = MakeCoreException(namespaze, name, nullptr);
    if (message != nullptr && length > 0)
        StoreString(exception, kExceptionMessageOffset, NewStringFromUtf16(message, length));
    return exception;
}
} // namespace

// A null exception, a missing message and an empty message all give an empty string, so a caller
// cannot tell them apart. The conversion goes by the string's stored length and does not look for
// a terminator.
std::string ExceptionMessageUtf8(CorvanObject* exception)
{
    ManagedStringHeader* message = exception != nullptr ? ExceptionMessage(exception) : nullptr;
    if (message == nullptr)
        return std::string();
    return utils::Utf16ToUtf8Counted(StringChars(message), StringLength(message));
}

// Null and "" both mean "leave the message alone", so this function cannot be used to clear a
// message that is already set.
void SetExceptionMessage(CorvanObject* exception, const char* message)
{
    if (message != nullptr && message[0] != '\0')
        StoreString(exception, kExceptionMessageOffset, NewStringFromUtf8(message));
}

// Works in a fixed order: find the class, allocate the object, run its parameterless constructor,
// then store the message. The constructor never receives the message, which is why it and other
// details such as a parameter name are written into fields afterwards.
CorvanObject* MakeExceptionByName(const ImageRecord* image, const char* namespaze, const char* name, const char* message)
{
    // Set while the no-code error itself is being made: when its own constructor has no code either, it is made
    // without running one instead of failing again for ever.
    static thread_local bool s_MakingNoCodeError = false;
    VmClassRecord* klass = ExceptionClass(image, namespaze, name);
    CorvanObject* exception = AllocateManagedObject(klass);
    // When no constructor is found, the object stays as the allocator returned it and still gets
    // its message.
    if (const VmMethodRecord* constructor = ParameterlessConstructor(klass))
    {
        if (constructor->code != nullptr)
            CallParameterlessInstanceMethod(constructor, exception);
        else if (!s_MakingNoCodeError)
        {
            // A constructor without code is a build fault; skipping it would hand out a half-made exception.
            s_MakingNoCodeError = true;
            // The destructor clears the flag however the block is left, including by a C++
            // exception passing through. Without it, this thread would stay marked, and later
            // constructors without code would be skipped silently.
            struct Reset
            {
                ~Reset() { s_MakingNoCodeError = false; }
            } reset;
            // Suppose class A has a constructor without code: the flag goes up and the error is
            // raised in place of A. If making that error comes back here and its constructor has
            // no code either, the raised flag skips both branches, and the error object is
            // returned with just its message set.
            RaiseNoAotCodeError(constructor);
        }
    }
    // Has to follow the constructor, which may set the message field itself and would overwrite
    // text stored earlier.
    SetExceptionMessage(exception, message);
    return exception;
}

CorvanObject* MakeCoreException(const char* namespaze, const char* name, const char* message)
{
    return MakeExceptionByName(CoreLibraryImage(), namespaze, name, message);
}

// Making this exception allocates, so it is no use once memory has run out.
// PrepareOutOfMemoryException calls it ahead of time and RaiseOutOfMemoryException throws the
// stored object.
CorvanObject* MakeOutOfMemoryException(const char16_t* message, int32_t length)
{
    return MakeWithUtf16Message("System", "OutOfMemoryException", message, length);
}

CorvanObject* MakeNullReferenceException(const char16_t* message, int32_t length)
{
    return MakeWithUtf16Message("System", "NullReferenceException", message, length);
}

// The parameter name goes directly into its field because the constructor that ran takes no
// arguments. A null name leaves the field untouched.
CorvanObject* MakeArgumentException(const char* parameterName, const char* message)
{
    CorvanObject* exception = MakeCoreException("System", "ArgumentException", message);
    if (parameterName != nullptr)
        StoreString(exception, kArgumentExceptionParamNameOffset, NewStringFromUtf8(parameterName));
    return exception;
}

// The two texts are treated differently at length 0: an empty message is ignored, while a non-null
// parameter name is converted and stored whatever its length.
CorvanObject* MakeArgumentException(const char16_t* parameterName, int32_t parameterLength, const char16_t* message,
                                    int32_t messageLength)
{
    CorvanObject* exception = MakeWithUtf16Message("System", "ArgumentException", message, messageLength);
    if (parameterName != nullptr)
        StoreString(exception, kArgumentExceptionParamNameOffset, NewStringFromUtf16(parameterName, parameterLength));
    return exception;
}

// ArgumentNullException derives from ArgumentException and inherits its parameter name field, so
// the same offset applies. No message is passed, which keeps whatever the constructor set.
CorvanObject* MakeArgumentNullException(const char* parameterName)
{
    CorvanObject* exception = MakeCoreException("System", "ArgumentNullException", nullptr);
    if (parameterName != nullptr)
        StoreString(exception, kArgumentExceptionParamNameOffset, NewStringFromUtf8(parameterName));
    return exception;
}

// This class also derives from ArgumentException, so the parameter name offset is valid for it
// too.
CorvanObject* MakeArgumentOutOfRangeException(const char* parameterName, const char* message)
{
    CorvanObject* exception = MakeCoreException("System", "ArgumentOutOfRangeException", message);
    if (parameterName != nullptr)
        StoreString(exception, kArgumentExceptionParamNameOffset, NewStringFromUtf8(parameterName));
    return exception;
}

// The inner exception is linked by a direct field write, since the parameterless constructor
// cannot accept one. A null inner leaves the field as construction left it.
CorvanObject* MakeTypeInitializationException(const char* message, CorvanObject* inner)
{
    CorvanObject* exception = MakeCoreException("System", "TypeInitializationException", message);
    if (inner != nullptr)
        ExceptionField<CorvanObject*>(exception, kExceptionInnerOffset) = inner;
    return exception;
}

// In this and the following one-line makers, a null or empty message keeps the text set by the
// class's own constructor.
CorvanObject* MakeInvalidCastException(const char* message) { return MakeCoreException("System", "InvalidCastException", message); }
CorvanObject* MakeIndexOutOfRangeException() { return MakeCoreException("System", "IndexOutOfRangeException"); }
CorvanObject* MakeTypeLoadException() { return MakeCoreException("System", "TypeLoadException"); }
CorvanObject* MakeOverflowException(const char* message) { return MakeCoreException("System", "OverflowException", message); }
CorvanObject* MakeFormatException(const char* message) { return MakeCoreException("System", "FormatException", message); }
CorvanObject* MakeSystemException() { return MakeCoreException("System", "SystemException"); }
CorvanObject* MakeNotSupportedException(const char* message) { return MakeCoreException("System", "NotSupportedException", message); }
CorvanObject* MakeArrayTypeMismatchException() { return MakeCoreException("System", "ArrayTypeMismatchException"); }
CorvanObject* MakeEntryPointNotFoundException(const char* message)
{
    return MakeCoreException("System", "EntryPointNotFoundException", message);
}
CorvanObject* MakeDllNotFoundException(const char* message) { return MakeCoreException("System", "DllNotFoundException", message); }
CorvanObject* MakeInvalidOperationException(const char* message)
{
    return MakeCoreException("System", "InvalidOperationException", message);
}
// The namespace is part of the lookup: asking for this class under "System" would fail to find it
// and produce a plain System.Exception, which managed handlers for the specific type would not
// catch.
CorvanObject* MakeThreadInterruptedException() { return MakeCoreException("System.Threading", "ThreadInterruptedException"); }
CorvanObject* MakeThreadAbortException() { return MakeCoreException("System.Threading", "ThreadAbortException"); }
CorvanObject* MakeThreadStateException(const char* message)
{
    return MakeCoreException("System.Threading", "ThreadStateException", message);
}
CorvanObject* MakeSynchronizationLockException(const char* message)
{
    return MakeCoreException("System.Threading", "SynchronizationLockException", message);
}
CorvanObject* MakeMissingMethodException(const char* message) { return MakeCoreException("System", "MissingMethodException", message); }
CorvanObject* MakeMarshalDirectiveException(const char* message)
{
    return MakeCoreException("System.Runtime.InteropServices", "MarshalDirectiveException", message);
}
CorvanObject* MakeTargetException(const char* message) { return MakeCoreException("System.Reflection", "TargetException", message); }
CorvanObject* MakeExecutionEngineException(const char* message)
{
    return MakeCoreException("System", "ExecutionEngineException", message);
}
CorvanObject* MakeMethodAccessException(const char* message) { return MakeCoreException("System", "MethodAccessException", message); }
CorvanObject* MakeMaximumGenericDepthException()
{
    // Managed code sees an ordinary NotSupportedException here, told apart by its text alone. The
    // adjacent literals join into one string, so the space ending the first one separates "types"
    // from "which".
    return MakeNotSupportedException(
        "CORVAN encountered a managed type which it cannot convert ahead-of-time. The type uses generic or array types "
        "which are nested beyond the maximum depth which can be converted.");
}
} // namespace corvan::vm

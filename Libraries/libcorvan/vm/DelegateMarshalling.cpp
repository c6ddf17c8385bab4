/*
 * Converts between delegates and native function pointers. Towards native code it returns either
 * the function a delegate was made over or the method's generated reverse-call wrapper; towards
 * managed code it checks the delegate type, finds its generated wrapper and builds a delegate
 * around both pointers. The directions meet in the method record kept for a native function, which
 * lets a wrapped pointer come back unchanged.
 */
#include "Libraries/libcorvan/vm/DelegateMarshalling.h"

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/NativeFunctionMethods.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace corvan::vm
{
namespace
{
constexpr uint16_t kMethodStatic = 0x0010;

// Records made for native functions have neither a class nor a definition; the cache confirms it is one of them.
bool StandsForNativeFunction(const VmMethodRecord* method)
{
    // The field tests come first, so ordinary methods are ruled out without a lookup and the cache
    // is asked only about a non-null code pointer.
    return method->declaring_class == nullptr && method->method_definition == nullptr && method->code != nullptr &&
           LookupNativeFunctionMethod(method->code) == method;
}

// Looks up one slot instead of walking the parents: if Delegate has depth 2, a class of depth 4
// passes when its supertypes[1] is Delegate, and a class of depth 1 is refused before the array is
// read. Delegate itself passes too. Both classes are set up before their depths are read.
bool DerivesFromDelegate(VmClassRecord* klass)
{
    VmClassRecord* delegateClass = CoreClasses().delegate_class;
    if (delegateClass == nullptr)
        return false;
    EnsureClassInitialized(klass);
    EnsureClassInitialized(delegateClass);
    const uint8_t depth = delegateClass->hierarchy_depth;
    return depth != 0 && klass->supertypes != nullptr && klass->hierarchy_depth >= depth &&
           klass->supertypes[depth - 1] == delegateClass;
}
} // namespace

CorvanMethodPointer DelegateToNativeFunction(CorvanObject* delegate)
{
    if (delegate == nullptr)
        return nullptr;
    // The object's class is not checked here, so the caller must pass a delegate.
    const VmMethodRecord* method = reinterpret_cast<DelegateObject*>(delegate)->method;
    if (method == nullptr)
        RaiseManagedException(MakeArgumentException("d", "The delegate has no method to marshal."));
    // Tested first because such a record has no definition and would otherwise end in one of the
    // errors below.
    if (StandsForNativeFunction(method))
        return method->code;
    if (method->is_inflated)
        RaiseManagedException(
            MakeNotSupportedException("CORVAN does not support marshaling delegates that point to generic methods."));
    if (method->method_definition != nullptr)
    {
        if (CorvanMethodPointer wrapper = ReverseCallWrapperByIndex(method->method_definition->reverse_call_wrapper_index))
            return wrapper;
    }
    // Reached only without a wrapper; the static flag merely decides which message is raised.
    if ((method->flags & kMethodStatic) == 0)
        RaiseManagedException(MakeNotSupportedException(
            "CORVAN does not support marshaling delegates that point to instance methods to native code."));
    RaiseManagedException(MakeNotSupportedException(
        "To marshal a managed method, please add an attribute named 'MonoPInvokeCallback' to the method definition."));
}

CorvanObject* DelegateForNativeFunction(CorvanMethodPointer function, VmClassRecord* delegateType)
{
    // A delegate over no function would fail only later, at its first call, far from the mistake.
    if (function == nullptr)
        RaiseManagedException(MakeArgumentNullException("ptr"));
    if (delegateType == nullptr)
        RaiseManagedException(MakeArgumentNullException("t"));
    // This check also sets the class up, before its generic and interop fields are read below.
    if (!DerivesFromDelegate(delegateType))
        RaiseManagedException(MakeArgumentException("t", "Type must derive from Delegate."));
    // Refuses generic definitions and their instances alike.
    if (delegateType->is_generic || delegateType->generic_class != nullptr)
        RaiseManagedException(MakeArgumentException("t", "The specified Type must not be a generic type definition."));
    const InteropDataRecord* interop = delegateType->interop_data;
    // The class record may carry no interop data of its own, so the type is then looked up.
    if (interop == nullptr)
        interop = InteropRecordForType(delegateType->byval_arg);
    if (interop == nullptr || interop->delegate_pinvoke_wrapper == nullptr)
    {
        // Null names become empty text, since std::string cannot be built from a null pointer.
        const std::string message = std::string("Cannot marshal P/Invoke call through delegate of type '") +
                                    (delegateType->namespaze != nullptr ? delegateType->namespaze : "") + "." +
                                    (delegateType->name != nullptr ? delegateType->name : "") + "'";
        RaiseManagedException(MakeMarshalDirectiveException(message.c_str()));
    }
    // Allocated after all checks, so a refused call leaves no half-made delegate behind.
    CorvanObject* delegate = AllocateManagedObject(delegateType);
    InitializeDelegateForNativeFunction(delegate, interop->delegate_pinvoke_wrapper, function);
    return delegate;
}
} // namespace corvan::vm

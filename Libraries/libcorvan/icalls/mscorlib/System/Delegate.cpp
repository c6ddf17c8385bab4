/*
 * Creates delegates for reflection and switches their invoker. Both calls check their arguments
 * first, raising managed exceptions, and let only classes derived from the delegate base class
 * through, since the later writes assume the delegate layout. They keep no state of their own.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/Delegate.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

namespace corvan::icalls::mscorlib::System
{
namespace
{
// Only a delegate object has the fields the calls write.
bool IsDelegateClass(VmClassRecord* klass)
{
    // The base class itself is refused, and so is everything while the core class record is null.
    VmClassRecord* delegateClass = vm::CoreClasses().delegate_class;
    return klass != nullptr && delegateClass != nullptr && klass != delegateClass &&
           vm::ClassHasParent(klass, delegateClass);
}
} // namespace

CorvanObject* Delegate::BindToMethod(ReflectionTypeObject* delegateType, CorvanObject* target,
                                     ReflectionMethodObject* method, bool throwOnBindFailure)
{
    (void)throwOnBindFailure;
    if (delegateType == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("type"));
    // The raise must not return, because the code below dereferences what was tested.
    if (method == nullptr || method->method == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("method"));
    VmClassRecord* klass = delegateType->type != nullptr ? vm::ClassFromType(delegateType->type) : nullptr;
    if (klass != nullptr)
        vm::EnsureClassInitialized(klass);
    // A type without a class arrives as null and fails the first test, so ClassIsAbstract is not
    // called with null.
    if (!IsDelegateClass(klass) || vm::ClassIsAbstract(klass))
        vm::RaiseManagedException(vm::MakeArgumentException("type", "Type must derive from Delegate."));
    CorvanObject* delegate = vm::AllocateManagedObject(klass);
    // The target is handed on unchecked, null included, together with the method's code pointer
    // and record.
    vm::InitializeDelegate(delegate, target, method->method->code, method->method);
    return delegate;
}

void Delegate::UseInvokeMethodInvoker(CorvanObject* delegate)
{
    if (delegate == nullptr)
        vm::RaiseNullReferenceException();
    if (!IsDelegateClass(delegate->klass))
        vm::RaiseManagedException(vm::MakeArgumentException("delegate", "The object is not a delegate."));
    const VmMethodRecord* invoke = vm::GetDelegateInvokeMethod(delegate->klass);
    if (invoke == nullptr)
        vm::RaiseManagedException(vm::MakeMissingMethodException("The delegate's class has no method 'Invoke'."));
    // The class test above is what makes this cast valid. Only the invoker changes; it now comes
    // from the Invoke method of the delegate's own class.
    reinterpret_cast<vm::DelegateObject*>(delegate)->invoker = invoke->invoker;
}
} // namespace corvan::icalls::mscorlib::System

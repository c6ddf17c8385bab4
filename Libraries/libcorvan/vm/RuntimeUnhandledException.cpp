// Delivery of an exception that no managed code caught to the domain's AppDomain.UnhandledException handlers.
#include "Libraries/libcorvan/vm/Runtime.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"

#include <cstdio>
#include <string>

namespace corvan::vm
{
namespace
{
// Fallback for when the domain offers no event field to read a handler from; a null exception
// prints nothing.
void ReportOnStderr(CorvanObject* exception)
{
    if (exception == nullptr)
        return;
    const std::string message = ExceptionMessageUtf8(exception);
    fprintf(stderr, "Unhandled managed exception: %s.%s: %s\n", exception->klass->namespaze, exception->klass->name,
            message.c_str());
}

// Returns null when the class is not found or its allocation throws; the handler is then still
// invoked, with null as its event arguments.
CorvanObject* MakeEventArguments(CorvanObject* exception)
{
    const ImageRecord* corlib = CoreClasses().corlib;
    VmClassRecord* argsClass =
        corlib == nullptr ? nullptr : ImageClassFromName(corlib, "System", "UnhandledExceptionEventArgs");
    if (argsClass == nullptr)
        return nullptr;
    EnsureClassInitialized(argsClass);
    CorvanObject* args = nullptr;
    try
    {
        args = AllocateManagedObject(argsClass);
    }
    catch (const CorvanExceptionWrapper&)
    {
        return nullptr;
    }
    // The 2 asks for the two-parameter constructor, matching the two entries in the array below.
    if (const VmMethodRecord* constructor = ClassMethodByName(argsClass, ".ctor", 2, 0))
    {
        bool isTerminating = true;
        // The object reference is passed as it is, but the bool by address, so isTerminating has
        // to outlive the invoke.
        void* arguments[] = {exception, &isTerminating};
        CorvanObject* ignored = nullptr;
        // An exception inside the constructor is dropped; the object is used as it stands.
        RuntimeInvoke(constructor, args, arguments, &ignored);
    }
    return args;
}
} // namespace

void DeliverUnhandledException(CorvanObject* exception)
{
    DomainRecord* domain = GetRootDomain();
    if (domain == nullptr || domain->domain == nullptr)
    {
        ReportOnStderr(exception);
        return;
    }
    const VmFieldRecord* field = ClassFieldByName(domain->domain->klass, "UnhandledException");
    // The read below adds the field's offset to the domain object's address, which only makes
    // sense for an instance field.
    if (field == nullptr || FieldIsStatic(field))
    {
        ReportOnStderr(exception);
        return;
    }
    CorvanObject* handler =
        *reinterpret_cast<CorvanObject**>(reinterpret_cast<uint8_t*>(domain->domain) + field->offset);
    // Null means nobody has subscribed. Unlike the two exits above, this one writes nothing to
    // stderr.
    if (handler == nullptr)
        return;
    CorvanObject* args = MakeEventArguments(exception);
    // Order follows the handler's signature: the sender, here the managed domain object, then the
    // event arguments.
    void* arguments[] = {domain->domain, args};
    CorvanObject* ignored = nullptr;
    // A handler that throws does not stop the delivery; its exception is dropped.
    InvokeDelegate(handler, arguments, &ignored);
}
} // namespace corvan::vm

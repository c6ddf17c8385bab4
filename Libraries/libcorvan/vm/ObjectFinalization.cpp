// The collector's finalize function: runs the class's finalizer on the "GC Finalizer" thread. A managed exception
// that escapes a finalizer is reported and dropped, since nothing on that thread could handle it.
#include "Libraries/libcorvan/vm/Object.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ParameterlessCalls.h"

#include <cstdio>
#include <string>

namespace corvan::vm
{
namespace
{
const char* NameOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

void FinalizeManagedObject(CorvanObject* object)
{
    if (object == nullptr || object->klass == nullptr)
        return;
    const VmMethodRecord* finalizer = GetFinalizer(object->klass);
    if (finalizer == nullptr || finalizer->code == nullptr)
        return;
    try
    {
        CallParameterlessInstanceMethod(finalizer, object);
    }
    catch (const CorvanExceptionWrapper& escaped)
    {
        const VmClassRecord* klass = object->klass;
        std::string description = "(null)";
        if (escaped.exception != nullptr)
        {
            const VmClassRecord* exceptionClass = escaped.exception->klass;
            description = std::string(NameOrEmpty(exceptionClass->namespaze)) + "." + NameOrEmpty(exceptionClass->name);
            std::string message = ExceptionMessageUtf8(escaped.exception);
            if (!message.empty())
                description += ": " + message;
        }
        fprintf(stderr, "An exception escaped the finalizer of %s.%s and was dropped: %s\n", NameOrEmpty(klass->namespaze),
                NameOrEmpty(klass->name), description.c_str());
    }
}

void InstallObjectFinalizer()
{
    gc::SetFinalizeObjectFunction(&FinalizeManagedObject);
}
} // namespace corvan::vm

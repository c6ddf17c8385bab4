/*
 * Turns a null object into a managed exception, and hands any other object to the gc layer to
 * suppress its finalizer.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/Collector.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

namespace corvan::icalls::mscorlib::System
{
void Collector::CancelFinalizer(CorvanObject* object)
{
    if (object == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("obj"));
    gc::SuppressFinalize(object);
}
} // namespace corvan::icalls::mscorlib::System

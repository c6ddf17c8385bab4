// Method bodies of System.Threading.Thread's culture members. A thread's culture is what CultureInfo.CurrentCulture
// answers on it; its object keeps a copy (the runtime's culture cache), which is what another thread reads. Only a
// thread that is not running takes a culture from another thread: a running one settles its culture on its own
// (without a lock on every read), so setting it from outside would not reach it.
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System.Globalization/CultureSupport.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Thread.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"

using namespace corvan::classlib;
using ThreadCalls = corvan::icalls::mscorlib::System::Threading::Thread;

namespace
{
corvan::vm::ManagedThreadObject* Native(System_Threading_Thread* thread)
{
    return reinterpret_cast<corvan::vm::ManagedThreadObject*>(corvan::vm::CodegenNullCheck(thread));
}
} // namespace

System_Threading_Thread* System_Threading_Thread_get_CurrentThread(const VmMethodRecord*)
{
    return reinterpret_cast<System_Threading_Thread*>(ThreadCalls::Current());
}

System_Globalization_CultureInfo* System_Threading_Thread_get_CurrentCulture(System_Threading_Thread* receiver,
                                                                           const VmMethodRecord*)
{
    return CultureOfThread(Native(receiver));
}

void System_Threading_Thread_set_CurrentCulture(System_Threading_Thread* receiver, System_Globalization_CultureInfo* value,
                                                const VmMethodRecord*)
{
    corvan::vm::ManagedThreadObject* thread = Native(receiver);
    if (value == nullptr)
        RaiseArgumentNull("value");
    if (thread == ThreadCalls::Current())
        return System_Globalization_CultureInfo_set_CurrentCulture(value, nullptr);
    if (thread->native_thread != nullptr)
        RaiseInvalidOperation("The culture of a running thread can only be set on that thread.");
    ThreadCalls::CacheCulture(thread, &value->object);
}

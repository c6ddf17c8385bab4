#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/ObjectLock.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Monitor.h"

namespace corvan::icalls::mscorlib::System::Threading
{
namespace
{
CorvanObject* Checked(CorvanObject* object)
{
    if (object == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("obj"));
    return object;
}
} // namespace

void ObjectLock::Enter(CorvanObject* object)
{
    vm::MonitorEnter(Checked(object));
}

void ObjectLock::Exit(CorvanObject* object)
{
    vm::MonitorExit(Checked(object));
}

bool ObjectLock::IsHeld(CorvanObject* object)
{
    return vm::MonitorIsLocked(Checked(object));
}

void ObjectLock::Pulse(CorvanObject* object)
{
    vm::MonitorPulse(Checked(object));
}

void ObjectLock::PulseAll(CorvanObject* object)
{
    vm::MonitorPulseAll(Checked(object));
}

bool ObjectLock::Wait(CorvanObject* object, int32_t timeoutMs)
{
    return vm::MonitorWait(Checked(object), timeoutMs);
}
} // namespace corvan::icalls::mscorlib::System::Threading

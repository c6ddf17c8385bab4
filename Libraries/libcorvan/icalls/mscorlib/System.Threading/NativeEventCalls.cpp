#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/NativeEventCalls.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"
#include "Libraries/libcorvan/os/OsHandle.h"
#include "Libraries/libcorvan/utils/LeakCheckerHints.h"

namespace corvan::icalls::mscorlib::System::Threading
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Threading/NativeEventCalls";

os::OsEvent* EventOf(os::Handle* handle)
{
    auto* event = dynamic_cast<os::EventHandle*>(handle);
    return event != nullptr ? event->Get() : nullptr;
}
} // namespace

os::EventHandle* NativeEventCalls::CreateEvent_internal(bool manualReset, bool initialState, ManagedStringHeader* name,
                                                        bool* created)
{
    if (created != nullptr)
        *created = true;
    if (name != nullptr)
        RaiseUnsupportedInternalCall(kSource, __LINE__, "NativeEventCalls::CreateEvent_internal", "Named events are not supported.", true);
    auto* handle = new os::EventHandle(new os::OsEvent(manualReset, initialState));
    // Held by the managed wait handle until it is closed or finalized.
    utils::HeldByCollectorMemory(handle);
    return handle;
}

bool NativeEventCalls::Signal(os::Handle* handle)
{
    os::OsEvent* event = EventOf(handle);
    return event != nullptr && event->Set() == 0;
}

bool NativeEventCalls::Unsignal(os::Handle* handle)
{
    os::OsEvent* event = EventOf(handle);
    return event != nullptr && event->Reset() == 0;
}

void NativeEventCalls::Destroy(os::Handle* handle)
{
    delete handle;
}
} // namespace corvan::icalls::mscorlib::System::Threading

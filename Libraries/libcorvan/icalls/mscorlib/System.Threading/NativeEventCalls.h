// System.Threading.EventWaitHandle's calls: unnamed manual- and auto-reset events of the OS layer, owned through an
// os::EventHandle.
#pragma once

struct ManagedStringHeader;

namespace corvan::os
{
class EventHandle;
class Handle;
} // namespace corvan::os

namespace corvan::icalls::mscorlib::System::Threading
{
class NativeEventCalls
{
public:
    // Sets `created` to true first. Named events do not exist: a name raises System.NotSupportedException.
    static os::EventHandle* CreateEvent_internal(bool manualReset, bool initialState, ManagedStringHeader* name,
                                                 bool* created);
    // True when the OS layer set (reset) the event; false for a handle that is not an event.
    static bool Signal(os::Handle* handle);
    static bool Unsignal(os::Handle* handle);
    // Deletes the handle and the OS object it owns; nothing for null.
    static void Destroy(os::Handle* handle);
};
} // namespace corvan::icalls::mscorlib::System::Threading

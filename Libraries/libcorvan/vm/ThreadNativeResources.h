// The native memory a managed thread object owns (its lock and its name copy): freed when the object dies, or at
// the latest when the thread services shut down. The collected heap is not scanned for native pointers, so the
// runtime keeps its own account of them.
#pragma once

namespace corvan::vm
{
struct ManagedThreadObject;

// Once per object, when it first gets native memory.
void TrackThreadNativeResources(ManagedThreadObject* thread);
// Records the name copy of an object (tracking it from now on if it was not yet).
void TrackThreadName(ManagedThreadObject* thread, char16_t* name);
// Frees one object's lock and name now and stops tracking it (its thread no longer runs).
void ReleaseThreadNativeResources(ManagedThreadObject* thread);
// Frees every tracked object's lock and name (thread services shut down).
void ReleaseAllThreadNativeResources();
} // namespace corvan::vm

// System.Threading.Thread's calls: the managed thread objects of vm/ManagedThread.h, starting their threads, their
// state bits, names, aborts and interrupts, and the per-thread culture cache.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::os
{
class OsEvent;
class OsThread;
} // namespace corvan::os

namespace corvan::vm
{
struct ManagedThreadObject;
}

namespace corvan::icalls::mscorlib::System::Threading
{
class Thread
{
public:
    // Null when the calling thread is not attached.
    static vm::ManagedThreadObject* Current();
    static int32_t CurrentDomainId();
    // 1 for the first thread of the process, then each next integer.
    static int32_t NextThreadId();
    // Gives a thread object made by the class library its synchronisation lock (apartment state 2).
    static void Prepare(vm::ManagedThreadObject* thread);
    // Runs `startDelegate` with the object's start argument on a new thread (of the object's stack size) that
    // attaches with the thread object; its unhandled managed exception goes to AppDomain.UnhandledException. The OS
    // thread, which the object now holds; null when none could be made. An aborted object starts nothing and answers
    // the OS thread it holds.
    static os::OsThread* Start(vm::ManagedThreadObject* thread, CorvanObject* startDelegate);
    // Frees the object's lock and name and deletes `osThread` (may be null) once that thread has finished.
    static void Free(vm::ManagedThreadObject* thread, os::OsThread* osThread);
    // Raises System.InvalidOperationException "Thread name can only be set once." for a thread named before.
    static void SetName(vm::ManagedThreadObject* thread, ManagedStringHeader* name);
    static void SetStateBits(vm::ManagedThreadObject* thread, int32_t bits);
    static void ClearStateBits(vm::ManagedThreadObject* thread, int32_t bits);
    // False when the thread stopped, is stopping or has an abort requested already.
    static bool RequestAbort(vm::ManagedThreadObject* thread);
    // On the calling thread; raises System.Threading.ThreadStateException when no abort was requested.
    static void ResetAbort();
    static void Interrupt(vm::ManagedThreadObject* thread);
    template <typename... Arguments>
    static void NoOperation(Arguments...)
    {
    }

private:
    static os::OsThread* StartLocked(vm::ManagedThreadObject* thread, CorvanObject* startDelegate, os::OsEvent* attached,
                                     bool* started);

public:
    // The first culture of the object's cache (slots 0 to 3; 4 to 7 for the user-interface culture); null without.
    static CorvanObject* CachedCulture(vm::ManagedThreadObject* thread);
    static CorvanObject* CachedUICulture(vm::ManagedThreadObject* thread);
    // Replaces the first cached culture of its kind, or fills the kind's last slot when none is cached.
    static void CacheCulture(vm::ManagedThreadObject* thread, CorvanObject* culture);
    static void CacheUICulture(vm::ManagedThreadObject* thread, CorvanObject* culture);
    // A new byte[] copy of the serialised culture the object holds; null when it holds none.
    static ManagedArrayHeader* SerializedCulture(vm::ManagedThreadObject* thread);
    static ManagedArrayHeader* SerializedUICulture(vm::ManagedThreadObject* thread);
};
} // namespace corvan::icalls::mscorlib::System::Threading

// Finalization on demand: objects' finalizers are queued by the collector and run only on the "GC Finalizer"
// thread, which wakes when the collector reports pending finalizers.
#pragma once

#include <cstdint>

struct CorvanObject;

namespace corvan::gc
{
// Runs the class's finalizer method on the object; installed by the object layer (null: finalizable objects are
// only released). It delivers any managed exception that escapes the finalizer itself.
using FinalizeObjectFunction = void (*)(CorvanObject* object);
void SetFinalizeObjectFunction(FinalizeObjectFunction function);

// Handles suppression for objects with a callable wrapper; answers true when it took care of the object.
using SuppressFinalizeHook = bool (*)(CorvanObject* object);
void SetSuppressFinalizeHook(SuppressFinalizeHook hook);

// Attaches the finalizer thread to the runtime and returns its managed thread, and detaches it again. Without
// hooks the thread is only registered with the collector.
using FinalizerThreadAttachFunction = void* (*)();
using FinalizerThreadDetachFunction = void (*)(void* managedThread);
void SetFinalizerThreadAttachFunctions(FinalizerThreadAttachFunction attach, FinalizerThreadDetachFunction detach);

// Installs the finalizer (no ordering between finalizable objects); true when the object already had one.
bool RegisterFinalizer(CorvanObject* object);
void SuppressFinalize(CorvanObject* object);
// For runtime objects that own native memory and have no managed finalizer: `function` frees it when the object
// dies, on the finalizer thread like every finalizer. Replaces any finalizer the object had; true when it had one.
using NativeFinalizeFunction = void (*)(CorvanObject* object);
bool RegisterNativeFinalizer(CorvanObject* object, NativeFinalizeFunction function);

// Runs the finalizers the collector has queued, on the calling thread.
void RunPendingFinalizers();
// Called by the collector's notifier: wakes the finalizer thread.
void NotifyFinalizersPending();

// Start: runs pending finalizers here, then starts the thread and waits until it runs. Stop: ends and joins it.
// Both answer false on failure (Start also when the thread already runs).
bool StartFinalizerThread();
bool StopFinalizerThread();
bool IsFinalizerThread(const void* managedThread);
bool IsCurrentThreadFinalizerThread();
// Wakes the finalizer thread and waits until it has finished the finalizers that were pending (returns at once
// on the finalizer thread itself or when it does not run).
void WaitForPendingFinalizers();
} // namespace corvan::gc

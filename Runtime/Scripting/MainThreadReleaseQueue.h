// Native records whose managed owner is finalized on the collector's finalizer thread, where the engine may not be
// touched: their release is queued and the main thread runs it at the start of its next frame.
#pragma once
#include <cstddef>

using NativeRecordRelease = void (*)(void* record);

// Any thread.
void QueueReleaseOnMainThread(NativeRecordRelease release, void* record);
// Main thread: runs every queued release in the order queued (releases queued meanwhile wait for the next run).
void RunQueuedMainThreadReleases();
size_t QueuedMainThreadReleaseCount();

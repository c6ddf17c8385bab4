// Thread identity: the calling thread's id and the main thread's id stored at start-up.
#pragma once
#include <pthread.h>

typedef pthread_t ThreadId;

ThreadId CurrentThreadId();
// Stored once by the player's early start-up, before the memory system is initialised.
void SetMainThreadId(ThreadId id);
ThreadId GetMainThreadId();
bool CurrentThreadIsMainThread();

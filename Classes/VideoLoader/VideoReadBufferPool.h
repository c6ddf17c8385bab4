// The pool of 128 KiB read buffers that served clip data lives in: handed out last-in first-out, aged by a
// one-second purge timer that frees idle buffers, the faster the more are pooled.
#pragma once
#include <cstddef>

constexpr size_t kVideoReadBufferSize = 131072;

void* AcquireReadBuffer();
// The deallocator of every data object over a pool buffer; safe from any thread.
void ReleaseReadBuffer(void* buffer);
// One purge tick.
void PurgeReadBuffers();
void SetReadBufferPurgeTimer(bool running);

// For tests and statistics: the number of pooled buffers, and whether the purge timer runs.
size_t PooledReadBufferCount();
bool IsReadBufferPurgeTimerRunning();

// The timer's start and stop; by default a thread that ticks at once and then every second. Tests install their
// own and tick by hand. Both run under the pool's lock. Null hooks bring back the default.
struct ReadBufferPurgeTimerHooks
{
    void (*start)() = nullptr;
    void (*stop)() = nullptr;
};
void SetReadBufferPurgeTimerHooks(const ReadBufferPurgeTimerHooks& hooks);
// Frees every pooled buffer and stops the timer (the engine's cleanup).
void FreeAllReadBuffers();

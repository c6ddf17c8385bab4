/*
 * Keeps a thread's callback queue behind one mutex, so other threads can append while the owner
 * checks and drains it.
 */
#include "Libraries/libcorvan/os/OsThreadCore.h"

namespace corvan::os
{
OsThreadCore::OsThreadCore()
{
    pthread_mutex_init(&lock, nullptr);
}

OsThreadCore::~OsThreadCore()
{
    pthread_mutex_destroy(&lock);
}

int OsThreadCore::Enqueue(OsThreadCallback function, void* data)
{
    pthread_mutex_lock(&lock);
    pendingCallbacks.push_back(PendingCallback{function, data});
    return pthread_mutex_unlock(&lock);
}

bool OsThreadCore::HasPendingCallbacks()
{
    pthread_mutex_lock(&lock);
    const bool pending = !pendingCallbacks.empty();
    pthread_mutex_unlock(&lock);
    return pending;
}

void OsThreadCore::RunPendingCallbacks()
{
    for (;;)
    {
        pthread_mutex_lock(&lock);
        if (pendingCallbacks.empty())
        {
            pthread_mutex_unlock(&lock);
            return;
        }
        // Copied and removed before the call, so a callback may queue more work, which this loop
        // also runs, and one that throws is not run again.
        const PendingCallback next = pendingCallbacks.front();
        pendingCallbacks.erase(pendingCallbacks.begin());
        pthread_mutex_unlock(&lock);
        next.function(next.data);
    }
}
} // namespace corvan::os

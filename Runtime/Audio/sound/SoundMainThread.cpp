/*
 * Lets a call on the main thread pass and, on another thread, logs the signature before aborting
 * the process.
 */
#include "Runtime/Audio/sound/SoundMainThread.h"
#include <cstdlib>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"

void CheckSoundLayerMainThread(const char* signature)
{
    if (CurrentThreadIsMainThread())
        return;
    VELMO_LOG_ERROR_FORMAT("Function %s may only be called from main thread!", signature);
    std::abort();
}

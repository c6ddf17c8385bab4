/*
 * Turns a kit result into true for success, or into a logged error and false, without stopping the
 * caller.
 */
#include "Runtime/Audio/sound/SoundKitResult.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

bool CheckAudioKitResult(AudioKit::Result result, const char* file, int line, const char* call)
{
    if (result == AudioKit::kOk)
        return true;
    ReportLogMessageFormat(kLogModeError, file, line, "%s(%d) : Error executing %s (%s)", file, line, call, AudioKit::ErrorString(result));
    return false;
}

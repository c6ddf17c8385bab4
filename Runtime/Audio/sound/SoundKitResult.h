// The report of a failed kit call: "%s(%d) : Error executing %s (%s)" with the source, the line, the call as written
// and the kit's text; the caller goes on with what the kit left in its outputs.
#pragma once
#include "Platform/AudioKit/AudioKitResult.h"

bool CheckAudioKitResult(AudioKit::Result result, const char* file, int line, const char* call);

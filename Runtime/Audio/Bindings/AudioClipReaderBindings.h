// Clips made by managed code (AudioClip.Create): the native side of Construct_Internal, and the reader the audio
// clip asks for samples, which calls the managed clip's PCM callbacks on the kit's threads.
#pragma once
#include <cstdint>
#include "Runtime/Scripting/ScriptingTypes.h"

class AudioClip;

// Makes the clip's native object for the managed one, named `name`, and its sound; false (logged by the clip) for
// facts out of range, and no object is left. A clip whose facts are good but whose sound cannot be made (audio not
// running) is made, silent.
bool ConstructManagedUserClip(ScriptingObjectPtr self, const char* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream);
// The reader SetUserClipReader installs: the managed clip's callbacks through the audio module's methods, with the
// audio manager's shared sample array, a raising callback answering -1.
int64_t ReadManagedClipSamples(AudioClip& clip, float* samples, uint32_t count);
void MoveManagedClipReader(AudioClip& clip, int32_t position);

// What the managed AudioSource's calls do beyond the source's own operations: the checks scripts get before a value
// reaches the source (non-finite pitch, the deprecated sample delay of Play); and AudioListener's static members.
#pragma once
#include <cstdint>
#include "Runtime/Audio/AudioSource.h"

// "Play" with a delay in samples at 44.1 kHz; a non-zero delay warns that PlayDelayed is the call to use.
void ScriptPlayWithSampleDelay(AudioSource& source, uint64_t delaySamples);
// Seconds; negative or non-finite delays start at once.
void ScriptPlayDelayed(AudioSource& source, float delaySeconds);
// Non-finite pitches are refused here with the script's own warning (with the instance id, 0 for a source without
// an engine object) and never reach the source; false when refused.
bool ScriptPitchAccepted(float pitch, int32_t instanceID);
void ScriptSetPitch(AudioSource& source, float pitch);

// AudioListener.volume and pause: the audio manager's volume (clamped to 0..1, NaN as 0) and the listener's pause.
// Without an audio manager the volume reads 1 and the pause false, and setting either changes nothing.
float ScriptGetListenerVolume();
void ScriptSetListenerVolume(float volume);
bool ScriptGetListenerPause();
void ScriptSetListenerPause(bool paused);

/*
 * Applies the script-side checks and defaults, then hands each accepted value on to the
 * AudioSource or the audio manager. Nothing is kept here: the source calls work on the source they
 * are given, and the listener calls look the manager up every time, so a missing one is handled on
 * each call.
 */
#include "Runtime/Audio/AudioScriptCalls.h"
#include <cmath>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

void ScriptPlayWithSampleDelay(AudioSource& source, uint64_t delaySamples)
{
    if (delaySamples != 0)
        VELMO_LOG_WARNING_OBJECT("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!", source.GetInstanceID());
    // The divisor is fixed whatever the clip's own rate: 22050 samples give a delay of 0.5
    // seconds.
    source.Play(static_cast<double>(delaySamples) / 44100.0);
}

void ScriptPlayDelayed(AudioSource& source, float delaySeconds)
{
    source.Play(std::isfinite(delaySeconds) && delaySeconds > 0.0f ? static_cast<double>(delaySeconds) : 0.0);
}

bool ScriptPitchAccepted(float pitch, int32_t instanceID)
{
    if (std::isinf(pitch))
    {
        VELMO_LOG_WARNING_OBJECT("Attempt to set pitch to infinite value from script ignored!", instanceID);
        return false;
    }
    if (std::isnan(pitch))
    {
        VELMO_LOG_WARNING_OBJECT("Attempt to set pitch to NaN value from script ignored!", instanceID);
        return false;
    }
    return true;
}

void ScriptSetPitch(AudioSource& source, float pitch)
{
    // Checking first means a refused pitch logs one warning, tied to the instance, and SetPitch's
    // own untied warning is not reached.
    if (ScriptPitchAccepted(pitch, source.GetInstanceID()))
        source.SetPitch(pitch);
}

float ScriptGetListenerVolume()
{
    const AudioManager* manager = GetAudioManagerIfExists();
    return manager != nullptr ? manager->GetVolume() : 1.0f;
}

void ScriptSetListenerVolume(float volume)
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->SetVolume(volume);
}

bool ScriptGetListenerPause()
{
    const AudioManager* manager = GetAudioManagerIfExists();
    return manager != nullptr && manager->IsListenerPaused();
}

void ScriptSetListenerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->SetListenerPause(paused);
}

// The internal calls of the managed VelmoEngine.AudioClip, AudioSource, AudioListener and Audio.AudioMixerSnapshot:
// clip facts, a source's clip, volume, pitch, pan, loop, mute, play, one-shots, pause and stop, the listener's volume
// and pause, and a snapshot's transition. Registered through an internal-call registrar, as the audio module sits
// above the bindings layer.
#pragma once

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallAudioBindings();

// The managed audio playables' internal calls (AudioClipPlayable, AudioMixerPlayable, AudioPlayableOutput and the
// graph's audio output creation): each checks its handle or graph first, raising what the playable values' checks
// raise, then works on the engine object.
#pragma once

// Adds the registrar of the calls and of the playable values' own; the player installs it with the other bindings.
bool InstallAudioPlayableBindings();

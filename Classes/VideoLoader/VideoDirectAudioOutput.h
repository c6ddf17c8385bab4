// The media layer's direct output in the player: each track the platform plays itself (no tap takes it) gets a
// feed of its own in the engine's mixer (CreateDirectVideoFeed, on the "Video_Direct" group beside the master), so
// a clip's or a movie's sound is heard, and mixed into --audio-out, without an audio source; the player's pause
// leaves it audible. A stream whose ring overflows warns once.
#pragma once

// Installs the media layer's output factory; main thread, once audio may start (streams are made when a track
// first plays, and none while audio is not started).
void InstallVideoDirectAudioOutput();
void RemoveVideoDirectAudioOutput();

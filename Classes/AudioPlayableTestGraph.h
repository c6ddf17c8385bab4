// The player's native test graph of audio playables (--audio-playables FIRST:LAST): the managed values cannot connect
// playables (they have no Connect), so the player builds the mixer graph itself. It plays the clip of the scene's first
// idle AudioSource (one with a clip that is not playing) twice through a mixer into an audio output on that source:
// once at weight 1 after 0.1 s, once at weight 0.5 after 0.6 s, counted from tick FIRST. It is built and played before
// tick FIRST, stopped before tick LAST and destroyed before the next, so a run's mixed sound holds the clip whole, then
// the clip at half its level.
#pragma once

// Before each tick: builds or ends the graph at its ticks (nothing when first is 0).
void StepAudioPlayableTestGraph(int first, int last, int tick);
// Destroys a graph still alive (the run ended before LAST).
void EndAudioPlayableTestGraph();

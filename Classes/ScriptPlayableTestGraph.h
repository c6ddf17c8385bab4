// The player's native test graph of script playables (--script-playables FIRST:LAST): the managed values cannot
// connect playables, so the player builds one whose script playables hold behaviours of the game's
// Game.PlayableProbe class, below a mixer that a script output and an animation output on the scene's first Animator
// play. It is built and played before tick FIRST, stopped before tick LAST and destroyed before the next, so the
// behaviours see the graph start, play, their frames and the pause and stop.
#pragma once

// Before each tick: builds or ends the graph at its ticks (nothing when first is 0).
void StepScriptPlayableTestGraph(int first, int last, int tick);
// Destroys a graph still alive (the run ended before LAST).
void EndScriptPlayableTestGraph();

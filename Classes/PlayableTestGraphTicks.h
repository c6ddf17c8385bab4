// The ticks of one of the player's native test graphs (--script-playables, --audio-playables): built and played
// before tick FIRST, stopped before tick LAST (its behaviours and clips see the stop with the next frame's requests)
// and destroyed before the tick after it, or when the run ends first. The player prints each step as
// "velmo-player: <kind> graph stopped|destroyed".
#pragma once

#include "Runtime/Animation/Director/PlayableGraph.h"

class PlayableTestGraphTicks
{
public:
    // `kind` names the graph in the printed lines ("script playable"); `build` makes and plays it, or returns an
    // invalid handle after logging why it could not.
    PlayableTestGraphTicks(const char* kind, PlayableGraphHandle (*build)()) : m_Kind(kind), m_Build(build) {}
    void Step(int first, int last, int tick);
    void End();

private:
    const char* m_Kind;
    PlayableGraphHandle (*m_Build)();
    PlayableGraphHandle m_Graph;
};

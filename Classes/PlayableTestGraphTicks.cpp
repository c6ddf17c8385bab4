/*
 * Takes one graph through build, stop and destroy by comparing the tick given to Step with two
 * bounds; the handle's validity tells whether a graph exists, so End may also be called when none
 * was built.
 */
#include "Classes/PlayableTestGraphTicks.h"

#include "Runtime/Animation/Director/DirectorManager.h"

#include <cstdio>

void PlayableTestGraphTicks::Step(int first, int last, int tick)
{
    if (first <= 0)
        return;
    if (tick == first && !m_Graph.IsValid())
        m_Graph = m_Build();
    else if (tick == last && m_Graph.IsValid() && DirectorManager::Instance() != nullptr)
    {
        PlayableGraph::Stop(*static_cast<PlayableGraph*>(m_Graph.Target()));
        std::printf("velmo-player: %s graph stopped\n", m_Kind);
        std::fflush(stdout);
    }
    else if (tick == last + 1)
        End();
}

void PlayableTestGraphTicks::End()
{
    DirectorManager* director = DirectorManager::Instance();
    if (director == nullptr || !m_Graph.IsValid())
        return;
    director->DestroyGraph(m_Graph);
    // The empty handle makes a second End return early.
    m_Graph = PlayableGraphHandle();
    std::printf("velmo-player: %s graph destroyed\n", m_Kind);
    std::fflush(stdout);
}

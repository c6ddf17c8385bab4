// Test helper: the walk the random-edit tests run after every step. Every link is held once at each end, inside one
// graph, and the graph's count and its outputs' sources agree with its list.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Director/PlayableOutput.h"

inline void ExpectConsistent(const PlayableGraph& g)
{
    const DirectorList<Playable>& list = g.GetPlayables();
    std::vector<const Playable*> all;
    for (Playable* p = list.first(); p != nullptr; p = list.NextOf(*p))
        all.push_back(p);
    // Alive means linked in this graph: a link into another graph counts as dangling.
    auto alive = [&](const Playable* p) { return std::find(all.begin(), all.end(), p) != all.end(); };
    ASSERT_EQ(size_t(g.GetPlayableCount()), all.size());
    const DirectorList<PlayableOutput>& outputs = g.GetOutputs();
    for (PlayableOutput* out = outputs.first(); out != nullptr; out = outputs.NextOf(*out))
    {
        if (const Playable* source = out->GetSourcePlayable())
        {
            ASSERT_TRUE(alive(source)) << "an output's source in another graph";
        }
    }
    // Each link is held once at each end: as many of the source's output ports point at a playable as of the
    // playable's input ports point back.
    auto outputsTo = [](const Playable* from, const Playable* to) {
        int n = 0;
        for (int32_t o = 0; o < from->GetOutputCount(); ++o)
            n += from->GetOutputPort(o)->playable == to;
        return n;
    };
    auto inputsFrom = [](const Playable* at, const Playable* from) {
        int n = 0;
        for (int32_t i = 0; i < at->GetInputCount(); ++i)
            n += at->GetInputPort(i)->playable == from;
        return n;
    };
    for (const Playable* p : all)
    {
        ASSERT_EQ(p->GetGraph(), &g);
        for (int32_t i = 0; i < p->GetInputCount(); ++i)
        {
            const Playable* src = p->GetInputPort(i)->playable;
            if (src == nullptr || src == kOutputMarker)
                continue;
            ASSERT_TRUE(alive(src));
            ASSERT_EQ(outputsTo(src, p), inputsFrom(p, src)) << "inputs and their output links back differ";
        }
        for (int32_t o = 0; o < p->GetOutputCount(); ++o)
        {
            const Playable* dst = p->GetOutputPort(o)->playable;
            if (dst == nullptr || dst == kOutputMarker)
                continue;
            ASSERT_TRUE(alive(dst));
            ASSERT_EQ(outputsTo(p, dst), inputsFrom(dst, p)) << "outputs and their input links back differ";
        }
    }
}


/*
 * Builds one fixed playable graph in code and leaves its timing to g_Ticks. Build finds what the
 * graph needs, wires three probe playables below a mixer, attaches two outputs, starts the graph
 * and answers its handle. The public functions only forward to g_Ticks, which was given Build as
 * its builder.
 */
#include "Classes/ScriptPlayableTestGraph.h"

#include "Classes/PlayableTestGraphTicks.h"

#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <cstdio>

namespace
{
PlayableGraphHandle Build()
{
    DirectorManager* director = DirectorManager::Instance();
    ScriptingClassPtr probe = FindClassInAssembly("Game.dll", "Game", "PlayableProbe");
    dynamic_array<Object*> animators(kMemTempAlloc);
    CollectObjectsOfType(Animator::GetTypeRecordStatic(), animators, true);
    // Checked before CreateGraph, so a refusal leaves no half-built graph behind; the caller then
    // gets a default handle.
    if (director == nullptr || probe == nullptr || animators.empty())
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "--script-playables: the graph needs the director, the class Game.PlayableProbe and an Animator in the scene.");
        return PlayableGraphHandle();
    }
    PlayableGraph& graph = *director->CreateGraph();
    PlayableGraph::SetStage(graph, 2);
    // The mixer (a script playable without a behaviour: a script output takes no animation source) plays A at 0.5
    // (A plays C at 0.5) and B at 0.75: the behaviours' effective weights are 0.5, 0.25 and 0.75.
    Playable* mixer = PlayableGraph::CreatePlayable(graph);
    // Inputs are addressed by index below, so the counts come first: the mixer needs inputs 0 and
    // 1, A needs input 0, while B and C are leaves.
    mixer->SetInputCount(2);
    Playable* a = PlayableGraph::CreatePlayable(graph, probe);
    Playable* b = PlayableGraph::CreatePlayable(graph, probe);
    Playable* c = PlayableGraph::CreatePlayable(graph, probe);
    a->SetInputCount(1);
    PlayableGraph::Connect(a, 0, mixer, 0);
    PlayableGraph::Connect(b, 0, mixer, 1);
    PlayableGraph::Connect(c, 0, a, 0);
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.75f);
    a->SetInputWeight(0, 0.5f);
    // The script output delivers the frames' ProcessFrame; the animation output binds the tree to the Animator.
    ScriptPlayableOutput::Create(graph, "ScriptProbe")->SetSourcePlayable(mixer);
    AnimationPlayableOutput* animation = AnimationPlayableOutput::Create(graph, "AnimatorProbe");
    animation->SetSourcePlayable(mixer);
    // The cast holds because the list was collected by Animator's own type record, and element 0
    // exists because an empty list has returned above.
    animation->SetTarget(static_cast<Animator*>(animators[0]));
    PlayableGraph::Play(graph);
    std::printf("velmo-player: script playable graph built on %s\n", static_cast<Animator*>(animators[0])->GetGameObject()->GetObjectName());
    // Flushed at once, so the line is not held in the buffer when stdout is a pipe or a file.
    std::fflush(stdout);
    return PlayableGraph::GetHandle(graph);
}

// Static initialization passes just Build's address; the scene and the director are needed only
// when the graph is built, before tick FIRST.
PlayableTestGraphTicks g_Ticks("script playable", &Build);
}  // namespace

void StepScriptPlayableTestGraph(int first, int last, int tick) { g_Ticks.Step(first, last, tick); }

void EndScriptPlayableTestGraph() { g_Ticks.End(); }

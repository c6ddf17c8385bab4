#include "Classes/AudioPlayableTestGraph.h"

#include "Classes/PlayableTestGraphTicks.h"

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Director/AudioClipPlayable.h"
#include "Runtime/Audio/Director/AudioMixerPlayable.h"
#include "Runtime/Audio/Director/AudioPlayableOutput.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cstdio>

namespace
{
// The first AudioSource by instance id that holds a clip and is not playing: one the scene keeps for its scripts.
AudioSource* FindIdleSource()
{
    dynamic_array<Object*> sources(kMemTempAlloc);
    CollectObjectsOfType(AudioSource::GetTypeRecordStatic(), sources, true);
    for (Object* object : sources)
    {
        auto* source = static_cast<AudioSource*>(object);
        if (source->GetClip() != nullptr && !source->IsPlaying())
            return source;
    }
    return nullptr;
}

PlayableGraphHandle Build()
{
    DirectorManager* director = DirectorManager::Instance();
    AudioSource* source = FindIdleSource();
    if (director == nullptr || source == nullptr)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "--audio-playables: the graph needs the director and an AudioSource with a clip that is not playing.");
        return PlayableGraphHandle();
    }
    PlayableGraph& graph = *director->CreateGraph();
    // Two plays of the source's clip, far enough apart that the first has ended when the second starts; both delays
    // lie beyond the output's latency, so each clip is heard from its first sample.
    AudioMixerPlayable* mixer = AudioMixerPlayable::Create(graph, 2, false);
    AudioClipPlayable* whole = AudioClipPlayable::Create(graph, source->GetClip(), false);
    AudioClipPlayable* half = AudioClipPlayable::Create(graph, source->GetClip(), false);
    whole->SetStartDelay(0.1);
    half->SetStartDelay(0.6);
    PlayableGraph::Connect(whole, 0, mixer, 0);
    PlayableGraph::Connect(half, 0, mixer, 1);
    mixer->SetInputWeight(0, 1.0f);
    mixer->SetInputWeight(1, 0.5f);
    AudioPlayableOutput* output = AudioPlayableOutput::Create(graph, "AudioProbe");
    output->SetSourcePlayable(mixer);
    output->SetTarget(source);
    PlayableGraph::Play(graph);
    std::printf("velmo-player: audio playable graph built on %s, clip %s\n", source->GetGameObject()->GetObjectName(),
                source->GetClip()->GetObjectName());
    std::fflush(stdout);
    return PlayableGraph::GetHandle(graph);
}

PlayableTestGraphTicks g_Ticks("audio playable", &Build);
}  // namespace

void StepAudioPlayableTestGraph(int first, int last, int tick) { g_Ticks.Step(first, last, tick); }

void EndAudioPlayableTestGraph() { g_Ticks.End(); }

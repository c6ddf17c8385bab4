/*
 * Applies an audio output's playable tree to the kit once per traversal. The traversal stores the
 * DSP sample position and rate, and the stage callback later uses them up in Apply. When the
 * target or the kit has changed, two extra walks first rebuild groups and connections; the regular
 * walk then applies state and weights.
 */
#include "Runtime/Audio/Director/AudioPlayableOutput.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Director/AudioPlayable.h"
#include "Runtime/Audio/sound/SoundKitResult.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/Director/AudioPlayableOutput";
constexpr int32_t kApplyStage = 5;
}  // namespace

AudioPlayableOutput* AudioPlayableOutput::Create(PlayableGraph& graph, const char* name)
{
    AudioPlayableOutput* output = VELMO_NEW(AudioPlayableOutput, kMemDirector)(OutputNameHash(name), graph);
    graph.LinkOutput(*output);
    return output;
}

ScriptClass AudioPlayableOutput::GetScriptClass() const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    return host != nullptr ? host->CoreClass(kCoreClassAudioPlayableOutput) : nullptr;
}

bool AudioPlayableOutput::IsOfType(ScriptClass klass) const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    return klass != nullptr && host != nullptr && (klass == GetScriptClass() || klass == host->CoreClass(kCoreClassPlayableOutput));
}

void AudioPlayableOutput::CollectStageCallbacks(dynamic_array<StageCallbackRequest>& requests)
{
    requests.push_back(StageCallbackRequest{&AudioPlayableOutput::OnApplyFMOD, kApplyStage});
}

void AudioPlayableOutput::OnPreTraversal(DirectorFrameInfo& info)
{
    // These values stay until Apply consumes them; a position of 0 means there is nothing to
    // apply.
    m_SamplePosition = info.samplePosition;
    m_SampleRate = info.sampleRate;
}

void AudioPlayableOutput::SetTarget(AudioSource* source)
{
    m_Target = source;
    // Another source can mean another fallback group for the tree, so the groups must be assigned
    // again.
    m_RefreshRequired = true;
}

void AudioPlayableOutput::SetTargetInstanceID(int32_t instanceID)
{
    m_Target = PPtr<AudioSource>(instanceID);
    m_RefreshRequired = true;
}

AudioSource* AudioPlayableOutput::GetTarget() const
{
    return m_Target;
}

void AudioPlayableOutput::OnApplyFMOD(const dynamic_array<PlayableOutput*>& outputs)
{
    if (AudioPlayableKit() == nullptr)
    {
        VELMO_LOG_ERROR("AudioPlayableOutput::OnApplyFMOD: Could not get FMOD System.");
        return;
    }
    for (PlayableOutput* output : outputs)
        if (output != nullptr && output->GetDataType() == 1)
            static_cast<AudioPlayableOutput*>(output)->Apply();
}

void AudioPlayableOutput::Apply()
{
    Playable* source = GetSourcePlayable();
    PlayableGraph& graph = GetGraph();
    if (m_SamplePosition == 0)
        return;
    // The tree is applied only if the traversal reached the source in the graph's current frame.
    if (source != nullptr && source->GetLastFrameId() == graph.GetFrameId())
    {
        AudioSource* target = m_Target;
        // A graph in manual update mode still has its tree walked, but with every node inactive.
        const bool active = IsPlayingFlag() && graph.HasFlag(kGraphPlaying) && graph.GetUpdateMode() != kUpdateManual &&
                            source->GetPlayState() == kPlayStatePlaying;
        AudioPlayableVisit root;
        root.source = target;
        root.system = AudioPlayableKit();
        root.node = source;
        root.port = GetSourceInputPort();
        root.active = active;
        root.samplePosition = m_SamplePosition;
        root.sampleRate = m_SampleRate;
        // Groups made in an earlier kit are gone, so a new generation forces a rebuild even with
        // an unchanged target.
        if (m_KitGeneration != AudioPlayableKitGeneration())
            m_RefreshRequired = true;
        if (m_RefreshRequired)
        {
            // The source's frame step applies its place and settings to the tree's channels.
            if (target != nullptr)
                if (AudioManager* manager = GetAudioManagerIfExists())
                    manager->AddActiveSource(target);
            // Groups that nodes give up are collected here and released after both walks, once
            // their sounds have moved elsewhere.
            dynamic_array<AudioKit::ChannelGroup*> discard(kMemTempAlloc);
            root.discard = &discard;
            AudioPlayable::Traverse(AudioPlayableVisitor{&AudioPlayable::AssignGroup, &AudioPlayable::ApplyGroupRefresh}, root);
            // Connections are looked up in a second walk, when all groups and units are in place,
            // and weights follow on the way up.
            AudioPlayable::Traverse(AudioPlayableVisitor{&AudioPlayable::AcquireOutputConnectionOf, &AudioPlayable::ApplyWeights}, root);
            for (AudioKit::ChannelGroup* group : discard)
                CheckAudioKitResult(group->release(), kSourceFile, __LINE__, "discardGroup->release()");
            root.discard = nullptr;
            m_KitGeneration = AudioPlayableKitGeneration();
        }
        // From here on weights are set without touching the output mix of owned groups.
        root.restoreMix = false;
        AudioPlayable::Traverse(AudioPlayableVisitor{&AudioPlayable::ApplyOf, &AudioPlayable::ApplyWeights}, root);
    }
    // With the position cleared, another Apply before the next traversal returns early.
    m_SamplePosition = 0;
    m_SampleRate = 0;
    m_RefreshRequired = false;
}

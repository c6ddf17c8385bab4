/*
 * Gives a mixing node one kit mixer unit and drives its weight. A group refresh makes the unit if
 * there is none and puts it on the node's group, a later walk looks up its output connection, and
 * weights are then set as that connection's mix. The unit is stored with the kit generation it was
 * made in, so after a kit restart it reads as null until a refresh replaces it.
 */
#include "Runtime/Audio/Director/AudioMixerPlayable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Audio/sound/SoundKitResult.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/Director/AudioMixerPlayable";
#define MIXER_PLAYABLE_CHECK(call, text) CheckAudioKitResult((call), kSourceFile, __LINE__, (text))
}  // namespace

AudioMixerPlayable* AudioMixerPlayable::Create(PlayableGraph& graph, int32_t inputCount, bool normalizeInputVolumes)
{
    AudioMixerPlayable* playable = VELMO_NEW(AudioMixerPlayable, kMemDirector)();
    PlayableGraph::AddPlayable(graph, *playable);
    playable->SetInputCount(inputCount);
    playable->SetAutoNormalize(normalizeInputVolumes);
    return playable;
}

ScriptClass AudioMixerPlayable::GetScriptClass() const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    if (host == nullptr)
        return nullptr;
    return HasManagedInstance() ? host->ClassOf(GetManagedInstance()) : host->CoreClass(kCoreClassAudioMixerPlayable);
}

AudioKit::DSP* AudioMixerPlayable::GetDSP() const
{
    return m_DSP != nullptr && AudioPlayableKit() != nullptr && m_DSPGeneration == AudioPlayableKitGeneration() ? m_DSP : nullptr;
}

void AudioMixerPlayable::Destroy()
{
    // The unit leaves the group and is released before the base class releases a group the node
    // owns.
    if (AudioKit::DSP* dsp = GetDSP())
    {
        MIXER_PLAYABLE_CHECK(dsp->remove(), "m_DSP->remove()");
        MIXER_PLAYABLE_CHECK(dsp->release(), "m_DSP->release()");
    }
    m_DSP = nullptr;
    m_DSPConnection = nullptr;
    AudioPlayable::Destroy();
}

void AudioMixerPlayable::OnGroupRefresh(AudioKit::System& system)
{
    AudioKit::ChannelGroup* group = GetChannelGroup();
    if (group == nullptr)
        return;
    // A pointer left from an earlier kit is only forgotten here, never released.
    if (GetDSP() == nullptr)
    {
        m_DSP = nullptr;
        m_DSPConnection = nullptr;
        if (!MIXER_PLAYABLE_CHECK(system.createDSPByType(AudioKit::DSPType::Mixer, &m_DSP), "system->createDSPByType(FMOD_DSP_TYPE_MIXER, &m_DSP)"))
            return;
        m_DSPGeneration = AudioPlayableKitGeneration();
    }
    // The unit may still sit on the group it was added to before, so it is taken off first, then
    // added at index 0 of the current one.
    MIXER_PLAYABLE_CHECK(m_DSP->remove(), "m_DSP->remove()");
    MIXER_PLAYABLE_CHECK(group->addDSP(m_DSP, 0), "m_ChannelGroup->addDSP(m_DSP, 0)");
}

void AudioMixerPlayable::AcquireOutputConnection(AudioKit::System&)
{
    AudioKit::DSP* dsp = GetDSP();
    if (dsp == nullptr)
        return;
    int outputs = 0;
    // Without an output the connection keeps its value, which is null after a refresh, and
    // ApplyWeight then does nothing.
    if (!MIXER_PLAYABLE_CHECK(dsp->getNumOutputs(&outputs), "m_DSP->getNumOutputs(&numOutputs)") || outputs < 1)
        return;
    MIXER_PLAYABLE_CHECK(dsp->getOutput(0, &m_DSPConnection), "m_DSP->getOutput(0, &m_DSPConnection)");
}

void AudioMixerPlayable::DetachFromGroup(AudioKit::System&)
{
    if (AudioKit::DSP* dsp = GetDSP())
        MIXER_PLAYABLE_CHECK(dsp->remove(), "m_DSP->remove()");
    m_DSPConnection = nullptr;
}

void AudioMixerPlayable::ApplyWeight(float weight)
{
    if (AudioKit::DSPConnection* connection = GetDSPConnection())
        MIXER_PLAYABLE_CHECK(connection->setMix(weight), "m_DSPConnection->setMix(weight)");
}

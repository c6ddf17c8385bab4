// A source's spatializer: a unit of the audio settings' spatializer plug-in, made through the plug-in bridge, that
// places the source's sound itself. The source hands it the listener's and its own matrices, its blend, spread and
// pan through the SpatializerData, and keeps the kit's own 3D panning out of its channels.
#include <cstring>
#include "Runtime/Audio/AudioEffectPlugins.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioComponentTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/AudioSource";

AudioManager* RunningAudioManager()
{
    AudioManager* manager = GetAudioManagerIfExists();
    return manager != nullptr && manager->IsAudioStarted() ? manager : nullptr;
}
}  // namespace

AudioKit::DSP* AudioSource::SpatializerUnit() const
{
    const AudioManager* manager = RunningAudioManager();
    return manager != nullptr && manager->GetKitGeneration() == m_SpatializerGeneration ? m_SpatializerDSP : nullptr;
}

void AudioSource::SetupSpatializer(AudioManager& manager)
{
    if (!m_Spatialize)
    {
        ReleaseSpatializer();
        return;
    }
    if (SpatializerUnit() != nullptr || !manager.IsSpatializerSelected())
        return;
    m_SpatializerDSP = nullptr;
    m_SpatializerData = nullptr;
    EffectPluginRef* plugin = manager.FindSpatializer();
    if (plugin == nullptr)
    {
        VELMO_LOG_WARNING_OBJECT("Audio source failed to initialize audio spatializer. An audio spatializer is specified in the audio project settings, but the "
                                 "associated plugin was not found or initialized properly. Please make sure that the selected spatializer is compatible "
                                 "with the target.",
                                 GetInstanceID());
        return;
    }
    m_SpatializerDSP = CreateEffectDSP(*plugin, manager.GetKitSystem(), nullptr, nullptr, nullptr, &m_SpatializerData);
    if (m_SpatializerDSP == nullptr)
    {
        m_SpatializerData = nullptr;
        VELMO_LOG_WARNING_OBJECT("Audio source failed to initialize audio spatializer. Please check that the project audio settings and make sure that the "
                                 "selected spatializer is compatible with the target.",
                                 GetInstanceID());
        return;
    }
    m_SpatializerGeneration = manager.GetKitGeneration();
}

void AudioSource::ReleaseSpatializer()
{
    // A unit of a kit since closed went with it.
    if (AudioKit::DSP* unit = SpatializerUnit())
        CheckAudioKitResult(unit->release(), kSourceFile, __LINE__, "m_SpatializerDSP->release()");
    m_SpatializerDSP = nullptr;
    m_SpatializerData = nullptr;
}

// Before the filters (on the dry group) unless it spatializes after them; bypassing effects keeps it before.
void AudioSource::PlaceSpatializer()
{
    AudioKit::DSP* unit = SpatializerUnit();
    if (unit == nullptr || m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    CheckAudioKitResult(unit->remove(), kSourceFile, __LINE__, "m_SpatializerDSP->remove()");
    AudioKit::ChannelGroup* group = m_BypassEffects || !m_SpatializePostEffects ? m_DryGroup : m_WetGroup;
    CheckAudioKitResult(group->addDSP(unit, 0), kSourceFile, __LINE__, "group->addDSP(m_SpatializerDSP, 0)");
    SetEffectsActive(!m_EffectsInactive);
}

void AudioSource::SetEffectsActive(bool active)
{
    if (AudioKit::DSP* unit = SpatializerUnit())
        CheckAudioKitResult(unit->setActive(active), kSourceFile, __LINE__, "m_SpatializerDSP->setActive(active)");
}

void AudioSource::SetSpatialize(bool spatialize)
{
    const bool changed = spatialize != m_Spatialize;
    m_Spatialize = spatialize;
    const bool rebuild = spatialize != (SpatializerUnit() != nullptr);
    if (rebuild)
        SetupGroups();
    // The channels rewrite their 3D settings, so the kit works out their 3D state again.
    if (rebuild || changed)
        ++m_SpatializerRevision;
}

float AudioSource::ApplySpatializerToCache()
{
    AudioKit::DSP* unit = SpatializerUnit();
    SpatializerData* data = unit != nullptr ? m_SpatializerData : nullptr;
    if (data == nullptr)
        return 1.0f;
    AudioSourceParameterCache& c = m_Cache;
    EffectPluginState* state = EffectPluginStateOf(unit);
    if (data->distanceAttenuation != nullptr && state != nullptr)
    {
        float result = c.attenuation;
        if (data->distanceAttenuation(state, c.distance, c.attenuation, &result) == 0)
            c.attenuation = result;
    }
    const float g = (c.attenuation - 1.0f) * data->spatialBlend + 1.0f;
    float mix = 1.0f;
    float audibility = 1.0f;
    const bool attenuatesItself = state != nullptr && (state->wrapper->definition.flags & EffectPluginDefinition::kAppliesDistanceAttenuation) != 0;
    if (attenuatesItself)
        audibility = g;
    else if (m_SpatializePostEffects && !m_BypassEffects)
        mix = audibility = g;
    else
        c.volume *= g;
    AudioKit::DSPConnection* input = nullptr;
    if (CheckAudioKitResult(unit->getInput(0, &input), kSourceFile, __LINE__, "dsp->getInput(0, NULL, &dspCon)") && input != nullptr)
        CheckAudioKitResult(input->setMix(mix), kSourceFile, __LINE__, "dspCon->setMix(gain)");
    // The source's matrices: its own place, and the listener's as the listener keeps it (the source's without one).
    if (Transform* transform = AudioComponentTransform(*this))
    {
        const Matrix4x4f source = transform->ComputeLocalToWorldMatrix();
        std::memcpy(data->sourceMatrix, source.GetPtr(), sizeof(data->sourceMatrix));
        const AudioManager* manager = GetAudioManagerIfExists();
        const AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
        std::memcpy(data->listenerMatrix, listener != nullptr ? listener->GetWorldToLocalMatrix().GetPtr() : source.GetPtr(), sizeof(data->listenerMatrix));
    }
    return audibility;
}

/*
 * Plays a clip, or a custom filter when there is no clip, on kit channels and keeps those channels
 * in step with the component. Play and PlayOneShot set up the channel groups, start a channel,
 * work out its values in m_Cache and apply them; UpdateParameters repeats the last two steps for
 * the channels that are still alive. Sound runs from the dry group through the wet group, which
 * holds the effect filters, to the manager's or a mixer's group. A kit restart takes groups and
 * filter units with it, so their kit generation is recorded beside them.
 */
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioSourceVideoFeed.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioComponentTransform.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioSourceAttenuation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/EngineValueTransfers.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(AudioSource, 82, &ProduceNativeObject<AudioSource>, &AudioSource::InitializeClass, nullptr, nullptr)

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/AudioSource";

// The added component may be an audio filter, so the chain is built again. The cast relies on
// InitializeClass registering this handler under AudioSource's own type.
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->RebuildEffectChain();
}

float ClampFloat(float value, float low, float high)
{
    // Written as a negated comparison so that NaN, which compares false with everything, ends up
    // at the low bound: a NaN volume becomes 0 and a NaN pitch in CheckConsistency becomes -3.
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

AudioManager* StartedAudioManager()
{
    // Null both when there is no manager and when its audio has not started, so one check tells
    // callers whether there is a running kit to work with.
    AudioManager* manager = GetAudioManagerIfExists();
    return manager != nullptr && manager->IsAudioStarted() ? manager : nullptr;
}

// A single key: the curve is that constant at every distance.
void SetSingleKey(AnimationCurve& curve, float value)
{
    curve.GetKeys().clear();
    curve.GetKeys().push_back(Keyframe(0.0f, value));
    curve.ResetCaches();
}

// No keys get the given ones; a single key's value is kept within low..high.
void KeepCurveUsable(AnimationCurve& curve, float low, float high, const Keyframe* defaults, size_t defaultCount)
{
    // A curve with two or more keys keeps its values here; UpdateCache limits what it reads from
    // the blend and spread curves. With the reverb mix's range of 0 to 1.1, a single key of 2
    // becomes 1.1.
    AnimationCurve::KeyframeArray& keys = curve.GetKeys();
    if (keys.empty())
        for (size_t i = 0; i < defaultCount; ++i)
            keys.push_back(defaults[i]);
    else if (keys.size() == 1)
        keys[0].value = ClampFloat(keys[0].value, low, high);
    // The keys are edited in place through GetKeys, so the caches have to be reset by hand or a
    // read could still use the old keys.
    curve.ResetCaches();
}

template<class TF>
void TransferCurveField(TF& transfer, const char* name, AnimationCurve& curve)
{
    if (TransferOpenComposite(transfer, name, "AnimationCurve", 0) != 0)
        TransferAnimationCurveBody(transfer, curve);
    // The field is closed whether or not the curve body went through, which keeps opens and closes
    // paired.
    transfer.EndField();
}

}  // namespace

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // A new source is fully 3D; the rolloff curve gets its keys from the consistency check.
    SetSingleKey(m_PanLevelCustomCurve, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f);
    SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
}

AudioSource::~AudioSource()
{
    // Channels stop before the groups they play into are released. After LeaveUpdateLists m_Listed
    // is already false, so the manager's list is not touched a second time.
    ReleaseVideoFeeds();
    Stop(true);
    ReleaseGroups();
    if (m_Listed)
        if (AudioManager* manager = GetAudioManagerIfExists())
            manager->RemoveActiveSource(this);
}

template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    // The order of the fields and the Align calls after runs of bools are the stored layout, and
    // the strings are the stored names even where they differ from the members, as Pan2D does for
    // m_StereoPan. Changing them breaks the reading of data already saved.
    transfer.SetVersion(4);
    Behaviour::Transfer(transfer);
    bool version1 = false;
    if constexpr (TransferFunction::kReadsByName)
    {
        // Only transfers that read by name ask for the stored version; for the others version1
        // stays false and the current layout applies. Data up to version 3 is remembered in a
        // member because its conversion depends on the clip and waits for CheckConsistency.
        m_ConvertedFromOlderData = transfer.IsStoredVersionAtMost(3);
        version1 = transfer.IsStoredVersionAtMost(1);
    }
    if (!version1)
        TransferField(transfer, "OutputAudioMixerGroup", m_OutputAudioMixerGroup);
    TransferField(transfer, "m_audioClip", m_AudioClip);
    TransferField(transfer, "m_PlayOnAwake", m_PlayOnAwake);
    transfer.Align();
    TransferField(transfer, "m_Volume", m_Volume);
    TransferField(transfer, "m_Pitch", m_Pitch);
    // The first form goes on differently from here, so its remaining fields are read separately.
    // The members it does not hold keep the values they already have.
    if (version1)
    {
        TransferVersion1Rest(transfer);
        return;
    }
    TransferField(transfer, "Loop", m_Loop);
    TransferField(transfer, "Mute", m_Mute);
    TransferField(transfer, "Spatialize", m_Spatialize);
    TransferField(transfer, "SpatializePostEffects", m_SpatializePostEffects);
    transfer.Align();
    TransferField(transfer, "Priority", m_Priority);
    TransferField(transfer, "DopplerLevel", m_DopplerLevel);
    TransferField(transfer, "MinDistance", m_MinDistance);
    TransferField(transfer, "MaxDistance", m_MaxDistance);
    TransferField(transfer, "Pan2D", m_StereoPan);
    TransferField(transfer, "rolloffMode", m_RolloffMode);
    TransferField(transfer, "BypassEffects", m_BypassEffects);
    TransferField(transfer, "BypassListenerEffects", m_BypassListenerEffects);
    TransferField(transfer, "BypassReverbZones", m_BypassReverbZones);
    transfer.Align();
    TransferCurveField(transfer, "rolloffCustomCurve", m_RolloffCustomCurve);
    TransferCurveField(transfer, "panLevelCustomCurve", m_PanLevelCustomCurve);
    TransferCurveField(transfer, "spreadCustomCurve", m_SpreadCustomCurve);
    TransferCurveField(transfer, "reverbZoneMixCustomCurve", m_ReverbZoneMixCustomCurve);
    // The second form stored its curves over distances; they are read over the distance divided by the max.
    if constexpr (TransferFunction::kReadsByName)
        if (transfer.IsStoredVersionAtMost(2))
        {
            // m_MaxDistance must have been read by now because it is the divisor: with a max of
            // 500, a key at distance 250 moves to 0.5.
            NormalizeCurveTimes(m_RolloffCustomCurve, m_MaxDistance);
            NormalizeCurveTimes(m_PanLevelCustomCurve, m_MaxDistance);
            NormalizeCurveTimes(m_SpreadCustomCurve, m_MaxDistance);
        }
}

// After the fields it shares with later forms, the first stored form held only these; its rolloff becomes the
// custom curve made from the volume limits and the rolloff factor. That curve is built over distances and, like the
// second form's, normalised by the max distance: the rolloff reads every curve over distance / max distance.
template<class TransferFunction>
void AudioSource::TransferVersion1Rest(TransferFunction& transfer)
{
    // These three live only in locals: they shape the curve built below and are not kept on the
    // source.
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    float rolloffFactor = 1.0f;
    TransferField(transfer, "m_MinVolume", minVolume);
    TransferField(transfer, "m_MaxVolume", maxVolume);
    TransferField(transfer, "m_RolloffFactor", rolloffFactor);
    TransferField(transfer, "Loop", m_Loop);
    if constexpr (TransferFunction::kIsReading)
    {
        // A NaN or infinite factor could spread into the keys of the curve, so it falls back to 1.
        if (!std::isfinite(rolloffFactor))
            rolloffFactor = 1.0f;
        BuildLegacyRolloffCurve(m_RolloffCustomCurve, m_Volume, minVolume, maxVolume, rolloffFactor, m_MaxDistance);
        // The first form holds no max distance, so building and normalising both use the value the
        // object already has. They have to use the same one for the keys to land at the right
        // fraction.
        NormalizeCurveTimes(m_RolloffCustomCurve, m_MaxDistance);
    }
    m_RolloffMode = kCustomRolloff;
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AudioSource)

void AudioSource::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Volume = ClampFloat(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = ClampFloat(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = ClampFloat(m_DopplerLevel, 0.0f, 5.0f);
    // The negated test also turns NaN into 0. The min has to be settled first because the lower
    // bound of the max is worked out from it.
    if (!(m_MinDistance >= 0.0f))
        m_MinDistance = 0.0f;
    // Keeps the max above zero, since the curves are read over distance divided by it: a min and
    // max of 0 become 0 and 0.000001. A NaN max is replaced in the same way.
    if (!(m_MaxDistance >= m_MinDistance + 0.000001f))
        m_MaxDistance = m_MinDistance + 0.000001f;
    m_StereoPan = ClampFloat(m_StereoPan, -1.0f, 1.0f);
    const Keyframe rolloffKeys[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
    const Keyframe zero[] = {Keyframe(0.0f, 0.0f)};
    const Keyframe one[] = {Keyframe(0.0f, 1.0f)};
    KeepCurveUsable(m_RolloffCustomCurve, 0.0f, 1.0f, rolloffKeys, 2);
    KeepCurveUsable(m_PanLevelCustomCurve, 0.0f, 1.0f, zero, 1);
    KeepCurveUsable(m_SpreadCustomCurve, 0.0f, 1.0f, zero, 1);
    KeepCurveUsable(m_ReverbZoneMixCustomCurve, 0.0f, 1.1f, one, 1);
    // An older source on a 2D clip was 2D: its constant blend and reverb mix become 0.
    if (m_ConvertedFromOlderData)
        if (AudioClip* clip = m_AudioClip)
            if (m_PanLevelCustomCurve.GetKeyCount() == 1 && !clip->IsLegacy3D())
            {
                // Only constant curves are changed. A blend curve with several keys stays as it
                // is, and the reverb mix is zeroed only together with the blend and only if it has
                // a single key too.
                m_PanLevelCustomCurve.GetKeys()[0].value = 0.0f;
                if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 1)
                    m_ReverbZoneMixCustomCurve.GetKeys()[0].value = 0.0f;
                m_PanLevelCustomCurve.ResetCaches();
                m_ReverbZoneMixCustomCurve.ResetCaches();
            }
}

void AudioSource::RestoreDefaults()
{
    Behaviour::RestoreDefaults();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = m_Mute = m_Spatialize = m_SpatializePostEffects = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_StereoPan = 0.0f;
    m_RolloffMode = 0;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    // The emptied curves are refilled by the CheckConsistency call below: rolloff from 1 down to
    // 0, blend 0, spread 0 and reverb mix 1. Restored defaults therefore make a 2D source, while
    // the constructor's blend of 1 is 3D.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
    {
        curve->GetKeys().clear();
        curve->ResetCaches();
    }
    m_Cache = AudioSourceParameterCache();
    CheckConsistency();
}

void AudioSource::EnterUpdateLists()
{
    // The first velocity is 0: the move is counted from here.
    if (Transform* transform = AudioComponentTransform(*this))
        m_Cache.position = transform->ComputeWorldPosition();
    if (AudioManager* manager = GetAudioManagerIfExists())
    {
        manager->AddActiveSource(this);
        m_Listed = true;
    }
    // CanPlay still has the last word inside Play, so nothing starts while audio is disabled or
    // not yet started.
    if (m_PlayOnAwake && IsPlayingFlag())
        Play(0.0);
}

void AudioSource::LeaveUpdateLists()
{
    // Leaving runs on the main thread, before a destruction that may not: the feeds' channels stop here.
    ReleaseVideoFeeds();
    Stop(true);
    ReleaseGroups();
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->RemoveActiveSource(this);
    // Tells the destructor that the source has already left the manager's list.
    m_Listed = false;
}

void AudioSource::SetMinMaxDistance(float minDistance, float maxDistance)
{
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    // Repairs a negative or crossed pair: a min of 2 with a max of 1 gives a max just above 2.
    // Channels get the new range when the cache is next worked out and applied.
    CheckConsistency();
}

void AudioSource::UpdateCache(bool advanceVelocity)
{
    const AudioManager* manager = GetAudioManagerIfExists();
    AudioSourceParameterCache& c = m_Cache;
    if (Transform* transform = AudioComponentTransform(*this))
    {
        const Vector3f position = transform->ComputeWorldPosition();
        // Play, PlayOneShot and ApplyAfterReset pass false: they refresh the position outside the
        // frame update and keep the last velocity, because the frame's delta time need not fit the
        // move made since then.
        if (advanceVelocity)
        {
            const TimeManager* time = TimeManagerInstance();
            const float inverseDelta = time != nullptr ? time->GetActiveTime().invDeltaTime : 0.0f;
            // c.position still holds the place of the last update, so this has to come before it
            // is overwritten below. A move of 0.5 with an inverse delta of 50 gives a speed of 25;
            // without a time manager the factor is 0 and so is the velocity.
            c.velocity = (position - c.position) * inverseDelta;
            // One infinite or NaN component drops the whole vector to 0, as it would otherwise
            // reach the kit's 3D attributes and the Doppler pitch.
            if (!(std::isfinite(c.velocity.x) && std::isfinite(c.velocity.y) && std::isfinite(c.velocity.z)))
                c.velocity = Vector3f(0.0f, 0.0f, 0.0f);
        }
        c.position = position;
    }
    const AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    if (listener != nullptr)
    {
        c.direction = c.position - listener->GetPosition();
        c.distance = Magnitude(c.direction);
        c.relativeVelocity = c.velocity - listener->GetVelocity();
    }
    else
    {
        // Without a listener the source counts as being at distance 0, so the curves are read at
        // their start and there is no relative motion. The direction is a unit vector, not zero,
        // so it still has a length.
        c.distance = 0.0f;
        c.relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        c.direction = Vector3f(0.0f, 0.0f, 1.0f);
    }
    c.spatialBlendLevel = ClampFloat(ReadDistanceCurve(m_PanLevelCustomCurve, c.distance, m_MaxDistance), 0.0f, 1.0f);
    const float spread = ReadDistanceCurve(m_SpreadCustomCurve, c.distance, m_MaxDistance);
    // The curve runs from 0 to 1 and the spread is in degrees: 0.25 gives 90, and anything above 1
    // stays at 360.
    c.spread = spread < 0.0f ? 0.0f : std::min(spread, 1.0f) * 360.0f;
    c.stereoPan = ClampFloat(m_StereoPan, -1.0f, 1.0f);
    c.minDistance = m_MinDistance;
    c.maxDistance = m_MaxDistance;
    // A spatializer places the sound: the kit's reverb send is off.
    if (GetSpatializerData() != nullptr)
        c.reverbRoomLevel = -10000;
    else if (!m_BypassReverbZones)
        c.reverbRoomLevel = ReverbRoomLevel(ReadDistanceCurve(m_ReverbZoneMixCustomCurve, c.distance, m_MaxDistance), c.reverbRoomLevel);
    AudioDopplerInput doppler;
    doppler.dopplerFactor = manager != nullptr ? manager->Settings().dopplerFactor : 1.0f;
    doppler.dopplerLevel = m_DopplerLevel;
    doppler.spatialBlend = c.spatialBlendLevel;
    const float direction[3] = {c.direction.x, c.direction.y, c.direction.z};
    const float relative[3] = {c.relativeVelocity.x, c.relativeVelocity.y, c.relativeVelocity.z};
    std::copy(direction, direction + 3, doppler.direction);
    std::copy(relative, relative + 3, doppler.relativeVelocity);
    c.dopplerPitch = DopplerPitch(doppler);
    AudioRolloffSettings rolloff;
    rolloff.mode = m_RolloffMode;
    rolloff.minDistance = m_MinDistance;
    rolloff.maxDistance = m_MaxDistance;
    rolloff.rolloffScale = manager != nullptr ? manager->Settings().rolloffScale : 1.0f;
    rolloff.curve = &m_RolloffCustomCurve;
    // The attenuation is not handed to the kit here: ApplyProperties copies it to each channel,
    // where RolloffCallback picks it up.
    c.attenuation = CalculateRolloff(rolloff, c.distance);
    c.volume = m_Volume;
    // The kit orders voices by what is heard: a gain it does not see in the volume is handed over as audibility.
    const float audibility = ApplySpatializerToCache();
    // Groups of a kit that has since been restarted are gone with it (a reset works out the cache before the source
    // makes its groups again).
    if (m_DryGroup != nullptr && manager != nullptr && m_GroupGeneration == manager->GetKitGeneration())
        CheckAudioKitResult(m_DryGroup->setAudibilityFactor(audibility), kSourceFile, __LINE__, "m_dryGroup->setAudibilityFactor(audibilityFactor)");
}

void AudioSource::UpdateParameters()
{
    if (!IsAddedToManager())
        return;
    // Advances the velocity over the frame's delta time, so it belongs once in a frame. A second
    // call in the same frame would find an unmoved source and set its velocity to 0.
    UpdateCache(true);
    ApplyPropertiesToAll();
}

// The kit's distance is not used, because UpdateCache has already worked out the attenuation and
// ApplyProperties has left it on the instance. The callback runs on the mixer's side and just
// reads that one float.
float AudioSource::RolloffCallback(AudioKit::Channel* channel, float distance)
{
    (void)distance;
    // A channel of no source keeps the instance's 1.0.
    const SoundChannelInstance* instance = SoundChannelInstance::FromKitChannel(channel);
    return instance != nullptr ? instance->m_CustomRolloffAttenuation : 1.0f;
}

bool AudioSource::CanPlay() const
{
    // Missing, disabled or unstarted audio returns false without a message; the warning is kept
    // for a source that is not added to its manager.
    const AudioManager* manager = GetAudioManagerIfExists();
    if (manager == nullptr || manager->Settings().disableAudio || !manager->IsAudioStarted())
        return false;
    if (!IsAddedToManager())
    {
        VELMO_LOG_WARNING_OBJECT("Can not play a disabled audio source", GetInstanceID());
        return false;
    }
    return true;
}

void AudioSource::SetupGroups()
{
    // May be called before each play: groups of the running kit are kept, missing ones are made,
    // and a group is attached again only when its parent is not the wanted one.
    AudioManager* manager = StartedAudioManager();
    if (manager == nullptr)
        return;
    // Groups of a kit that has since been restarted are gone with it.
    if (m_GroupGeneration != manager->GetKitGeneration())
        m_DryGroup = m_WetGroup = nullptr;
    AudioKit::System* system = manager->GetKitSystem();
    if (m_DryGroup == nullptr)
        CheckAudioKitResult(system->createChannelGroup("ASrcDryGroup", &m_DryGroup), kSourceFile, __LINE__,
                            "system->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)");
    if (m_WetGroup == nullptr)
        CheckAudioKitResult(system->createChannelGroup("ASrcWetGroup", &m_WetGroup), kSourceFile, __LINE__,
                            "system->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)");
    // Recorded even when a group could not be made. Any pointer still set belongs to this kit, and
    // the next call tries the null one again.
    m_GroupGeneration = manager->GetKitGeneration();
    if (m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    SetupSpatializer(*manager);
    AudioKit::ChannelGroup* target = m_BypassListenerEffects ? manager->GetChannelGroupNoFXUseVolume() : manager->GetChannelGroupFXUseVolume();
    // A source routed to a mixer group plays into that group's channel group (its mixer's mute group while the
    // group is muted); a group whose mixer gives none leaves the source on the manager's group.
    if (AudioMixerGroup* output = GetOutputMixerGroup())
        if (AudioMixer* mixer = output->GetAudioMixer())
            if (AudioKit::ChannelGroup* group = mixer->GetGroupChannelGroup(output->GetGroupID()))
                target = group;
    AudioKit::ChannelGroup* parent = nullptr;
    m_DryGroup->getParentGroup(&parent);
    // With effects bypassed the dry group goes straight to the target, around the filters on the
    // wet group. The wet group stays attached to the target all the same.
    AudioKit::ChannelGroup* dryTarget = m_BypassEffects ? target : m_WetGroup;
    if (parent != dryTarget)
        AUDIOKIT_CHECK(dryTarget->addGroup(m_DryGroup));
    m_WetGroup->getParentGroup(&parent);
    if (parent != target)
        AUDIOKIT_CHECK(target->addGroup(m_WetGroup));
    RebuildEffectChain();
}

void AudioSource::InitializeClass()
{
    MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnDidAddComponent, &OnDidAddComponent,
                                                  Velmo::Component::GetTypeRecordStatic());
}

void AudioSource::RebuildEffectChain()
{
    // The filter unit this source is playing is passed along so that it can be left out: it
    // already feeds the dry group and must not also process the wet one. The spatializer is placed
    // after the filters are in their places.
    GameObject* gameObject = GetGameObject();
    if (m_WetGroup != nullptr && gameObject != nullptr)
        AttachFilters(*gameObject, AudioFilterUser{this, nullptr, kSourceFile, PlayingFilterUnit()}, *m_WetGroup, "m_wetGroup->addDSP(dsp, 0)");
    PlaceSpatializer();
}

void AudioSource::DetachEffectFilters()
{
    GameObject* gameObject = GetGameObject();
    if (m_WetGroup != nullptr && gameObject != nullptr)
        DetachFilters(*gameObject, AudioFilterUser{this, nullptr, kSourceFile, PlayingFilterUnit()});
}

AudioMixerGroup* AudioSource::GetOutputMixerGroup() const
{
    Object* object = m_OutputAudioMixerGroup;
    // The reference is held as a plain Object, so the type is checked before the cast. An empty
    // reference, or one to another type, counts as no mixer group.
    return object != nullptr && object->Is<AudioMixerGroup>() ? static_cast<AudioMixerGroup*>(object) : nullptr;
}

void AudioSource::SetOutputMixerGroup(AudioMixerGroup* group)
{
    // Stores the reference only. The dry and wet groups move to the new target when SetupGroups
    // next runs, as it does in Play and PlayOneShot.
    m_OutputAudioMixerGroup = PPtr<Object>(group != nullptr ? group->GetInstanceID() : 0);
}

void AudioSource::WakeOutputMixers()
{
    if (AudioMixerGroup* output = GetOutputMixerGroup())
        if (AudioMixer* mixer = output->GetAudioMixer())
            mixer->WakeOutputChain();
}

void AudioSource::ReleaseGroups()
{
    // Filters and spatializer come off first, while m_WetGroup is still set for
    // DetachEffectFilters to test. Groups of an earlier kit generation are only forgotten, since
    // releasing them would use objects that went with the old kit.
    DetachEffectFilters();
    ReleaseSpatializer();
    AudioManager* manager = StartedAudioManager();
    if (manager != nullptr && m_GroupGeneration == manager->GetKitGeneration())
    {
        if (m_DryGroup != nullptr)
            m_DryGroup->release();
        if (m_WetGroup != nullptr)
            m_WetGroup->release();
    }
    m_DryGroup = m_WetGroup = nullptr;
}

SoundChannelInstance* AudioSource::StartChannel(AudioClip& clip, bool oneShot, float volumeScale)
{
    SoundChannel channel = clip.CreateChannel(m_DryGroup, true);
    // Nothing has been stored on the source at this point, so a clip that gives no channel leaves
    // the source's channels as they were and the caller simply returns.
    if (channel.IsNull())
        return nullptr;
    return AdoptChannel(channel, oneShot, volumeScale);
}

AudioKit::DSP* AudioSource::PlayingFilterUnit() const
{
    const AudioManager* manager = StartedAudioManager();
    // After a kit restart the kept pointer is stale, and the generation test makes it read as null
    // so that it is not handed to the new kit.
    return manager != nullptr && manager->GetKitGeneration() == m_PlayingDSPGeneration ? m_PlayingDSP : nullptr;
}

void AudioSource::ForgetPlayingFilterUnit()
{
    // Fetched before the member is cleared, because PlayingFilterUnit reads that member. Further
    // down, the filter's owner is reset only if it is still this source, so a filter that has
    // since gone to another user keeps its owner.
    AudioKit::DSP* dsp = PlayingFilterUnit();
    m_PlayingDSP = nullptr;
    if (dsp == nullptr)
        return;
    CheckAudioKitResult(dsp->remove(), kSourceFile, __LINE__, "m_PlayingDSP->remove()");
    if (AudioCustomFilter* filter = FilterOfUnit(dsp))
        if (filter->GetSource() == this)
            filter->SetSource(nullptr);
}

SoundChannelInstance* AudioSource::StartFilterChannel(AudioManager& manager)
{
    ForgetPlayingFilterUnit();
    GameObject* gameObject = GetGameObject();
    dynamic_array<AudioKit::DSP*> units(kMemAudio);
    if (gameObject == nullptr || !CollectFilterUnits(*gameObject, true, units))
        return nullptr;
    // Only the first collected unit is considered: a built-in filter in front of a custom one
    // means that nothing is played.
    AudioKit::DSP* dsp = units[0];
    AudioCustomFilter* filter = FilterOfUnit(dsp);
    if (filter == nullptr)
    {
        VELMO_LOG_WARNING_FORMAT("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).",
                                 gameObject->GetObjectName());
        return nullptr;
    }
    if (filter->GetListener() != nullptr)
    {
        VELMO_LOG_WARNING("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated "
                          "separately, the custom script DSP filter components may only be used by either the AudioSource or AudioListener at "
                          "a time. In this case it was attached to the AudioListener first, so it remains connected to this.");
        return nullptr;
    }
    // Owner, unit and generation are recorded before playDSP is called, so that
    // ForgetPlayingFilterUnit can undo all of them if it fails.
    filter->SetSource(this);
    m_PlayingDSP = dsp;
    m_PlayingDSPGeneration = manager.GetKitGeneration();
    // An earlier rebuild may have put the unit on the wet group. It has to leave that chain before
    // it becomes the sound source itself.
    CheckAudioKitResult(dsp->remove(), kSourceFile, __LINE__, "m_PlayingDSP->remove()");
    AudioKit::System* system = manager.GetKitSystem();
    AudioKit::Channel* channel = nullptr;
    const AudioKit::Result result = system->playDSP(dsp, m_DryGroup, true, &channel);
    if (result != AudioKit::kOk)
    {
        // Nothing plays it: the filter is free again for the next play or another user.
        ForgetPlayingFilterUnit();
        if (result == AudioKit::kErrChannelAlloc)
            VELMO_LOG_WARNING("Ran out of virtual channels. Sound will not be played.");
        else
            VELMO_LOG_ERROR_FORMAT("Sound could not be played. FMOD Error: %s", AudioKit::ErrorString(result));
        return nullptr;
    }
    CheckAudioKitResult(channel->setMode(AudioKit::kModeSoftware | AudioKit::kMode3D | AudioKit::kModeLoopNormal), kSourceFile, __LINE__,
                        "channel->setMode(FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL)");
    int rate = 0;
    AUDIOKIT_CHECK(system->getSoftwareFormat(&rate));
    // The filter has no sample rate of its own, so the channel runs at the mixer's output rate: at
    // pitch 1, one generated sample makes one output sample.
    CheckAudioKitResult(channel->setFrequency(static_cast<float>(rate)), kSourceFile, __LINE__, "channel->setFrequency(samplerate)");
    // A channel without a sound of its own: its base frequency is the output rate, read at arrival.
    SoundChannel played = SoundChannel::Create(SoundHandle(), true);
    played->SetFMODChannel(channel);
    return AdoptChannel(played, false, 1.0f);
}

SoundChannelInstance* AudioSource::AdoptChannel(SoundChannel channel, bool oneShot, float volumeScale)
{
    // The channel must not be empty, as its instance is used without a check. m_Main is simply
    // replaced below, so an earlier main channel has to be stopped beforehand, which Play does
    // through Stop(false).
    SoundChannelInstance* instance = channel.Get();
    instance->m_OneShotVolume = volumeScale;
    instance->SetLoop(oneShot ? false : m_Loop);
    if (oneShot)
    {
        instance->m_Flags |= SoundChannelInstance::kFlagOneShotScale;
        m_OneShots.push_back(channel);
    }
    else
        m_Main = channel;
    return instance;
}

// The frame's values on one channel, in a fixed order; the loop is set when it changes (SetLoop) and at the start.
bool AudioSource::ApplyProperties(SoundChannelInstance& channel, bool oneShot)
{
    (void)oneShot;
    const AudioSourceParameterCache& c = m_Cache;
    // The spatializer data counts only while there is a unit to go with it; otherwise the kit's
    // own panning and rolloff are used.
    SpatializerData* spatializer = SpatializerUnit() != nullptr ? m_SpatializerData : nullptr;
    // Read by the kit's rolloff callback on the mixer's side; a spatializer attenuates through the volume instead.
    channel.m_CustomRolloffAttenuation = spatializer != nullptr ? 1.0f : c.attenuation;
    const AudioKit::Vector3 position{c.position.x, c.position.y, c.position.z};
    const AudioKit::Vector3 velocity{c.velocity.x, c.velocity.y, c.velocity.z};
    channel.set3DAttributes(&position, &velocity);
    const float stereoPan = ClampFloat(m_StereoPan, -1.0f, 1.0f);
    if (spatializer != nullptr)
    {
        // The kit plays the channel flat and centred so that the sound is not placed twice. Blend,
        // spread and pan go to the spatializer instead.
        channel.set3DPanLevel(0.0f);
        channel.setPan(0.0f);
        spatializer->spatialBlend = c.spatialBlendLevel;
        spatializer->spread = c.spread;
        spatializer->stereoPan = stereoPan;
    }
    else
    {
        channel.set3DPanLevel(c.spatialBlendLevel);
        channel.set3DSpread(c.spread);
        channel.setPan(stereoPan);
    }
    channel.set3DMinMaxDistance(c.minDistance, c.maxDistance);
    AudioKit::ReverbChannelProperties reverb;
    // The current properties are read first so that only the room level changes and the other
    // fields go back as they were.
    channel.getReverbProperties(&reverb);
    reverb.room = c.reverbRoomLevel;
    channel.setReverbProperties(&reverb);
    // Both pitch fields are set before UpdatePitch, and m_Volume before UpdateVolume, so that each
    // update works from this pass's values.
    channel.m_Pitch = m_Pitch;
    channel.m_DopplerPitch = c.dopplerPitch;
    channel.UpdatePitch();
    channel.set3DDopplerLevel(ClampFloat(m_DopplerLevel, 0.0f, 5.0f));
    channel.Refresh3DSettings(m_SpatializerRevision);
    channel.m_Volume = m_Volume;
    channel.UpdateVolume();
    channel.setMute(m_Mute);
    channel.setPriority(m_Priority);
    channel.m_Flags = static_cast<uint8_t>(spatializer != nullptr ? channel.m_Flags | SoundChannelInstance::kFlagSpatializer
                                                                : channel.m_Flags & ~SoundChannelInstance::kFlagSpatializer);
    // A channel whose state cannot be read counts as virtual, so a failed query does not keep the
    // effects active.
    bool isVirtual = true;
    if (channel.isVirtual(&isVirtual) != AudioKit::kOk)
        isVirtual = true;
    return isVirtual;
}

void AudioSource::ApplyPropertiesToAll()
{
    // Has to come first: the loops over one-shots and playable channels below use Get() without a
    // null check.
    DropEndedChannels();
    // In the lines below ApplyProperties stands on the left of && so that it still runs for the
    // remaining channels after one audible channel has made allVirtual false.
    bool allVirtual = true;
    if (SoundChannelInstance* main = m_Main.Get())
        allVirtual = ApplyProperties(*main, false) && allVirtual;
    for (SoundChannel& oneShot : m_OneShots)
        allVirtual = ApplyProperties(*oneShot.Get(), true) && allVirtual;
    for (AudioSourceVideoFeed* feed : m_VideoFeeds)
        if (SoundChannelInstance* instance = feed->channel.Get())
            allVirtual = ApplyProperties(*instance, false) && allVirtual;
    for (SoundChannel& playable : m_PlayableChannels)
        allVirtual = ApplyProperties(*playable.Get(), false) && allVirtual;
    // Effects nobody hears cost nothing: with every channel virtual the spatializer rests.
    const AudioManager* manager = GetAudioManagerIfExists();
    // With no channels at all allVirtual stays true, so a silent source rests too when
    // virtualizeEffects is on.
    const bool inactive = allVirtual && manager != nullptr && manager->Settings().virtualizeEffects;
    if (inactive != m_EffectsInactive)
    {
        m_EffectsInactive = inactive;
        SetEffectsActive(!inactive);
    }
}

void AudioSource::DropEndedChannels()
{
    if (m_Main.IsNull())
        m_Main.Reset();
    m_OneShots.erase(std::remove_if(m_OneShots.begin(), m_OneShots.end(), [](const SoundChannel& c) { return c.IsNull(); }), m_OneShots.end());
    m_PlayableChannels.erase(std::remove_if(m_PlayableChannels.begin(), m_PlayableChannels.end(), [](const SoundChannel& c) { return c.IsNull(); }),
                             m_PlayableChannels.end());
}

AudioKit::ChannelGroup* AudioSource::PrepareOutputGroup()
{
    SetupGroups();
    // Before audio has started SetupGroups returns early and m_DryGroup may still point into an
    // earlier kit, so null is returned instead.
    return StartedAudioManager() != nullptr ? m_DryGroup : nullptr;
}

void AudioSource::AddPlayableChannel(SoundChannel channel)
{
    SoundChannelInstance* instance = channel.Get();
    if (instance == nullptr)
        return;
    DropEndedChannels();
    // An instance that is already listed is not added again, as ApplyPropertiesToAll would then
    // apply the same values to it twice.
    for (const SoundChannel& kept : m_PlayableChannels)
        if (kept.Get() == instance)
            return;
    m_PlayableChannels.push_back(channel);
}

size_t AudioSource::GetPlayableChannelCount() const
{
    // A const method cannot prune the list, so ended channels are skipped while counting.
    size_t count = 0;
    for (const SoundChannel& kept : m_PlayableChannels)
        count += kept.IsNull() ? 0 : 1;
    return count;
}

void AudioSource::Play(double delaySeconds)
{
    if (!CanPlay())
        return;
    SetupGroups();
    WakeOutputMixers();
    // Not null here, because CanPlay has just required a started manager; StartFilterChannel
    // depends on that when it takes the manager by reference.
    AudioManager* manager = StartedAudioManager();
    DropEndedChannels();
    if (SoundChannelInstance* main = m_Main.Get())
    {
        // A main channel the source paused resumes where it is; a playing one restarts.
        if (m_Paused && main->m_Paused)
        {
            // Resuming returns before the scheduling further down, so delaySeconds has no effect
            // on a paused channel.
            ApplyProperties(*main, false);
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        // One-shots keep sounding, since only the main channel is being replaced. The stop also
        // frees a filter the source was playing, so that it can be collected again below.
        Stop(false);
    }
    AudioClip* clip = m_AudioClip;
    SoundChannelInstance* playing = clip != nullptr ? StartChannel(*clip, false, 1.0f) : StartFilterChannel(*manager);
    if (playing == nullptr)
        return;
    // A filter the source played before (or one just freed by the stop) goes back on the wet chain; the one it
    // plays now stays off it.
    RebuildEffectChain();
    // The new channel gets its position, attenuation and volume now instead of waiting for the
    // next frame update.
    UpdateCache(false);
    ApplyProperties(*playing, false);
    m_Paused = false;
    // A start recorded for the previous channel no longer counts; SetScheduledStart sets the flag
    // again when this channel is given one.
    m_HasScheduledStart = false;
    playing->SetPositionPCM(0);
    // The delay counts from the clock now (the manager takes the schedule at once, not at its next step); a negative
    // or non-finite one starts at once. A channel still waiting for its sound keeps the start and gets it with the
    // kit channel.
    manager->ScheduleSource(this, delaySeconds > 0.0 && std::isfinite(delaySeconds) ? -delaySeconds : 0.0);
    // The schedule just made holds a delay as a negative number, so 0.5 seconds went in as -0.5,
    // while 0 asks for a start at once.
    manager->ProcessScheduledSources();
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (!CanPlay())
        return;
    SetupGroups();
    WakeOutputMixers();
    DropEndedChannels();
    SoundChannelInstance* playing = StartChannel(clip, true, volumeScale);
    if (playing == nullptr)
        return;
    UpdateCache(false);
    ApplyProperties(*playing, true);
    // The pause flag belongs to the whole source, so clearing it for the one-shot also resumes a
    // paused main channel, unless the manager itself is paused.
    m_Paused = false;
    UpdatePauseState();
}

void AudioSource::Stop(bool stopOneShots)
{
    // Each stop ends the channel instance (through the kit's end callback), which empties its SoundChannels.
    if (SoundChannelInstance* main = m_Main.Get())
        main->Stop();
    m_Main.Reset();
    // m_Paused is left as it is; Play, PlayOneShot and UnPause clear it. Video feeds and playable
    // channels are not stopped by this method either.
    m_HasScheduledStart = false;
    if (stopOneShots)
    {
        // The list is moved to a local first, so the loop stays valid whatever the end of a
        // channel does to m_OneShots.
        std::vector<SoundChannel> oneShots;
        oneShots.swap(m_OneShots);
        for (SoundChannel& oneShot : oneShots)
            if (SoundChannelInstance* instance = oneShot.Get())
                instance->Stop();
    }
    // Comes after the main channel has stopped, so the unit is no longer being played when it is
    // removed and its filter is set free.
    ForgetPlayingFilterUnit();
}

void AudioSource::Pause()
{
    m_Paused = true;
    UpdatePauseState();
}

void AudioSource::UnPause()
{
    // Lifts only the source's own pause. UpdatePauseState combines it with the manager's, so the
    // channels stay held while the manager is paused.
    m_Paused = false;
    UpdatePauseState();
}

void AudioSource::ApplyAfterReset()
{
    if (!IsAddedToManager())
        return;
    UpdateCache(false);
    ApplyPropertiesToAll();
}

void AudioSource::SetScheduledStart(uint64_t dspTick)
{
    if (SoundChannelInstance* main = m_Main.Get())
    {
        // The kit takes the 64-bit tick as two 32-bit halves, high one first: 4294967301 is passed
        // as 1 and 5. Without a main channel nothing is set and no start is recorded.
        main->setDelay(static_cast<int>(AudioKit::DelayType::kDspClockStart), static_cast<uint32_t>(dspTick >> 32), static_cast<uint32_t>(dspTick));
        m_HasScheduledStart = true;
    }
}

void AudioSource::UpdatePauseState()
{
    const AudioManager* manager = GetAudioManagerIfExists();
    const bool managerPaused = manager != nullptr && manager->IsPaused(false);
    const bool paused = m_Paused || managerPaused;
    if (manager != nullptr && manager->IsAudioStarted())
    {
        const uint64_t now = manager->GetDSPClock();
        if (managerPaused && !m_PauseRecorded)
        {
            // Only the manager's pause is timed, not the source's own. The flag keeps later calls
            // during the same pause from moving the recorded clock.
            m_PauseRecorded = true;
            m_PauseStartDSPClock = now;
        }
        else if (!managerPaused && m_PauseRecorded)
        {
            // A start still ahead when the pause began moves by the time paused; one already reached stays, so a
            // playing channel is never held again.
            SoundChannelInstance* main = m_Main.Get();
            uint32_t high = 0;
            uint32_t low = 0;
            if (m_HasScheduledStart && main != nullptr && main->getDelay(static_cast<int>(AudioKit::DelayType::kDspClockStart), &high, &low) == AudioKit::kOk)
            {
                const uint64_t start = (static_cast<uint64_t>(high) << 32) | low;
                const uint64_t pausedAt = m_PauseStartDSPClock;
                if (start > pausedAt)
                {
                    // With a start at 96000, a pause at 48000 and a resume at 144000, the start
                    // moves by 96000 to 192000. The 48000 ticks that were left when the pause
                    // began are left again.
                    const uint64_t shifted = start + (now - pausedAt);
                    main->setDelay(static_cast<int>(AudioKit::DelayType::kDspClockStart), static_cast<uint32_t>(shifted >> 32), static_cast<uint32_t>(shifted));
                }
            }
            m_PauseRecorded = false;
            m_PauseStartDSPClock = 0;
        }
    }
    DropEndedChannels();
    auto apply = [paused](SoundChannelInstance& channel) {
        channel.m_Paused = paused;
        channel.UpdatePauseState();
    };
    if (SoundChannelInstance* main = m_Main.Get())
        apply(*main);
    for (SoundChannel& oneShot : m_OneShots)
        apply(*oneShot.Get());
    // A video's sound follows the audio manager's pause; its owner starts and stops it, not the source's Play.
    for (AudioSourceVideoFeed* feed : m_VideoFeeds)
        if (SoundChannelInstance* instance = feed->channel.Get())
        {
            instance->m_Paused = managerPaused;
            instance->UpdatePauseState();
        }
}

bool AudioSource::IsPlaying() const
{
    // The source's own pause answers first, even while one-shots are alive. A pause of the manager
    // is not looked at here.
    if (m_Paused)
        return false;
    for (const SoundChannel& oneShot : m_OneShots)
        if (!oneShot.IsNull())
            return true;
    const SoundChannelInstance* main = m_Main.Get();
    if (main == nullptr)
        return false;
    // A channel waiting for its sound has been asked to play and will.
    if (main->IsWaiting())
        return true;
    bool playing = false;
    main->isPlaying(&playing);
    return playing;
}

size_t AudioSource::GetOneShotCount() const
{
    size_t count = 0;
    for (const SoundChannel& oneShot : m_OneShots)
        count += !oneShot.IsNull();
    return count;
}

void AudioSource::SetVolume(float volume)
{
    // The cache is not worked out again: the position-based values stay those of the last update,
    // and the new volume reaches the channels through m_Volume.
    m_Volume = ClampFloat(volume, 0.0f, 1.0f);
    ApplyPropertiesToAll();
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        VELMO_LOG_WARNING("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!");
        return;
    }
    if (std::isnan(pitch))
    {
        VELMO_LOG_WARNING("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!");
        return;
    }
    if (pitch < 0.0f)
    {
        // Without a clip there is no load type to test, so a negative pitch is accepted.
        AudioClip* clip = m_AudioClip;
        if (clip != nullptr && clip->GetLoadType() != kDecompressOnLoad)
        {
            VELMO_LOG_WARNING("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which "
                              "are stored in an uncompressed format or will be decompressed at load time.");
            return;
        }
    }
    m_Pitch = pitch;
    ApplyPropertiesToAll();
}

void AudioSource::SetPanStereo(float pan)
{
    // A non-finite pan is ignored and the old one stays, whereas SetVolume turns NaN into 0.
    if (!std::isfinite(pan))
        return;
    m_StereoPan = ClampFloat(pan, -1.0f, 1.0f);
    ApplyPropertiesToAll();
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // ApplyProperties does not touch the loop, so it is set on the channels directly. Ended
    // one-shots are dropped first because the loop below uses them without a null check.
    DropEndedChannels();
    if (SoundChannelInstance* main = m_Main.Get())
        main->SetLoop(loop);
    // One-shots never loop.
    for (SoundChannel& oneShot : m_OneShots)
        oneShot->SetLoop(false);
}

void AudioSource::SetMute(bool mute)
{
    // Muting leaves m_Volume alone, so the volume is back as soon as the mute is lifted.
    m_Mute = mute;
    ApplyPropertiesToAll();
}

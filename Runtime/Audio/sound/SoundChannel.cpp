/*
 * Carries one playing sound from the request to play until its end, with a kit channel or while
 * still waiting for one. Setters store their value in the instance's ParameterBuffer and then
 * either mark it pending or call the kit. SetFMODChannel ties a kit channel to the instance
 * through its user data, flushes the pending marks and sends volume, pitch and pause. Playing ends
 * through Stop or the kit's end callback; both delete the instance, and its destructor empties the
 * weak references that SoundChannel objects hold. Creation, dereferencing, attaching and stopping
 * are checked to be on the sound layer's main thread.
 */
#include "Runtime/Audio/sound/SoundChannel.h"
#include <cstring>
#include "Runtime/Audio/sound/SoundClipOwner.h"
#include "Runtime/Audio/sound/SoundKitResult.h"
#include "Runtime/Audio/sound/SoundMainThread.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/sound/SoundChannel";

// The kit call is itself the argument, so deleting a check also deletes the call it wraps. The
// text is the wording of the call that goes with a reported result.
#define SOUND_CHANNEL_CHECK(call, text) CheckAudioKitResult((call), kSourceFile, __LINE__, (text))

// Limits a value to low..high. The first test is written as a negated >= so that NaN, which fails
// every comparison, comes out as low instead of passing through to the kit.
float ClampRange(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

// Distances as the kit takes them: the minimum at least 0, the maximum at least the minimum.
void ClampDistances(float& minDistance, float& maxDistance)
{
    // The minimum is settled first because the maximum is measured against it: (-2, 5) becomes (0,
    // 5) and (10, 4) becomes (10, 10). A NaN minimum turns into 0, and a NaN maximum into the
    // minimum.
    minDistance = minDistance > 0.0f ? minDistance : 0.0f;
    maxDistance = minDistance < maxDistance ? maxDistance : minDistance;
}

// Mask for one pending mark; the index must be 0 to 15 to fit the 16-bit words. Bit(9) is 0x0200,
// for example. The same index means different settings in mask A and mask B, so a mark has to be
// paired with the right word.
constexpr uint16_t Bit(int index)
{
    return static_cast<uint16_t>(1u << index);
}
}  // namespace

template<>
const char* SoundUserDataGeneric::GetUserDataString<SoundChannelInstance>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

// A null instance gives an empty reference, the same state as a default-built SoundChannel.
SoundChannel::SoundChannel(SoundChannelInstance* instance) : m_Shared(instance != nullptr ? instance->m_Shared : nullptr)
{
}

// The returned SoundChannel is a weak reference and does not keep the instance alive. The new
// instance lives until Stop or the end callback deletes it, so dropping the result does not stop
// the sound.
SoundChannel SoundChannel::Create(SoundHandle handle, bool paused)
{
    CheckSoundLayerMainThread("static SoundChannel SoundChannel::Create(SoundHandle, bool)");
    return SoundChannel(VELMO_NEW(SoundChannelInstance, kMemAudio)(handle, paused));
}

// Gives null after the instance is destroyed, so a caller that may outlive the sound has to test
// IsNull before using the arrow.
SoundChannelInstance* SoundChannel::operator->() const
{
    CheckSoundLayerMainThread("SoundChannelInstance *SoundChannel::operator->() const");
    return m_Shared.Target();
}

// Same lookup as the arrow operator, but without the thread check.
SoundChannelInstance* SoundChannel::Get() const
{
    return m_Shared.Target();
}

// Sends each marked setting to the kit. SetFMODChannel reaches it through ApplyBufferedParameters
// once a channel is there; the stored values stay in the buffer afterwards, and just the marks are
// cleared.
void ParameterBuffer::Apply(AudioKit::Channel& channel)
{
    if ((pendingB & kAnyPending) == 0)
        return;
    // The summary mark is dropped up front and raised again at the end if a velocity has to stay
    // behind.
    pendingB = static_cast<uint16_t>(pendingB & ~kAnyPending);
    // Tests and clears a mark in one step, before the kit call it guards, so a call that fails is
    // reported once and not repeated by the next Apply.
    auto takeA = [this](int bit) {
        const bool set = (pendingA & Bit(bit)) != 0;
        pendingA = static_cast<uint16_t>(pendingA & ~Bit(bit));
        return set;
    };
    auto takeB = [this](int bit) {
        const bool set = (pendingB & Bit(bit)) != 0;
        pendingB = static_cast<uint16_t>(pendingB & ~Bit(bit));
        return set;
    };
    if (takeB(13))
        SOUND_CHANNEL_CHECK(channel.setMute(mute), "channel->setMute(mute)");
    // SetFMODChannel has already installed the class's own callback by now, so a buffered one is
    // set later and takes its place.
    if (takeA(11))
        SOUND_CHANNEL_CHECK(channel.setCallback(callback), "channel->setCallback(callback)");
    if (takeB(14))
        channel.setMode(loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff);
    if (takeB(9))
        SOUND_CHANNEL_CHECK(channel.setPosition(positionPCM, AudioKit::kTimeUnitPcm), "channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
    // Comes after the PCM position, so if both were buffered the millisecond position is the one
    // that holds.
    if (takeB(10))
        SOUND_CHANNEL_CHECK(channel.setPosition(positionMS, AudioKit::kTimeUnitMs), "channel->setPosition(position_ms, FMOD_TIMEUNIT_MS)");
    if (takeA(12))
        SOUND_CHANNEL_CHECK(channel.setChannelGroup(group), "channel->setChannelGroup(group)");
    if (takeB(11))
        SOUND_CHANNEL_CHECK(channel.setPriority(priority), "channel->setPriority(priority)");
    if (takeB(12))
        SOUND_CHANNEL_CHECK(channel.setReverbProperties(&reverb), "channel->setReverbProperties(&reverbproperties)");
    // Indexed by delay type; entry 0 is null because the loop below starts at 1.
    static const char* const kDelayTexts[4] = {
        nullptr,
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])"};
    // Type 0 is kept for getDelay only.
    for (int type = 1; type <= 3; ++type)
    {
        // Both marks are taken into locals before the test. Written directly inside the ||, a set
        // high mark would skip the second call and leave the low mark pending. Type 2, for
        // example, uses bits 2 and 6.
        const bool high = takeB(type);
        const bool low = takeB(4 + type);
        if (high || low)
            SOUND_CHANNEL_CHECK(channel.setDelay(static_cast<AudioKit::DelayType>(type), delayHigh[type], delayLow[type]), kDelayTexts[type]);
    }
    if (takeB(8))
        SOUND_CHANNEL_CHECK(channel.setPan(pan), "channel->setPan(pan)");
    // A velocity buffered without a position waits for one.
    if ((pendingA & Bit(0)) != 0)
    {
        // The kit takes both vectors in one call, so both marks go together. If no velocity was
        // ever set, the buffer's zero vector is sent.
        takeA(0);
        takeA(1);
        SOUND_CHANNEL_CHECK(channel.set3DAttributes(&position, &velocity), "channel->set3DAttributes(&pos, &vel)");
    }
    if (takeA(2))
        SOUND_CHANNEL_CHECK(channel.set3DConeOrientation(&coneOrientation), "channel->set3DConeOrientation(&orientation)");
    // The setter marks bits 3, 4 and 5 together, so testing the first one stands for all three.
    if ((pendingA & Bit(3)) != 0)
    {
        takeA(3);
        takeA(4);
        takeA(5);
        SOUND_CHANNEL_CHECK(channel.set3DConeSettings(insideConeAngle, outsideConeAngle, outsideVolume),
                            "channel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)");
    }
    if (takeA(6))
        SOUND_CHANNEL_CHECK(channel.set3DDopplerLevel(dopplerLevel), "channel->set3DDopplerLevel(dopplerlevel)");
    if ((pendingA & Bit(7)) != 0)
    {
        takeA(7);
        takeA(8);
        // Limits are applied to copies, so the buffer keeps the distances exactly as the caller
        // gave them.
        float minD = minDistance;
        float maxD = maxDistance;
        ClampDistances(minD, maxD);
        SOUND_CHANNEL_CHECK(channel.set3DMinMaxDistance(minD, maxD), "channel->set3DMinMaxDistance(minDist, maxDist)");
    }
    if (takeA(9))
        SOUND_CHANNEL_CHECK(channel.set3DPanLevel(ClampRange(panLevel, 0.0f, 1.0f)), "channel->set3DPanLevel(panlevel)");
    if (takeA(10))
        SOUND_CHANNEL_CHECK(channel.set3DSpread(ClampRange(spread, 0.0f, 360.0f)), "channel->set3DSpread(spread)");
    // A velocity still pending keeps the pending mark, so a later position takes it along.
    if ((pendingA & Bit(1)) != 0)
        pendingB = static_cast<uint16_t>(pendingB | kAnyPending);
}

// Builds a waiting instance: no kit channel, nothing pending, and the pause state merely noted
// until UpdatePauseState can send it.
SoundChannelInstance::SoundChannelInstance(SoundHandle sound, bool paused)
{
    // ParameterBuffer has no member initializers, so this is what gives the pending words and
    // stored values a defined start. Without it, Apply could act on random marks.
    std::memset(static_cast<void*>(&m_Buffer), 0, sizeof(m_Buffer));
    m_UserData = SoundUserDataGeneric::Make(this);
    m_Sound = sound;
    m_Paused = paused;
    m_Shared = SoundWeakShared<SoundChannelInstance>::Create(this);
    // With no sound manager the instance simply stays out of the list; unlinking is still done in
    // the destructor.
    if (SoundManager* manager = SoundManager::Get())
        manager->ChannelList().PushBack(m_ManagerLink);
}

// Undoes the constructor and leaves all three lists. It makes no call on the kit channel, so
// whoever deletes the instance must first cut the channel's user data loose from it, as Stop and
// the end callback do.
SoundChannelInstance::~SoundChannelInstance()
{
    ReleasePluginDSP();
    m_InstanceLink.Unlink();
    m_PendingLink.Unlink();
    m_ManagerLink.Unlink();
    // A stream from a resource gives its clip's handle back, so the stream can go once nothing else holds it.
    if (SoundHandle::Instance* instance = m_Sound.GetInstance())
        if ((instance->m_Mode & AudioKit::kModeCreateStream) != 0 && instance->m_Resource.m_Size != 0 && instance->m_Clip != nullptr)
        {
            SoundHandle& clipHandle = instance->m_Clip->GetOwnerSoundHandle();
            // The clip's handle is released only if it still refers to this very sound. A clip
            // that has since taken another sound keeps it.
            if (clipHandle.GetInstance() == instance)
                clipHandle.Release();
        }
    // Every SoundChannel that refers to this instance reads null from here on. The target is
    // cleared while the instance still has its own hold on the shared block, which is given up
    // next.
    m_Shared->ClearTarget();
    m_Shared->Release();
    m_Shared = nullptr;
}

void SoundChannelInstance::ReleasePluginDSP()
{
    if (m_PluginDSP != nullptr)
        SOUND_CHANNEL_CHECK(m_PluginDSP->release(), "m_PluginDSP->release()");
    // Cleared even if the release failed, so a second call does nothing. That matters because Stop
    // calls this and the destructor then calls it again.
    m_PluginDSP = nullptr;
}

// Each setter keeps the value; without a kit channel it marks it pending, with one it clears the mark and calls.
#define SOUND_CHANNEL_SETTER(maskA, maskB, call, text)                                   \
    if (m_FMODChannel == nullptr)                                                        \
    {                                                                                    \
        m_Buffer.pendingA = static_cast<uint16_t>(m_Buffer.pendingA | (maskA));         \
        m_Buffer.pendingB = static_cast<uint16_t>(m_Buffer.pendingB | (maskB) | ParameterBuffer::kAnyPending); \
        return AudioKit::kOk;                                                            \
    }                                                                                    \
    m_Buffer.pendingA = static_cast<uint16_t>(m_Buffer.pendingA & ~(maskA));            \
    m_Buffer.pendingB = static_cast<uint16_t>(m_Buffer.pendingB & ~(maskB));            \
    {                                                                                    \
        const AudioKit::Result result = (call);                                          \
        SOUND_CHANNEL_CHECK(result, text);                                               \
        return result;                                                                   \
    }

// Either pointer may be null, which leaves that half of the buffered attributes as it was.
AudioKit::Result SoundChannelInstance::set3DAttributes(const AudioKit::Vector3* position, const AudioKit::Vector3* velocity)
{
    CheckSoundLayerMainThread("FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR *, const FMOD_VECTOR *)");
    if (position != nullptr)
        m_Buffer.position = *position;
    if (velocity != nullptr)
        m_Buffer.velocity = *velocity;
    // With nothing to store, returning here keeps the setter macro from raising the summary mark
    // for an empty mask.
    if (m_FMODChannel == nullptr && position == nullptr && velocity == nullptr)
        return AudioKit::kOk;
    // Position alone gives 1, velocity alone 2, both 3. A mask of 2 while waiting is the case
    // Apply holds back until a position arrives.
    const uint16_t mask = static_cast<uint16_t>((position != nullptr ? Bit(0) : 0) | (velocity != nullptr ? Bit(1) : 0));
    // The macro returns on both of its paths, so nothing placed after it in a setter would run.
    // Its call argument is evaluated only when there is a kit channel.
    SOUND_CHANNEL_SETTER(mask, 0, m_FMODChannel->set3DAttributes(position, velocity), "m_FMODChannel->set3DAttributes(pos, vel)")
}

AudioKit::Result SoundChannelInstance::set3DDopplerLevel(float level)
{
    m_Buffer.dopplerLevel = level;
    SOUND_CHANNEL_SETTER(Bit(6), 0, m_FMODChannel->set3DDopplerLevel(level), "m_FMODChannel->set3DDopplerLevel(dopplerlevel)")
}

AudioKit::Result SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    // The raw distances are stored and the limited ones sent; Apply limits them again for the
    // waiting case, so both routes give the kit the same values.
    m_Buffer.minDistance = minDistance;
    m_Buffer.maxDistance = maxDistance;
    float minD = minDistance;
    float maxD = maxDistance;
    ClampDistances(minD, maxD);
    SOUND_CHANNEL_SETTER(Bit(7) | Bit(8), 0, m_FMODChannel->set3DMinMaxDistance(minD, maxD), "m_FMODChannel->set3DMinMaxDistance(minDist, maxDist)")
}

AudioKit::Result SoundChannelInstance::set3DPanLevel(float level)
{
    // Stored unlimited: a level of 1.5 reads back as 1.5 from the buffer, while the kit gets 1.0.
    m_Buffer.panLevel = level;
    SOUND_CHANNEL_SETTER(Bit(9), 0, m_FMODChannel->set3DPanLevel(ClampRange(level, 0.0f, 1.0f)), "m_FMODChannel->set3DPanLevel(panlevel)")
}

AudioKit::Result SoundChannelInstance::set3DSpread(float degrees)
{
    // As with the 3D level, just the kit's value is limited: 400 degrees stays 400 in the buffer
    // and is sent as 360.
    m_Buffer.spread = degrees;
    SOUND_CHANNEL_SETTER(Bit(10), 0, m_FMODChannel->set3DSpread(ClampRange(degrees, 0.0f, 360.0f)), "m_FMODChannel->set3DSpread(spread)")
}

AudioKit::Result SoundChannelInstance::set3DConeOrientation(const AudioKit::Vector3& orientation)
{
    m_Buffer.coneOrientation = orientation;
    SOUND_CHANNEL_SETTER(Bit(2), 0, m_FMODChannel->set3DConeOrientation(&orientation), "m_FMODChannel->set3DConeOrientation(&orientation)")
}

AudioKit::Result SoundChannelInstance::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    m_Buffer.insideConeAngle = insideAngle;
    m_Buffer.outsideConeAngle = outsideAngle;
    m_Buffer.outsideVolume = outsideVolume;
    SOUND_CHANNEL_SETTER(Bit(3) | Bit(4) | Bit(5), 0, m_FMODChannel->set3DConeSettings(insideAngle, outsideAngle, outsideVolume),
                         "m_FMODChannel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)")
}

AudioKit::Result SoundChannelInstance::setChannelGroup(AudioKit::ChannelGroup* group)
{
    m_Buffer.group = group;
    SOUND_CHANNEL_SETTER(Bit(12), 0, m_FMODChannel->setChannelGroup(group), "m_FMODChannel->setChannelGroup(group)")
}

// On a live kit channel this replaces the callback SetFMODChannel installed. The end of the sound
// then no longer destroys the instance by itself, and Stop has to do it.
AudioKit::Result SoundChannelInstance::setCallback(AudioKit::ChannelCallback callback)
{
    m_Buffer.callback = callback;
    SOUND_CHANNEL_SETTER(Bit(11), 0, m_FMODChannel->setCallback(callback), "m_FMODChannel->setCallback(callback)")
}

AudioKit::Result SoundChannelInstance::setDelay(int delayType, uint32_t high, uint32_t low)
{
    // Checked before anything is written, since the type indexes arrays of four. The marks follow
    // from it: type 3 sets bits 3 and 7. Type 0 sets bits 0 and 4, which Apply passes over.
    if (delayType < 0 || delayType > 3)
        return AudioKit::kErrInvalidParam;
    m_Buffer.delayHigh[delayType] = high;
    m_Buffer.delayLow[delayType] = low;
    SOUND_CHANNEL_SETTER(0, Bit(delayType) | Bit(4 + delayType), m_FMODChannel->setDelay(static_cast<AudioKit::DelayType>(delayType), high, low),
                         "m_FMODChannel->setDelay(delaytype, delayhi, delaylo)")
}

AudioKit::Result SoundChannelInstance::setMute(bool mute)
{
    m_Buffer.mute = mute;
    SOUND_CHANNEL_SETTER(0, Bit(13), m_FMODChannel->setMute(mute), "m_FMODChannel->setMute(mute)")
}

AudioKit::Result SoundChannelInstance::setPan(float pan)
{
    m_Buffer.pan = pan;
    SOUND_CHANNEL_SETTER(0, Bit(8), m_FMODChannel->setPan(pan), "m_FMODChannel->setPan(pan)")
}

AudioKit::Result SoundChannelInstance::setPriority(int32_t priority)
{
    m_Buffer.priority = priority;
    SOUND_CHANNEL_SETTER(0, Bit(11), m_FMODChannel->setPriority(priority), "m_FMODChannel->setPriority(priority)")
}

AudioKit::Result SoundChannelInstance::setReverbProperties(const AudioKit::ReverbChannelProperties* properties)
{
    // Null has no value to buffer, so while waiting it is accepted without a mark. With a kit
    // channel the null is passed on, and the buffered properties stay as they were.
    if (properties != nullptr)
        m_Buffer.reverb = *properties;
    else if (m_FMODChannel == nullptr)
        return AudioKit::kOk;
    SOUND_CHANNEL_SETTER(0, Bit(12), m_FMODChannel->setReverbProperties(properties), "m_FMODChannel->setReverbProperties(reverbproperties)")
}

AudioKit::Result SoundChannelInstance::SetLoop(bool loop)
{
    m_Buffer.loop = loop;
    SOUND_CHANNEL_SETTER(0, Bit(14), m_FMODChannel->setMode(loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff),
                         "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)")
}

// Written out without the setter macro because a kit that is not ready has to put the mark back.
// The answer is kOk on every path; other failures go to the check alone.
AudioKit::Result SoundChannelInstance::SetPositionPCM(uint32_t sample)
{
    m_Buffer.positionPCM = sample;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.pendingB = static_cast<uint16_t>(m_Buffer.pendingB | Bit(9) | ParameterBuffer::kAnyPending);
        return AudioKit::kOk;
    }
    // Cleared first, so a newer position that succeeds also cancels the retry of an older one.
    m_Buffer.pendingB = static_cast<uint16_t>(m_Buffer.pendingB & ~Bit(9));
    const AudioKit::Result result = m_FMODChannel->setPosition(sample, AudioKit::kTimeUnitPcm);
    // Not ready: Update tries again next frame, unreported.
    if (result == AudioKit::kErrNotReady)
        m_Buffer.pendingB = static_cast<uint16_t>(m_Buffer.pendingB | Bit(9) | ParameterBuffer::kAnyPending);
    else
        SOUND_CHANNEL_CHECK(result, "result");
    return AudioKit::kOk;
}

AudioKit::Result SoundChannelInstance::SetPositionMS(uint32_t milliseconds)
{
    m_Buffer.positionMS = milliseconds;
    SOUND_CHANNEL_SETTER(0, Bit(10), m_FMODChannel->setPosition(milliseconds, AudioKit::kTimeUnitMs), "m_FMODChannel->setPosition(ms, FMOD_TIMEUNIT_MS)")
}

// Answers from the buffer, so it works while waiting and gives 0 for a type that was never set.
// Either output pointer may be null.
AudioKit::Result SoundChannelInstance::getDelay(int delayType, uint32_t* high, uint32_t* low) const
{
    if (delayType < 0 || delayType > 3)
        return AudioKit::kErrInvalidParam;
    if (high != nullptr)
        *high = m_Buffer.delayHigh[delayType];
    if (low != nullptr)
        *low = m_Buffer.delayLow[delayType];
    return AudioKit::kOk;
}

AudioKit::Result SoundChannelInstance::isPlaying(bool* playing) const
{
    // A waiting instance counts as not playing, though it may start once a kit channel arrives.
    if (m_FMODChannel == nullptr)
        return AudioKit::WriteAnswer(playing, false);
    const AudioKit::Result result = m_FMODChannel->isPlaying(playing);
    SOUND_CHANNEL_CHECK(result, "m_FMODChannel->isPlaying(playing)");
    return result;
}

AudioKit::Result SoundChannelInstance::isVirtual(bool* isVirtualVoice) const
{
    // Without a kit channel nothing can be heard, so the answer is true, the opposite default to
    // isPlaying.
    if (m_FMODChannel == nullptr)
        return AudioKit::WriteAnswer(isVirtualVoice, true);
    const AudioKit::Result result = m_FMODChannel->isVirtual(isVirtualVoice);
    SOUND_CHANNEL_CHECK(result, "m_FMODChannel->isVirtual(isVirtual)");
    return result;
}

AudioKit::Result SoundChannelInstance::getReverbProperties(AudioKit::ReverbChannelProperties* properties) const
{
    if (properties == nullptr)
        return AudioKit::kOk;
    *properties = m_Buffer.reverb;
    if (m_FMODChannel == nullptr)
        return AudioKit::kOk;
    // What the kit writes replaces the buffered copy placed in the output just before.
    const AudioKit::Result result = m_FMODChannel->getReverbProperties(properties);
    SOUND_CHANNEL_CHECK(result, "m_FMODChannel->getReverbProperties(reverbproperties)");
    return result;
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_FMODChannel == nullptr)
        return;
    // The one-shot factor counts only while its flag is set: volume 0.8 and one-shot volume 0.5
    // give 0.4 with the flag and 0.8 without.
    const float mixVolume = m_Volume * ((m_Flags & kFlagOneShotScale) != 0 ? m_OneShotVolume : 1.0f);
    SOUND_CHANNEL_CHECK(m_FMODChannel->setVolume(mixVolume), "m_FMODChannel->setVolume(mixVolume)");
}

// The kit takes a frequency, not a ratio, so the factors scale the channel's own rate: pitch 1.5,
// doppler 1.0 and a base of 44100 give 66150. The base must have been read by SetFMODChannel
// before this is of use.
void SoundChannelInstance::UpdatePitch()
{
    if (m_FMODChannel == nullptr)
        return;
    SOUND_CHANNEL_CHECK(m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency),
                        "m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency)");
}

void SoundChannelInstance::UpdatePauseState()
{
    if (m_FMODChannel == nullptr)
        return;
    SOUND_CHANNEL_CHECK(m_FMODChannel->setPaused(m_Paused), "m_FMODChannel->setPaused(paused)");
}

// Null only detaches: later setters go back to buffering, and the stored values are kept. For a
// real channel the order of the steps below matters.
void SoundChannelInstance::SetFMODChannel(AudioKit::Channel* channel)
{
    CheckSoundLayerMainThread("void SoundChannelInstance::SetFMODChannel(FMOD::Channel *)");
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    // A unit made while the instance was waiting could not be attached then, so it is attached
    // here.
    if (m_PluginDSP != nullptr)
        SOUND_CHANNEL_CHECK(channel->addDSP(m_PluginDSP), "fmodchannel->addDSP(m_PluginDSP)");
    // Set before the callback, which finds its instance through this pointer. It points into the
    // instance itself, so it has to be cleared on the kit channel before the instance is freed.
    SOUND_CHANNEL_CHECK(channel->setUserData(&m_UserData), "fmodchannel->setUserData(&m_UserData)");
    SOUND_CHANNEL_CHECK(channel->setCallback(&SoundChannelInstance::FMODChannelCallback), "fmodchannel->setCallback(FMODChannelCallback)");
    // Must come before the buffered settings are applied, because that step ends up in
    // UpdatePitch, which multiplies by this rate. The default of 1.0 would give a frequency near
    // zero.
    SOUND_CHANNEL_CHECK(channel->getFrequency(&m_BaseFrequency), "fmodchannel->getFrequency(&m_BaseFrequency)");
    ApplyBufferedParameters();
}

// Calling it again with nothing pending just resends volume, pitch and pause. Pause goes last, so
// a kit channel that arrives paused is not let go until its other settings are in.
void SoundChannelInstance::ApplyBufferedParameters()
{
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(*m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

// Deletes the instance on every path, so callers must not touch it afterwards, and it must have
// been allocated with VELMO_NEW under kMemAudio.
void SoundChannelInstance::Stop()
{
    CheckSoundLayerMainThread("void SoundChannelInstance::Stop()");
    ReleasePluginDSP();
    if (m_FMODChannel != nullptr)
    {
        // The end callback runs inside stop and destroys this instance.
        SoundWeakRef<SoundChannelInstance> self(m_Shared);
        // Held in a local because the member may no longer exist once stop returns.
        AudioKit::Channel* channel = m_FMODChannel;
        const AudioKit::Result result = channel->stop();
        // An empty reference means the end callback has already deleted this object. No member may
        // be read from here on, and going further would delete it twice.
        if (self.Target() == nullptr)
            return;
        SOUND_CHANNEL_CHECK(result, "m_FMODChannel->stop()");
        // A kit channel that is already gone (or whose callback was replaced) ended nothing: the instance goes all
        // the same, and the kit channel no longer names it.
        void* data = nullptr;
        // The address comparison makes sure the user data is still this instance's; if the kit
        // channel now carries another owner's data, it is left alone.
        if (channel->getUserData(&data) == AudioKit::kOk && data == &m_UserData)
            channel->setUserData(nullptr);
        m_FMODChannel = nullptr;
    }
    VELMO_DELETE(this, kMemAudio);
}

// Meant to be called repeatedly while the sound lives. A retry that fails keeps its mark and is
// not reported, so it is tried again on the next call.
void SoundChannelInstance::Update()
{
    if (m_FMODChannel == nullptr)
        return;
    // The mark is tested first, so the kit is not asked to seek when nothing is pending. The value
    // read is the newest one stored, not the one that first failed.
    if ((m_Buffer.pendingB & Bit(9)) != 0 && m_FMODChannel->setPosition(m_Buffer.positionPCM, AudioKit::kTimeUnitPcm) == AudioKit::kOk)
        m_Buffer.pendingB = static_cast<uint16_t>(m_Buffer.pendingB & ~Bit(9));
    if ((m_Buffer.pendingB & Bit(10)) != 0 && m_FMODChannel->setPosition(m_Buffer.positionMS, AudioKit::kTimeUnitMs) == AudioKit::kOk)
        m_Buffer.pendingB = static_cast<uint16_t>(m_Buffer.pendingB & ~Bit(10));
}

// Reads the cone orientation and writes the same value back, once for each change of the revision
// number. The revision is noted even while waiting, so a kit channel that arrives later is not
// refreshed until the number changes again.
void SoundChannelInstance::Refresh3DSettings(int32_t revision)
{
    if (revision != m_3DRevision && m_FMODChannel != nullptr)
    {
        AudioKit::Vector3 vec{0.0f, 0.0f, 0.0f};
        SOUND_CHANNEL_CHECK(m_FMODChannel->get3DConeOrientation(&vec), "m_FMODChannel->get3DConeOrientation(&vec)");
        SOUND_CHANNEL_CHECK(m_FMODChannel->set3DConeOrientation(&vec), "m_FMODChannel->set3DConeOrientation(&vec)");
    }
    m_3DRevision = revision;
}

// The creator runs only while there is no unit, so once one exists a different kind has no effect.
// While waiting, the unit is kept for SetFMODChannel to attach. The instance releases it, so the
// caller must not.
AudioKit::DSP* SoundChannelInstance::CreatePluginDSP(int kind, void* spatializerData, PluginCreator creator)
{
    if (m_PluginDSP == nullptr && creator != nullptr)
        m_PluginDSP = creator(kind, spatializerData);
    if (m_PluginDSP != nullptr && m_FMODChannel != nullptr)
        SOUND_CHANNEL_CHECK(m_FMODChannel->addDSP(m_PluginDSP), "m_FMODChannel->addDSP(m_PluginDSP)");
    return m_PluginDSP;
}

SoundChannelInstance* SoundChannelInstance::FromKitChannel(AudioKit::Channel* channel)
{
    void* data = nullptr;
    // The null test has to come first, since the second half calls through the pointer.
    if (channel == nullptr || channel->getUserData(&data) != AudioKit::kOk)
        return nullptr;
    return SoundUserDataGeneric::OwnerOf<SoundChannelInstance>(data);
}

// Runs inside the kit, including during the stop call that Stop makes. The instance is found
// through the channel's user data, not through the parameter.
AudioKit::Result SoundChannelInstance::FMODChannelCallback(AudioKit::Channel* channel, AudioKit::ChannelCallbackType type, void* userData)
{
    (void)userData;
    void* data = nullptr;
    SOUND_CHANNEL_CHECK(channel->getUserData(&data), "fmodchannel->getUserData((void**)&userData)");
    SoundChannelInstance* owner = SoundUserDataGeneric::OwnerOf<SoundChannelInstance>(data);
    // Other events are ignored. A null owner is a kit channel that names no instance, such as one
    // whose user data was already cleared.
    if (type != AudioKit::ChannelCallbackType::kEnd || owner == nullptr)
        return AudioKit::kOk;
    // The user data goes first, so nothing reaches the instance through the kit channel while it is destroyed.
    SOUND_CHANNEL_CHECK(channel->setUserData(nullptr), "fmodchannel->setUserData(NULL)");
    owner->m_FMODChannel = nullptr;
    // Empties the weak references, which is how Stop, still waiting for its kit call to return,
    // learns that its object is gone.
    VELMO_DELETE(owner, kMemAudio);
    return AudioKit::kOk;
}

/*
 * Runs the life and the settings of one playing slot. Start or StartUnit first puts the slot back
 * to defaults and then ties it to a sound or to a generating unit; after that callers change plain
 * fields, which the mixer reads through the class's accessors, until Finish frees the slot. Apart
 * from isPlaying, the public calls open with the guard macro, which answers kErrInvalidHandle for
 * a free slot and takes the recursive mix lock. Setters report themselves to the system before
 * they check their arguments, and a rejected argument leaves the settings as they were.
 */
#include "Platform/AudioKit/AudioKitChannel.h"
#include <cmath>
#include "Platform/AudioKit/AudioKitChannelGroup.h"
#include "Platform/AudioKit/AudioKitDSP.h"
#include "Platform/AudioKit/AudioKitSound.h"
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Platform/AudioKit/AudioKitUserStream.h"

namespace AudioKit
{
// Every call holds the system's lock, so the mixer thread sees whole settings.
#define AUDIOKIT_CHANNEL_GUARD                      \
    if (!m_InUse || m_System == nullptr)            \
        return kErrInvalidHandle;                   \
    std::lock_guard<std::recursive_mutex> guard(m_System->MixLock())

// Clears what the slot's last use left behind, so nothing carries over to the next sound.
// m_Frequency is not set here, so both starters must set it afterwards. m_Unit is dropped without
// clearing the unit's link back to this channel; Finish does that, so a slot has to be finished
// before it is started again.
void Channel::ResetSettings(System& system, ChannelGroup& group, bool paused)
{
    m_System = &system;
    m_Sound = nullptr;
    m_Unit = nullptr;
    m_Group = &group;
    m_Callback = nullptr;
    m_UserData = nullptr;
    m_Position = 0.0;
    m_StartClock = 0;
    m_EndClock = 0;
    m_PauseClock = 0;
    m_EndMsDelay = 0;
    m_DopplerLevel = 1.0f;
    m_Spread = 0.0f;
    m_ConeOrientation = Vector3{0.0f, 0.0f, 1.0f};
    m_ConeInside = m_ConeOutside = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    m_Reverb = ReverbChannelProperties();
    m_ChannelUnit = nullptr;
    m_Volume = 1.0f;
    m_Pan = 0.0f;
    m_Position3D = m_Velocity3D = Vector3{0.0f, 0.0f, 0.0f};
    m_PanLevel3D = 0.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 10000.0f;
    m_Priority = 128;
    m_Mode = kModeDefault;
    m_Paused = paused;
    m_Mute = false;
    m_Loop = false;
    m_InUse = true;
    m_Finished = false;
    m_Virtual = false;
    m_Stopping = false;
    m_Stream.reset();
}

// The reset must come first: it nulls m_Sound and writes the default priority, mode and loop,
// which the sound's own values then replace. The other way round, each sound would play at
// priority 128 and unlooped.
void Channel::Start(System& system, Sound& sound, ChannelGroup& group, bool paused)
{
    ResetSettings(system, group, paused);
    m_Sound = &sound;
    sound.getDefaults(&m_Frequency, &m_Priority);
    sound.getMode(&m_Mode);
    m_Loop = sound.Loops();
    // A streamed sound decodes from its own bytes for every channel, so two channels never share a read position.
    if (sound.Streamed())
    {
        // When opening fails the channel still starts, with m_Stream left null by the reset; the
        // caller of Start gets no error.
        std::unique_ptr<StreamDecoder> decoder;
        if (StreamDecoder::Open(sound.EncodedBytes().data(), sound.EncodedBytes().size(), decoder) == kOk)
            m_Stream = std::move(decoder);
    }
    else if (sound.UserStreamed())
        m_Stream = std::make_unique<UserPcmStream>(sound, sound.UserStreamChunkBytes());
}

// Plays a generating unit instead of a sound. m_Sound stays null, which is how setPosition and
// getPosition recognise such a channel and refuse it.
void Channel::StartUnit(System& system, DSP& unit, ChannelGroup& group, bool paused)
{
    ResetSettings(system, group, paused);
    m_Unit = &unit;
    // The link back lets ChannelGroup::addDSP refuse a unit that is already being pulled by a
    // channel. Finish clears it.
    unit.m_PlayingChannel = this;
    m_Frequency = static_cast<float>(system.SampleRate());
    // Sized here, on the caller's thread; a slot keeps its buffer for the next unit it plays.
    const uint32_t block = system.BlockFrames();
    // The extra frame holds the end of the previous block. With a block of 512 frames the buffer
    // has 513, indices 0 to 512, each with kMixChannels samples; assign also silences what an
    // earlier unit left there.
    m_UnitFrames.assign((static_cast<size_t>(block) + 1) * kMixChannels, 0.0f);
    // One past the last index: 513.0 for a block of 512, so nothing in the buffer counts as still
    // to be played.
    m_Position = static_cast<double>(block) + 1.0;
}

// Frees the slot, and does nothing when it is already free or in the middle of finishing. m_System
// and m_Finished keep their values until the next reset; from here on the cleared m_InUse makes
// guarded calls fail.
void Channel::Finish(bool notify)
{
    if (!m_InUse || m_Stopping)
        return;
    // The callback may call back into this channel (stop from inside its own end): it then finds it stopping.
    m_Stopping = true;
    // The callback runs while m_InUse is still set and the sound, group and user data are still in
    // place, so it can query the channel it is given. Clearing the fields first would hand it a
    // dead handle and lose m_UserData.
    if (notify && m_Callback != nullptr)
        m_Callback(this, ChannelCallbackType::kEnd, m_UserData);
    // Only now do guarded calls begin to answer kErrInvalidHandle.
    m_InUse = false;
    m_Stopping = false;
    // Without this the unit would look busy for good, and addDSP on a group would go on refusing
    // it.
    if (m_Unit != nullptr)
        m_Unit->m_PlayingChannel = nullptr;
    m_Unit = nullptr;
    m_Sound = nullptr;
    m_Group = nullptr;
    m_Callback = nullptr;
    m_UserData = nullptr;
    m_Stream.reset();
}

// Called from inside the channel's own end callback, this passes the guard, finds m_Stopping set
// in Finish and answers kOk without a second callback. The recursive lock allows that nested call.
Result Channel::stop()
{
    AUDIOKIT_CHANNEL_GUARD;
    Finish(true);
    return kOk;
}

Result Channel::setPaused(bool paused)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setPaused");
    m_Paused = paused;
    return kOk;
}

Result Channel::getPaused(bool* paused) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(paused, m_Paused);
}

// The volume is not clamped: values above 1 and negative ones are kept as given, and only NaN and
// infinities are refused.
Result Channel::setVolume(float volume)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setVolume");
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    m_Volume = volume;
    return kOk;
}

Result Channel::getVolume(float* volume) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(volume, m_Volume);
}

// Zero is a legal rate. While it lasts, getPosition in milliseconds answers 0 and setPosition in
// milliseconds lands on frame 0, because both convert with the current frequency.
Result Channel::setFrequency(float frequency)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setFrequency");
    if (!std::isfinite(frequency))
        return kErrInvalidParam;
    // Negative frequencies would play backwards; the kit clamps them to silence-still rather than reading before 0.
    m_Frequency = frequency < 0.0f ? 0.0f : frequency;
    return kOk;
}

Result Channel::getFrequency(float* frequency) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(frequency, m_Frequency);
}

Result Channel::setPan(float pan)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setPan");
    if (!std::isfinite(pan))
        return kErrInvalidParam;
    // Out-of-range pans are pulled in, not refused: 1.7 becomes 1.0 and -3.0 becomes -1.0. NaN
    // would slip through both comparisons, so it is turned away above.
    m_Pan = pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan;
    return kOk;
}

Result Channel::getPan(float* pan) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(pan, m_Pan);
}

// Keeps m_Volume untouched, so getVolume still answers the set volume while muted and unmuting
// brings it back; the mute takes effect in Volume().
Result Channel::setMute(bool mute)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setMute");
    m_Mute = mute;
    return kOk;
}

Result Channel::setPriority(int priority)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setPriority");
    // Both ends are allowed, so there are 257 levels, and the default of 128 sits in the middle.
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    m_Priority = priority;
    return kOk;
}

// Converts the position to frames and stores it only if it lies inside the sound. A system fault
// set for this point is returned before any other check.
Result Channel::setPosition(uint32_t position, uint32_t timeUnit)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setPosition");
    if (const Result fault = m_System->TakeFault(FaultPoint::kSetPosition, false); fault != kOk)
        return fault;
    // A unit generates as it is pulled: there is no place in it to go to.
    if (m_Sound == nullptr)
        return kErrInvalidParam;
    // Each unit ends up as frames. At 44100 Hz, 1500 ms gives 1500 * 0.001 * 44100 = 66150 frames;
    // in bytes a frame takes 4 per channel, so byte 800 of a stereo sound is frame 100.
    // Milliseconds follow the channel's present frequency, so the same time names another frame
    // after setFrequency.
    double frames = 0.0;
    if (timeUnit == kTimeUnitPcm)
        frames = position;
    else if (timeUnit == kTimeUnitMs)
        frames = static_cast<double>(position) * 0.001 * (m_Sound->FrameCount() > 0 ? m_Frequency : 0.0f);
    else if (timeUnit == kTimeUnitPcmBytes)
        frames = static_cast<double>(position) / (4.0 * m_Sound->ChannelCount());
    else
        return kErrInvalidParam;
    // The frame count itself is already outside: a sound of 1000 frames accepts 0 to 999. A sound
    // that reports no frames therefore refuses every position, even 0.
    if (frames >= static_cast<double>(m_Sound->FrameCount()))
        return kErrInvalidParam;
    m_Position = frames;
    return kOk;
}

// The fraction of the position is cut before bytes are counted, so the answer falls on a whole
// frame: 10.7 frames of stereo give 10 * 4 * 2 = 80 bytes.
Result Channel::getPosition(uint32_t* position, uint32_t timeUnit) const
{
    AUDIOKIT_CHANNEL_GUARD;
    if (position == nullptr || m_Sound == nullptr)
        return kErrInvalidParam;
    if (timeUnit == kTimeUnitPcm)
        *position = static_cast<uint32_t>(m_Position);
    else if (timeUnit == kTimeUnitMs)
        *position = m_Frequency > 0.0f ? static_cast<uint32_t>(m_Position * 1000.0 / m_Frequency) : 0u;
    else if (timeUnit == kTimeUnitPcmBytes)
        *position = static_cast<uint32_t>(m_Position) * 4u * static_cast<uint32_t>(m_Sound->ChannelCount());
    else
        return kErrInvalidParam;
    return kOk;
}

Result Channel::setDelay(DelayType type, uint32_t clockHigh, uint32_t clockLow)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setDelay");
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 make 4294967301.
    uint64_t clock = (static_cast<uint64_t>(clockHigh) << 32) | clockLow;
    if (type == DelayType::kDspClockStart)
        m_StartClock = clock;
    else if (type == DelayType::kDspClockEnd)
        m_EndClock = clock;
    else if (type == DelayType::kDspClockPause)
        m_PauseClock = clock;
    else if (type == DelayType::kEndMs)
        m_EndMsDelay = clock;
    else
        return kErrInvalidParam;
    return kOk;
}

Result Channel::getDelay(DelayType type, uint32_t* clockHigh, uint32_t* clockLow) const
{
    AUDIOKIT_CHANNEL_GUARD;
    if (clockHigh == nullptr || clockLow == nullptr)
        return kErrInvalidParam;
    // kEndMs has no test of its own and takes the last branch.
    uint64_t clock = type == DelayType::kDspClockStart ? m_StartClock
                     : type == DelayType::kDspClockEnd ? m_EndClock
                     : type == DelayType::kDspClockPause ? m_PauseClock
                                                          : m_EndMsDelay;
    *clockHigh = static_cast<uint32_t>(clock >> 32);
    *clockLow = static_cast<uint32_t>(clock);
    return kOk;
}

// Changes only the loop flag and leaves m_Mode alone, so getMode can still show the loop bits of
// an earlier setMode.
Result Channel::setLoop(bool loop)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setLoop");
    m_Loop = loop;
    return kOk;
}

Result Channel::setMode(Mode mode)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setMode");
    // Asking for looping and no looping at once is refused before anything is stored. With neither
    // bit given, the mode is stored and the loop flag stays as it was.
    if ((mode & kModeLoopNormal) != 0 && (mode & kModeLoopOff) != 0)
        return kErrInvalidParam;
    m_Mode = mode;
    if ((mode & kModeLoopNormal) != 0)
        m_Loop = true;
    else if ((mode & kModeLoopOff) != 0)
        m_Loop = false;
    return kOk;
}

Result Channel::getMode(Mode* mode) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(mode, m_Mode);
}

Result Channel::setChannelGroup(ChannelGroup* group)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setChannelGroup");
    // A channel in use needs a group, so null is refused; to move a channel back to the top, pass
    // the master group.
    if (group == nullptr)
        return kErrInvalidParam;
    m_Group = group;
    return kOk;
}

Result Channel::getChannelGroup(ChannelGroup** group) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(group, m_Group);
}

Result Channel::setCallback(ChannelCallback callback)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setCallback");
    m_Callback = callback;
    return kOk;
}

// A free slot answers false here instead of an invalid handle. A channel marked finished also
// answers false, although its slot stays in use until Finish has run.
Result Channel::isPlaying(bool* playing) const
{
    return WriteAnswer(playing, m_InUse && !m_Finished);
}

Result Channel::isVirtual(bool* isVirtualVoice) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(isVirtualVoice, m_Virtual);
}

Result Channel::setUserData(void* data)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setUserData");
    m_UserData = data;
    return kOk;
}

Result Channel::getUserData(void** data) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(data, m_UserData);
}

namespace
{
bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

Result Channel::set3DAttributes(const Vector3* position, const Vector3* velocity)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("set3DAttributes");
    // Both vectors are checked before either is stored, so a bad velocity cannot leave a new
    // position behind. A null vector keeps the value already set.
    if ((position != nullptr && !Finite(*position)) || (velocity != nullptr && !Finite(*velocity)))
        return kErrInvalidParam;
    if (position != nullptr)
        m_Position3D = *position;
    if (velocity != nullptr)
        m_Velocity3D = *velocity;
    return kOk;
}

Result Channel::get3DAttributes(Vector3* position, Vector3* velocity) const
{
    AUDIOKIT_CHANNEL_GUARD;
    if (position != nullptr)
        *position = m_Position3D;
    if (velocity != nullptr)
        *velocity = m_Velocity3D;
    return kOk;
}

Result Channel::set3DPanLevel(float level)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("set3DPanLevel");
    // Written as a negated range so that NaN, which fails every comparison, is refused along with
    // values outside 0 to 1. The other 3D range checks use the same form.
    if (!(level >= 0.0f && level <= 1.0f))
        return kErrInvalidParam;
    m_PanLevel3D = level;
    return kOk;
}

Result Channel::get3DPanLevel(float* level) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(level, m_PanLevel3D);
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("set3DMinMaxDistance");
    // The two distances may be equal. An infinite minimum is caught as well, since the maximum
    // would have to be infinite too and that is refused.
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance) || !std::isfinite(maxDistance))
        return kErrInvalidParam;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOk;
}

Result Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance) const
{
    AUDIOKIT_CHANNEL_GUARD;
    if (minDistance != nullptr)
        *minDistance = m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = m_MaxDistance;
    return kOk;
}
Result Channel::set3DDopplerLevel(float level)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("set3DDopplerLevel");
    if (!(level >= 0.0f && level <= 5.0f))
        return kErrInvalidParam;
    m_DopplerLevel = level;
    return kOk;
}

Result Channel::get3DDopplerLevel(float* level) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(level, m_DopplerLevel);
}

Result Channel::set3DSpread(float degrees)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("set3DSpread");
    if (!(degrees >= 0.0f && degrees <= 360.0f))
        return kErrInvalidParam;
    m_Spread = degrees;
    return kOk;
}

Result Channel::get3DSpread(float* degrees) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(degrees, m_Spread);
}

Result Channel::set3DConeOrientation(const Vector3* orientation)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("set3DConeOrientation");
    if (orientation == nullptr || !std::isfinite(orientation->x) || !std::isfinite(orientation->y) || !std::isfinite(orientation->z))
        return kErrInvalidParam;
    m_ConeOrientation = *orientation;
    return kOk;
}

Result Channel::get3DConeOrientation(Vector3* orientation) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(orientation, m_ConeOrientation);
}

Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("set3DConeSettings");
    // The chain keeps 0 <= inside <= outside <= 360, so inside 90 with outside 60 is refused even
    // though each angle alone is in range.
    if (!(insideAngle >= 0.0f && insideAngle <= outsideAngle && outsideAngle <= 360.0f && outsideVolume >= 0.0f && outsideVolume <= 1.0f))
        return kErrInvalidParam;
    m_ConeInside = insideAngle;
    m_ConeOutside = outsideAngle;
    m_ConeOutsideVolume = outsideVolume;
    return kOk;
}

Result Channel::setReverbProperties(const ReverbChannelProperties* properties)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("setReverbProperties");
    if (properties == nullptr)
        return kErrInvalidParam;
    // The struct is copied whole, but connectionPoint is only a pointer, and what it points to
    // stays with the caller.
    m_Reverb = *properties;
    return kOk;
}

Result Channel::getReverbProperties(ReverbChannelProperties* properties) const
{
    AUDIOKIT_CHANNEL_GUARD;
    return WriteAnswer(properties, m_Reverb);
}

// Holds one unit: a second call replaces the first, and since null is refused the pointer is
// cleared only when the slot is reset. This is separate from m_Unit, the unit that StartUnit
// plays.
Result Channel::addDSP(DSP* dsp)
{
    AUDIOKIT_CHANNEL_GUARD;
    m_System->NoteCall("addDSP");
    if (dsp == nullptr)
        return kErrInvalidParam;
    m_ChannelUnit = dsp;
    return kOk;
}
}  // namespace AudioKit

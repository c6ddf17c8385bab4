/*
 * Answers queries about a sound from its stored fields and changes its mode, loop points and user
 * data. Results come back through pointers, and release is passed on to the owning system.
 */
#include "Platform/AudioKit/AudioKitSound.h"
#include "Platform/AudioKit/AudioKitSystem.h"

namespace AudioKit
{
Result Sound::getDefaults(float* frequency, int* priority) const
{
    // Either pointer may be null when the caller wants only the other value; the priority is 128
    // for every sound.
    if (frequency != nullptr)
        *frequency = m_Frequency;
    if (priority != nullptr)
        *priority = 128;
    return kOk;
}

Result Sound::getLength(uint32_t* length, TimeUnit unit) const
{
    if (length == nullptr)
        return kErrInvalidParam;
    // At 44100 Hz, 66150 frames are 1500 ms, with fractions cut off. Bytes count two per sample,
    // so 1000 stereo frames give 4000. An unknown unit leaves the output untouched.
    if (unit == kTimeUnitPcm)
        *length = m_FrameCount;
    else if (unit == kTimeUnitMs)
        *length = m_Frequency > 0.0f ? static_cast<uint32_t>(static_cast<double>(m_FrameCount) * 1000.0 / m_Frequency) : 0u;
    else if (unit == kTimeUnitPcmBytes)
        *length = m_FrameCount * 2u * static_cast<uint32_t>(m_Channels);
    else
        return kErrInvalidParam;
    return kOk;
}

Result Sound::getFormat(SoundType* type, int* channels) const
{
    if (type != nullptr)
        *type = m_Type;
    if (channels != nullptr)
        *channels = m_Channels;
    return kOk;
}

Result Sound::getOpenState(OpenState* state) const
{
    return WriteAnswer(state, m_OpenState);
}

Result Sound::getNumSubSounds(int* count) const
{
    return WriteAnswer(count, 0);
}

Result Sound::getSubSound(int index, Sound** subsound) const
{
    (void)index;
    // Cleared even though the call fails, so the caller is not left with a stale pointer.
    if (subsound != nullptr)
        *subsound = nullptr;
    return kErrInvalidParam;
}

Result Sound::getMode(Mode* mode) const
{
    return WriteAnswer(mode, m_Mode);
}

Result Sound::setMode(Mode mode)
{
    m_Mode = mode;
    return kOk;
}

Result Sound::setLoopPoints(uint32_t start, uint32_t end)
{
    // The end is exclusive: a 1000-frame sound loops whole with 0 and 1000. Refused points leave
    // the old ones in place.
    if (start >= end || end > m_FrameCount)
        return kErrInvalidParam;
    m_LoopStart = start;
    m_LoopEnd = end;
    return kOk;
}

Result Sound::setUserData(void* data)
{
    m_UserData = data;
    return kOk;
}

Result Sound::getUserData(void** data) const
{
    return WriteAnswer(data, m_UserData);
}

Result Sound::release()
{
    return m_System.ReleaseSound(this);
}
}  // namespace AudioKit

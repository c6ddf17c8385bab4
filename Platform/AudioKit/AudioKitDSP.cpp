/*
 * Controls one effect unit for its callers and runs it over blocks of samples for the mixer.
 * Bypass, activity and removal change under the system's mix lock; parameter, reset and user data
 * calls do not take it here. Each callback gets a DSPState built on the stack for that one call,
 * so a callback must not keep the pointer. Process scales the input by the input connection's mix,
 * runs the read callback, then scales the result by the output connection's mix.
 */
#include "Platform/AudioKit/AudioKitDSP.h"
#include <cmath>
#include <cstring>
#include "Platform/AudioKit/AudioKitSystem.h"

namespace AudioKit
{
DSP::DSP(System& system, const DSPDescription& description, bool head) : m_System(system), m_Description(description), m_Head(head)
{
    // The name is kept within its 32 bytes, terminated, whatever the caller gave.
    m_Description.name[kDSPNameBytes - 1] = '\0';
    // Callbacks are handed m_UserData, not the description's copy, so a later setUserData changes
    // what they see.
    m_UserData = description.userData;
}

Result DSPConnection::setMix(float mix)
{
    // A NaN or infinite mix would spread into each sample it multiplies, so it is refused and the
    // old mix stays.
    if (!std::isfinite(mix))
        return kErrInvalidParam;
    m_Mix = mix;
    return kOk;
}

Result DSPConnection::getMix(float* mix) const
{
    return WriteAnswer(mix, m_Mix);
}

Result DSP::setBypass(bool bypass)
{
    std::lock_guard<std::recursive_mutex> guard(m_System.MixLock());
    m_Bypass = bypass;
    return kOk;
}

Result DSP::getBypass(bool* bypass) const
{
    return WriteAnswer(bypass, m_Bypass);
}

Result DSP::setActive(bool active)
{
    std::lock_guard<std::recursive_mutex> guard(m_System.MixLock());
    m_Active = active;
    return kOk;
}

Result DSP::getActive(bool* active) const
{
    return WriteAnswer(active, m_Active);
}

Result DSP::setUserData(void* data)
{
    m_UserData = data;
    return kOk;
}

Result DSP::getUserData(void** data) const
{
    return WriteAnswer(data, m_UserData);
}

Result DSP::getInput(int index, DSPConnection** connection)
{
    if (index != 0)
        return kErrInvalidParam;
    return WriteAnswer(connection, &m_Input);
}

Result DSP::getNumOutputs(int* count) const
{
    // GraphOutput is not const because it may create the output unit or a parent's sum unit on
    // first use, so even this query can allocate.
    return WriteAnswer(count, const_cast<DSP*>(this)->GraphOutput() != nullptr ? 1 : 0);
}

Result DSP::getOutput(int index, DSPConnection** connection)
{
    int count = 0;
    getNumOutputs(&count);
    if (index < 0 || index >= count)
        return kErrInvalidParam;
    return WriteAnswer(connection, &m_Output);
}

Result DSP::getSystemObject(System** system) const
{
    return WriteAnswer(system, &m_System);
}

Result DSP::getName(char* name, int size) const
{
    if (name == nullptr || size <= 0)
        return kErrInvalidParam;
    // Copies at most size - 1 characters, leaving the last byte for the terminator: a size of 4
    // gives three characters of a longer name, a size of 1 an empty string.
    std::strncpy(name, m_Description.name, static_cast<size_t>(size) - 1);
    name[size - 1] = '\0';
    return kOk;
}

Result DSP::getNumParameters(int* count) const
{
    return WriteAnswer(count, m_Description.numParameters);
}

Result DSP::getParameterInfo(int index, const DSPParameterDescription** description) const
{
    // The answer points into the maker's own array, so it lasts only as long as that array does.
    if (index < 0 || index >= m_Description.numParameters || m_Description.parameters == nullptr)
        return kErrInvalidParam;
    return WriteAnswer(description, &m_Description.parameters[index]);
}

Result DSP::setParameterFloat(int index, float value)
{
    if (index < 0 || index >= m_Description.numParameters)
        return kErrInvalidParam;
    if (m_Description.setParameterFloat == nullptr)
        return kErrUnsupported;
    // The clock is 0 because no block is being mixed. The value goes to the callback as given,
    // without being held to the parameter's minimum and maximum.
    DSPState state{this, m_UserData, m_System.SampleRate(), 0};
    return m_Description.setParameterFloat(&state, index, value);
}

Result DSP::getParameterFloat(int index, float* value, char* text, int textSize)
{
    // The callback is not told the buffer's size, so a text buffer under 32 bytes is refused here.
    // With a null text, textSize is ignored.
    if (index < 0 || index >= m_Description.numParameters || (text != nullptr && textSize < kDSPParameterTextBytes))
        return kErrInvalidParam;
    if (m_Description.getParameterFloat == nullptr)
        return kErrUnsupported;
    DSPState state{this, m_UserData, m_System.SampleRate(), 0};
    return m_Description.getParameterFloat(&state, index, value, text);
}

Result DSP::reset()
{
    if (m_Description.reset == nullptr)
        return kOk;
    DSPState state{this, m_UserData, m_System.SampleRate(), 0};
    return m_Description.reset(&state);
}

Result DSP::remove()
{
    if (m_Head)
        return kErrInvalidParam;
    // The owner check and the removal share one hold of the lock, so the owner cannot change
    // between them under another holder. A unit in no chain answers kOk.
    std::lock_guard<std::recursive_mutex> guard(m_System.MixLock());
    if (m_Owner != nullptr)
        m_Owner->RemoveUnit(this);
    return kOk;
}

Result DSP::release()
{
    if (m_Head)
        return kErrInvalidParam;
    return m_System.ReleaseDSP(this);
}

void DSP::Process(const float* in, float* out, uint32_t frames, int sampleRate, uint64_t clock)
{
    const size_t samples = static_cast<size_t>(frames) * kMixChannels;
    const float mix = m_Input.Mix();
    const float outputMix = m_Output.Mix();
    if (m_Bypass || m_Description.read == nullptr)
    {
        // Both connection mixes still count when the unit is skipped: 0.5 in and 0.5 out give a
        // gain of 0.25.
        const float gain = mix * outputMix;
        for (size_t i = 0; i < samples; ++i)
            out[i] = in[i] * gain;
        return;
    }
    // The unit reads its input as the connection gives it: scaled in place by the mixer's scratch copy.
    const float* feed = in;
    if (mix != 1.0f)
    {
        // The input is const, so the scaled copy goes into the system's scratch buffer; a mix of
        // exactly 1 skips the copy.
        float* scaled = m_System.UnitScratch();
        for (size_t i = 0; i < samples; ++i)
            scaled[i] = in[i] * mix;
        feed = scaled;
    }
    DSPState state{this, m_UserData, sampleRate, clock};
    // A unit that fails passes its input on: a broken effect must not silence the mix.
    if (m_Description.read(&state, feed, out, frames, kMixChannels, kMixChannels) != kOk)
        std::memcpy(out, feed, samples * sizeof(float));
    // Comes after the failure fallback, so passed-on input is scaled by the output mix just as
    // processed output is.
    if (outputMix != 1.0f)
        for (size_t i = 0; i < samples; ++i)
            out[i] *= outputMix;
}
}  // namespace AudioKit

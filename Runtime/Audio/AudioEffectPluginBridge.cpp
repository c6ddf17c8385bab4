// The kit's callbacks of a plug-in's unit. Create and release run on the main thread inside the kit's createDSP and
// release; the others on the mixer's side, touching only their own state and the clock record.
#include <cstring>
#include "Runtime/Audio/AudioEffectPlugins.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
// The unit's state, or the kit's error for the read, or 36 for none.
AudioKit::Result ReadState(AudioKit::DSPState* kit, EffectPluginState** state)
{
    // The state travels as the unit's user data. The output pointer is written only on success, so
    // callers must return on any other result before using it.
    void* data = nullptr;
    const AudioKit::Result result = kit->instance->getUserData(&data);
    if (result != AudioKit::kOk)
        return result;
    if (data == nullptr)
        return AudioKit::kErrPluginHandle;
    *state = static_cast<EffectPluginState*>(data);
    return AudioKit::kOk;
}

AudioKit::Result PluginResult(int result)
{
    // A plug-in's own error number is not passed on; any nonzero answer becomes the one kit error.
    return result == 0 ? AudioKit::kOk : AudioKit::kErrPlugin;
}

void RefreshFromClock(EffectPluginState& state)
{
    const AudioClockRecord& clock = *state.clockRecord;
    // Only the two clock bits are replaced. With state flags 11 and clock flags 1, 11 & ~3 leaves
    // 8 and the result is 9, so the side-chain bit survives.
    state.flags = (state.flags & ~static_cast<uint32_t>(EffectPluginState::kClockFlags)) | (clock.flags & EffectPluginState::kClockFlags);
    state.currentClock = clock.dspTick;
    state.sampleRate = clock.sampleRate;
    state.bufferLength = clock.bufferLength;
}

const EffectPluginDefinition& DefinitionOf(const EffectPluginState& state)
{
    return state.wrapper->definition;
}

// Runs inside createDSP, so the state with its wrapper and clock record must already be filled in
// and set as user data by then.
AudioKit::Result BridgeCreate(AudioKit::DSPState* kit)
{
    EffectPluginState* state = nullptr;
    if (AudioKit::Result result = ReadState(kit, &state); result != AudioKit::kOk)
        return result;
    RefreshFromClock(*state);
    const EffectPluginDefinition& definition = DefinitionOf(*state);
    if ((definition.flags & EffectPluginDefinition::kSpatializer) != 0)
    {
        SpatializerData* data = static_cast<SpatializerData*>(VELMO_MALLOC_NULL(kMemAudio, sizeof(SpatializerData)));
        if (data == nullptr)
            return AudioKit::kErrMemory;
        std::memset(data, 0, sizeof(SpatializerData));
        // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so both matrices start as
        // identity; the other fields stay zero.
        for (int i = 0; i < 4; ++i)
            data->listenerMatrix[i * 5] = data->sourceMatrix[i * 5] = 1.0f;
        // Stored before the plug-in's create runs, so that callback can already use it.
        state->spatializerData = data;
    }
    return definition.create != nullptr ? PluginResult(definition.create(state)) : AudioKit::kOk;
}

AudioKit::Result BridgeRelease(AudioKit::DSPState* kit)
{
    EffectPluginState* state = nullptr;
    if (AudioKit::Result result = ReadState(kit, &state); result != AudioKit::kOk)
        return result;
    // Detached first: a callback arriving after this gets kErrPluginHandle from ReadState instead
    // of a state about to be freed.
    kit->instance->setUserData(nullptr);
    // Taken out of the state because it is needed after the state is freed.
    EffectPluginWrapper* wrapper = state->wrapper;
    const EffectPluginDefinition& definition = wrapper->definition;
    // The answer is kept and returned at the end, so a plug-in that reports failure still has its
    // memory freed.
    const int released = definition.release != nullptr ? definition.release(state) : 0;
    if ((definition.flags & EffectPluginDefinition::kSpatializer) != 0 && state->spatializerData != nullptr)
        VELMO_FREE(kMemAudio, state->spatializerData);
    VELMO_FREE(kMemAudio, state);
    // Comes last, since the definition used above lives inside the wrapper.
    wrapper->Release();
    return PluginResult(released);
}

AudioKit::Result BridgeReset(AudioKit::DSPState* kit)
{
    EffectPluginState* state = nullptr;
    if (AudioKit::Result result = ReadState(kit, &state); result != AudioKit::kOk)
        return result;
    const EffectPluginDefinition& definition = DefinitionOf(*state);
    // A missing callback counts as success, here and in the position and parameter calls below.
    return definition.reset != nullptr ? PluginResult(definition.reset(state)) : AudioKit::kOk;
}

// A side-chain target's buffer holds what the sends added for this block when the clock moved by exactly one block
// since the last call; otherwise it is stale and cleared first. Either way it is cleared after the plug-in ran.
AudioKit::Result BridgeRead(AudioKit::DSPState* kit, const float* in, float* out, uint32_t length, int inChannels, int outChannels)
{
    EffectPluginState* state = nullptr;
    if (AudioKit::Result result = ReadState(kit, &state); result != AudioKit::kOk)
        return result;
    // Must precede the staleness test, which needs this block's tick in currentClock.
    RefreshFromClock(*state);
    const size_t sideChainBytes = static_cast<size_t>(length) * static_cast<size_t>(inChannels) * sizeof(float);
    bool cleared = false;
    if (state->sideChainBuffer != nullptr && (state->flags & EffectPluginState::kSideChainTargetFlag) != 0 &&
        state->currentClock - state->previousClock != length)
    {
        // With blocks of 1024 and a previous clock of 4096, a clock of 5120 keeps the buffer,
        // while 6144 means a block was missed and wipes it.
        std::memset(state->sideChainBuffer, 0, sideChainBytes);
        cleared = true;
    }
    const EffectPluginDefinition& definition = DefinitionOf(*state);
    int result = 0;
    // Without a process callback the unit passes its input on: the kit would otherwise hand on a stale block.
    if (definition.process != nullptr)
        result = definition.process(state, const_cast<float*>(in), out, length, inChannels, outChannels);
    else if (out != in)
        std::memmove(out, in, static_cast<size_t>(length) * static_cast<size_t>(outChannels) * sizeof(float));
    // Updated even when the plug-in reports an error, so the next call measures from this block.
    state->previousClock = state->currentClock;
    if (state->sideChainBuffer != nullptr && !cleared)
        std::memset(state->sideChainBuffer, 0, sideChainBytes);
    return PluginResult(result);
}

// The position goes to the plug-in unchanged; the state's clock fields are not touched.
AudioKit::Result BridgeSetPosition(AudioKit::DSPState* kit, uint32_t position)
{
    EffectPluginState* state = nullptr;
    if (AudioKit::Result result = ReadState(kit, &state); result != AudioKit::kOk)
        return result;
    const EffectPluginDefinition& definition = DefinitionOf(*state);
    return definition.setPosition != nullptr ? PluginResult(definition.setPosition(state, position)) : AudioKit::kOk;
}

// Index and value are forwarded without a range check, so a plug-in has to handle whatever the
// caller sends.
AudioKit::Result BridgeSetParameter(AudioKit::DSPState* kit, int index, float value)
{
    EffectPluginState* state = nullptr;
    if (AudioKit::Result result = ReadState(kit, &state); result != AudioKit::kOk)
        return result;
    const EffectPluginDefinition& definition = DefinitionOf(*state);
    return definition.setFloatParameter != nullptr ? PluginResult(definition.setFloatParameter(state, index, value)) : AudioKit::kOk;
}

// Without a callback this answers kOk and leaves value and text unwritten, so a caller should
// initialise them.
AudioKit::Result BridgeGetParameter(AudioKit::DSPState* kit, int index, float* value, char* text)
{
    EffectPluginState* state = nullptr;
    if (AudioKit::Result result = ReadState(kit, &state); result != AudioKit::kOk)
        return result;
    const EffectPluginDefinition& definition = DefinitionOf(*state);
    return definition.getFloatParameter != nullptr ? PluginResult(definition.getFloatParameter(state, index, value, text)) : AudioKit::kOk;
}
}  // namespace

// Sets the callbacks only. Name, channels, parameters and user data are left to the caller, and
// the user data must be an EffectPluginState, because each callback here casts it to that.
void FillEffectPluginCallbacks(AudioKit::DSPDescription& description)
{
    description.create = &BridgeCreate;
    description.release = &BridgeRelease;
    description.reset = &BridgeReset;
    description.read = &BridgeRead;
    description.setPosition = &BridgeSetPosition;
    description.setParameterFloat = &BridgeSetParameter;
    description.getParameterFloat = &BridgeGetParameter;
}

/*
 * Presents the mixer's own processing as effect plug-ins, so that ducking, sends, receives and
 * group faders use the same definition record and callbacks as other effects. Each accessor at the
 * end builds its plug-in on the first call and returns the same static object from then on. The
 * callbacks find the data of their instance in ownerData and pass the audio to the matching
 * Process function. Duck Volume allocates that data itself; Send and the faders have no create
 * callback, so their ownerData must be set from outside.
 */
#include "Runtime/Audio/mixer/AudioMixerBuiltinEffects.h"
#include <cmath>
#include <cstring>
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
// Starts from a zeroed record, so callbacks and parameters that the caller does not fill in stay
// null.
EffectPluginDefinition Definition(const char* name, uint32_t flags, EffectPluginProcessCallback process)
{
    EffectPluginDefinition definition{};
    definition.structSize = sizeof(EffectPluginDefinition);
    definition.parameterStructSize = sizeof(EffectPluginParameterDefinition);
    // Copying at most one byte less than the field leaves the zeroed last byte in place, so a long
    // name is cut but still terminated.
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.flags = flags;
    definition.process = process;
    return definition;
}

EffectPluginParameterDefinition Parameter(const char* name, const char* unit, const char* description, float minimum, float maximum, float defaultValue,
                                          float displayScale, float displayExponent)
{
    EffectPluginParameterDefinition parameter{};
    std::strncpy(parameter.name, name, sizeof(parameter.name) - 1);
    std::strncpy(parameter.unit, unit, sizeof(parameter.unit) - 1);
    // The pointer is kept and the text is not copied, so the description must outlive the
    // parameter; the callers here pass string literals.
    parameter.description = description;
    parameter.minimum = minimum;
    parameter.maximum = maximum;
    parameter.defaultValue = defaultValue;
    parameter.displayScale = displayScale;
    parameter.displayExponent = displayExponent;
    return parameter;
}

// Null before DuckCreate and after DuckRelease, so the callers test the result.
DuckVolumeData* DuckOf(EffectPluginState* state)
{
    return static_cast<DuckVolumeData*>(state->ownerData);
}

int DuckCreate(EffectPluginState* state)
{
    // The memory label must match the one in DuckRelease.
    DuckVolumeData* duck = VELMO_NEW(DuckVolumeData, kMemAudio)();
    state->ownerData = duck;
    return 0;
}

int DuckRelease(EffectPluginState* state)
{
    if (DuckVolumeData* duck = DuckOf(state))
        VELMO_DELETE(duck, kMemAudio);
    // Clearing the pointer makes a second release find nothing to delete.
    state->ownerData = nullptr;
    return 0;
}

int DuckProcess(EffectPluginState* state, float* in, float* out, uint32_t length, int inChannels, int)
{
    if (DuckVolumeData* duck = DuckOf(state))
        ProcessDuckVolume(*duck, in, state->sideChainBuffer, out, length, inChannels, static_cast<float>(state->sampleRate));
    return 0;
}

int DuckSetParameter(EffectPluginState* state, int index, float value)
{
    // The index is the row in the parameter table of DuckVolumePlugin, and it is checked against
    // both ends before it is used on the array.
    DuckVolumeData* duck = DuckOf(state);
    if (duck != nullptr && index >= 0 && index < kDuckVolumeParameterCount)
        duck->parameters[index] = value;
    return 0;
}

// Fills two meters, the envelope first and the gain second, both in decibels. The name is ignored.
// A buffer with room for fewer than kDuckVolumeMeterCount values is left untouched.
int DuckMeters(EffectPluginState* state, const char*, float* buffer, int count)
{
    DuckVolumeData* duck = DuckOf(state);
    if (duck == nullptr || buffer == nullptr || count < kDuckVolumeMeterCount)
        return 0;
    // The factor 10 treats the envelope as a power and the 20 below treats the gain as an
    // amplitude: an envelope of 0.01 gives -20 dB, a gain of 0.5 about -6 dB. A value of 0 gives
    // minus infinity.
    buffer[0] = 10.0f * std::log10(duck->envelope);
    buffer[1] = 20.0f * std::log10(duck->gain);
    return 0;
}

int ReceiveProcess(EffectPluginState* state, float* in, float* out, uint32_t length, int inChannels, int)
{
    // Receive works on single samples, so frames and channels are multiplied: 1024 frames of
    // stereo are 2048 samples. The side chain is passed on as it is, even when null.
    ProcessReceive(in, state->sideChainBuffer, out, length * static_cast<uint32_t>(inChannels));
    return 0;
}

// Without a send record the audio passes through unchanged. The copy is a memmove because in and
// out may overlap or be the same buffer.
int SendProcess(EffectPluginState* state, float* in, float* out, uint32_t length, int inChannels, int)
{
    if (SendRecord* send = static_cast<SendRecord*>(state->ownerData))
        ProcessSend(*send, in, out, length * static_cast<uint32_t>(inChannels));
    else
        std::memmove(out, in, static_cast<size_t>(length) * static_cast<size_t>(inChannels) * sizeof(float));
    return 0;
}

// Counts by the output channels, unlike the other callbacks here. When there is no fader data the
// copy reads that many channels from the input too, so the input must hold at least as many.
int FaderProcess(EffectPluginState* state, float* in, float* out, uint32_t length, int, int outChannels)
{
    if (VUFaderData* fader = static_cast<VUFaderData*>(state->ownerData))
        ProcessGroupFader(*fader, in, out, length, outChannels);
    else
        std::memmove(out, in, static_cast<size_t>(length) * static_cast<size_t>(outChannels) * sizeof(float));
    return 0;
}
}  // namespace

EffectPluginRef& DuckVolumePlugin()
{
    // The order of the rows is the parameter index that DuckSetParameter receives, so moving a row
    // changes which value a caller sets. The table is static because the definition keeps a
    // pointer to it. The side-chain mix is held as 0 to 1 with a display scale of 100, so 0.5
    // stands for 50 %.
    static EffectPluginParameterDefinition parameters[kDuckVolumeParameterCount] = {
        Parameter("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f),
        Parameter("Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f),
        Parameter("Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f),
        Parameter("Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f),
        Parameter("Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f),
        Parameter("Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f),
        Parameter("Sidechain Mix", "%", "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f, 1.0f,
                  1.0f, 100.0f, 1.0f),
    };
    // The lambda runs once, on the first call. It can use the table without capturing it because
    // the table is static.
    static EffectPluginRef plugin([] {
        EffectPluginDefinition definition = Definition("Duck Volume", EffectPluginDefinition::kSideChainTarget, &DuckProcess);
        definition.parameterCount = kDuckVolumeParameterCount;
        definition.parameters = parameters;
        definition.create = &DuckCreate;
        definition.release = &DuckRelease;
        definition.setFloatParameter = &DuckSetParameter;
        definition.getFloatBuffer = &DuckMeters;
        return definition;
    }());
    return plugin;
}

EffectPluginRef& ReceivePlugin()
{
    // Marked as a side-chain target because ReceiveProcess takes its second input from
    // sideChainBuffer.
    static EffectPluginRef plugin(Definition("Receive", EffectPluginDefinition::kSideChainTarget, &ReceiveProcess));
    return plugin;
}

EffectPluginRef& SendPlugin()
{
    // No flags are needed: SendProcess does not read a side chain, and its target comes with the
    // record in ownerData.
    static EffectPluginRef plugin(Definition("Send", 0, &SendProcess));
    return plugin;
}

EffectPluginRef& EmbeddedFaderPlugin()
{
    static EffectPluginRef plugin(Definition("EmbeddedFader", 0, &FaderProcess));
    return plugin;
}

// Shares FaderProcess with the embedded fader and differs in name alone, yet it is an object of
// its own, so the two can be told apart by reference as well.
EffectPluginRef& VUFaderPlugin()
{
    static EffectPluginRef plugin(Definition("VUFader", 0, &FaderProcess));
    return plugin;
}

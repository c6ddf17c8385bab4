// A small effect plug-in library of the tests' own, built against the plug-in records as an outside plug-in would be:
// "Test Sidechain Gain" (a side-chain target: out = in x gain + side chain, with one "Gain" parameter, remembering
// the first side-chain sample it saw) and "Test Spatializer" (a spatializer that applies distance attenuation itself:
// out = in x its spatial blend).
#pragma once
#include <cstring>
#include "Runtime/Audio/AudioEffectPluginInterface.h"

namespace TestEffectPlugins
{
// State of one gain instance, allocated by GainCreate, reached through ownerData and freed by
// GainRelease.
struct GainData
{
    float gain = 1.0f;
    // Rewritten on each processed block: the first side-chain sample of that block, or -1 when the
    // block came without a side chain.
    float firstSideChainSample = -1.0f;
    // Number of blocks processed, so a test can tell whether the effect ran at all.
    int processed = 0;
};

inline int GainCreate(EffectPluginState* state)
{
    state->ownerData = new GainData();
    return 0;
}

// Deleting null does nothing and the pointer is cleared, so a second release is harmless.
inline int GainRelease(EffectPluginState* state)
{
    delete static_cast<GainData*>(state->ownerData);
    state->ownerData = nullptr;
    return 0;
}

// With a gain of 2, an input of 0.5 and a side-chain sample of 0.25 the output is 1.25. Without a
// side chain the last term is 0. The side chain is indexed like the input, so it must have the
// same frames and channels.
inline int GainProcess(EffectPluginState* state, float* in, float* out, uint32_t length, int inChannels, int)
{
    GainData* data = static_cast<GainData*>(state->ownerData);
    data->firstSideChainSample = state->sideChainBuffer != nullptr ? state->sideChainBuffer[0] : -1.0f;
    ++data->processed;
    // The product is formed in size_t so that it cannot overflow in 32 bits. Each input sample is
    // read before its output is written, so in and out may be the same buffer.
    for (size_t i = 0; i < static_cast<size_t>(length) * static_cast<size_t>(inChannels); ++i)
        out[i] = in[i] * data->gain + (state->sideChainBuffer != nullptr ? state->sideChainBuffer[i] : 0.0f);
    return 0;
}

// Index 0 is the one parameter; for any other index the answer is 1 and the state stays as it was.
inline int GainSetParameter(EffectPluginState* state, int index, float value)
{
    if (index != 0)
        return 1;
    static_cast<GainData*>(state->ownerData)->gain = value;
    return 0;
}

// value and text are each optional, and a null one is skipped. The text buffer must have room for
// five bytes, the word and its terminator.
inline int GainGetParameter(EffectPluginState* state, int index, float* value, char* text)
{
    if (index != 0)
        return 1;
    if (value != nullptr)
        *value = static_cast<GainData*>(state->ownerData)->gain;
    if (text != nullptr)
        std::strcpy(text, "gain");
    return 0;
}

// A spatial blend of 0.25 turns a sample of 0.8 into 0.2. Without spatializer data the blend
// counts as 0 and the output is silent, so a test can hear whether the data was handed over.
inline int SpatializerProcess(EffectPluginState* state, float* in, float* out, uint32_t length, int inChannels, int)
{
    const float blend = state->spatializerData != nullptr ? state->spatializerData->spatialBlend : 0.0f;
    for (size_t i = 0; i < static_cast<size_t>(length) * static_cast<size_t>(inChannels); ++i)
        out[i] = in[i] * blend;
    return 0;
}

// The array is static because the definition keeps a pointer to it after this function returns. A
// further call writes the same values again.
inline EffectPluginParameterDefinition* GainParameters()
{
    static EffectPluginParameterDefinition parameters[1] = {};
    std::strcpy(parameters[0].name, "Gain");
    std::strcpy(parameters[0].unit, "x");
    parameters[0].description = "Gain of the input";
    parameters[0].minimum = 0.0f;
    parameters[0].maximum = 2.0f;
    parameters[0].defaultValue = 1.0f;
    return parameters;
}

// Hands out two definitions in static storage, so the pointer stays valid after the call; the
// caller must not free it. Callbacks that are not set stay null.
inline const EffectPluginDefinition* Library(size_t* count)
{
    static EffectPluginDefinition definitions[2] = {};
    EffectPluginDefinition& gain = definitions[0];
    // The sizes of the records as compiled here, stored in the definition for whoever loads the
    // library.
    gain.structSize = sizeof(EffectPluginDefinition);
    gain.parameterStructSize = sizeof(EffectPluginParameterDefinition);
    std::strcpy(gain.name, "Test Sidechain Gain");
    gain.flags = EffectPluginDefinition::kSideChainTarget;
    gain.parameterCount = 1;
    gain.parameters = GainParameters();
    gain.create = &GainCreate;
    gain.release = &GainRelease;
    gain.process = &GainProcess;
    gain.setFloatParameter = &GainSetParameter;
    gain.getFloatParameter = &GainGetParameter;
    // This one has no create, release or parameters, since SpatializerProcess keeps no state and
    // does not touch ownerData.
    EffectPluginDefinition& spatializer = definitions[1];
    spatializer.structSize = sizeof(EffectPluginDefinition);
    spatializer.parameterStructSize = sizeof(EffectPluginParameterDefinition);
    std::strcpy(spatializer.name, "Test Spatializer");
    spatializer.flags = EffectPluginDefinition::kSpatializer | EffectPluginDefinition::kAppliesDistanceAttenuation;
    spatializer.process = &SpatializerProcess;
    *count = 2;
    return definitions;
}
}  // namespace TestEffectPlugins

// Effect plug-ins: native code linked into the program that describes its effects by definitions. Libraries are
// registered once; the audio manager's effect list gathers their definitions by name (two libraries defining one
// name give one entry), and every effect unit (a mixer's built-in and plug-in effects, the master unit, a source's
// spatializer) is made from an entry by CreateEffectDSP, which runs the plug-in's callbacks as the kit's.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Platform/AudioKit/AudioKitDSP.h"
#include "Runtime/Audio/AudioEffectPluginInterface.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace AudioKit
{
class System;
}

// A definition made into a kit unit description: the kit's parameter descriptions filled from the plug-in's, and a
// copy of the definition pointing at the wrapper's own copy of the parameter definitions. Counted on the main thread
// by the effect list and by every unit made from it.
struct EffectPluginWrapper
{
    AudioKit::DSPDescription description{};
    EffectPluginDefinition definition{};
    dynamic_array<AudioKit::DSPParameterDescription> kitParameters = dynamic_array<AudioKit::DSPParameterDescription>(kMemAudio);
    dynamic_array<EffectPluginParameterDefinition> parameters = dynamic_array<EffectPluginParameterDefinition>(kMemAudio);
    dynamic_array<core::string> parameterTexts = dynamic_array<core::string>(kMemAudio);
    int32_t refCount = 0;

    void Retain() { ++refCount; }
    // Frees the wrapper at the last reference.
    void Release();
};

// One entry of the effect list: a plug-in's wrapper, or a kit unit type of its own (the kit has none, so such an
// entry makes no unit).
class EffectPluginRef
{
public:
    explicit EffectPluginRef(const EffectPluginDefinition& definition);
    explicit EffectPluginRef(int32_t builtInType);
    ~EffectPluginRef();
    EffectPluginRef(const EffectPluginRef&) = delete;
    EffectPluginRef& operator=(const EffectPluginRef&) = delete;

    // Null for a kit type.
    const EffectPluginDefinition* Definition() const { return m_Wrapper != nullptr ? &m_Wrapper->definition : nullptr; }
    EffectPluginWrapper* Wrapper() const { return m_Wrapper; }
    int32_t BuiltInType() const { return m_BuiltInType; }

    EffectPluginWrapper* m_Wrapper = nullptr;
    bool m_Failed = false;
    bool m_Seen = true;
    int32_t m_BuiltInType = 0;
};

// A unit of the entry on the kit system: a zeroed state with the owner's data, side-chain buffer (or null) and
// parameters (or null), the clock record and the host version; the plug-in's create runs inside. Null when the kit
// or the plug-in refuses (the state and its wrapper reference are let go). The spatializer data a spatializer's
// unit gets come back through spatializerDataOut when it is given.
AudioKit::DSP* CreateEffectDSP(EffectPluginRef& plugin, AudioKit::System* system, void* ownerData, float* sideChain, void* ownerParameters,
                               SpatializerData** spatializerDataOut = nullptr);
// The state of a unit CreateEffectDSP made (its user data), or null.
EffectPluginState* EffectPluginStateOf(AudioKit::DSP* unit);

// A statically linked library: its definitions and their count.
using EffectPluginLibrary = const EffectPluginDefinition* (*)(size_t* count);
void RegisterEffectPluginLibrary(EffectPluginLibrary library);
void UnregisterEffectPluginLibrary(EffectPluginLibrary library);

// Refreshes the list from the registered libraries (entries of libraries gone are dropped; the order of the rest is
// not kept) and returns it, null with count 0 when it is empty or audio is disabled.
EffectPluginRef** GetEffectPlugins(size_t* count);
// Appends every entry of the refreshed list whose definition shares a flag bit with the mask.
void GetEffectPluginsWithFlags(dynamic_array<EffectPluginRef*>& list, uint32_t flags);
// The first entry whose definition has exactly this name (within its 32 bytes); null when none.
EffectPluginRef* FindEffectPluginByName(const char* name);
// The kit's callbacks of every wrapper's description: each finds the unit's state, runs the plug-in's callback when
// the definition has one and answers 80 for a plug-in's failure, 36 for a unit without state.
void FillEffectPluginCallbacks(AudioKit::DSPDescription& description);
// Drops the whole list (the audio manager's shutdown; units keep their wrappers).
void ClearEffectPlugins();

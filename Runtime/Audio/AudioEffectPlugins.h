// Effect plug-ins: native code linked into the program that describes its effects by definitions. Libraries are
// registered once; the effect list gathers their definitions by name (two libraries defining one name give one
// entry, names compared within their 32 bytes), and mixers make their plug-in effects' units from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kEffectPluginNameBytes = 32;

// What a plug-in's callbacks see of their unit.
struct EffectPluginState
{
    uint32_t sampleRate = 0;
    uint64_t currentClock = 0;
    uint64_t previousClock = 0;
    float* sideChainBuffer = nullptr;
    void* ownerData = nullptr;
    uint32_t flags = 0;  // 8: a side-chain target
    uint32_t bufferLength = 0;
    void* pluginData = nullptr;  // the plug-in's own, set by its create callback
};

struct EffectPluginDefinition
{
    enum Flags : uint32_t
    {
        kSideChainTarget = 1,
        kSpatializer = 2,
        kAmbisonicDecoder = 4,
        kAppliesDistanceAttenuation = 8
    };
    char name[kEffectPluginNameBytes];
    uint32_t flags;
    // Each returns 0 for success; any may be null.
    int (*create)(EffectPluginState* state);
    int (*release)(EffectPluginState* state);
    int (*process)(EffectPluginState* state, const float* in, float* out, uint32_t length, int inChannels, int outChannels);
};

// A statically linked library: its definitions and their count.
using EffectPluginLibrary = const EffectPluginDefinition* (*)(size_t* count);
void RegisterEffectPluginLibrary(EffectPluginLibrary library);
void UnregisterEffectPluginLibrary(EffectPluginLibrary library);

struct EffectPluginEntry
{
    EffectPluginDefinition definition;
    bool seen;
};

// Refreshes the list from the registered libraries (entries of libraries gone are dropped; the order of the rest is
// not kept) and returns it.
const std::vector<EffectPluginEntry>& GetEffectPlugins();
// The first entry whose definition's name is exactly this one; null when none.
const EffectPluginDefinition* FindEffectDefinitionByName(const char* name);

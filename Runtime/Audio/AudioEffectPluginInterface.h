// The records an effect plug-in is compiled against. Plug-ins are built apart from the engine, so every record keeps
// a fixed byte layout (checked below); only the fields the host reads or writes have names of meaning.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kEffectPluginHostVersion = 0x10400;
constexpr size_t kEffectPluginNameBytes = 32;
constexpr size_t kEffectPluginParameterNameBytes = 16;
constexpr uint32_t kEffectPluginStatePublicSize = 80;

struct EffectPluginState;

// Every callback answers 0 for success.
using EffectPluginCallback = int (*)(EffectPluginState* state);
using EffectPluginProcessCallback = int (*)(EffectPluginState* state, float* in, float* out, uint32_t length, int inChannels, int outChannels);
using EffectPluginSetPositionCallback = int (*)(EffectPluginState* state, uint32_t position);
using EffectPluginSetFloatParameterCallback = int (*)(EffectPluginState* state, int index, float value);
using EffectPluginGetFloatParameterCallback = int (*)(EffectPluginState* state, int index, float* value, char* valueText);
// Meters and other read-outs: the host asks by name for count floats.
using EffectPluginGetFloatBufferCallback = int (*)(EffectPluginState* state, const char* name, float* buffer, int count);

struct EffectPluginParameterDefinition
{
    char name[kEffectPluginParameterNameBytes];
    char unit[kEffectPluginParameterNameBytes];
    const char* description;
    float minimum;
    float maximum;
    float defaultValue;
    // Not read by the host: how an editor would show the value.
    float displayScale;
    float displayExponent;
    uint32_t reserved;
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
    // Copied, not interpreted: the record sizes the plug-in was built with, its versions and channel count.
    uint32_t structSize;
    uint32_t parameterStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    int32_t parameterCount;
    uint32_t flags;
    uint32_t reserved;
    char name[kEffectPluginNameBytes];
    EffectPluginCallback create;
    EffectPluginCallback release;
    EffectPluginCallback reset;
    EffectPluginProcessCallback process;
    EffectPluginSetPositionCallback setPosition;
    EffectPluginParameterDefinition* parameters;
    EffectPluginSetFloatParameterCallback setFloatParameter;
    EffectPluginGetFloatParameterCallback getFloatParameter;
    EffectPluginGetFloatBufferCallback getFloatBuffer;  // copied, not called by the bridge
};

// The audio manager's record of the DSP clock, read by every unit: the master unit advances the tick by each mix
// block on the mixer's side; flags bit 0 is set at every update, bit 1 while the player pauses.
struct AudioClockRecord
{
    uint64_t dspTick = 0;
    uint32_t flags = 0;
    uint32_t sampleRate = 0;
    uint32_t bufferLength = 0;
};

struct EffectPluginWrapper;

// One per unit, zeroed at creation, handed to every callback of the plug-in.
struct EffectPluginState
{
    enum Flags : uint32_t
    {
        kClockFlags = 3,
        kSideChainTargetFlag = 8
    };
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentClock;
    uint64_t previousClock;
    float* sideChainBuffer;
    void* ownerData;
    uint32_t flags;
    uint32_t padding;
    AudioClockRecord* clockRecord;
    struct SpatializerData* spatializerData;
    uint32_t bufferLength;
    uint32_t hostVersion;
    void* ownerParameters;
    uint64_t reservedWords[4];
    // The host's part.
    EffectPluginWrapper* wrapper;
    void* unit;  // the kit unit
};

// The record by which a source tells its spatializer where the listener and the source are.
using SpatializerDistanceAttenuationCallback = int (*)(EffectPluginState* state, float distance, float attenuation, float* result);
struct SpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float unused;
    float spread;  // degrees
    float stereoPan;
    SpatializerDistanceAttenuationCallback distanceAttenuation;
};

static_assert(sizeof(EffectPluginParameterDefinition) == 64);
static_assert(sizeof(EffectPluginDefinition) == 136);
static_assert(offsetof(EffectPluginDefinition, parameterCount) == 20 && offsetof(EffectPluginDefinition, flags) == 24);
static_assert(offsetof(EffectPluginDefinition, name) == 32 && offsetof(EffectPluginDefinition, create) == 64);
static_assert(offsetof(EffectPluginDefinition, parameters) == 104 && offsetof(EffectPluginDefinition, getFloatBuffer) == 128);
static_assert(sizeof(EffectPluginState) == 128);
static_assert(offsetof(EffectPluginState, sideChainBuffer) == 24 && offsetof(EffectPluginState, ownerData) == 32);
static_assert(offsetof(EffectPluginState, flags) == 40 && offsetof(EffectPluginState, clockRecord) == 48);
static_assert(offsetof(EffectPluginState, bufferLength) == 64 && offsetof(EffectPluginState, hostVersion) == 68);
static_assert(offsetof(EffectPluginState, reservedWords) == kEffectPluginStatePublicSize && offsetof(EffectPluginState, wrapper) == 112);
static_assert(sizeof(SpatializerData) == 152);

// The rendering-extension and shader-compiler-extension plug-in lists and the shader-compiler plug-ins'
// configuration object. The engine itself adds no records, so in this build every query answers false and no event
// reaches a plug-in; the lists exist from their start-up initialisers to their clean-ups.
#pragma once
#include <cstdint>

typedef void (*RenderingPluginEventFunction)(int eventId, void* data);
typedef bool (*RenderingPluginQueryFunction)(int queryId);

struct RenderingPluginRecord
{
    void* reserved;
    RenderingPluginEventFunction onEvent;
    RenderingPluginQueryFunction onQuery;
};
static_assert(sizeof(RenderingPluginRecord) == 24, "the record plug-ins are built against");

struct ShaderCompilerPluginRecord
{
    void* reserved[2];
    uint32_t programMask;
    uint32_t variantMask;
};
static_assert(sizeof(ShaderCompilerPluginRecord) == 24, "the record plug-ins are built against");

// The configuration object plug-ins receive; its virtual slots are part of the plug-in interface.
class IVelmoShaderCompilerExtPluginConfigure
{
public:
    virtual ~IVelmoShaderCompilerExtPluginConfigure() {}
    virtual void ReserveKeyword(const char* keyword) = 0;
    virtual void AddToFirstMask(uint32_t bits) = 0;
    virtual void AddToSecondMask(uint32_t bits) = 0;
};

class VelmoShaderCompilerExtPluginConfigure : public IVelmoShaderCompilerExtPluginConfigure
{
public:
    void ReserveKeyword(const char* keyword) override;
    void AddToFirstMask(uint32_t bits) override { firstMask |= bits; }
    void AddToSecondMask(uint32_t bits) override { secondMask |= bits; }

    uint64_t reservedKeywords[4] = {0, 0, 0, 0};
    uint32_t firstMask = 0;
    uint32_t secondMask = 0;
};

// Records added by plug-in loaders (none in this build).
void AddRenderingPlugin(const RenderingPluginRecord& record);
void AddShaderCompilerPlugin(const ShaderCompilerPluginRecord& record);
// Null before start-up and after shut-down.
VelmoShaderCompilerExtPluginConfigure* GetShaderCompilerPluginConfigure();

void SendRenderingPluginEvent(int eventId, void* data);
// Hands every record's event function with the 32-byte event record to the device's plug-in event operation.
void IssueRenderingPluginEventOnDevice(const void* eventRecord);
typedef void (*PluginDeviceEventIssuer)(RenderingPluginEventFunction function, const void* eventRecord);
void SetPluginDeviceEventIssuer(PluginDeviceEventIssuer issuer);
// Mode 0: true when no query returned true; 1: true when one did; 2: every query called, false; else false.
bool QueryRenderingPlugins(int queryId, int mode);

// True when the 256-bit set shares a bit with the reserved keywords.
bool KeywordSetHasPluginKeywords(const uint64_t* keywordSet);
bool ShaderPluginWantsVariant(uint32_t bit);
bool ShaderPluginWantsProgram(uint32_t bit);

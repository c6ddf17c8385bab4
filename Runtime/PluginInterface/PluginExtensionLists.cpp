/*
 * Keeps two lists of plug-in records and one configuration object behind file-wide pointers, which
 * start-up callbacks create and clean-up callbacks delete. The Add functions append records;
 * events and queries then walk the rendering list in the order of adding, while the variant and
 * program questions test masks in the shader-compiler list. While the pointers are null, adds are
 * dropped, events go nowhere and queries answer false. The keyword test reads the bits that
 * ReserveKeyword has set on the shared configuration object.
 */
#include "Runtime/PluginInterface/PluginExtensionLists.h"

#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"

namespace
{
typedef dynamic_array<RenderingPluginRecord> RenderingPlugins;
typedef dynamic_array<ShaderCompilerPluginRecord> ShaderCompilerPlugins;

RenderingPlugins* s_RenderingPlugins = nullptr;
ShaderCompilerPlugins* s_ShaderCompilerPlugins = nullptr;
VelmoShaderCompilerExtPluginConfigure* s_Configure = nullptr;
// Not touched by the lifetime callbacks below: it keeps its value over a clean-up, and device
// events are dropped while it is null.
PluginDeviceEventIssuer s_Issuer = nullptr;

void CreateRenderingPlugins(void*)
{
    // A repeated start-up without a clean-up keeps the existing list and its records.
    if (s_RenderingPlugins == nullptr)
        s_RenderingPlugins = VELMO_NEW(RenderingPlugins, kMemRenderer)(kMemDynamicArray);
}
void DestroyRenderingPlugins(void*)
{
    VELMO_DELETE(s_RenderingPlugins, kMemRenderer);
    s_RenderingPlugins = nullptr;
}
void CreateShaderCompilerPlugins(void*)
{
    if (s_ShaderCompilerPlugins == nullptr)
        s_ShaderCompilerPlugins = VELMO_NEW(ShaderCompilerPlugins, kMemShader)(kMemDynamicArray);
}
void DestroyShaderCompilerPlugins(void*)
{
    VELMO_DELETE(s_ShaderCompilerPlugins, kMemShader);
    s_ShaderCompilerPlugins = nullptr;
}
void CreateConfigure(void*)
{
    if (s_Configure == nullptr)
        s_Configure = VELMO_NEW(VelmoShaderCompilerExtPluginConfigure, kMemShader)();
}
void DestroyConfigure(void*)
{
    VELMO_DELETE(s_Configure, kMemShader);
    s_Configure = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_RenderingLifetime(&CreateRenderingPlugins, &DestroyRenderingPlugins, 0);
RegisterRuntimeInitializeAndCleanup s_ShaderLifetime(&CreateShaderCompilerPlugins, &DestroyShaderCompilerPlugins, 0);
RegisterRuntimeInitializeAndCleanup s_ConfigureLifetime(&CreateConfigure, &DestroyConfigure, 0);

// True when at least one record has the bit set in the mask that the caller picks by member
// pointer. The bit number wraps at 32: bit 34 tests 34 % 32 = 2, which is mask 0x4.
bool WantsBit(uint32_t ShaderCompilerPluginRecord::*mask, uint32_t bit)
{
    if (s_ShaderCompilerPlugins == nullptr)
        return false;
    for (const ShaderCompilerPluginRecord& record : *s_ShaderCompilerPlugins)
        if ((record.*mask & (1u << (bit % 32))) != 0)
            return true;
    return false;
}
} // namespace

void VelmoShaderCompilerExtPluginConfigure::ReserveKeyword(const char* keyword)
{
    if (keyword == nullptr)
        return;
    const int32_t index = ShaderKeywordNames::IndexForName(keyword);
    // Index 70 sets bit 70 % 64 = 6 of word 70 / 64 = 1. A negative index, or one not below
    // kMaxShaderKeywords, reserves nothing.
    if (index >= 0 && index < kMaxShaderKeywords)
        reservedKeywords[index / 64] |= uint64_t(1) << (index % 64);
}

void AddRenderingPlugin(const RenderingPluginRecord& record)
{
    if (s_RenderingPlugins != nullptr)
        s_RenderingPlugins->push_back(record);
}

void AddShaderCompilerPlugin(const ShaderCompilerPluginRecord& record)
{
    if (s_ShaderCompilerPlugins != nullptr)
        s_ShaderCompilerPlugins->push_back(record);
}

VelmoShaderCompilerExtPluginConfigure* GetShaderCompilerPluginConfigure()
{
    return s_Configure;
}

void SendRenderingPluginEvent(int eventId, void* data)
{
    if (s_RenderingPlugins == nullptr)
        return;
    for (const RenderingPluginRecord& record : *s_RenderingPlugins)
        if (record.onEvent != nullptr)
            record.onEvent(eventId, data);
}

void IssueRenderingPluginEventOnDevice(const void* eventRecord)
{
    if (s_RenderingPlugins == nullptr || s_Issuer == nullptr)
        return;
    for (const RenderingPluginRecord& record : *s_RenderingPlugins)
        if (record.onEvent != nullptr)
            s_Issuer(record.onEvent, eventRecord);
}

void SetPluginDeviceEventIssuer(PluginDeviceEventIssuer issuer)
{
    s_Issuer = issuer;
}

bool QueryRenderingPlugins(int queryId, int mode)
{
    // An empty list answers false even in mode 0, so "no query returned true" is only reported
    // when there is at least one record.
    if (s_RenderingPlugins == nullptr || s_RenderingPlugins->empty() || mode < 0 || mode > 2)
        return false;
    // The loop has no early exit: the remaining query functions are still called after one has
    // returned true, and in mode 2 the calls are the only effect.
    bool any = false;
    for (const RenderingPluginRecord& record : *s_RenderingPlugins)
        if (record.onQuery != nullptr && record.onQuery(queryId))
            any = true;
    if (mode == 0)
        return !any;
    return mode == 1 ? any : false;
}

bool KeywordSetHasPluginKeywords(const uint64_t* keywordSet)
{
    if (s_Configure == nullptr || keywordSet == nullptr)
        return false;
    // The caller's array must hold four 64-bit words, laid out as ReserveKeyword lays out its
    // bits.
    for (int i = 0; i < 4; ++i)
        if ((keywordSet[i] & s_Configure->reservedKeywords[i]) != 0)
            return true;
    return false;
}

bool ShaderPluginWantsVariant(uint32_t bit)
{
    return WantsBit(&ShaderCompilerPluginRecord::variantMask, bit);
}

bool ShaderPluginWantsProgram(uint32_t bit)
{
    return WantsBit(&ShaderCompilerPluginRecord::programMask, bit);
}

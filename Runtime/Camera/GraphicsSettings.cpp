/*
 * Stores and loads the renderer's project settings and answers lookups into them. One templated
 * Transfer per record serves reading and writing alike, so the order of its calls is the stored
 * layout, and GraphicsSettings runs the nested records in sequence before correcting the flags of
 * older data. The lookups pick a built-in shader's record, the active tier's options or a
 * platform's defines. The free function at the end turns a shader record into a material that the
 * caller keeps.
 */
#include "Runtime/Camera/GraphicsSettings.h"
#include <cstdio>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

VELMO_DEFINE_NATIVE_CLASS(GraphicsSettings, 30, &ProduceNativeObject<GraphicsSettings>, nullptr, nullptr, nullptr)

namespace
{
// A tier's defines: stored as an array of 32-bit words, written with one word.
struct StoredDefineBits
{
    // Temporary memory is enough, since the array exists only while one tier is transferred.
    dynamic_array<uint32_t> words{kMemTempAlloc};
    static const char* GetTypeString() { return "fixed_bitset"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferArrayBody(transfer, words);
        transfer.Align();
    }
};

const uint32_t kHideAndDontSave = 61;
}  // namespace

template<class TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(m_Mode);
    TransferField(transfer, "m_Shader", m_Shader);
}

template<class TransferFunction>
void TierGraphicsSettings::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(renderingPath);
    VELMO_TRANSFER(hdrMode);
    VELMO_TRANSFER(realtimeGICPUUsage);
    VELMO_TRANSFER(useCascadedShadowMaps);
    VELMO_TRANSFER(prefer32BitShadowMaps);
    VELMO_TRANSFER(enableLPPV);
    VELMO_TRANSFER(useHDR);
    // The flags are smaller than a word, so the stream is realigned before whatever follows the
    // record.
    transfer.Align();
}

template<class TransferFunction>
void PlatformShaderDefines::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(shaderPlatform);
    // The tiers are separate named fields, not one array; index 0 is stored as Tier1.
    static const char* const kNames[3] = {"defines_Tier1", "defines_Tier2", "defines_Tier3"};
    for (int tier = 0; tier < 3; ++tier)
    {
        StoredDefineBits bits;
        // Writing emits this word. When reading, it also serves as the fallback: if the transfer
        // leaves bits untouched, the tier gets its present defines back.
        bits.words.push_back(defines[tier]);
        TransferField(transfer, kNames[tier], bits);
        // A record with more words keeps the first; one without any has no defines.
        if constexpr (TransferFunction::kIsReading)
            defines[tier] = bits.words.empty() ? 0u : bits.words[0];
    }
    transfer.Align();
}

GraphicsSettings::GraphicsSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AlwaysIncludedShaders(label), m_PreloadedShaders(label), m_ShaderDefinesPerShaderCompiler(label)
{
}

void GraphicsSettings::RestoreDefaults()
{
    // Resets the mode only and keeps the shader references. The loop relies on the switch in
    // GetBuiltinShaderSettings: a type added to the count without its own case would reset the
    // deferred record instead.
    for (int type = 0; type < kBuiltinShaderCount; ++type)
        GetBuiltinShaderSettings(type).m_Mode = 1;
    m_PreloadedShaders.clear();
    for (TierGraphicsSettings& tier : m_TierSettings)
        tier = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis = Vector3f(0, 0, 1);
    // Assigned directly, so unlike a change found while loading this does not raise
    // m_LightRefreshCount.
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
}

GraphicsSettings* GraphicsSettings::InstanceIfLoaded()
{
    // The cast also answers null when the slot holds a manager of another type.
    return dynamic_cast<GraphicsSettings*>(GameManagerInSlotIfLoaded(kGraphicsSettingsSlot));
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int type)
{
    switch (type)
    {
    case kBuiltinShaderDeferredReflections: return m_DeferredReflections;
    case kBuiltinShaderLegacyDeferred: return m_LegacyDeferred;
    case kBuiltinShaderScreenSpaceShadows: return m_ScreenSpaceShadows;
    case kBuiltinShaderDepthNormals: return m_DepthNormals;
    case kBuiltinShaderMotionVectors: return m_MotionVectors;
    case kBuiltinShaderLightHalo: return m_LightHalo;
    case kBuiltinShaderLensFlare: return m_LensFlare;
    // Deferred shading, type 0, has no case of its own and is answered here too.
    default: return m_Deferred;
    }
}

const TierGraphicsSettings& GraphicsSettings::GetCurrentTierSettings() const
{
    // An index outside 0 to 2 falls to the last tier, whichever side it is on: both -1 and 3 give
    // index 2.
    int tier = GraphicsCapsInstance().activeTier;
    if (tier < 0 || tier >= kTierCount)
        tier = kTierCount - 1;
    return m_TierSettings[tier];
}

void GraphicsSettings::SelectPlatformShaderDefines(int32_t shaderPlatform)
{
    for (const PlatformShaderDefines& entry : m_ShaderDefinesPerShaderCompiler)
        if (entry.shaderPlatform == shaderPlatform)
        {
            // This is a copy, so later edits to the list do not reach the current defines until a
            // platform is selected again.
            m_CurrentPlatformDefines = entry;
            return;
        }
}

template<class TransferFunction>
void GraphicsSettings::TransferLightingFlag(TransferFunction& transfer, const char* name, bool& flag)
{
    // Read into a copy so the old value is still there to compare with.
    bool value = flag;
    TransferField(transfer, name, value);
    if constexpr (TransferFunction::kIsReading)
    {
        bool present = true;
        // A reader that goes by name can miss the field, and then the flag keeps its value. Other
        // readers take the fields in order, so there the value counts as present.
        if constexpr (TransferFunction::kReadsByName)
            present = transfer.DidReadLastField();
        // A changed flag changes how every light shines: each one is refreshed.
        if (present && value != flag)
        {
            flag = value;
            // Loading true over true leaves the count alone; only a real change raises it.
            ++m_LightRefreshCount;
        }
    }
}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(12);
    GlobalGameManager::Transfer(transfer);
    // The stored order puts the depth-normals record before the motion vectors'.
    VELMO_TRANSFER(m_Deferred);
    VELMO_TRANSFER(m_DeferredReflections);
    VELMO_TRANSFER(m_ScreenSpaceShadows);
    VELMO_TRANSFER(m_LegacyDeferred);
    VELMO_TRANSFER(m_DepthNormals);
    VELMO_TRANSFER(m_MotionVectors);
    VELMO_TRANSFER(m_LightHalo);
    VELMO_TRANSFER(m_LensFlare);
    TransferField(transfer, "m_AlwaysIncludedShaders", m_AlwaysIncludedShaders, kTransferMetaCollectReferences);
    transfer.Align();
    TransferField(transfer, "m_PreloadedShaders", m_PreloadedShaders, kTransferMetaCollectReferences);
    transfer.Align();
    TransferField(transfer, "m_SpritesDefaultMaterial", m_SpritesDefaultMaterial);
    VELMO_TRANSFER(m_CustomRenderPipeline);
    VELMO_TRANSFER(m_TransparencySortMode);
    TransferVector3(transfer, "m_TransparencySortAxis", m_TransparencySortAxis);
    // The three tiers are stored under separate names, so a change of kTierCount needs matching
    // lines here.
    TransferField(transfer, "m_TierSettings_Tier1", m_TierSettings[0]);
    TransferField(transfer, "m_TierSettings_Tier2", m_TierSettings[1]);
    TransferField(transfer, "m_TierSettings_Tier3", m_TierSettings[2]);
    // Only the list is stored. The current platform's defines are not, and
    // SelectPlatformShaderDefines has to derive them from it.
    VELMO_TRANSFER(m_ShaderDefinesPerShaderCompiler);
    transfer.Align();
    TransferLightingFlag(transfer, "m_LightsUseLinearIntensity", m_LightsUseLinearIntensity);
    TransferLightingFlag(transfer, "m_LightsUseColorTemperature", m_LightsUseColorTemperature);
    // Has to come after the two flags are read, because it overrides them: data of version 10 ends
    // with both off, while version 11 keeps what it stored.
    if constexpr (TransferFunction::kReadsByName)
        if (transfer.IsStoredVersionAtMost(10))
        {
            // Older projects lit with the former rules.
            m_LightsUseLinearIntensity = false;
            m_LightsUseColorTemperature = false;
        }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(GraphicsSettings)

void EnsureBuiltinShaderMaterial(const BuiltinShaderSettings& settings, Material*& cachedMaterial, int minimumPassCount)
{
    // A reference that does not resolve to a shader ends the call without a message and leaves the
    // slot alone. The record's m_Mode is not looked at, so a caller that honours it has to test it
    // first.
    Shader* shader = dynamic_cast<Shader*>(PPtrBase::Resolve(settings.m_Shader.GetInstanceID()));
    if (shader == nullptr)
        return;
    RuntimeShader* form = shader->GetRuntimeShader();
    const int subShader = shader->ActiveSubShaderIndex();
    // The order matters: the form must exist before its subshaders are counted, and the index must
    // be in range before the passes are read.
    if (form == nullptr || subShader < 0 || subShader >= form->SubShaderCount() || int(form->GetSubShader(subShader).passes.size()) < minimumPassCount)
    {
        // The fixed text is 62 characters and the number adds at most 11, so the message fits.
        char message[96];
        snprintf(message, sizeof(message), "This custom render path shader needs to have at least %i passes.", minimumPassCount);
        VELMO_LOG_ERROR_OBJECT(message, shader->GetInstanceID());
        return;
    }
    // An empty slot gets a new material. A filled one is kept and only switched when the settings
    // name another shader, so pointers and ids of the material stay valid.
    if (cachedMaterial == nullptr)
        cachedMaterial = Material::NewForShader(shader, kHideAndDontSave);
    else if (cachedMaterial->GetShader() != shader)
        cachedMaterial->SetShader(shader);
}

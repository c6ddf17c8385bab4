// Material: a shader with values for its properties, enabled keywords and a few flags. The stored values
// (m_SavedProperties) are laid over the shader's defaults into a live sheet that lives, with the keyword
// set and the state hashes, in reference-counted SharedMaterialData: render nodes keep a stable
// snapshot, and a material copies the data before it writes data someone else holds.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Shaders/ShaderTagMap.h"
#include "Runtime/Shaders/VelmoPropertySheet.h"

class GrabPassCache;
class Shader;
class Texture;
struct MaterialPassCache;
struct PassShaderState;
struct SubProgram;

enum SharedMaterialFlags
{
    kMaterialBuilt = 1,
    kMaterialInstancing = 2,
    kMaterialStateStale = 4,
};

class SharedMaterialData : public ThreadSharedObjectBase
{
public:
    explicit SharedMaterialData(MemoryLabel label);
    SharedMaterialData(const SharedMaterialData& other);

    Shader* m_BuiltForShader = nullptr;
    // Kept with the pointer, so property writes need not reach the shader object: its instance id and
    // its stale-trigger mask (Shader::GetStaleTriggerMask).
    int32_t m_BuiltForShaderID = 0;
    uint64_t m_StaleTriggerMask = ~uint64_t(0);
    void SetBuiltFor(Shader* shader);
    ShaderPropertySheet m_Properties;
    ShaderKeywordSet m_Keywords;
    int32_t m_ShadowCasterHash = 0;
    int32_t m_StateHash = 0;
    uint8_t m_Flags = 0;
    int32_t m_OwnerInstanceID = 0;
    dynamic_array<int32_t> m_DisabledPasses;
    ShaderTagMap m_TagOverrides;

    bool IsBuilt() const { return (m_Flags & kMaterialBuilt) != 0 && m_BuiltForShader != nullptr; }
};

class Material : public NamedObject
{
    VELMO_NATIVE_CLASS(Material)

    Material(MemoryLabel label, ObjectCreationMode mode);
    ~Material() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    void RestoreDefaults() override;

    static Material* CreateEmpty(int mode = 4, MemoryLabel label = kMemBaseObject);
    static Material* NewForShader(Shader* shader, uint32_t hideFlags = 0);
    // A new material with the source's name, shader, saved values, keywords and flags.
    static Material* NewCopyOf(Material& source, uint32_t hideFlags = 0);
    void CopyStateFrom(Material& source);

    void SetShader(Shader* shader);
    Shader* GetShader() const;
    Shader* ShaderOrErrorShader() const;
    int PassCount() const;

    void AssignFloat(int32_t id, float value);
    void AssignColor(int32_t id, const ColorRGBAf& color);
    void AssignVector(int32_t id, const Vector4f& value);
    void AssignTexture(int32_t id, Texture* texture);
    void AssignTextureScaleOffset(int32_t id, const Vector2f& scale, const Vector2f& offset);
    float GetFloat(int32_t id);
    Texture* GetTexture(int32_t id) const;
    // Scale x, y and offset x, y: the live sheet's, else the saved ones, else (1, 1, 0, 0).
    Vector4f GetTextureScaleAndOffset(int32_t id);
    ColorRGBAf GetColor(int32_t id);
    bool HasPropertyId(int32_t id);

    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    const core::string& GetShaderKeywords() const { return m_ShaderKeywords; }
    void SetShaderKeywords(const char* keywords);
    void SetTagOverride(int32_t tagId, int32_t valueId);
    // Which kinds of emission the GI meta pass renders for this material.
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }

    // The pass of index passIndex in subshader subShaderIndex (-1: the active one) applied on the device;
    // the vertex channel mask, or 0xFFFFFFFF (-1) on failure.
    // outPrograms, when given, receives the program chosen for each of the six stages (null for none).
    // A grab pass grabs through grabs when given (a render loop that reserved its grabs ahead), else at once.
    int PreparePass(int passIndex, PassShaderState& passState, int subShaderIndex = -1, SubProgram** outPrograms = nullptr,
                    GrabPassCache* grabs = nullptr);
    // Reserves the grabs of the active subshader's grab passes in grabs; the number that will grab.
    int PrepareGrabPasses(GrabPassCache& grabs);
    // Whether the material asks for instanced variants and pass passIndex of the active subshader has them.
    bool IsPassInstanced(int passIndex);
    void SetEnableInstancingVariants(bool enable);
    bool GetEnableInstancingVariants() const { return m_EnableInstancingVariants; }
    // Adds a reference (the caller releases it), after building and refreshing the hashes.
    SharedMaterialData* AcquireSharedData();
    SharedMaterialData* AcquireSharedDataIfReady();
    const SharedMaterialData* GetSharedData() const { return m_SharedData; }

    void BuildPropertiesFromShader();
    void InvalidateProperties();
    uint32_t ComputeCRC() const;
    VelmoPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const ShaderPropertySheet& GetProperties();

    static void ReplaceDestroyedShader(Shader* shader);

private:
    void EnsureSharedData();
    void UnshareData();
    void UpdateStateHashes();
    void NotePropertyChanged(int32_t id);
    void AssignFloatWithChecks(int32_t id, float value);
    void AfterShaderChanged();
    void Reset(Shader* shader);
    void KeywordsChanged();
    void BuildIfNeeded();
    void AddShaderDefaultsToSavedProperties();

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue;
    VelmoPropertySheet m_SavedProperties;
    core::string m_ShaderKeywords;
    bool m_EnableInstancingVariants;
    bool m_DoubleSidedGI;
    uint32_t m_LightmapFlags;
    SharedMaterialData* m_SharedData;
    // The pass PreparePass resolved last (made at the first clean resolve).
    MaterialPassCache* m_PassCache;
};

// The material drawn when a renderer has none (no shader: the error shader's passes).
Material* GetDefaultMaterial();
// The default material when it has been made, else null (never makes it: safe off the main thread).
Material* PeekDefaultMaterial();
void ClearBuiltinMaterials();
void LinkMaterialClass();

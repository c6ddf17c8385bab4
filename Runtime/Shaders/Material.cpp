/*
 * Keeps a material's values in two forms: the saved properties and settings that are serialized,
 * and a reference-counted live block with the property sheet, keywords, tag overrides and state
 * hashes that rendering reads. BuildPropertiesFromShader makes the live sheet from the shader's
 * defaults with the saved values on top; the property setters build if needed, take a private copy
 * of a block someone else holds, then write to it. A write to a state property only marks the
 * block stale, and the hashes are recomputed when the block is next acquired or a pass is
 * prepared. PreparePass remembers its last resolved pass, so an unchanged material goes straight
 * to binding.
 */
#include "Runtime/Shaders/Material.h"
#include <cstring>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/TexturePropertyStores.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Shaders/MaterialPassCache.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShaderTransferHelpers.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

VELMO_DEFINE_NATIVE_CLASS(Material, 21, &ProduceNativeObject<Material>, nullptr, nullptr, &ClearBuiltinMaterials)

namespace
{
// Made on the first GetDefaultMaterial call. A plain pointer: ClearBuiltinMaterials forgets the
// material without destroying it.
Material* s_DefaultMaterial = nullptr;

// Binary search for the first element not below id, so the list must be in ascending order. With
// {3, 7, 9} and id 7 the range [0, 3) shrinks to [0, 1), then low becomes 1 and list[1] matches.
bool ContainsSorted(const dynamic_array<int32_t>& list, int32_t id)
{
    size_t low = 0, high = list.size();
    while (low < high)
    {
        const size_t mid = (low + high) / 2;
        if (list[mid] < id)
            low = mid + 1;
        else
            high = mid;
    }
    // low equals the size when the list is empty or all its ids are smaller, as with id 10 in {3,
    // 7, 9}; the bound has to be tested before the element is read.
    return low < list.size() && list[low] == id;
}

// The tag registry numbers its built-in names again at each start: the id is read from it, not kept.
int32_t RenderTypeTagId()
{
    return ShaderTagNames::BuiltinTags().renderType;
}
}  // namespace

// Has no effect when run. A reference to it is enough for a linker to take this object file from a
// static library, and with it the class definition above.
void LinkMaterialClass()
{
}

SharedMaterialData::SharedMaterialData(MemoryLabel label) : ThreadSharedObjectBase(label), m_Properties(label), m_DisabledPasses(label) {}

// Used by UnshareData. Flags, hashes and the built-for record are copied together with the sheet,
// so the copy is exactly as built, or as stale, as its source and needs no rebuild.
SharedMaterialData::SharedMaterialData(const SharedMaterialData& other)
    : ThreadSharedObjectBase(other), m_BuiltForShader(other.m_BuiltForShader), m_BuiltForShaderID(other.m_BuiltForShaderID),
      m_StaleTriggerMask(other.m_StaleTriggerMask), m_Properties(other.GetMemoryLabel(), other.m_Properties),
      m_Keywords(other.m_Keywords), m_ShadowCasterHash(other.m_ShadowCasterHash), m_StateHash(other.m_StateHash), m_Flags(other.m_Flags),
      m_OwnerInstanceID(other.m_OwnerInstanceID), m_DisabledPasses(other.GetMemoryLabel()), m_TagOverrides(other.m_TagOverrides)
{
    for (int32_t id : other.m_DisabledPasses)
        m_DisabledPasses.push_back(id);
}

// The pointer, the id and the trigger mask must describe the same shader, because GetShader and
// NotePropertyChanged compare only the id before they rely on the other two. Null gives id 0 and a
// mask with all bits set, so no property write can take the shortcut past the staleness check.
void SharedMaterialData::SetBuiltFor(Shader* shader)
{
    m_BuiltForShader = shader;
    m_BuiltForShaderID = shader != nullptr ? shader->GetInstanceID() : 0;
    m_StaleTriggerMask = shader != nullptr ? shader->GetStaleTriggerMask() : ~uint64_t(0);
}

// The live block and the pass cache start out null and are made on first need, so a method has to
// call EnsureSharedData or BuildIfNeeded, or test for null, before it touches the block.
Material::Material(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_CustomRenderQueue(-1), m_ShaderKeywords(kMemString), m_EnableInstancingVariants(false), m_DoubleSidedGI(false),
      m_LightmapFlags(4), m_SharedData(nullptr), m_PassCache(nullptr)
{
}

Material::~Material()
{
    if (m_PassCache != nullptr)
        VELMO_DELETE(m_PassCache, kMemShader);
    // Released rather than deleted: whoever got the block from AcquireSharedData may still hold
    // it. The pass cache above belongs to this material alone.
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
}

void Material::ReleaseBeforeDestroy()
{
    if (m_SharedData == nullptr)
        return;
    m_SharedData->m_Flags &= uint8_t(~kMaterialBuilt);
    m_SharedData->Release();
    // Cleared so that the destructor, which runs later, does not release the same reference twice.
    m_SharedData = nullptr;
}

// Guarantees a block, not a built one; the sheet is filled by BuildPropertiesFromShader.
void Material::EnsureSharedData()
{
    if (m_SharedData == nullptr)
        m_SharedData = VELMO_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial);
}

// Copy on write, needed before any change to the block. With a count of 2, say this material and
// one holder, the holder keeps the old values in the old block and the material goes on with a
// copy. A null block is left null, so EnsureSharedData comes first. The call may replace
// m_SharedData: a pointer or reference into the block taken earlier must be read again.
void Material::UnshareData()
{
    if (m_SharedData == nullptr || m_SharedData->GetRefCount() == 1)
        return;
    SharedMaterialData* copy = VELMO_NEW(SharedMaterialData, kMemMaterial)(*m_SharedData);
    // Released only after the copy is made, as this may be the last reference if the other holder
    // let go in the meantime.
    m_SharedData->Release();
    m_SharedData = copy;
}

// One body serves reading, writing and reference remapping. The field names, their order and the
// alignment steps are the stored layout, so both directions must run through the same sequence.
template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(6);
    // Writing first takes in the shader's defaults, so a material whose live block was never built
    // still stores the values of its shader's properties.
    if constexpr (TransferFunction::kIsWriting)
        AddShaderDefaultsToSavedProperties();
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Shader", m_Shader);
    TransferField(transfer, "m_ShaderKeywords", m_ShaderKeywords);
    TransferField(transfer, "m_LightmapFlags", m_LightmapFlags);
    TransferField(transfer, "m_EnableInstancingVariants", m_EnableInstancingVariants);
    TransferField(transfer, "m_DoubleSidedGI", m_DoubleSidedGI);
    transfer.Align();
    TransferField(transfer, "m_CustomRenderQueue", m_CustomRenderQueue);
    // Tags and pass names hold no object references, so a remapping transfer has nothing to do
    // here.
    if constexpr (!TransferFunction::kRemapsReferences)
    {
        ShaderTagMap empty;
        // Reading needs a block to receive the tags; without one, the other transfers work on the
        // empty map instead.
        if constexpr (TransferFunction::kIsReading)
            EnsureSharedData();
        ShaderTagMap& overrides = m_SharedData != nullptr ? m_SharedData->m_TagOverrides : empty;
        TransferTagMapField(transfer, "stringTagMap", overrides);
        dynamic_array<core::string> passes(kMemTempAlloc);
        // Disabled passes are stored by name, since tag ids come from a registry that may number
        // them differently in the next run.
        if constexpr (!TransferFunction::kIsReading)
        {
            if (m_SharedData != nullptr)
                for (int32_t id : m_SharedData->m_DisabledPasses)
                    passes.push_back(ShaderTagNames::NameForId(id));
        }
        TransferField(transfer, "disabledShaderPasses", passes);
        if constexpr (TransferFunction::kIsReading)
        {
            // Data without this field leaves the current list alone instead of emptying it.
            if (LastFieldWasRead(transfer))
            {
                m_SharedData->m_DisabledPasses.clear_elements();
                for (const core::string& name : passes)
                    m_SharedData->m_DisabledPasses.push_back(ShaderTagNames::IdForName(name.c_str()));
            }
        }
        transfer.Align();
    }
    TransferField(transfer, "m_SavedProperties", m_SavedProperties);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Material)

void Material::AddShaderDefaultsToSavedProperties()
{
    // A built block has been through the same gathering in BuildPropertiesFromShader, so there is
    // nothing to add.
    if (m_SharedData != nullptr && m_SharedData->IsBuilt())
        return;
    Shader* shader = m_Shader.Get();
    if (shader == nullptr)
        return;
    shader->ParseIfNeeded();
    if (shader->GetRuntimeShader() != nullptr && shader->GetRuntimeShader()->defaultProperties != nullptr)
        m_SavedProperties.GatherFromSheet(*shader->GetRuntimeShader()->defaultProperties);
}

// Turns the loaded fields into live state: keywords from their text, the instancing flag from its
// saved field, the sheet from shader and saved values. The built flag is dropped before the build,
// so if no shader is available the block stays unbuilt and BuildIfNeeded tries again later.
void Material::PostLoad(int mode)
{
    (void)mode;
    EnsureSharedData();
    UnshareData();
    ShaderKeywordSet::ParseNames(m_ShaderKeywords.c_str(), m_SharedData->m_Keywords);
    m_SharedData->m_Properties.Clear(false);
    m_SharedData->m_Flags &= uint8_t(~kMaterialBuilt);
    if (m_EnableInstancingVariants)
        m_SharedData->m_Flags |= kMaterialInstancing;
    else
        m_SharedData->m_Flags &= uint8_t(~kMaterialInstancing);
    BuildPropertiesFromShader();
}

void Material::RestoreDefaults()
{
    Reset(m_Shader.Get());
}

// With no shader referenced yet, the build inside falls back to the error shader, if there is one.
// Null when the object could not be produced.
Material* Material::CreateEmpty(int mode, MemoryLabel label)
{
    Material* material = static_cast<Material*>(Object::Produce(GetTypeRecordStatic(), 0, label, ObjectCreationMode::Register));
    if (material == nullptr)
        return nullptr;
    material->RestoreDefaults();
    material->PostLoad(mode);
    return material;
}

Material* Material::NewForShader(Shader* shader, uint32_t hideFlags)
{
    Material* material = CreateEmpty();
    if (material == nullptr)
        return nullptr;
    material->ApplyHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetObjectName(shader->GetObjectName());
    material->m_Shader = shader;
    material->EnsureSharedData();
    material->UnshareData();
    // Recorded before the build so that GetShader returns this pointer at once instead of
    // resolving the reference.
    material->m_SharedData->SetBuiltFor(shader);
    material->BuildPropertiesFromShader();
    return material;
}

// The saved properties are merged before the build, which then carries them into the new sheet.
// The state that the build does not derive (keywords, tags, disabled passes, queue, flags) follows
// afterwards through CopyStateFrom.
Material* Material::NewCopyOf(Material& source, uint32_t hideFlags)
{
    Material* material = CreateEmpty();
    if (material == nullptr)
        return nullptr;
    material->ApplyHideFlags(hideFlags);
    material->SetObjectName(source.GetObjectName());
    Shader* shader = source.GetShader();
    material->m_Shader = shader;
    material->EnsureSharedData();
    material->UnshareData();
    material->m_SharedData->SetBuiltFor(shader);
    material->m_SavedProperties.MergeFrom(source.m_SavedProperties);
    material->BuildPropertiesFromShader();
    material->CopyStateFrom(source);
    return material;
}

// Copies everything but the property values. BuildIfNeeded makes sure this material has a block to
// write into.
void Material::CopyStateFrom(Material& source)
{
    BuildIfNeeded();
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_EnableInstancingVariants = source.m_EnableInstancingVariants;
    m_DoubleSidedGI = source.m_DoubleSidedGI;
    m_LightmapFlags = source.m_LightmapFlags;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    if (source.m_SharedData == nullptr)
        return;
    UnshareData();
    m_SharedData->m_Keywords = source.m_SharedData->m_Keywords;
    m_SharedData->m_TagOverrides = source.m_SharedData->m_TagOverrides;
    m_SharedData->m_DisabledPasses.clear_elements();
    for (int32_t id : source.m_SharedData->m_DisabledPasses)
        m_SharedData->m_DisabledPasses.push_back(id);
    // Only the instancing bit comes from the source. The built bit describes this material's own
    // sheet and must stay as it is.
    m_SharedData->m_Flags = uint8_t((m_SharedData->m_Flags & ~kMaterialInstancing) | (source.m_SharedData->m_Flags & kMaterialInstancing));
    // The shadow caster hash is computed from the keywords, which have just been replaced.
    m_SharedData->m_Flags |= kMaterialStateStale;
}

// Reads the saved properties, not the live sheet: null for an id with no saved entry.
Texture* Material::GetTexture(int32_t id) const
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture.Get() : nullptr;
}

// The live sheet answers first, then the saved entry, then the identity (1, 1, 0, 0), which is
// scale one and no offset.
Vector4f Material::GetTextureScaleAndOffset(int32_t id)
{
    BuildIfNeeded();
    const ShaderPropertySheet& sheet = m_SharedData->m_Properties;
    const int index = sheet.FindProperty(id, kShaderPropTexture);
    if (index >= 0)
    {
        const TexturePropertyRecord& record = sheet.GetTextureRecordAt(int(PropertyDescOffset(sheet.GetDescriptor(index))));
        if (record.scaleOffsetIndex < 0)
            return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        // scaleOffsetIndex counts from the start of the sheet's vectors. If they begin at property
        // 5, an index of 2 reads property 7.
        return sheet.FetchVector(sheet.GetTypeBegin(kShaderPropVector) + record.scaleOffsetIndex);
    }
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return Vector4f(saved->second.m_Scale.x, saved->second.m_Scale.y, saved->second.m_Offset.x, saved->second.m_Offset.y);
    return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}

Shader* Material::GetShader() const
{
    // The shader the live sheet was built for is the referenced one while their ids agree; resolving the
    // reference costs a registry lookup on every property write and pass.
    if (m_SharedData != nullptr && m_SharedData->m_BuiltForShader != nullptr && m_Shader.GetInstanceID() != 0 &&
        m_SharedData->m_BuiltForShaderID == m_Shader.GetInstanceID())
        return m_SharedData->m_BuiltForShader;
    // Also the way taken while the block is built for the error shader: its id then differs from
    // the referenced one, so the real shader is picked up as soon as the reference resolves.
    return m_Shader.Get();
}

// Can still be null, when the error shader is not available either; callers have to test it.
Shader* Material::ShaderOrErrorShader() const
{
    Shader* shader = GetShader();
    return shader != nullptr ? shader : GetErrorShader();
}

// Counts the passes of the active subshader, of the error shader if the material has none. It does
// not trigger parsing, so a shader without a runtime form counts as 0.
int Material::PassCount() const
{
    Shader* shader = ShaderOrErrorShader();
    RuntimeShader* form = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (form == nullptr || form->subShaders.empty())
        return 0;
    return int(form->GetSubShader(form->activeSubShader).passes.size());
}

void Material::SetShader(Shader* shader)
{
    m_Shader = shader;
    AfterShaderChanged();
}

// Expects m_Shader to be set already, since the build reads it. The queue and the render type
// override are dropped as they were chosen for the previous shader; keywords are parsed again from
// their text and so survive the change.
void Material::AfterShaderChanged()
{
    m_CustomRenderQueue = -1;
    // A value id of 0 removes the override.
    SetTagOverride(RenderTypeTagId(), 0);
    EnsureSharedData();
    UnshareData();
    ShaderKeywordSet::ParseNames(m_ShaderKeywords.c_str(), m_SharedData->m_Keywords);
    BuildPropertiesFromShader();
}

// Empties the saved properties before the rebuild, so the shader's defaults are all that remains.
// The argument goes only into the built-for record and m_Shader is not assigned, so it should be
// the shader m_Shader refers to.
void Material::Reset(Shader* shader)
{
    EnsureSharedData();
    UnshareData();
    m_SharedData->m_Properties.Clear(false);
    m_SharedData->m_Flags &= uint8_t(~kMaterialBuilt);
    m_SavedProperties.m_TexEnvs.clear();
    m_SavedProperties.m_Floats.clear();
    m_SavedProperties.m_Colors.clear();
    m_SharedData->SetBuiltFor(shader);
    // With nothing to build from, the block is left empty and unbuilt.
    if (shader == nullptr && GetErrorShader() == nullptr)
        return;
    m_EnableInstancingVariants = false;
    m_DoubleSidedGI = false;
    AfterShaderChanged();
}

// Makes the live sheet in layers: shader defaults first, saved values over them. If a property
// defaults to 1 and 0.5 is saved, the sheet takes 1 from CopyFrom and then 0.5 from ApplyToSheet.
// The early returns leave the block untouched, so an unbuilt one stays unbuilt and the next
// BuildIfNeeded tries again.
void Material::BuildPropertiesFromShader()
{
    Shader* shader = ShaderOrErrorShader();
    if (shader == nullptr)
        return;
    shader->ParseIfNeeded();
    RuntimeShader* form = shader->GetRuntimeShader();
    if (form == nullptr)
        return;
    EnsureSharedData();
    UnshareData();
    if (form->defaultProperties != nullptr)
    {
        m_SharedData->m_Properties.CopyFrom(*form->defaultProperties);
        // The setters update a saved value only where an entry exists; gathering the defaults
        // gives the shader's properties their entries.
        m_SavedProperties.GatherFromSheet(*form->defaultProperties);
    }
    else
        m_SharedData->m_Properties.Clear(false);
    m_SavedProperties.ApplyToSheet(m_SharedData->m_Properties);
    m_SharedData->SetBuiltFor(shader);
    // Must be set before UpdateStateHashes, which leaves both hashes at 0 for an unbuilt block.
    m_SharedData->m_Flags |= kMaterialBuilt;
    m_SharedData->m_OwnerInstanceID = GetInstanceID();
    UpdateStateHashes();
}

// Afterwards the block is never null and callers may use it without a test, but it can still be
// unbuilt when there was no shader to build from.
void Material::BuildIfNeeded()
{
    if (m_SharedData == nullptr || !m_SharedData->IsBuilt())
        BuildPropertiesFromShader();
    EnsureSharedData();
}

// Needs an existing block. The stale flag and both hashes are cleared before any early return, so
// a material whose own shader is missing ends with hashes of 0 and is not recomputed on every use.
void Material::UpdateStateHashes()
{
    UnshareData();
    m_SharedData->m_Flags &= uint8_t(~kMaterialStateStale);
    m_SharedData->m_ShadowCasterHash = 0;
    m_SharedData->m_StateHash = 0;
    // Asks for the material's own shader, without the fallback to the error shader.
    Shader* shader = GetShader();
    if (shader == nullptr || (m_SharedData->m_Flags & kMaterialBuilt) == 0)
        return;
    RuntimeShader* form = shader->GetRuntimeShader();
    if (form == nullptr)
        return;
    ShaderPropertySheet* globals = gPassShaderState != nullptr ? gPassShaderState->m_GlobalProperties : nullptr;
    // This hash needs a pass state to compute against and stays 0 without one, while the state key
    // below accepts null globals.
    if (ShaderPass* caster = shader->GetShadowCasterPass(); caster != nullptr && gPassShaderState != nullptr)
        m_SharedData->m_ShadowCasterHash =
            int32_t(caster->state.ComputeParameterHash(caster, m_SharedData->m_Keywords, &m_SharedData->m_Properties, *gPassShaderState));
    m_SharedData->m_StateHash = RuntimeShader::ComputeStateKey(form->stateProperties, &m_SharedData->m_Properties, globals);
    form->PrepareStateSets(m_SharedData->m_StateHash, &m_SharedData->m_Properties, globals);
}

// The low six bits of the id choose a mask bit: id 70 gives 70 & 63 = 6, the same bit as id 6. A
// clear bit therefore proves that the property is no trigger, while a set bit only means it may be
// one, and the exact lists are searched. The mask counts only while the block's shader id matches
// the reference.
void Material::NotePropertyChanged(int32_t id)
{
    // Most writes touch no state property: one test on data the write has in cache already.
    if (m_SharedData != nullptr && m_SharedData->IsBuilt() && m_SharedData->m_BuiltForShaderID == m_Shader.GetInstanceID() &&
        m_SharedData->m_BuiltForShaderID != 0 && (m_SharedData->m_StaleTriggerMask & (uint64_t(1) << (uint32_t(id) & 63u))) == 0)
        return;
    Shader* shader = GetShader();
    if (shader == nullptr || m_SharedData == nullptr || !m_SharedData->IsBuilt())
        return;
    UnshareData();
    // Brings the record up to date, mask included, so that later writes can use the shortcut
    // again.
    if (m_SharedData->m_BuiltForShader != shader)
        m_SharedData->SetBuiltFor(shader);
    RuntimeShader* form = shader->GetRuntimeShader();
    bool stale = false;
    if (ShaderPass* caster = shader->GetShadowCasterPass(); caster != nullptr)
        stale = ContainsSorted(caster->programProperties, id);
    if (!stale && form != nullptr)
        for (int32_t stateId : form->stateProperties)
            stale = stale || stateId == id;
    // Only marked here: any number of writes before the next draw cost one recomputation.
    if (stale)
        m_SharedData->m_Flags |= kMaterialStateStale;
}

void Material::AssignFloat(int32_t id, float value)
{
    // Scripts animate floats every frame: a built, unshared material whose write touches no state
    // property skips the build, copy and staleness steps, whose tests this repeats in one place.
    SharedMaterialData* data = m_SharedData;
    // The reference count must be 1, or another holder of the block would see the write. A missing
    // shader has id 0 on both sides, which would count as agreement, so 0 is ruled out separately.
    if (data != nullptr && data->IsBuilt() && data->GetRefCount() == 1 && data->m_BuiltForShaderID == m_Shader.GetInstanceID() &&
        data->m_BuiltForShaderID != 0 && (data->m_StaleTriggerMask & (uint64_t(1) << (uint32_t(id) & 63u))) == 0)
    {
        // An entry is updated but never added: a value for an id with no saved entry reaches the
        // live sheet only, and is lost at the next rebuild.
        auto saved = m_SavedProperties.m_Floats.find(id);
        if (saved != m_SavedProperties.m_Floats.end())
            saved->second = value;
        data->m_Properties.StoreFloat(id, 0, value);
        return;
    }
    AssignFloatWithChecks(id, value);
}

// Out of line, so the common write above saves no registers for it.
[[gnu::noinline]] void Material::AssignFloatWithChecks(int32_t id, float value)
{
    // Both calls may replace m_SharedData, so the member is read again below, after them.
    BuildIfNeeded();
    UnshareData();
    auto saved = m_SavedProperties.m_Floats.find(id);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    m_SharedData->m_Properties.StoreFloat(id, 0, value);
    NotePropertyChanged(id);
}

// Colors and vectors share one storage: m_Colors on the saved side, vector properties in the
// sheet. The components are copied as they are, without color space conversion.
void Material::AssignColor(int32_t id, const ColorRGBAf& color)
{
    BuildIfNeeded();
    UnshareData();
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    m_SharedData->m_Properties.StoreVector(id, Vector4f(color.r, color.g, color.b, color.a), 0);
    NotePropertyChanged(id);
}

// Stored through the color path, x to r up to w to a, so GetColor returns the same four numbers in
// that order.
void Material::AssignVector(int32_t id, const Vector4f& value)
{
    ColorRGBAf color;
    color.r = value.x;
    color.g = value.y;
    color.b = value.z;
    color.a = value.w;
    AssignColor(id, color);
}

void Material::AssignTexture(int32_t id, Texture* texture)
{
    BuildIfNeeded();
    UnshareData();
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = texture;
    // The saved reference above is updated in any case; the sheet is written only when the shader
    // has a runtime form.
    Shader* shader = GetShader();
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
        StoreTexture(m_SharedData->m_Properties, TexturePropertyNames(id), texture);
    NotePropertyChanged(id);
}

void Material::AssignTextureScaleOffset(int32_t id, const Vector2f& scale, const Vector2f& offset)
{
    BuildIfNeeded();
    UnshareData();
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        saved->second.m_Offset = offset;
    }
    // Scale goes first, then offset: scale (2, 3) with offset (0.5, 0) is passed as 2, 3, 0.5, 0.
    m_SharedData->m_Properties.StoreTextureScaleOffset(TexturePropertyNames(id), scale.x, scale.y, offset.x, offset.y);
    NotePropertyChanged(id);
}

// Reads the live sheet. A missing property gives 0, the same as a stored 0; HasPropertyId tells
// them apart.
float Material::GetFloat(int32_t id)
{
    BuildIfNeeded();
    const int index = m_SharedData->m_Properties.FindProperty(id, kShaderPropFloat);
    return index >= 0 ? m_SharedData->m_Properties.FetchFloat(index) : 0.0f;
}

ColorRGBAf Material::GetColor(int32_t id)
{
    BuildIfNeeded();
    ColorRGBAf color;
    const int index = m_SharedData->m_Properties.FindProperty(id, kShaderPropVector);
    if (index >= 0)
    {
        const Vector4f value = m_SharedData->m_Properties.FetchVector(index);
        color.r = value.x;
        color.g = value.y;
        color.b = value.z;
        color.a = value.w;
    }
    return color;
}

bool Material::HasPropertyId(int32_t id)
{
    BuildIfNeeded();
    return m_SharedData->m_Properties.HasProperty(id);
}

// The reference points into the live block. A later write may change the sheet or move the
// material to another block, so it should not be kept across writes.
const ShaderPropertySheet& Material::GetProperties()
{
    BuildIfNeeded();
    return m_SharedData->m_Properties;
}

// Callers must have unshared the block, as its flags are written here. The text is rebuilt from
// the set because serialization, PostLoad and shader changes start from the text.
void Material::KeywordsChanged()
{
    ShaderKeywordSet::ToString(m_SharedData->m_Keywords, m_ShaderKeywords);
    m_SharedData->m_Flags |= kMaterialStateStale;
}

void Material::EnableKeyword(const char* name)
{
    EnsureSharedData();
    const int32_t index = ShaderKeywordNames::IndexForName(name);
    // An unknown name or a keyword that is already on returns before UnshareData, so a call
    // without effect neither copies a shared block nor marks it stale.
    if (index < 0 || m_SharedData->m_Keywords.IsEnabled(index))
        return;
    UnshareData();
    m_SharedData->m_Keywords.Enable(index);
    KeywordsChanged();
}

void Material::DisableKeyword(const char* name)
{
    EnsureSharedData();
    const int32_t index = ShaderKeywordNames::IndexForName(name);
    if (index < 0 || !m_SharedData->m_Keywords.IsEnabled(index))
        return;
    UnshareData();
    m_SharedData->m_Keywords.Disable(index);
    KeywordsChanged();
}

// The saved text is written back from the parsed set, not taken from the argument.
void Material::SetShaderKeywords(const char* keywords)
{
    EnsureSharedData();
    UnshareData();
    ShaderKeywordSet::ParseNames(keywords, m_SharedData->m_Keywords);
    KeywordsChanged();
}

// Zero or a negative value id removes the override. Nothing is marked stale, since neither state
// hash takes the tag overrides as input.
void Material::SetTagOverride(int32_t tagId, int32_t valueId)
{
    EnsureSharedData();
    UnshareData();
    if (valueId > 0)
        m_SharedData->m_TagOverrides.Set(tagId, valueId);
    else
        m_SharedData->m_TagOverrides.Remove(tagId);
}

// The caller receives a reference and must release it. While it is held the count is above 1, so
// the next setter moves the material to a copy and the caller's block keeps its values. The hashes
// are brought up to date before it is handed out.
SharedMaterialData* Material::AcquireSharedData()
{
    BuildIfNeeded();
    if ((m_SharedData->m_Flags & kMaterialStateStale) != 0)
        UpdateStateHashes();
    m_SharedData->AddRef();
    return m_SharedData;
}

// Never builds or recomputes: null means that the block is missing, unbuilt or stale and
// AcquireSharedData has to do the work.
SharedMaterialData* Material::AcquireSharedDataIfReady()
{
    // Masking both bits and comparing with the built bit alone checks two things at once: built is
    // set and stale is clear.
    if (m_SharedData == nullptr || (m_SharedData->m_Flags & (kMaterialBuilt | kMaterialStateStale)) != kMaterialBuilt)
        return nullptr;
    m_SharedData->AddRef();
    return m_SharedData;
}

// Kept in two places: the field is what gets serialized, the flag travels with the block to those
// who acquire it.
void Material::SetEnableInstancingVariants(bool enable)
{
    m_EnableInstancingVariants = enable;
    if (m_SharedData == nullptr)
        return;
    UnshareData();
    if (enable)
        m_SharedData->m_Flags |= kMaterialInstancing;
    else
        m_SharedData->m_Flags &= uint8_t(~kMaterialInstancing);
}

// True only if the material asks for instancing and the pass has a variant for it. Indices out of
// range give false.
bool Material::IsPassInstanced(int passIndex)
{
    if (!m_EnableInstancingVariants)
        return false;
    Shader* shader = ShaderOrErrorShader();
    RuntimeShader* form = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (form == nullptr || form->activeSubShader < 0 || form->activeSubShader >= form->SubShaderCount())
        return false;
    const RuntimeSubShader& subShader = form->GetSubShader(form->activeSubShader);
    return passIndex >= 0 && size_t(passIndex) < subShader.passes.size() && subShader.passes[size_t(passIndex)]->hasInstancingVariant;
}

// Returns -1 when the shader, subshader or pass does not exist, otherwise the result of applying
// or binding the pass. A negative subShaderIndex selects the active subshader.
int Material::PreparePass(int passIndex, PassShaderState& passState, int subShaderIndex, SubProgram** outPrograms, GrabPassCache* grabs)
{
    Shader* shader = ShaderOrErrorShader();
    RuntimeShader* form = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // An unchanged material preparing the same pass again binds what it resolved last time.
    const MaterialPassCache* cache = m_PassCache;
    // What the resolved pass depends on is compared, and a stale block is refused because its hash
    // may be out of date. A valid cache was filled from a non-null form, so the equality with form
    // also shows that form may be dereferenced further on in the condition.
    if (cache != nullptr && cache->valid && cache->form == form && m_SharedData != nullptr && cache->passIndex == passIndex &&
        cache->subShaderRequest == subShaderIndex &&
        cache->activeSubShader == form->activeSubShader && (m_SharedData->m_Flags & (kMaterialBuilt | kMaterialStateStale)) == kMaterialBuilt &&
        cache->stateHash == m_SharedData->m_StateHash && cache->epoch == ShaderPassEpoch() &&
        SameKeywords(cache->materialKeywords, m_SharedData->m_Keywords, cache->globalKeywords, passState.m_Keywords) && HasGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (cache->device == &device)
        {
            if (outPrograms != nullptr)
                for (int stage = 0; stage < kShaderStageCount; ++stage)
                    outPrograms[stage] = cache->programs[stage];
            // The current property sheet is passed in even on a cache hit, so changes to values
            // outside the state hash still reach the device.
            return int(cache->pass->Bind(device, cache->prepared, &m_SharedData->m_Properties, passState));
        }
    }

    if (form == nullptr || form->subShaders.empty())
        return -1;
    const int index = subShaderIndex < 0 ? form->activeSubShader : subShaderIndex;
    if (index >= form->SubShaderCount())
        return -1;
    RuntimeSubShader& subShader = form->GetSubShader(index);
    if (passIndex < 0 || size_t(passIndex) >= subShader.passes.size())
        return -1;
    ShaderPass* pass = subShader.passes[size_t(passIndex)];

    // The build comes first, as it may create or replace the block and the flag is read from it.
    // The hash has to be current before it is used to resolve the pass.
    BuildIfNeeded();
    if ((m_SharedData->m_Flags & kMaterialStateStale) != 0)
        UpdateStateHashes();
    // The material's keywords over the pass state's, in a set of its own: the shared state is not written.
    ShaderKeywordSet keywords = passState.m_Keywords;
    keywords.Combine(m_SharedData->m_Keywords);
    // Other kinds of pass, such as grab passes, and runs without a device go through Apply each
    // time and are not cached.
    if (pass->kind != kShaderPassNormal || !HasGfxDevice())
        return int(pass->Apply(m_SharedData->m_StateHash, &m_SharedData->m_Properties, passState, shader, grabs, outPrograms, &keywords));

    if (m_PassCache == nullptr)
        m_PassCache = VELMO_NEW(MaterialPassCache, kMemShader)();
    MaterialPassCache* made = m_PassCache;
    // Read before resolving: if the epoch moves on during Resolve, the entry carries the older
    // number and is not reused.
    const uint32_t epoch = ShaderPassEpoch();
    // When this is false the pass is still bound below with what was prepared, but the next call
    // resolves it again.
    made->valid = pass->Resolve(m_SharedData->m_StateHash, passState, shader, keywords, made->prepared, made->programs);
    if (outPrograms != nullptr)
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            outPrograms[stage] = made->programs[stage];
    made->form = form;
    made->device = &GetGfxDevice();
    made->subShaderRequest = subShaderIndex;
    made->activeSubShader = form->activeSubShader;
    made->passIndex = passIndex;
    made->stateHash = m_SharedData->m_StateHash;
    made->epoch = epoch;
    made->materialKeywords = m_SharedData->m_Keywords;
    made->globalKeywords = passState.m_Keywords;
    made->pass = pass;
    return int(pass->Bind(GetGfxDevice(), made->prepared, &m_SharedData->m_Properties, passState));
}

// Returns how many passes of the active subshader will grab. The kind is tested first because
// PrepareGrabPass reserves a texture and must not run for other passes.
int Material::PrepareGrabPasses(GrabPassCache& grabs)
{
    Shader* shader = ShaderOrErrorShader();
    RuntimeShader* form = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (form == nullptr || form->subShaders.empty())
        return 0;
    int grabbing = 0;
    for (ShaderPass* pass : form->GetSubShader(form->activeSubShader).passes)
        if (pass->kind == kShaderPassGrab && grabs.PrepareGrabPass(pass->grabTextureName))
            ++grabbing;
    return grabbing;
}

// Drops the live sheet but keeps the saved properties, from which the next BuildIfNeeded fills it
// again. Where the block is shared, other holders keep the old sheet.
void Material::InvalidateProperties()
{
    if (m_SharedData == nullptr)
        return;
    UnshareData();
    m_SharedData->m_Properties.Clear(false);
    m_SharedData->m_Flags &= uint8_t(~kMaterialBuilt);
}

// Covers the shader id, the keywords and the saved textures, floats and colors. The render queue,
// tag overrides, disabled passes and lightmap flags are left out, so two materials that differ
// only there get the same value.
uint32_t Material::ComputeCRC() const
{
    uint32_t crc = CRC32Table::kInitial;
    const int32_t shaderID = m_Shader.GetInstanceID();
    crc = CRC32Table::Update(crc, &shaderID, 4);
    // Without a live block an empty set is hashed, so the same number of bytes goes in either way.
    ShaderKeywordSet keywords;
    if (m_SharedData != nullptr)
        keywords = m_SharedData->m_Keywords;
    crc = CRC32Table::Update(crc, keywords.words, sizeof(keywords.words));
    // Members are fed one by one, 4 + 8 + 8 + 4 = 24 bytes for each texture, so padding inside the
    // entries cannot affect the result.
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
    {
        const int32_t textureID = entry.second.m_Texture.GetInstanceID();
        crc = CRC32Table::Update(crc, &entry.first, 4);
        crc = CRC32Table::Update(crc, &entry.second.m_Scale, 8);
        crc = CRC32Table::Update(crc, &entry.second.m_Offset, 8);
        crc = CRC32Table::Update(crc, &textureID, 4);
    }
    for (const auto& entry : m_SavedProperties.m_Floats)
    {
        crc = CRC32Table::Update(crc, &entry.first, 4);
        crc = CRC32Table::Update(crc, &entry.second, 4);
    }
    for (const auto& entry : m_SavedProperties.m_Colors)
    {
        crc = CRC32Table::Update(crc, &entry.first, 4);
        crc = CRC32Table::Update(crc, &entry.second, 16);
    }
    // The final inversion that CRC-32 ends with.
    return ~crc;
}

// The built-for record is a raw pointer that GetShader returns without a registry lookup while the
// ids agree, so it must not outlive the shader. Recording the error shader replaces the pointer
// and the id together. m_Shader and the built flag are not touched, so the sheet keeps its values.
void Material::ReplaceDestroyedShader(Shader* shader)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    CollectObjectsOfType(GetTypeRecordStatic(), materials, false);
    for (Object* object : materials)
    {
        Material* material = static_cast<Material*>(object);
        if (material->m_SharedData == nullptr)
            continue;
        material->UnshareData();
        if (material->m_SharedData->m_BuiltForShader == shader)
            material->m_SharedData->SetBuiltFor(GetErrorShader());
    }
}

// If creation fails the pointer stays null: the caller gets null and the next call tries again.
Material* GetDefaultMaterial()
{
    if (s_DefaultMaterial == nullptr)
    {
        s_DefaultMaterial = Material::CreateEmpty();
        if (s_DefaultMaterial != nullptr)
            s_DefaultMaterial->ApplyHideFlags(61);
    }
    return s_DefaultMaterial;
}

// Never creates the material, so it returns null until GetDefaultMaterial has succeeded, and again
// after ClearBuiltinMaterials.
Material* PeekDefaultMaterial()
{
    return s_DefaultMaterial;
}

// Does not destroy the material; the next GetDefaultMaterial call makes a new one.
void ClearBuiltinMaterials()
{
    s_DefaultMaterial = nullptr;
}

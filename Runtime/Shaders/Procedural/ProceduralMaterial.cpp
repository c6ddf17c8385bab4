/*
 * Ties a material to the SubstanceSystem that computes its output textures. Input setters change
 * data, and RebuildTextures then queues a render; a pending clone goes through
 * CreateOutputTextures instead, which makes its own textures, binds them and queues linking or a
 * render. ApplyWorkerCopy merges a worker's copy back into data while keeping input values set in
 * the meantime. pendingGenerations counts the renders asked for, so each increment belongs with
 * its queue call. ReloadAll walks the set of loaded materials that the constructor and destructor
 * maintain.
 */
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include <algorithm>
#include <cstring>
#include <set>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

namespace
{
// An id of 0, an object that is gone and an object of another class all give null, so callers need
// one test.
ProceduralTexture* ResolveTexture(int32_t id)
{
    return id != 0 ? dynamic_cast<ProceduralTexture*>(ResolveInstanceID(id, false)) : nullptr;
}

// The loaded materials: the class is not in the type registry, so its objects are not found by type.
std::set<ProceduralMaterial*>& LoadedMaterials()
{
    static std::set<ProceduralMaterial*> materials;
    return materials;
}
}

const TypeRecord* ProceduralMaterialName::GetTypeRecordStatic()
{
    static TypeRecord record = [] {
        TypeRecord r;
        r.className = "ProceduralMaterial";
        return r;
    }();
    return &record;
}

ProceduralMaterial::ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Material(label, mode), outputTextures(kMemSubstance)
{
    // The set holds plain pointers, so the destructor has to take this one out before ReloadAll
    // walks the set again.
    LoadedMaterials().insert(this);
}

ProceduralMaterial::~ProceduralMaterial()
{
    LoadedMaterials().erase(this);
    if (package != nullptr)
        package->Release();
}

const TypeRecord* ProceduralMaterial::GetTypeRecordStatic()
{
    // Not in the class list: the record keeps the unregistered name and class id -1, under Material.
    static TypeRecord record = [] {
        TypeRecord r;
        r.base = Material::GetTypeRecordStatic();
        return r;
    }();
    return &record;
}

ProceduralMaterial* ProceduralMaterial::Create()
{
    void* block = VELMO_MALLOC_ALIGNED(kMemBaseObject, sizeof(ProceduralMaterial), 16);
    ProceduralMaterial* material = new (block) ProceduralMaterial(kMemBaseObject, ObjectCreationMode::Register);
    Object::RegisterWithNewInstanceID(material);
    material->RestoreDefaults();
    // The instance id exists only after registration, so materialId is copied last.
    material->data.materialId = material->GetInstanceID();
    return material;
}

bool ProceduralMaterial::CheckNotBakeAndDiscard()
{
    // The refusal holds only while the player runs; outside it the inputs of such a material can
    // still be set.
    if (data.loadMode != kLoadBakeAndDiscard || !SubstancePlayerIsRunning())
        return true;
    char message[512];
    snprintf(message, sizeof(message), "ProceduralMaterial %s is in 'BakeAndDiscard' mode and its inputs cannot be set.", GetName().c_str());
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    return false;
}

// A caller passes its own name for the message and gives up when this returns false.
bool ProceduralMaterial::CheckNotFrozen(const char* methodName)
{
    if (!data.Has(kFrozen))
        return true;
    char message[512];
    snprintf(message, sizeof(message),
             "ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
             GetName().c_str(), methodName);
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    return false;
}

// An unknown name or a broken material is ignored without a message. The new value reaches the
// textures only after a later RebuildTextures.
void ProceduralMaterial::SetInputByName(const char* name, const float value[4])
{
    if (!CheckNotBakeAndDiscard())
        return;
    SubstanceInput* input = data.FindInput(name);
    if (input != nullptr && !data.Has(kBroken))
        SetInputValue(*input, value, 0);
}

void ProceduralMaterial::SetInputValue(SubstanceInput& input, const float value[4], int32_t textureRef)
{
    // When the call reports true, the linked data is dropped and data is given its package again;
    // otherwise both stay as they are.
    if (SetProceduralInputValue(data, input, value, textureRef))
    {
        ReleaseLinkedData();
        SetPackage(package);
    }
}

void ProceduralMaterial::ReleaseLinkedData()
{
    data.ReleaseLinkedData();
}

void ProceduralMaterial::SetPackage(SubstancePackageData* newPackage)
{
    // The member is assigned first because data is then handed the member.
    AssignCounted(package, newPackage);
    data.SetPackageData(package);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (animationPeriodMs <= 0)
        return;
    // A time before the last step, as after a restart of the clock, also counts as a step. With a
    // period of 500 ms and a last step at 2.0, 2.3 does nothing, while 2.6 and 1.0 both render.
    if (time < lastAnimationTime || time > lastAnimationTime + float(animationPeriodMs) / 1000.0f)
    {
        lastAnimationTime = time;
        const float value[4] = {time, 0, 0, 0};
        SetInputByName("$time", value);
        RebuildTextures();
    }
}

void ProceduralMaterial::RebuildTextures()
{
    // CreateOutputTextures queues its own work, so nothing more is queued for a clone here.
    if (data.Has(kClonePending))
    {
        CreateOutputTextures();
        return;
    }
    if (data.loadMode == kLoadBakeAndDiscard && SubstancePlayerIsRunning())
        return;
    SubstanceSystem* system = SubstanceProcessorInstance();
    if (system == nullptr)
        return;
    ++pendingGenerations;
    system->QueueSubstance(*this, kSubstanceRenderRequest);
}

ProceduralTexture* ProceduralMaterial::CloneOutputTexture(ProceduralTexture& source)
{
    ProceduralTexture* texture = ProceduralTexture::Create();
    if (texture == nullptr)
        return nullptr;
    texture->substanceMaterial = texture->ownerMaterial = GetInstanceID();
    texture->info = source.OutputInfoForMaterial();
    // The info was copied whole from the source, so it still names the source's texture until this
    // line.
    texture->info.textureId = texture->GetInstanceID();
    texture->sourceTextureID = source.GetTextureID();
    texture->SetObjectName(source.GetName().c_str());
    // Bit 0x8 is not carried over from the source; the other flags are.
    texture->info.flags = (texture->info.flags & ~uint32_t(0x8)) | kOutputRebindMaterial;
    texture->AssignUsageMode(source.GetUsageMode());
    texture->AssignColorSpace(source.GetStoredColorSpace());
    return texture;
}

void ProceduralMaterial::CreateOutputTextures()
{
    // Cleared before the early return below, so a later RebuildTextures does not come back here.
    data.flags &= ~kClonePending;
    if (data.loadMode == kLoadBakeAndDiscard && SubstancePlayerIsRunning())
        return;
    // The list is rewritten in place through the reference. A source that does not resolve becomes
    // 0, which BindOutputsAndPackage then marks as broken.
    for (int32_t& id : outputTextures)
    {
        ProceduralTexture* source = ResolveTexture(id);
        ProceduralTexture* clone = source != nullptr ? CloneOutputTexture(*source) : nullptr;
        if (clone != nullptr)
            clone->SetObjectName((core::string(source->GetName()) + " (Clone)").c_str());
        id = clone != nullptr ? clone->GetInstanceID() : 0;
    }
    // The new textures have no computed content of their own, so every input is pushed and every
    // output regenerated.
    data.SetInputFlagOnAll(kInputForcePush);
    data.flags |= kRegenerateAll;
    BindOutputsAndPackage();
    if (data.loadMode == kLoadNoRenderAfterLink || data.loadMode == kLoadNoRenderCached)
        data.flags |= kGenerateRequested;
    SubstanceSystem* system = SubstanceProcessorInstance();
    if (system == nullptr)
        return;
    // A material linked already is not queued for linking: it asks for a render instead, so the generation
    // counted here is one that will be delivered.
    if (data.IsLinked())
    {
        ++pendingGenerations;
        system->QueueSubstance(*this, kSubstanceRenderRequest);
    }
    else if (!data.Has(kBroken) && !system->QueueForLinking(*this))
        ++pendingGenerations;
}

// A record's flag says whether its texture still resolves. Records whose id is not in
// outputTextures keep the flag they had.
void ProceduralMaterial::RefreshContentFlags(ProceduralMaterialData& copy) const
{
    for (ProceduralOutputInfo& record : copy.outputs)
        for (int32_t id : outputTextures)
            if (id == record.textureId)
                record.contentFlag = ResolveTexture(id) != nullptr;
}

void ProceduralMaterial::ApplyWorkerCopy(const ProceduralMaterialData& copy)
{
    // Values set on the main thread while the copy was away win over the copy's.
    dynamic_array<SubstanceInput> kept = data.inputs;
    data.Assign(copy);
    // Inputs are matched by index, so the copy has to keep their order. Only the value and the
    // texture reference are put back; the other fields come from the copy.
    for (size_t i = 0; i < kept.size() && i < data.inputs.size(); ++i)
    {
        std::memcpy(data.inputs[i].value, kept[i].value, sizeof(kept[i].value));
        data.inputs[i].textureRef = kept[i].textureRef;
    }
    for (ProceduralOutputInfo& record : data.outputs)
        if (ProceduralTexture* texture = ResolveTexture(record.textureId))
        {
            // The texture's own state and flags outlive the record that overwrites its info.
            const int32_t state = texture->info.state;
            const uint32_t flags = texture->info.flags;
            texture->info = record;
            texture->info.state = state;
            texture->info.flags = flags;
            // Both sides take the flag from the texture itself, so data and texture agree.
            record.contentFlag = texture->info.contentFlag = texture->generated;
        }
}

void ProceduralMaterial::BindOutputsAndPackage()
{
    if (outputTextures.empty())
    {
        data.flags |= kBroken;
        return;
    }
    // Only bake-and-discard materials may go without a package.
    if (package == nullptr && data.loadMode != kLoadBakeAndDiscard)
    {
        data.flags |= kBroken;
        return;
    }
    data.SetPackageData(package);
    // Counts the image inputs apart from the rest: with kit types 0, 5, 0, 5 the second and fourth
    // inputs use slots 0 and 1.
    size_t image = 0;
    for (SubstanceInput& input : data.inputs)
    {
        if (input.kitType != 5)
            continue;
        // A reference that no longer leads to a texture is cleared before it is copied into the
        // image slot.
        if (dynamic_cast<Texture*>(ResolveInstanceID(input.textureRef, false)) == nullptr)
            input.textureRef = 0;
        if (image >= data.imageInputs.size())
            data.imageInputs.push_back(SubstanceImageInput());
        data.imageInputs[image++].textureId = input.textureRef;
    }
    // outputs[i] describes outputTextures[i], so both arrays keep the same length and order.
    data.outputs.resize(outputTextures.size());
    for (size_t i = 0; i < outputTextures.size(); ++i)
    {
        ProceduralTexture* texture = ResolveTexture(outputTextures[i]);
        if (texture == nullptr)
        {
            outputTextures[i] = 0;
            data.outputs[i] = ProceduralOutputInfo();
            data.flags |= kBroken;
            return;
        }
        data.outputs[i] = texture->OutputInfoForMaterial();
        // Ownership is taken only when the recorded owner is no longer a loaded procedural
        // material.
        if (dynamic_cast<ProceduralMaterial*>(ResolveInstanceID(texture->ownerMaterial, false)) == nullptr)
            texture->ownerMaterial = GetInstanceID();
    }
}

void ProceduralMaterial::RepointTextureProperties(int32_t sourceTextureID, ProceduralTexture* texture)
{
    const ShaderPropertySheet& sheet = GetProperties();
    // The ids are collected before any assignment, because AssignTexture writes to the sheet this
    // loop walks.
    dynamic_array<int32_t> ids;
    for (int i = sheet.GetTypeBegin(kShaderPropTexture); i < sheet.GetTypeEnd(kShaderPropTexture); ++i)
        if (sheet.GetTextureRecordAt(int(PropertyDescOffset(sheet.GetDescriptor(i)))).textureID == sourceTextureID)
            ids.push_back(sheet.GetPropertyId(i));
    for (int32_t id : ids)
        AssignTexture(id, texture);
}

void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    dynamic_array<ProceduralMaterial*> materials;
    for (ProceduralMaterial* material : LoadedMaterials())
        materials.push_back(material);
    // The set is ordered by address, which differs from run to run; sorting by instance id gives a
    // stable order.
    std::sort(materials.begin(), materials.end(),
              [](const ProceduralMaterial* a, const ProceduralMaterial* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    SubstanceSystem* system = SubstanceProcessorInstance();
    if (materials.empty() || system == nullptr)
        return;
    // Queued work is finished first, so it does not meet textures being released below.
    system->WaitForQueue();
    for (ProceduralMaterial* material : materials)
    {
        bool regenerate = load;
        if (unload)
            for (int32_t id : material->outputTextures)
            {
                ProceduralTexture* texture = ResolveTexture(id);
                if (texture == nullptr)
                    continue;
                if (texture->info.state == kOutputBaked || texture->info.state == kOutputGenerated)
                {
                    texture->info.contentFlag = false;
                    texture->ReleaseGpuTexture();
                }
                else
                    regenerate = false;
            }
        if (!(regenerate && load))
            continue;
        // RebuildTextures returns early for this mode while the player runs, so the textures
        // reload themselves.
        if (material->data.loadMode == kLoadBakeAndDiscard)
        {
            for (int32_t id : material->outputTextures)
                if (ProceduralTexture* texture = ResolveTexture(id))
                    texture->ReloadToGpu();
        }
        else
        {
            material->data.SetInputFlagOnAll(kInputForcePush);
            material->data.flags |= kRegenerateAll;
            material->RebuildTextures();
        }
    }
    // Waits again, so the renders queued above are done when this returns.
    system->WaitForQueue();
}

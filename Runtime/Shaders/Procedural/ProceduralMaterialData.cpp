/*
 * Keeps the reference counts of a material's record balanced as it is copied, and stores input
 * values in it. A record owns one count on its linked data, its package data and each shared
 * buffer; Assign and the destructor keep to that. SetProceduralInputValue sanitises a value before
 * comparing it, so that apart from texture references an input is marked changed only when the
 * stored bytes would differ. The flags set here are the ones PushInputs and RenderProceduralCopy
 * act on later.
 */
#include "Runtime/Shaders/Procedural/ProceduralMaterialData.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

namespace
{
void ReleaseBuffers(std::map<int32_t, SubstanceSharedBuffer*>& buffers)
{
    for (auto& [key, buffer] : buffers)
        buffer->Release();
    buffers.clear();
}
}  // namespace

ProceduralMaterialData::~ProceduralMaterialData()
{
    SetLinkedData(nullptr);
    SetPackageData(nullptr);
    ReleaseBuffers(sharedBuffers);
}

bool ProceduralMaterialData::SetSharedBuffer(int32_t key, int32_t label, void* buffer)
{
    // The record takes over the buffer. If none can be made, the buffer is freed here under its
    // own label, so the caller must not touch it after a false answer.
    SubstanceSharedBuffer* shared = SubstanceSharedBuffer::Create(label, buffer);
    if (shared == nullptr)
    {
        if (buffer != nullptr)
            VELMO_FREE(static_cast<MemoryLabel>(label), buffer);
        return false;
    }
    auto [at, added] = sharedBuffers.emplace(key, shared);
    if (!added)
    {
        at->second->Release();
        at->second = shared;
    }
    return true;
}

void* ProceduralMaterialData::GetSharedBuffer(int32_t key) const
{
    const auto found = sharedBuffers.find(key);
    return found != sharedBuffers.end() ? found->second->Buffer() : nullptr;
}

void ProceduralMaterialData::Assign(const ProceduralMaterialData& other)
{
    // Without this test ReleaseBuffers would empty the very map that is copied next.
    if (this == &other)
        return;
    SetLinkedData(other.linkedData);
    materialId = other.materialId;
    flags = other.flags;
    inputs = other.inputs;
    imageInputs = other.imageInputs;
    outputs = other.outputs;
    linkKey = other.linkKey;
    loadMode = other.loadMode;
    std::memcpy(hash, other.hash, sizeof(hash));
    SetPackageData(other.packageData);
    // The other's buffers are counted up before ours are let go: the two may hold the same ones.
    for (const auto& [key, buffer] : other.sharedBuffers)
        buffer->Retain();
    ReleaseBuffers(sharedBuffers);
    sharedBuffers = other.sharedBuffers;
}

void ProceduralMaterialData::ReleaseLinkedData()
{
    // The system is told first, because the kit handle is reached through the linked data dropped
    // below.
    if (linkedData != nullptr)
        if (SubstanceSystem* system = SubstanceProcessorInstance())
            system->ForgetMaterial(linkedData->kitHandle, materialId);
    SetLinkedData(nullptr);
    SetPackageData(nullptr);
    // A newly linked handle has none of the earlier values, so every input is pushed again and
    // every output requested.
    SetInputFlagOnAll(kInputForcePush);
    flags |= kRegenerateAll;
}

void ProceduralMaterialData::SetInputFlagOnAll(uint32_t flag)
{
    for (SubstanceInput& input : inputs)
        input.flags |= flag;
}

SubstanceInput* ProceduralMaterialData::FindInput(const char* name)
{
    // All names are tried before any label: an input named "size" wins over an earlier one merely
    // labelled "size".
    for (SubstanceInput& input : inputs)
        if (input.name == name)
            return &input;
    for (SubstanceInput& input : inputs)
        if (input.label == name)
            return &input;
    return nullptr;
}

namespace
{
bool IsIntegerType(int32_t type)
{
    return type == 4 || (type >= 8 && type <= 10);
}

int32_t Truncate(float v)
{
    if (!std::isfinite(v))
        return 0;
    // The bound is the largest float below 2^31; converting a float outside the int32_t range is
    // undefined.
    return static_cast<int32_t>(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

void Sanitise(const SubstanceInput& input, float value[4])
{
    const int32_t components = std::max(0, SubstanceInputComponents(input.kitType));
    if (input.editorKind == kEditorEnumeration && !input.enumOptions.empty())
    {
        const int32_t chosen = Truncate(value[0]);
        const bool listed = std::any_of(input.enumOptions.begin(), input.enumOptions.end(),
                                        [chosen](const SubstanceEnumOption& o) { return o.value == chosen; });
        if (!listed)
            value[0] = static_cast<float>(input.enumOptions[0].value);
        return;
    }
    const bool integer = IsIntegerType(input.kitType);
    const bool clamp = (input.flags & kInputClamp) != 0;
    for (int32_t c = 0; c < components && c < 4; ++c)
    {
        if (integer)
        {
            // Adding a half before truncating rounds: 2.6 becomes 3.1, then 3. Bounds are applied
            // after that, and the maximum wins if the two cross.
            int32_t v = Truncate(value[c] + 0.5f);
            if (clamp)
                v = std::min(std::max(v, Truncate(input.minimum)), Truncate(input.maximum));
            value[c] = static_cast<float>(v);
        }
        else if (clamp)
            value[c] = std::min(std::max(value[c], input.minimum), input.maximum);
    }
}
}

bool SetProceduralInputValue(ProceduralMaterialData& data, SubstanceInput& input, const float value[4], int32_t textureRef)
{
    float sanitised[4];
    std::memcpy(sanitised, value, sizeof(sanitised));
    Sanitise(input, sanitised);
    bool changed = true;
    if (input.editorKind == kEditorTextureReference)
        input.textureRef = textureRef;
    else
    {
        // Only the components in use are compared: 8 bytes for a two-component input.
        const size_t bytes = 4 * static_cast<size_t>(std::clamp(SubstanceInputComponents(input.kitType), 0, 4));
        changed = std::memcmp(input.value, sanitised, bytes) != 0;
        if (changed)
            std::memcpy(input.value, sanitised, bytes);
    }
    if (changed)
    {
        input.flags |= kInputChanged;
        if (data.UsesCache())
        {
            data.flags |= kInputsChangedSinceCache | kRegenerateAll;
            data.SetInputFlagOnAll(kInputForcePush);
        }
    }
    if (data.Has(kSeedSizeLinked) && input.IsSeedOrSize())
    {
        // With the flag gone, PushInputs stops skipping this input as a constant of the link.
        data.flags &= ~kSeedSizeLinked;
        return true;
    }
    return false;
}

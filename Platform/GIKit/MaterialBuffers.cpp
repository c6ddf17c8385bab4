/*
 * Builds a system's material buffers in memory the caller supplies and fills them with flat
 * colours. The caller asks a Calc function for the size, passes the memory to the matching Create
 * function, then initialises the buffer from a texture. Emission has a second route: once the
 * workspace is made dynamic, its own colour replaces the texture's average. A new dynamic colour
 * reaches the emissive buffer only when that buffer is initialised again.
 */
#include "Platform/GIKit/MaterialBuffers.h"
#include <new>

namespace
{
// Placement new builds the object in the caller's block, so the caller keeps ownership of the
// memory and must give it the size and alignment of T. The record is only tested for null.
template<class T>
T* CreateIn(const void* record, void* memory)
{
    return record != nullptr && memory != nullptr ? new (memory) T() : nullptr;
}
} // namespace

size_t Enlighten::CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData*)
{
    return sizeof(DynamicMaterialWorkspace);
}

Enlighten::DynamicMaterialWorkspace* Enlighten::CreateDynamicMaterialWorkspace(
    const ClusterAlbedoWorkspaceMaterialData* materialData, void* memory)
{
    return CreateIn<DynamicMaterialWorkspace>(materialData, memory);
}

size_t Enlighten::CalcAlbedoBufferSize(const InputWorkspace*) { return sizeof(AlbedoBuffer); }

Enlighten::AlbedoBuffer* Enlighten::CreateAlbedoBuffer(const InputWorkspace* inputWorkspace, void* memory)
{
    return CreateIn<AlbedoBuffer>(inputWorkspace, memory);
}

size_t Enlighten::CalcEmissiveBufferSize(const InputWorkspace*) { return sizeof(EmissiveBuffer); }

Enlighten::EmissiveBuffer* Enlighten::CreateEmissiveBuffer(const InputWorkspace* inputWorkspace, void* memory)
{
    return CreateIn<EmissiveBuffer>(inputWorkspace, memory);
}

namespace
{
bool AverageOf(const Enlighten::TextureDescription& texture, float rgba[4])
{
    // Rows may be padded but not short: a width of 4 needs at least 16 bytes a row. On failure
    // rgba is left as it was.
    if (texture.texels == nullptr || texture.width <= 0 || texture.height <= 0 || texture.rowBytes < texture.width * 4)
        return false;
    double sum[4] = {0, 0, 0, 0};
    for (int32_t y = 0; y < texture.height; ++y)
    {
        const uint8_t* row = texture.texels + size_t(y) * size_t(texture.rowBytes);
        for (int32_t x = 0; x < texture.width; ++x)
            for (int c = 0; c < 4; ++c)
                sum[c] += row[x * 4 + c];
    }
    // Folding 255 into the divisor averages and normalises in one step: texels of 0 and 255 give
    // 255 / (2 × 255) = 0.5.
    const double count = double(texture.width) * double(texture.height) * 255.0;
    for (int c = 0; c < 4; ++c)
        rgba[c] = static_cast<float>(sum[c] / count);
    return true;
}
} // namespace

bool Enlighten::InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                                  const TextureDescription& texture, int32_t, AlbedoBuffer* buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr)
        return false;
    return AverageOf(texture, buffer->albedo.rgba);
}

bool Enlighten::InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                                    const TextureDescription& texture, int32_t, EmissiveBuffer* buffer, float fixedPointMaximum)
{
    // Written as a negated comparison so that a NaN maximum is refused along with zero and
    // negative ones.
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr || !(fixedPointMaximum > 0.0f))
        return false;
    // The dynamic colour is taken as it stands: the texture is not read, so it may be empty, and
    // no scale is applied.
    if (workspace->emissiveIsDynamic)
    {
        buffer->emission = workspace->emissive;
        return true;
    }
    if (!AverageOf(texture, buffer->emission.rgba))
        return false;
    // Alpha keeps its plain average. A maximum of 194 would double the three colour channels.
    for (int c = 0; c < 3; ++c)
        buffer->emission.rgba[c] *= fixedPointMaximum / 97.0f;
    return true;
}

void Enlighten::UpdateAlbedoBuffer(DynamicMaterialWorkspace*, const ClusterAlbedoWorkspaceMaterialData*, AlbedoBuffer* buffer)
{
    // Only the count moves; the colour changes through the initialise function.
    if (buffer != nullptr)
        ++buffer->albedo.updateCount;
}

void Enlighten::UpdateEmissiveBuffer(DynamicMaterialWorkspace*, const ClusterAlbedoWorkspaceMaterialData*, EmissiveBuffer* buffer)
{
    if (buffer != nullptr)
        ++buffer->emission.updateCount;
}

size_t Enlighten::CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData*) { return 16; }

bool Enlighten::InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                                    const uint64_t*, const uint64_t*, const uint64_t*, void* scratch)
{
    if (workspace == nullptr || materialData == nullptr || scratch == nullptr)
        return false;
    // The colour itself is untouched, so a fresh workspace emits black until
    // SetMaterialEmissiveColour is called.
    workspace->emissiveIsDynamic = true;
    return true;
}

bool Enlighten::SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                          const uint64_t*, const uint64_t*, const uint64_t*, const float colour[4], void* scratch)
{
    // InitialiseMaterialEmissiveAsDynamic must have succeeded first, otherwise the colour is
    // refused. The scratch memory must be given but is not written.
    if (workspace == nullptr || materialData == nullptr || scratch == nullptr || !workspace->emissiveIsDynamic)
        return false;
    for (int c = 0; c < 4; ++c)
        workspace->emissive.rgba[c] = colour[c];
    return true;
}

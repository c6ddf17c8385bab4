/*
 * Collects the refreshable values of recorded parameter streams and rewrites them for each call of
 * a display list. AddStream turns patch records into patches and keeps their recorded bytes by
 * kind, and Layout joins those into one payload. Fetch starts from that recorded payload and
 * overwrites it with current values; Apply copies the result into the commands. Fetch and Apply
 * share block starts and patch offsets, so a payload fits only the set of patches it was fetched
 * with.
 */
#include "Runtime/GfxDevice/Threaded/DisplayListPatches.h"
#include <algorithm>
#include <cstring>
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
// Bytes per element in the order of Kind; a texture binding is three 4-byte words, hence 12.
constexpr size_t kElementSize[DisplayListPatches::kKindCount] = {4, 16, 64, 12, 4};
// Indexed by Kind, and only valid for float, vector and matrix.
constexpr int kSheetType[3] = {kShaderPropFloat, kShaderPropVector, kShaderPropMatrix};

// Every type other than matrix and vector is handled as a 4-byte float.
int KindOfSheetType(int type)
{
    if (type == kShaderPropMatrix)
        return DisplayListPatches::kMatrix;
    return type == kShaderPropVector ? DisplayListPatches::kVector : DisplayListPatches::kFloat;
}

// Elements from a source whose elements lie `stride` bytes apart, each cut or zero-padded to the slot's size.
void CopyElements(uint8_t* out, size_t size, const uint8_t* source, size_t stride, int n)
{
    for (int e = 0; e < n; ++e)
    {
        // A float slot fed from 16-byte vectors takes 4 bytes of each, its x. A matrix slot fed
        // from them takes 16 bytes and has the other 48 zeroed.
        const size_t take = std::min(size, stride);
        std::memcpy(out + size_t(e) * size, source + size_t(e) * stride, take);
        std::memset(out + size_t(e) * size + take, 0, size - take);
    }
}

// What a value lacks: zeros, or identity matrices.
void FillMissing(uint8_t* out, int kind, int from, int count)
{
    // With from equal to count this clears nothing and the matrix loop does not run, so callers
    // need not check for a complete value.
    const size_t size = kElementSize[kind];
    std::memset(out + size_t(from) * size, 0, size_t(count - from) * size);
    if (kind != DisplayListPatches::kMatrix)
        return;
    for (int e = from; e < count; ++e)
        for (int d = 0; d < 4; ++d)
        {
            const float one = 1.0f;
            // The diagonal of a 4x4 matrix lies at floats 0, 5, 10 and 15.
            std::memcpy(out + size_t(e) * size + size_t(d * 5) * 4, &one, 4);
        }
}

// Writes one patch's elements at out. Built-ins are tried first, so they are refreshed even in a
// call without a sheet.
void FetchValue(uint8_t* out, int kind, const DisplayListPatch& patch, const ShaderPropertySheet* sheet, const BuiltinShaderValues& builtins)
{
    const size_t size = kElementSize[kind];
    const ShaderPropertyIdKind idKind = ShaderPropertyIdKindOf(patch.nameID);
    const int32_t index = ShaderPropertyIdIndex(patch.nameID);
    int copied = 0;
    if (idKind == kPropertyIdBuiltinVector && index < kBuiltinVectorCount)
    {
        copied = std::min<int>(patch.count, GetBuiltinVectorCount(index));
        CopyElements(out, size, reinterpret_cast<const uint8_t*>(&builtins.vectors[index]), 16, copied);
    }
    else if (idKind == kPropertyIdBuiltinMatrix && index < kBuiltinMatrixCount)
    {
        copied = std::min<int>(patch.count, GetBuiltinMatrixCount(index));
        CopyElements(out, size, reinterpret_cast<const uint8_t*>(builtins.matrices[index].m_Data), 64, copied);
    }
    else if (sheet != nullptr)
    {
        // The look-up uses the slot's own type, which is why the copy below needs no size
        // conversion.
        const int found = sheet->FindProperty(patch.nameID, kSheetType[kind]);
        if (found >= 0)
        {
            // The smaller count wins: a slot of 4 vectors with 2 in the sheet copies 32 bytes, and
            // FillMissing zeroes bytes 32 to 63. A name not found leaves copied at 0, so the whole
            // slot is filled.
            copied = std::min<int>(patch.count, sheet->GetArraySize(found));
            std::memcpy(out, sheet->GetValuePtr(found), size_t(copied) * size);
        }
    }
    else
        return;  // no sheet: the recorded values stand
    FillMissing(out, kind, copied, patch.count);
}
}  // namespace

void DisplayListPatches::AddStream(const GpuProgramPatchList& list, uint64_t streamPosition, const uint8_t* stream)
{
    // The offset is relative to the kind's own block, not the payload, because blocks move as
    // streams are added. With 3 floats the vector block starts at byte 12; 2 more floats move it
    // to 20, and no stored offset changes.
    auto add = [&](int kind, DisplayListPatch patch, const uint8_t* recorded) {
        dynamic_array<uint8_t>& bytes = m_RecordedByKind[kind];
        patch.payloadOffset = uint32_t(bytes.size());
        const size_t size = kElementSize[kind] * patch.count;
        bytes.resize_uninitialized(bytes.size() + size);
        // The destination is taken after the resize, which may have moved the bytes.
        std::memcpy(bytes.data() + patch.payloadOffset, recorded, size);
        m_Totals[kind] += patch.count;
        m_Patches[kind].push_back(patch);
    };
    for (const GpuProgramPatchRecord& r : list.values)
    {
        // A value without a name is always zero: nothing to refresh.
        if (r.nameID == -1 || r.elementCount <= 0)
            continue;
        DisplayListPatch patch;
        // The record points at the value's header word; its elements follow.
        patch.position = streamPosition + uint64_t(r.streamOffset) + 4;
        patch.nameID = r.nameID;
        patch.count = uint16_t(r.elementCount);
        add(KindOfSheetType(r.indexOrType), patch, stream + r.streamOffset + 4);
    }
    for (const GpuProgramPatchRecord& r : list.textures)
    {
        // A built-in texture is the frame's, not the sheet's: it keeps what was recorded.
        if (r.source == kValueSourceBuiltin)
            continue;
        DisplayListPatch patch;
        // Here the position is the record's first word, with no header to skip, since all three
        // words are rewritten.
        patch.position = streamPosition + uint64_t(r.streamOffset);
        patch.nameID = r.nameID;
        patch.dimension = r.indexOrType;
        patch.count = 1;
        int32_t words[3];
        std::memcpy(words, stream + r.streamOffset, 12);
        // The bind and sampler words are kept because Fetch writes the whole triple again; only
        // the texture id may change.
        patch.bindIndex = words[0];
        patch.samplerIndex = int16_t(words[1]);
        add(kTexture, patch, stream + r.streamOffset);
    }
    for (const GpuProgramPatchRecord& r : list.buffers)
    {
        if (r.nameID == -1)
            continue;
        DisplayListPatch patch;
        // {index, value}: the value is patched.
        patch.position = streamPosition + uint64_t(r.streamOffset) + 4;
        patch.nameID = r.nameID;
        patch.count = 1;
        add(kBuffer, patch, stream + r.streamOffset + 4);
    }
    // Runs after every stream, so the block starts and recorded payload match the patches as soon
    // as AddStream returns.
    Layout();
}

// Rebuilds the joined payload from the per-kind bytes, in the order of Kind.
void DisplayListPatches::Layout()
{
    size_t total = 0;
    for (int kind = 0; kind < kKindCount; ++kind)
        total += m_RecordedByKind[kind].size();
    m_Recorded.resize_uninitialized(total);
    size_t at = 0;
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        m_BlockStart[kind] = at;
        if (!m_RecordedByKind[kind].empty())
            std::memcpy(m_Recorded.data() + at, m_RecordedByKind[kind].data(), m_RecordedByKind[kind].size());
        at += m_RecordedByKind[kind].size();
    }
    m_PayloadSize = total;
}

void DisplayListPatches::Clear()
{
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        m_Patches[kind].clear_elements();
        m_RecordedByKind[kind].clear_elements();
        m_Totals[kind] = 0;
        m_BlockStart[kind] = 0;
    }
    m_Recorded.clear_elements();
    m_PayloadSize = 0;
}

// The payload must have room for PayloadSize() bytes.
void DisplayListPatches::Fetch(uint8_t* payload, const ShaderPropertySheet* sheet, const BuiltinShaderValues& builtins) const
{
    if (m_PayloadSize == 0)
        return;
    // Starting from the recorded bytes means that whatever is skipped below keeps its recorded
    // value.
    std::memcpy(payload, m_Recorded.data(), m_PayloadSize);
    // Only these three kinds go through FetchValue; textures and buffers have look-ups of their
    // own.
    for (int kind = kFloat; kind <= kMatrix; ++kind)
        for (const DisplayListPatch& patch : m_Patches[kind])
            FetchValue(payload + m_BlockStart[kind] + patch.payloadOffset, kind, patch, sheet, builtins);
    // Texture and buffer values come only from a sheet, so without one the recorded bindings stay.
    if (sheet == nullptr)
        return;
    for (const DisplayListPatch& patch : m_Patches[kTexture])
    {
        // What the sheet lacks, or binds as 0, samples the default texture of the binding's dimension.
        const int offset = sheet->FindTextureOffset(patch.nameID);
        int32_t textureID = offset >= 0 ? sheet->GetTextureRecordAt(offset).textureID : 0;
        if (textureID == 0)
            textureID = GfxDefaultTextureForDimension(patch.dimension);
        const int32_t words[3] = {patch.bindIndex, patch.samplerIndex, textureID};
        std::memcpy(payload + m_BlockStart[kTexture] + patch.payloadOffset, words, 12);
    }
    for (const DisplayListPatch& patch : m_Patches[kBuffer])
    {
        const int found = sheet->FindProperty(patch.nameID, kShaderPropBuffer);
        // A buffer the sheet lacks is written as 0, not left as recorded.
        int32_t value = 0;
        if (found >= 0)
            std::memcpy(&value, sheet->GetValuePtr(found), 4);
        std::memcpy(payload + m_BlockStart[kBuffer] + patch.payloadOffset, &value, 4);
    }
}

// The base must be the one the stream positions were counted from. Each patch overwrites exactly
// the bytes recorded for it, so the commands keep their size and layout and can be patched again
// for the next call.
void DisplayListPatches::Apply(const uint8_t* payload, uint8_t* commands) const
{
    for (int kind = 0; kind < kKindCount; ++kind)
        for (const DisplayListPatch& patch : m_Patches[kind])
            std::memcpy(commands + patch.position, payload + m_BlockStart[kind] + patch.payloadOffset, kElementSize[kind] * patch.count);
}

// The operations that change or read a mesh's geometry. Each change unshares the payload first and ends
// by marking the mesh for upload and telling its users.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include "Runtime/Foundation/Math/VertexNormals.h"
#include "Runtime/GfxDevice/MeshData/VertexFormatConversion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshIndexConversion.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"

namespace
{
const uint32_t kMaxVertices = 65535;

void LogMeshError(const Mesh& mesh, const char* message)
{
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError, mesh.GetInstanceID());
}

// Reads a channel of every vertex converted to the given format into out (vertex count elements).
void ExtractChannel(const VertexData& data, int channel, const VertexChannelFormatDim& format, void* out)
{
    // A missing channel or block leaves out untouched, so the caller must not read it unless it
    // knows the channel is there.
    if (!data.HasChannel(channel) || data.GetDataPtr() == nullptr)
        return;
    VertexData view;
    // The view lays the wanted format directly over the caller's memory, so the conversion writes
    // its result there without a temporary block.
    view.AttachSingleChannel(out, data.GetVertexCount(), channel, format);
    ConvertVertexData(data.GetVertexCount(), 1u << channel, data, view);
    // The view merely borrowed out, which belongs to the caller, and has to let go of it before it
    // is destroyed.
    view.DetachData();
}

void GrowBounds(MinMaxBox& box, const Vector3f& p)
{
    box.m_Min = Vector3f(std::min(box.m_Min.x, p.x), std::min(box.m_Min.y, p.y), std::min(box.m_Min.z, p.z));
    box.m_Max = Vector3f(std::max(box.m_Max.x, p.x), std::max(box.m_Max.y, p.y), std::max(box.m_Max.z, p.z));
}

// Turns corners into centre and half size: corners (0,0,0) and (2,4,6) give centre (1,2,3) and
// extent (1,2,3). When no point was added the corners describe nothing, and the zero box is
// returned instead.
AABB BoundsOf(const MinMaxBox& box, bool any)
{
    if (!any)
        return AABB::zero;
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

struct IndexRange
{
    uint32_t smallest;
    uint32_t largest;
};

// Finds the smallest and largest index in one pass. For a count of zero the result is the inverted
// pair of the type's maximum and 0, so callers must test the count before using it.
template<class T>
IndexRange FindIndexRange(const T* indices, uint32_t count)
{
    T smallest = std::numeric_limits<T>::max();
    T largest = 0;
    uint32_t i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(T) == 2)
    {
        // Unsigned 16-bit minimum and maximum through the signed ones, eight at a time.
        const __m128i bias = _mm_set1_epi16(int16_t(0x8000));
        // Flipping the top bit maps 0..65535 onto -32768..32767 in the same order; 5, for example,
        // becomes -32763. The starting values are the biased forms of 65535 for the minimum and 0
        // for the maximum, so the first block replaces them.
        __m128i low = _mm_set1_epi16(0x7FFF);
        __m128i high = _mm_set1_epi16(int16_t(0x8000));
        for (; i + 8 <= count; i += 8)
        {
            const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), bias);
            low = _mm_min_epi16(low, v);
            high = _mm_max_epi16(high, v);
        }
        // The second flip undoes the bias, after which each lane holds the extremes of its own
        // column.
        alignas(16) uint16_t lows[8], highs[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lows), _mm_xor_si128(low, bias));
        _mm_store_si128(reinterpret_cast<__m128i*>(highs), _mm_xor_si128(high, bias));
        // The eight lanes are folded into one pair when at least one full block was read. With 19
        // indices the blocks cover 16, and the plain loop below handles the last three.
        for (int k = 0; k < 8 && i >= 8; ++k)
        {
            smallest = std::min<T>(smallest, lows[k]);
            largest = std::max<T>(largest, highs[k]);
        }
    }
#endif
    for (; i < count; ++i)
    {
        smallest = indices[i] < smallest ? indices[i] : smallest;
        largest = indices[i] > largest ? indices[i] : largest;
    }
    return IndexRange{uint32_t(smallest), uint32_t(largest)};
}

// A zero vector comes back unchanged, which avoids a division by zero.
Vector3f Normalized(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vector3f(v.x / length, v.y / length, v.z / length) : v;
}
}  // namespace

void Mesh::GetStreamRule(VertexStreamMasks out) const
{
    if (!m_Shared->m_Skin.empty() || !m_Shapes.channels.empty())
    {
        // 0x83 has bits 0, 1 and 7, so positions, normals and tangents share stream 0; 0x7C has
        // bits 2 to 6, the colours and the four uv sets, in stream 1. Skinning and blend shapes
        // thus find the data they deform apart from the rest.
        out[0] = 0x83;
        out[1] = 0x7C;
        out[2] = out[3] = 0;
        return;
    }
    const VertexData& data = m_Shared->vertexData;
    uint32_t others = 0;
    for (int s = 1; s < kVertexStreamCount; ++s)
    {
        out[s] = data.GetStream(s).channelMask;
        others |= out[s];
    }
    // Channels the mesh does not have yet are included here, so a newly added one lands in stream
    // 0 unless another stream already claims it.
    out[0] = kVertexChannelMaskAll & ~others;
}

// The other resizing and channel methods end here. It marks the vertices for upload but sends no
// message, which is left to the callers that finish an edit. An unchanged request returns before
// the payload is unshared and so costs no copy.
void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t wanted, uint32_t forced, const VertexChannelFormats formats,
                          const VertexStreamMasks streams)
{
    const uint32_t current = GetChannelMask();
    // With current 0x03 and wanted 0x09, add is 0x08 and remove is 0x02. Forced channels are added
    // even if present, which is how a channel gets a new format.
    const uint32_t add = (wanted & ~current) | forced;
    const uint32_t remove = current & ~wanted;
    if (vertexCount == GetVertexCount() && add == 0 && remove == 0)
        return;
    UnshareMeshData();
    // The marker describes byte colours, so it must go when an existing colour channel is rebuilt
    // in another format.
    if ((current & add & (1u << kShaderChannelColor)) != 0 && formats[kShaderChannelColor].format != kChannelFormatColor)
        m_StateBits &= ~kMeshColorsInDeviceOrder;
    m_Shared->vertexData.Resize(vertexCount, add, remove, streams, formats);
    // Skin weights are stored per vertex and must follow the vertex count; added vertices get
    // default weights. A mesh without a skin stays without one.
    if (!m_Shared->m_Skin.empty())
        m_Shared->m_Skin.resize_initialized(vertexCount, BoneWeights4());
    m_StateBits |= kMeshVerticesDirty;
}

void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t wanted)
{
    VertexChannelFormats formats;
    m_Shared->vertexData.GetChannelFormats(formats);
    // Present channels keep their stored format, so a plain resize converts nothing; the defaults
    // serve channels that the wanted mask may add.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (!m_Shared->vertexData.HasChannel(c))
            formats[c] = kMeshDefaultChannelFormats[c];
    VertexStreamMasks streams;
    GetStreamRule(streams);
    ResizeVertices(vertexCount, wanted, 0, formats, streams);
}

void Mesh::AddChannel(int channel)
{
    AddChannel(channel, kMeshDefaultChannelFormats[channel]);
}

// Adds the channel or changes its format, keeping the vertex count. The channel number must be
// within 0 to 7, because it indexes the format array unchecked. If the channel already has this
// format, the resize sees nothing to do and returns early.
void Mesh::AddChannel(int channel, const VertexChannelFormatDim& format)
{
    const VertexData& data = m_Shared->vertexData;
    VertexChannelFormats formats;
    data.GetChannelFormats(formats);
    const uint32_t bit = 1u << channel;
    // This has to be decided before the next line overwrites the stored format. A uv channel going
    // from two floats to three is forced, while one that stays at two is not.
    const bool differs = data.HasChannel(channel) && (formats[channel].format != format.format || formats[channel].dimension != format.dimension);
    formats[channel] = format;
    VertexStreamMasks streams;
    GetStreamRule(streams);
    ResizeVertices(GetVertexCount(), GetChannelMask() | bit, differs ? bit : 0, formats, streams);
}

void Mesh::RemoveChannel(int channel)
{
    ResizeVertices(GetVertexCount(), GetChannelMask() & ~(1u << channel));
}

void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (count > kMaxVertices)
    {
        LogMeshError(*this, "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    // Shrinking could strand indices past the end, so the whole index buffer is checked before
    // anything changes. Going from 8 to 4 vertices is refused as soon as an index of 4 or more
    // turns up, and the mesh stays as it was.
    if (count < oldCount)
    {
        const uint16_t* indices = m_Shared->GetIndices();
        for (uint32_t i = 0; i < m_Shared->GetIndexCount(); ++i)
        {
            if (indices[i] >= count)
            {
                LogMeshError(*this, "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.");
                return;
            }
        }
    }
    UnshareMeshData();
    if (count != oldCount)
    {
        ResizeVertices(count, GetChannelMask() | 1u);
        const uint32_t others = GetChannelMask() & ~1u;
        // Vertices added to a mesh that already had some need defined values in the other
        // channels. Positions are left out of the mask because the copy below writes them.
        if (oldCount != 0 && count > oldCount && others != 0)
            m_Shared->vertexData.ResetVertices(oldCount, count - oldCount, others);
    }
    // With an unchanged count the resize above is skipped, so a mesh that lacks positions or
    // storage gets the channel here.
    if (!m_Shared->vertexData.HasChannel(kShaderChannelVertex) || m_Shared->vertexData.GetDataPtr() == nullptr)
        AddChannel(kShaderChannelVertex);
    StrideIterator it = m_Shared->vertexData.ChannelAccess(kShaderChannelVertex);
    if (it.pointer != nullptr && positions != nullptr)
    {
        // A stride of 12 bytes means the positions lie packed and one copy is enough. A larger
        // stride has other channels in between, which a block copy would overwrite.
        if (it.stride == sizeof(Vector3f))
            std::memcpy(it.pointer, positions, size_t(count) * sizeof(Vector3f));
        else
            for (uint32_t v = 0; v < count; ++v)
                std::memcpy(it.pointer + size_t(v) * it.stride, positions + v, sizeof(Vector3f));
    }
    // A resize would have set this bit, but replacing positions at the same count does not go
    // through one.
    m_StateBits |= kMeshVerticesDirty;
    MarkCollisionStale();
    FreeDerivedArray();
    NotifyObjectUsers(kOnDidModifyMesh);
    // With the same count the stored bounds stay as they are; a caller that moved vertices calls
    // RecalculateBounds itself.
    if (count != oldCount)
        RecalculateBounds();
}

// The current vertex count is the measure, so positions have to be set before the other channels:
// three normals for four vertices are logged and refused.
bool Mesh::CheckChannelCount(int channel, uint32_t count) const
{
    if (count == GetVertexCount())
        return true;
    char message[256];
    snprintf(message, sizeof(message), "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
             GetMeshChannelName(channel));
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
    return false;
}

// Shared path of the normal, tangent, uv and colour setters. Collision data is left alone because
// none of these channels affects it. The element size must match the format, since elements are
// copied without conversion.
void Mesh::SetChannelData(int channel, const VertexChannelFormatDim& format, const void* data, uint32_t elementSize, uint32_t count)
{
    UnshareMeshData();
    // Null data or a zero count removes the channel, and this is not treated as a count mismatch.
    if (data == nullptr || count == 0)
    {
        RemoveChannel(channel);
        if (channel == kShaderChannelColor)
            m_StateBits &= ~kMeshColorsInDeviceOrder;
    }
    else
    {
        if (!CheckChannelCount(channel, count))
            return;
        AddChannel(channel, format);
        StrideIterator it = m_Shared->vertexData.ChannelAccess(channel);
        if (it.pointer == nullptr)
            return;
        const uint8_t* in = static_cast<const uint8_t*>(data);
        // The copy goes vertex by vertex, as the channel may share its stream with others and the
        // stride may exceed the element size.
        for (uint32_t v = 0; v < count; ++v)
            std::memcpy(it.pointer + size_t(v) * it.stride, in + size_t(v) * elementSize, elementSize);
    }
    m_StateBits |= kMeshVerticesDirty;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    SetChannelData(kShaderChannelNormal, kMeshDefaultChannelFormats[kShaderChannelNormal], normals, sizeof(Vector3f), count);
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    SetChannelData(kShaderChannelTangent, kMeshDefaultChannelFormats[kShaderChannelTangent], tangents, sizeof(Vector4f), count);
}

void Mesh::SetUv(int uvSet, const float* uvs, int dimension, uint32_t count)
{
    if (uvSet < 0 || uvSet > 3 || dimension < 1 || dimension > 4)
        return;
    // Uv set 1 with two components becomes channel 4 with 8 bytes per vertex. Sets 0 to 3 are
    // consecutive channels, which the range check above relies on.
    SetChannelData(kShaderChannelTexCoord0 + uvSet, VertexChannelFormatDim{kChannelFormatFloat, uint8_t(dimension)}, uvs,
                   uint32_t(sizeof(float)) * uint32_t(dimension), count);
}

void Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    SetChannelData(kShaderChannelColor, VertexChannelFormatDim{kChannelFormatColor, 4}, colors, sizeof(ColorRGBA32), count);
    // The supported devices read colours in stored order, so the device-order marker stays clear.
    m_StateBits &= ~kMeshColorsInDeviceOrder;
}

// The colours are stored as four floats, 16 bytes per vertex, and are not reduced to bytes. An
// existing byte colour channel is rebuilt in the float format by AddChannel.
void Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    SetChannelData(kShaderChannelColor, VertexChannelFormatDim{kChannelFormatFloat, 4}, colors, sizeof(ColorRGBAf), count);
    m_StateBits &= ~kMeshColorsInDeviceOrder;
}

// Works for byte and float colours alike, because the conversion starts from the stored format.
// The caller provides room for one colour per vertex.
void Mesh::GetColors32(ColorRGBA32* out) const
{
    ExtractChannel(m_Shared->vertexData, kShaderChannelColor, VertexChannelFormatDim{kChannelFormatColor, 4}, out);
}

void Mesh::GetPositions(Vector3f* out) const
{
    ExtractChannel(m_Shared->vertexData, kShaderChannelVertex, VertexChannelFormatDim{kChannelFormatFloat, 3}, out);
}

// Replaces one submesh's indices inside the common index buffer, moving the following submeshes to
// fit. The checks come before the first write to the buffer, so a false result leaves the geometry
// unchanged. A count of zero empties the submesh and may come with a null pointer.
bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, int options)
{
    UnshareMeshData();
    if (indices == nullptr && count > 0)
    {
        LogMeshError(*this, "failed setting triangles. triangles is NULL");
        return false;
    }
    if (subMesh >= CountSubMeshes())
    {
        LogMeshError(*this, "Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        LogMeshError(*this, "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    const bool sixteen = (options & kIndices16Bit) != 0;
    const uint32_t vertexCount = GetVertexCount();
    const IndexRange range = sixteen ? FindIndexRange(static_cast<const uint16_t*>(indices), count)
                                     : FindIndexRange(static_cast<const uint32_t*>(indices), count);
    // The range is meaningless for an empty list, hence the count test. For 4 vertices the largest
    // index allowed is 3.
    if (count != 0 && range.largest >= vertexCount)
    {
        char message[256];
        snprintf(message, sizeof(message), "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d",
                 int(count), int(vertexCount));
        LogMeshError(*this, message);
        return false;
    }

    dynamic_array<uint8_t>& buffer = m_Shared->m_IndexBuffer;
    SubMesh& sub = m_Shared->m_SubMeshes[subMesh];
    // Both values are clamped to the buffer, so that the tail size below cannot wrap below zero.
    const size_t start = std::min<size_t>(sub.firstByte, buffer.size());
    const size_t oldBytes = std::min<size_t>(size_t(sub.indexCount) * 2, buffer.size() - start);
    const size_t newBytes = size_t(count) * 2;
    // Take submeshes of 6 and 3 indices, 12 and 6 bytes, with the first one growing to 9 indices.
    // Then start is 0, oldBytes 12, newBytes 18 and tail 6; the buffer grows from 18 to 24 bytes
    // and the tail moves from offset 12 to 18.
    const size_t tail = buffer.size() - start - oldBytes;
    // Growing must happen before the tail moves, to make room for it, and shrinking after, or the
    // tail would be cut off. Reserving at least double the capacity keeps repeated small additions
    // from reallocating on each call.
    if (newBytes > oldBytes)
    {
        if (buffer.capacity() < buffer.size() + newBytes - oldBytes)
            buffer.reserve(std::max(buffer.capacity() * 2, buffer.size() + newBytes - oldBytes));
        buffer.resize_uninitialized(buffer.size() + newBytes - oldBytes);
    }
    // An empty buffer has no storage: nothing moves, and no offset is taken from its null start.
    if (tail != 0)
        std::memmove(buffer.data() + start + newBytes, buffer.data() + start + oldBytes, tail);
    if (newBytes < oldBytes)
        buffer.resize_uninitialized(start + newBytes + tail);
    sub.firstByte = uint32_t(start);
    sub.indexCount = count;
    sub.topology = topology;
    // Submeshes lie back to back in order, so each later start follows from the one before it. In
    // the example above the second submesh now starts at byte 18.
    for (size_t s = subMesh + 1; s < m_Shared->m_SubMeshes.size(); ++s)
    {
        const SubMesh& previous = m_Shared->m_SubMeshes[s - 1];
        m_Shared->m_SubMeshes[s].firstByte = previous.firstByte + 2 * previous.indexCount;
    }
    if (count != 0)
    {
        // The address is taken after the resizing, which may have moved the storage. Narrowing
        // 32-bit indices keeps their values as long as the vertex count fits 16 bits, because the
        // range check has limited them to it.
        uint16_t* out = reinterpret_cast<uint16_t*>(buffer.data() + start);
        if (sixteen)
            std::memcpy(out, indices, size_t(count) * 2);
        else
            for (uint32_t i = 0; i < count; ++i)
                out[i] = uint16_t(static_cast<const uint32_t*>(indices)[i]);
    }

    // The range just found is the submesh's vertex range.
    sub.firstVertex = count != 0 ? range.smallest : 0;
    // Smallest 4 and largest 7 give a count of 4. The range covers the vertices between them,
    // whether or not an index uses each one.
    sub.vertexCount = count != 0 ? range.largest - range.smallest + 1 : 0;
    // With the option set, the submesh keeps its earlier box and no bounds message is sent; the
    // caller then supplies the bounds.
    if ((options & kKeepSubMeshBounds) == 0)
        RecalculateSubMeshBounds(subMesh);
    m_StateBits |= kMeshIndicesDirty;
    MarkCollisionStale();
    FreeDerivedArray();
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

// Joins the submeshes into one triangle list, turning quads and strips into triangles. A submesh
// of lines or points is logged and skipped, and the others are still collected.
void Mesh::GetAllTriangles(dynamic_array<int32_t>& out) const
{
    out.clear_elements();
    for (uint32_t s = 0; s < CountSubMeshes(); ++s)
    {
        const SubMesh& sub = m_Shared->m_SubMeshes[s];
        const uint16_t* indices = GetSubMeshIndices(s);
        if (sub.topology == kPrimitiveLines || sub.topology == kPrimitiveLineStrip || sub.topology == kPrimitivePoints)
        {
            LogMeshError(*this, "Failed getting triangles. Submesh topology is lines or points.");
            continue;
        }
        if (indices == nullptr)
            continue;
        if (sub.topology == kPrimitiveQuads)
            AppendQuadsAsTriangles(indices, sub.indexCount, out);
        else if (sub.topology == kPrimitiveTriangleStrip)
            AppendStripAsTriangles(indices, sub.indexCount, out);
        else
            for (uint32_t i = 0; i < sub.indexCount; ++i)
                out.push_back(indices[i]);
    }
}

// Returns the indices as stored, without converting the topology, so a strip stays a strip. An
// invalid or empty submesh gives an empty list.
void Mesh::GetIndices(dynamic_array<int32_t>& out, uint32_t subMesh) const
{
    out.clear_elements();
    if (subMesh >= CountSubMeshes())
    {
        LogMeshError(*this, "Failed getting indices. Submesh index is out of bounds.");
        return;
    }
    const uint16_t* indices = GetSubMeshIndices(subMesh);
    if (indices == nullptr)
        return;
    for (uint32_t i = 0; i < m_Shared->m_SubMeshes[subMesh].indexCount; ++i)
        out.push_back(indices[i]);
}

void Mesh::ResizeSubMeshes(uint32_t count, bool refresh)
{
    UnshareMeshData();
    dynamic_array<SubMesh>& subs = m_Shared->m_SubMeshes;
    if (count == 0)
    {
        m_Shared->m_IndexBuffer.clear_elements();
        subs.clear_elements();
    }
    else if (count < subs.size())
    {
        // Cutting at the start of the first dropped submesh removes the indices of all dropped
        // ones, given the back-to-back order. It must come before the submesh array shrinks,
        // because that entry is read here.
        m_Shared->m_IndexBuffer.resize_uninitialized(std::min<size_t>(subs[count].firstByte, m_Shared->m_IndexBuffer.size()));
        subs.resize_uninitialized(count);
    }
    else if (count > subs.size())
    {
        SubMesh appended;
        // New submeshes are empty and start at the end of the buffer, where SetIndices will later
        // insert their indices.
        appended.firstByte = uint32_t(m_Shared->m_IndexBuffer.size());
        subs.resize_initialized(count, appended);
        if (refresh)
            RecalculateBounds();
    }
}

// An empty submesh at the end of the buffer also gives null, since its start equals the buffer
// size. The pointer holds until the index buffer is resized or the payload replaced.
const uint16_t* Mesh::GetSubMeshIndices(uint32_t subMesh) const
{
    const dynamic_array<uint8_t>& buffer = m_Shared->m_IndexBuffer;
    if (subMesh >= CountSubMeshes() || buffer.empty())
        return nullptr;
    const uint32_t first = m_Shared->m_SubMeshes[subMesh].firstByte;
    return first < buffer.size() ? reinterpret_cast<const uint16_t*>(buffer.data() + first) : nullptr;
}

// Each submesh is counted in its own topology, so the sum can mix triangles with lines or points.
uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t total = 0;
    for (const SubMesh& sub : m_Shared->m_SubMeshes)
        total += uint32_t(PrimitiveCountForMode(sub.topology, int(sub.indexCount)));
    return total;
}

// Derives the range from the stored indices; 3, 9 and 5 give first vertex 3 and count 7. It writes
// to the payload without unsharing it, so that is up to the caller.
void Mesh::UpdateSubMeshVertexRange(uint32_t subMesh)
{
    SubMesh& sub = m_Shared->m_SubMeshes[subMesh];
    const uint16_t* indices = GetSubMeshIndices(subMesh);
    if (indices == nullptr || sub.indexCount == 0)
    {
        sub.firstVertex = sub.vertexCount = 0;
        return;
    }
    const auto range = std::minmax_element(indices, indices + sub.indexCount);
    sub.firstVertex = *range.first;
    sub.vertexCount = uint32_t(*range.second) - *range.first + 1;
}

// Neither unshares nor notifies: both callers unshare first, and RecalculateBounds can run it for
// many submeshes and send a single message.
void Mesh::RecalculateSubMeshBoundsOnly(uint32_t subMesh)
{
    SubMesh& sub = m_Shared->m_SubMeshes[subMesh];
    const uint16_t* indices = GetSubMeshIndices(subMesh);
    ConstStrideIterator positions = m_Shared->vertexData.ChannelAccessConst(kShaderChannelVertex);
    // Positions are read as raw floats below, so another format leaves the submesh with the zero
    // box.
    const bool floats = m_Shared->vertexData.GetChannel(kShaderChannelVertex).format == kChannelFormatFloat &&
                        m_Shared->vertexData.GetChannel(kShaderChannelVertex).dimension >= 3;
    MinMaxBox box;
    bool any = false;
    if (indices != nullptr && positions.pointer != nullptr && floats)
    {
        for (uint32_t i = 0; i < sub.indexCount; ++i)
        {
            // An index past the last vertex is skipped, as reading its position would leave the
            // vertex block.
            if (indices[i] >= GetVertexCount())
                continue;
            Vector3f p;
            std::memcpy(&p, positions.pointer + size_t(indices[i]) * positions.stride, sizeof(p));
            GrowBounds(box, p);
            any = true;
        }
    }
    sub.localAABB = BoundsOf(box, any);
}

void Mesh::RecalculateSubMeshBounds(uint32_t subMesh)
{
    UnshareMeshData();
    RecalculateSubMeshBoundsOnly(subMesh);
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    for (MeshListNode* node = m_Listeners.First(); node != m_Listeners.End(); node = node->next)
        static_cast<MeshListenerNode*>(node)->listener->OnMeshChanged(*this);
}

// The mesh box covers all vertices, including those no index uses, and the blend shapes. The
// submesh boxes cover the vertices their indices name, in the base shape.
void Mesh::RecalculateBounds()
{
    UnshareMeshData();
    const uint32_t count = GetVertexCount();
    MinMaxBox box;
    const bool any = count != 0 && m_Shared->vertexData.HasChannel(kShaderChannelVertex) && m_Shared->vertexData.GetDataPtr() != nullptr;
    if (any)
    {
        // The packed copy is converted to floats on the way, so the mesh box also works for other
        // position formats.
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        positions.resize_uninitialized(count);
        GetPositions(positions.data());
        for (const Vector3f& p : positions)
            GrowBounds(box, p);
        // Shape vertices hold offsets: a base x of 1 with an offset of 2 widens the box to 3. Each
        // offset is applied alone and at full weight, so sums of several shapes are not covered.
        for (const BlendShapeVertex& v : m_Shapes.vertices)
            if (v.index < count)
                GrowBounds(box, positions[v.index] + v.vertex);
    }
    m_LocalAABB = BoundsOf(box, any);
    for (uint32_t s = 0; s < CountSubMeshes(); ++s)
        RecalculateSubMeshBoundsOnly(s);
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    for (MeshListNode* node = m_Listeners.First(); node != m_Listeners.End(); node = node->next)
        static_cast<MeshListenerNode*>(node)->listener->OnMeshChanged(*this);
}

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    m_Shared->m_SubMeshes.clear_elements();
    // One empty submesh remains, as in a newly created mesh, so SetIndices on submesh 0 works
    // right away.
    m_Shared->m_SubMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    m_Shared->m_IndexBuffer.clear_elements();
    // The mask is read before the vertex data is replaced, because the users' update at the end
    // needs the channels that were there.
    const uint32_t mask = GetChannelMask();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
        {
            VertexStreamMasks streams;
            VertexChannelFormats formats;
            m_Shared->vertexData.GetStreamMasks(streams);
            m_Shared->vertexData.GetChannelFormats(formats);
            // Zero vertices with nothing added or removed keeps the channels, their formats and
            // their streams for the next fill.
            m_Shared->vertexData.Resize(0, 0, 0, streams, formats);
        }
        else
        {
            VertexData empty(GetMemoryLabel());
            m_Shared->vertexData.Swap(empty);
            m_StateBits |= kMeshVerticesDirty;
        }
    }
    m_Shared->m_Skin.clear();
    m_StateBits &= ~kMeshColorsInDeviceOrder;
    DropDerivedCaches();
    SetChannelsDirty(mask, true);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    const VertexData& from = source.GetVertexData();
    // The copy is built with this mesh's own memory label and then swapped in, so the previous
    // vertex block is freed with the local.
    VertexData copy(from, from.GetChannelMask(), m_Shared->vertexData.GetLabel());
    m_Shared->vertexData.Swap(copy);
    VertexData& to = m_Shared->vertexData;
    const uint32_t count = to.GetVertexCount();
    TypedChannelIterator<Vector3f> positions = to.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    if (positions.pointer != nullptr)
        for (uint32_t v = 0; v < count; ++v)
            positions[v] = matrix.MultiplyPoint3(positions[v]);
    Matrix3x3f upper(matrix);
    Matrix3x3f normalMatrix = upper;
    // Normals need the inverse transpose to stay perpendicular under uneven scale. Scaling x by 2
    // turns the direction (1,1,0) into (0.5,1,0) before normalizing, whereas the plain matrix
    // would give (2,1,0).
    normalMatrix.InvertTranspose();
    TypedChannelIterator<Vector3f> normals = to.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    if (normals.pointer != nullptr)
        for (uint32_t v = 0; v < count; ++v)
            normals[v] = Normalized(normalMatrix.MultiplyVector3(normals[v]));
    // Tangents lie in the surface and use the plain matrix. The channel has four components but is
    // walked as three, so the fourth keeps its copied value.
    TypedChannelIterator<Vector3f> tangents = to.GetChannelIterator<Vector3f>(kShaderChannelTangent, kChannelFormatFloat, 4);
    if (tangents.pointer != nullptr)
        for (uint32_t v = 0; v < count; ++v)
            tangents[v] = Normalized(upper.MultiplyVector3(tangents[v]));
    const SharedMeshData& shared = source.GetSharedMeshData();
    m_Shared->m_IndexBuffer = shared.m_IndexBuffer;
    m_Shared->m_SubMeshes = shared.m_SubMeshes;
    m_Shared->m_Skin = shared.m_Skin;
    // The colour bytes were copied as they are, so the marker that describes them has to come from
    // the source.
    m_StateBits = uint8_t((m_StateBits & ~kMeshColorsInDeviceOrder) | (source.m_StateBits & kMeshColorsInDeviceOrder));
    m_LocalAABB = source.m_LocalAABB;
    MarkCollisionStale();
    SetChannelsDirty(from.GetChannelMask(), true);
    DropDerivedCaches();
}

void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    const uint32_t count = GetVertexCount();
    if (count != 0)
    {
        VertexChannelFormats formats;
        m_Shared->vertexData.GetChannelFormats(formats);
        formats[kShaderChannelVertex] = kMeshDefaultChannelFormats[kShaderChannelVertex];
        formats[kShaderChannelNormal] = kMeshDefaultChannelFormats[kShaderChannelNormal];
        // Channels stored in another format are forced, so that the resize converts them; the
        // typed iterators below ask for three floats.
        uint32_t forced = 0;
        for (int c : {int(kShaderChannelVertex), int(kShaderChannelNormal)})
        {
            const ChannelInfo& info = m_Shared->vertexData.GetChannel(c);
            if (info.IsValid() && (info.format != formats[c].format || info.dimension != formats[c].dimension))
                forced |= 1u << c;
        }
        VertexStreamMasks streams;
        GetStreamRule(streams);
        // Mask 0x3 adds positions and normals if they are missing. The iterators are fetched after
        // this call because the resize may replace the vertex block.
        ResizeVertices(count, GetChannelMask() | 0x3u, forced, formats, streams);
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        // Submeshes of lines or points add no triangles here, so they do not influence the
        // normals.
        GetAllTriangles(triangles);
        TypedChannelIterator<Vector3f> p = m_Shared->vertexData.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
        TypedChannelIterator<Vector3f> n = m_Shared->vertexData.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
        if (p.pointer != nullptr && n.pointer != nullptr)
        {
            // The channels may be interleaved: the normals are computed over packed copies.
            dynamic_array<Vector3f> positions(count, Vector3f(0, 0, 0), kMemTempAlloc);
            dynamic_array<Vector3f> normals(count, Vector3f(0, 0, 0), kMemTempAlloc);
            for (uint32_t v = 0; v < count; ++v)
                positions[v] = p[v];
            // Signed and unsigned forms of one integer type may alias.
            ComputeVertexNormals(positions.data(), reinterpret_cast<const uint32_t*>(triangles.data()), count,
                                 uint32_t(triangles.size() / 3), normals.data());
            // Writing through the iterator puts each packed normal back at its place in the stream
            // without touching its neighbours.
            for (uint32_t v = 0; v < count; ++v)
                n[v] = normals[v];
        }
        m_StateBits |= kMeshVerticesDirty;
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

/*
 * Packs a mesh's vertex channels, indices and skin into bit vectors and rebuilds a mesh from them.
 * Floats become integers of a chosen width spread over the range between their smallest and
 * largest value; integers take the width of the largest. Compress and Decompress must agree on the
 * order of texture coordinate sets, signs, weights and bones, since the vectors store no layout
 * beyond m_UVInfo. Decompress checks and unpacks what could fail first and only then changes the
 * mesh, so refused data leave it as it was.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/MeshData/VertexFormatConversion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
const int kMaxIntBits = 32;
// At two bytes an index this limits the unpacked triangle list to 32 MiB.
const uint32_t kMaxCompressedIndices = 1u << 24;
// A float holds integers exactly up to 24 bits, so the largest quantised value, 16,777,215,
// survives the conversions in PackFloats.
const int kMaxFloatBits = 24;

// Rounds up to whole bytes: 3 items of 10 bits are 30 bits and take 4 bytes. The product is formed
// in 64 bits so that large counts do not wrap.
uint64_t BytesFor(uint32_t items, int bits)
{
    return (uint64_t(bits) * items + 7) / 8;
}

// Writes the lowest bit first and only ever sets bits, so data must already be zeroed and long
// enough. The value 5 in 3 bits at position 6 sets bit 6 of byte 0 and bit 0 of byte 1, and
// position moves on to 9.
void AppendBits(dynamic_array<uint8_t>& data, uint64_t& position, uint32_t value, int bits)
{
    for (int i = 0; i < bits; ++i, ++position)
        if ((value >> i) & 1u)
            data[size_t(position >> 3)] |= uint8_t(1u << (position & 7));
}

// Mirrors AppendBits, lowest bit first, and does no bounds check: callers test IsConsistent
// beforehand.
uint32_t ReadBits(const uint8_t* data, uint64_t position, int bits)
{
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i, ++position)
        value |= uint32_t((data[position >> 3] >> (position & 7)) & 1u) << i;
    return value;
}

// Zero is handled apart because __builtin_clz is undefined for it. For 5 the result is 32 - 29 =
// 3.
int BitLength(uint32_t value)
{
    return value == 0 ? 0 : 32 - __builtin_clz(value);
}

void ReportCorrupt()
{
    ReportLogMessage("Corrupt compressed mesh", 0, __FILE__, __LINE__, kLogModeError);
}

const VertexChannelFormatDim kFloat4{kChannelFormatFloat, 4};

// The channel as floats of the given dimension per vertex.
dynamic_array<float> ChannelAsFloats(const VertexData& data, int channel, int dimension)
{
    dynamic_array<float> out(kMemTempAlloc);
    // The zeros remain when the mesh lacks the channel or has no data, so callers get a full-sized
    // array either way.
    out.resize_initialized(size_t(data.GetVertexCount()) * size_t(dimension), 0.0f);
    if (data.HasChannel(channel) && data.GetDataPtr() != nullptr)
    {
        VertexData view;
        // The view only borrows the memory of out, and DetachData releases it before the view goes
        // out of scope, which leaves out as the sole owner.
        view.AttachSingleChannel(out.data(), data.GetVertexCount(), channel, VertexChannelFormatDim{kChannelFormatFloat, uint8_t(dimension)});
        ConvertVertexData(data.GetVertexCount(), 1u << channel, data, view);
        view.DetachData();
    }
    return out;
}

// Writes count elements of size bytes into a channel through its stride.
void WriteChannel(VertexData& data, int channel, const void* values, size_t elementSize, uint32_t count)
{
    // A null pointer means the mesh has no such channel, and nothing is written. elementSize must
    // match the channel's stored format.
    StrideIterator it = data.ChannelAccess(channel);
    if (it.pointer == nullptr)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(values);
    for (uint32_t v = 0; v < count; ++v)
        std::memcpy(it.pointer + size_t(v) * it.stride, in + v * elementSize, elementSize);
}

ColorRGBA32 PackColorToRGBA32(const float* c)
{
    uint8_t b[4];
    for (int i = 0; i < 4; ++i)
    {
        // Clamped first, since a value outside 0 to 1 would not fit a byte. Adding 0.5 rounds to
        // nearest: 0.5 gives 128.
        const float x = std::min(std::max(c[i], 0.0f), 1.0f);
        b[i] = uint8_t(x * 255.0f + 0.5f);
    }
    return ColorRGBA32(b[0], b[1], b[2], b[3]);
}

// x, y and a sign back to a unit vector; x² + y² > 1 normalises (x, y, 0).
Vector3f UnpackUnit(float x, float y, bool positive)
{
    // For x = 0.6 and y = 0 this is 0.64, so z becomes 0.8, or -0.8 when positive is false.
    // Quantising can push x² + y² slightly above 1, which makes zz negative.
    const float zz = 1.0f - x * x - y * y;
    Vector3f v(x, y, 0.0f);
    if (zz >= 0.0f)
        v.z = std::sqrt(zz);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        if (length > 0.0f)
            v = Vector3f(x / length, y / length, 0.0f);
    }
    if (!positive)
        v.z = -v.z;
    return v;
}
}  // namespace

// Levels outside 0 to 3 take the nearest row. Row 0 is no row to compress with: PackFloats clamps
// a width of -1 to 0 bits, which would flatten the positions to their smallest value.
const MeshCompressionBits& GetMeshCompressionBits(int level)
{
    static const MeshCompressionBits kRows[4] = {{-1, -1, -1, -1}, {20, 10, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};
    return kRows[level < 0 ? 0 : std::min(level, 3)];
}

// Must hold before ReadBits is used, since it proves that the last item lies inside the data. With
// a bit size of 0 no bytes are needed, so it passes for any item count.
bool PackedBitVectorInt::IsConsistent() const
{
    return m_BitSize <= kMaxIntBits && m_Data.size() >= BytesFor(m_NumItems, m_BitSize);
}

void PackedBitVectorInt::PackInts(const uint32_t* values, uint32_t count)
{
    // The largest value sets the width for all: {0, 5, 2} takes 3 bits each, 9 bits in 2 bytes. If
    // all values are 0 the width is 0 and only the count is kept.
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max(largest, values[i]);
    m_BitSize = uint8_t(BitLength(largest));
    m_NumItems = count;
    m_Data.clear_elements();
    m_Data.resize_initialized(size_t(BytesFor(count, m_BitSize)), 0);
    uint64_t position = 0;
    for (uint32_t i = 0; i < count; ++i)
        AppendBits(m_Data, position, values[i], m_BitSize);
}

// Widens into a temporary array so that one packing loop serves both types.
void PackedBitVectorInt::PackInts(const uint16_t* values, uint32_t count)
{
    dynamic_array<uint32_t> wide(kMemTempAlloc);
    wide.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
        wide[i] = values[i];
    PackInts(wide.data(), count);
}

// The caller must provide room for m_NumItems values; nothing is written when the answer is false.
bool PackedBitVectorInt::UnpackInts(uint32_t* out) const
{
    if (!IsConsistent())
        return false;
    for (uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = ReadBits(m_Data.data(), uint64_t(i) * m_BitSize, m_BitSize);
    return true;
}

bool PackedBitVectorInt::UnpackIndices(dynamic_array<uint16_t>& out, uint32_t vertexCount) const
{
    if (!IsConsistent())
        return false;
    out.resize_uninitialized(m_NumItems);
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        const uint32_t index = ReadBits(m_Data.data(), uint64_t(i) * m_BitSize, m_BitSize);
        // Tested before the cast to 16 bits, which would turn 65,536 into a valid-looking 0. After
        // a false answer out may be partly filled and must not be used.
        if (index >= vertexCount)
            return false;
        out[i] = uint16_t(index);
    }
    return true;
}

bool PackedBitVectorFloat::IsConsistent() const
{
    return m_BitSize <= kMaxFloatBits && m_Data.size() >= BytesFor(m_NumItems, m_BitSize);
}

// Reads chunkCount groups of itemsPerChunk floats, chunkStride bytes apart, and stores each as its
// rounded place in the range. With values from 0 to 10 in 8 bits, 5 is stored as 128 and comes
// back as about 5.02.
void PackedBitVectorFloat::PackFloats(const float* values, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjust)
{
    float minimum = INFINITY;
    float maximum = -INFINITY;
    auto valueAt = [&](int chunk, int item) {
        float v;
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(values) + size_t(chunk) * size_t(chunkStride) + sizeof(float) * size_t(item), 4);
        return v;
    };
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            // The running value stands first in both calls on purpose: a comparison with NaN is
            // false, so a NaN leaves the limits as they were.
            minimum = std::min(minimum, valueAt(c, i));
            maximum = std::max(maximum, valueAt(c, i));
        }
    m_Range = maximum - minimum;
    // A range that is infinite, or so small that its reciprocal is, cannot be quantised: the values pack as a
    // constant, the smallest one where it is finite.
    const bool quantisable = m_Range > 0.0f && std::isfinite(m_Range) && std::isfinite(1.0f / m_Range);
    if (!quantisable)
    {
        m_Range = 0.0f;
        if (!std::isfinite(minimum))
            minimum = 0.0f;
        // Equal limits force the bit size to 0 further down, so no data follow and each item
        // unpacks to the start.
        maximum = minimum;
    }
    // Widens or narrows by the range so that the step stays about the same: 10 bits become 12 for
    // a range of 4, and 8 for a range of 0.25.
    if (quantisable && adjust)
        bitSize += int(std::ceil(std::log2(m_Range)));
    // A range too small for the requested bits keeps every value at the start.
    bitSize = std::max(0, std::min(bitSize, kMaxFloatBits));
    if (minimum == maximum)
        bitSize = 0;
    m_BitSize = uint8_t(bitSize);
    m_Start = chunkCount * itemsPerChunk > 0 ? minimum : 0.0f;
    if (chunkCount * itemsPerChunk == 0)
        m_Range = 0.0f;
    m_NumItems = uint32_t(itemsPerChunk * chunkCount);
    m_Data.clear_elements();
    m_Data.resize_initialized(size_t(BytesFor(m_NumItems, m_BitSize)), 0);
    if (m_BitSize == 0)
        return;
    const float maxQ = float((1u << m_BitSize) - 1);
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    uint64_t position = 0;
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const float scaled = (valueAt(c, i) - m_Start) * scale;
            // A NaN value packs as the start: it must not reach the integer conversion.
            const float x = scaled >= 0.0f ? std::min(scaled, 1.0f) : 0.0f;
            // Adding 0.5 before truncating rounds to nearest. The outer limit matters at 24 bits,
            // where 16,777,215.5 rounds up to 16,777,216 as a float and would need a 25th bit.
            const float q = std::min(std::trunc(maxQ * x + 0.5f), maxQ);
            AppendBits(m_Data, position, uint32_t(q), m_BitSize);
        }
}

bool PackedBitVectorFloat::UnpackFloats(float* out, int itemsPerChunk, int chunkStride, uint32_t firstItem, int chunkCount) const
{
    if (!IsConsistent() || itemsPerChunk <= 0)
        return false;
    // A negative count stands for all whole chunks: 9 items with 3 to a chunk make 3.
    if (chunkCount < 0)
        chunkCount = int(m_NumItems / uint32_t(itemsPerChunk));
    // Summed in 64 bits so that a large offset cannot wrap past the test. Nothing has been written
    // to out yet when this fails.
    if (uint64_t(firstItem) + uint64_t(chunkCount) * uint64_t(itemsPerChunk) > m_NumItems)
        return false;
    // The divisor is the largest stored value, so 0 unpacks to the start and the largest value to
    // the start plus the range. Working in double limits rounding to the final cast.
    const double step = m_BitSize == 0 ? double(m_Range) : double(m_Range) / double((uint64_t(1) << m_BitSize) - 1);
    uint64_t item = firstItem;
    for (int c = 0; c < chunkCount; ++c)
    {
        uint8_t* chunk = reinterpret_cast<uint8_t*>(out) + size_t(c) * size_t(chunkStride);
        for (int i = 0; i < itemsPerChunk; ++i, ++item)
        {
            const uint32_t q = m_BitSize == 0 ? 0 : ReadBits(m_Data.data(), item * m_BitSize, m_BitSize);
            const float value = float(step * q + double(m_Start));
            std::memcpy(chunk + sizeof(float) * size_t(i), &value, 4);
        }
    }
    return true;
}

// Vectors of channels the mesh lacks are left untouched, so this expects a newly made
// CompressedMesh; leftovers from an earlier mesh would be taken for its channels.
void CompressedMesh::Compress(const Mesh& mesh, const MeshCompressionBits& bits)
{
    const VertexData& data = mesh.GetVertexData();
    const uint32_t vc = data.GetVertexCount();
    const SharedMeshData& shared = mesh.GetSharedMeshData();

    dynamic_array<float> positions = ChannelAsFloats(data, kShaderChannelVertex, 3);
    if (data.HasChannel(kShaderChannelVertex))
        m_Vertices.PackFloats(positions.data(), 3, 12, int(vc), bits.positions, false);
    m_Triangles.PackInts(shared.GetIndices(), shared.GetIndexCount());

    m_UVInfo = 0;
    dynamic_array<float> uvs(kMemTempAlloc);
    for (int set = 0; set < 4; ++set)
    {
        const int d = data.GetChannel(kShaderChannelTexCoord0 + set).dimension;
        if (d == 0)
            continue;
        // Each set has four bits: 4 marks it present and the low two hold the dimension less one.
        // Two floats in set 0 and three in set 1 give 0x65.
        m_UVInfo |= uint32_t((d - 1) | 4) << (4 * set);
        dynamic_array<float> values = ChannelAsFloats(data, kShaderChannelTexCoord0 + set, d);
        for (float value : values)
            uvs.push_back(value);
    }
    // All sets go in as one chunk, set after set, and so share one range and one bit size.
    // Decompress finds each set again by counting items.
    if (!uvs.empty())
        m_UV.PackFloats(uvs.data(), int(uvs.size()), 0, 1, bits.uvs, true);

    // Keeps x, y and the sign of z, from which the length of 1 gives z back. Tangents add the sign
    // of their fourth value, so their signs alternate between z and w for each vertex.
    auto packUnit = [&](int channel, int dimension, PackedBitVectorFloat& pairs, PackedBitVectorInt& signs) {
        dynamic_array<float> values = ChannelAsFloats(data, channel, dimension);
        dynamic_array<float> xy(kMemTempAlloc);
        dynamic_array<uint32_t> sign(kMemTempAlloc);
        for (uint32_t v = 0; v < vc; ++v)
        {
            const float* p = values.data() + size_t(v) * size_t(dimension);
            xy.push_back(p[0]);
            xy.push_back(p[1]);
            sign.push_back(p[2] > 0.0f ? 1u : 0u);
            if (dimension == 4)
                sign.push_back(p[3] > 0.0f ? 1u : 0u);
        }
        pairs.PackFloats(xy.data(), 2, 8, int(vc), bits.normals, false);
        signs.PackInts(sign.data(), uint32_t(sign.size()));
    };
    if (data.HasChannel(kShaderChannelNormal))
        packUnit(kShaderChannelNormal, 3, m_Normals, m_NormalSigns);
    if (data.HasChannel(kShaderChannelTangent))
        packUnit(kShaderChannelTangent, 4, m_Tangents, m_TangentSigns);
    if (data.HasChannel(kShaderChannelColor))
    {
        dynamic_array<float> colors = ChannelAsFloats(data, kShaderChannelColor, 4);
        m_FloatColors.PackFloats(colors.data(), 4, 16, int(vc), bits.colors, false);
    }

    if (!shared.m_Skin.empty())
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc);
        dynamic_array<uint32_t> bones(kMemTempAlloc);
        for (const BoneWeights4& skin : shared.m_Skin)
        {
            // Finds the last slot with a weight, counting from the end; it is 0 when only the
            // first slot, or none, has one.
            int last = 0;
            for (int k = 3; k >= 1; --k)
                if (skin.weight[k] != 0.0f)
                {
                    last = k;
                    break;
                }
            uint32_t sum = 0;
            // Weights are stored in 31sts, and a vertex's run ends once they add up to 31 or three
            // are written. No counts are stored, so the reader finds the next vertex by this rule
            // alone.
            for (int k = 0; k < 3 && k <= last && sum <= 30; ++k)
            {
                const uint32_t q = uint32_t(std::max(0.0f, std::trunc(skin.weight[k] * 31.0f)));
                weights.push_back(q);
                bones.push_back(uint32_t(skin.boneIndex[k]));
                sum += q;
            }
            // The fourth weight is not stored, only its bone, because the reader takes it as the
            // rest. Weights 0.4, 0.3, 0.2 and 0.1 store 12, 9 and 6, and the fourth returns as
            // 4/31.
            if (last == 3 && sum <= 30)
                bones.push_back(uint32_t(skin.boneIndex[3]));
            else if (last < 3 && sum <= 30)
                weights.back() += 31 - sum;
        }
        m_Weights.PackInts(weights.data(), uint32_t(weights.size()));
        m_BoneIndices.PackInts(bones.data(), uint32_t(bones.size()));
    }
}

// Checks the counts against each other: 4 vertices need 12 position floats, and where present 8
// normal floats with 4 signs, 8 tangent floats with 8 signs, and 16 colour floats.
bool CompressedMesh::IsValid() const
{
    const uint32_t n = m_Vertices.m_NumItems;
    if (n % 3 != 0)
        return false;
    const uint32_t vc = n / 3;
    if (!m_Normals.Empty() && (m_Normals.m_NumItems != 2 * vc || m_NormalSigns.m_NumItems != vc))
        return false;
    if (!m_Tangents.Empty() && (m_Tangents.m_NumItems != 2 * vc || m_TangentSigns.m_NumItems != 2 * vc))
        return false;
    if (!m_FloatColors.Empty() && m_FloatColors.m_NumItems != 4 * vc)
        return false;
    return true;
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    // Everything the file may get wrong is checked before the mesh changes.
    const bool consistent = m_Vertices.IsConsistent() && m_UV.IsConsistent() && m_Normals.IsConsistent() && m_NormalSigns.IsConsistent() &&
                            m_Tangents.IsConsistent() && m_TangentSigns.IsConsistent() && m_FloatColors.IsConsistent() &&
                            m_Weights.IsConsistent() && m_BoneIndices.IsConsistent() && m_Triangles.IsConsistent();
    // The limit of 65,535 vertices keeps vertex numbers within the 16-bit indices the mesh gets.
    if (!IsValid() || !consistent || m_Vertices.m_NumItems > 3 * 65535u)
    {
        ReportCorrupt();
        return false;
    }
    const uint32_t vc = m_Vertices.m_NumItems / 3;
    // Vectors of bit size 0 carry no data, so their counts are bounded here before anything is made
    // of them: at most three weights and four bones a vertex, and 2^24 indices.
    if (m_Weights.m_NumItems > 3 * vc || m_BoneIndices.m_NumItems > 4 * vc || m_Triangles.m_NumItems > kMaxCompressedIndices)
    {
        ReportCorrupt();
        return false;
    }

    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    if (!m_Triangles.UnpackIndices(triangles, vc))
    {
        ReportCorrupt();
        return false;
    }

    VertexChannelFormats formats;
    std::memcpy(formats, kMeshDefaultChannelFormats, sizeof(formats));
    uint32_t channels = 0;
    if (!m_Vertices.Empty())
        channels |= 1u << kShaderChannelVertex;
    if (!m_Normals.Empty())
        channels |= 1u << kShaderChannelNormal;
    // Counts the floats that the announced sets need, in 64 bits, to compare with what m_UV really
    // holds.
    uint64_t uvItems = 0;
    if (m_UVInfo != 0)
    {
        for (int set = 0; set < 4; ++set)
        {
            // Undoes the packing of Compress: 5 means present with 1 + 1 = 2 floats a vertex.
            const uint32_t info = (m_UVInfo >> (4 * set)) & 0xF;
            if ((info & 4) == 0)
                continue;
            channels |= 1u << (kShaderChannelTexCoord0 + set);
            formats[kShaderChannelTexCoord0 + set] = VertexChannelFormatDim{kChannelFormatFloat, uint8_t((info & 3) + 1)};
            uvItems += uint64_t(vc) * ((info & 3) + 1);
        }
    }
    else if (!m_UV.Empty())
    {
        // Without m_UVInfo the item count decides: the first set has two floats a vertex, and
        // exactly four floats a vertex mean a second such set.
        channels |= 1u << kShaderChannelTexCoord0;
        uvItems = uint64_t(vc) * 2;
        if (m_UV.m_NumItems == 4 * vc)
        {
            channels |= 1u << kShaderChannelTexCoord1;
            uvItems += uint64_t(vc) * 2;
        }
    }
    // Keeps the later UnpackFloats calls within m_UV; their results are not looked at.
    if (uvItems > m_UV.m_NumItems)
    {
        ReportCorrupt();
        return false;
    }
    if (!m_Tangents.Empty())
        channels |= 1u << kShaderChannelTangent;
    if (!m_FloatColors.Empty())
    {
        channels |= 1u << kShaderChannelColor;
        // Colours within 0 to 1 keep the default format. A range beyond it would be cut off by
        // bytes, so such colours are stored as four floats.
        if (m_FloatColors.m_Start < 0.0f || m_FloatColors.m_Start + m_FloatColors.m_Range > 1.0f)
            formats[kShaderChannelColor] = kFloat4;
    }

    // Skin: walk the weights as the reader will, so a short bone list or too many vertices is refused.
    dynamic_array<uint32_t> weights(kMemTempAlloc);
    dynamic_array<uint32_t> bones(kMemTempAlloc);
    dynamic_array<BoneWeights4> skin(kMemTempAlloc);
    if (!m_Weights.Empty())
    {
        weights.resize_uninitialized(m_Weights.m_NumItems);
        bones.resize_uninitialized(m_BoneIndices.m_NumItems);
        m_Weights.UnpackInts(weights.data());
        m_BoneIndices.UnpackInts(bones.data());
        skin.resize_initialized(vc, BoneWeights4());
        uint32_t vertex = 0, slot = 0, sum = 0, bone = 0;
        for (uint32_t w = 0; w < weights.size(); ++w)
        {
            // Tested for each weight, since both the vertex and the bone position depend on the
            // stored values and not on a count.
            if (vertex >= vc || bone >= bones.size())
            {
                ReportCorrupt();
                return false;
            }
            const uint32_t q = weights[w];
            skin[vertex].weight[slot] = float(double(q) / 31.0);
            skin[vertex].boneIndex[slot] = int32_t(bones[bone++]);
            sum += q;
            // The vertex is complete and the next weight starts a new one, so 15 followed by 16
            // fills two slots and moves on.
            if (sum >= 31)
            {
                ++vertex;
                slot = sum = 0;
            }
            else if (slot == 2)
            {
                // After three weights with a sum below 31, the fourth is the remainder and uses
                // one more bone, which has to exist: 12, 9 and 6 leave 4/31.
                if (bone >= bones.size())
                {
                    ReportCorrupt();
                    return false;
                }
                skin[vertex].weight[3] = float(double(31 - sum) / 31.0);
                skin[vertex].boneIndex[3] = int32_t(bones[bone++]);
                ++vertex;
                slot = sum = 0;
            }
            else
                ++slot;
        }
    }

    // From here on the mesh changes and no failure is reported, so further checks belong above.
    // The data are unshared first to leave other meshes using them alone, and the reference is
    // taken only afterwards.
    mesh.UnshareMeshData();
    SharedMeshData& shared = mesh.GetSharedMeshData();
    shared.m_IndexBuffer.resize_uninitialized(triangles.size() * 2);
    if (!triangles.empty())
        std::memcpy(shared.m_IndexBuffer.data(), triangles.data(), triangles.size() * 2);
    shared.m_Skin.clear();
    VertexStreamMasks streams;
    if (!skin.empty())
    {
        // With a skin the channels are split over two streams. The masks do not overlap and
        // together cover bits 0 to 7.
        streams[0] = 0x83;
        streams[1] = 0x7C;
        streams[2] = streams[3] = 0;
    }
    else
    {
        streams[0] = kVertexChannelMaskAll;
        streams[1] = streams[2] = streams[3] = 0;
    }
    // Every channel is made afresh in the formats chosen here.
    VertexData fresh(shared.vertexData.GetLabel());
    // The old vertex data move into fresh and go away with it at the end of the function.
    shared.vertexData.Swap(fresh);
    mesh.ResizeVertices(vc, channels, channels, formats, streams);
    VertexData& data = shared.vertexData;

    dynamic_array<float> values(kMemTempAlloc);
    if (!m_Vertices.Empty())
    {
        StrideIterator it = data.ChannelAccess(kShaderChannelVertex);
        // Decodes straight into the vertex buffer: the channel's stride serves as the chunk
        // stride, so no temporary copy is needed.
        if (it.pointer != nullptr)
            m_Vertices.UnpackFloats(reinterpret_cast<float*>(it.pointer), 3, int(it.stride), 0, -1);
    }
    uint32_t uvOffset = 0;
    for (int set = 0; set < 4; ++set)
    {
        const int channel = kShaderChannelTexCoord0 + set;
        if ((channels & (1u << channel)) == 0)
            continue;
        const int d = formats[channel].dimension;
        StrideIterator it = data.ChannelAccess(channel);
        if (it.pointer != nullptr)
            m_UV.UnpackFloats(reinterpret_cast<float*>(it.pointer), d, int(it.stride), uvOffset, int(vc));
        // Counted in floats, in the order Compress appended the sets: with 100 vertices and two
        // floats in set 0, set 1 starts at item 200.
        uvOffset += vc * uint32_t(d);
    }
    // Indexes the pairs and signs by vertex without further tests, relying on the counts IsValid
    // has compared.
    auto unpackUnit = [&](const PackedBitVectorFloat& pairs, const PackedBitVectorInt& signsVector, int channel, bool tangent) {
        dynamic_array<float> xy(kMemTempAlloc);
        xy.resize_uninitialized(pairs.m_NumItems);
        dynamic_array<uint32_t> signs(kMemTempAlloc);
        signs.resize_uninitialized(signsVector.m_NumItems);
        pairs.UnpackFloats(xy.data(), 2, 8, 0, -1);
        signsVector.UnpackInts(signs.data());
        if (m_Vertices.m_NumItems < 3)
            return;
        StrideIterator it = data.ChannelAccess(channel);
        for (uint32_t v = 0; v < vc && it.pointer != nullptr; ++v)
        {
            // Tangents hold two signs a vertex, z at 2v and the fourth value at 2v + 1; normals
            // hold one.
            const uint32_t zSign = tangent ? signs[2 * v] : signs[v];
            const Vector3f n = UnpackUnit(xy[2 * v], xy[2 * v + 1], zSign != 0);
            float out[4] = {n.x, n.y, n.z, 0.0f};
            if (tangent)
                out[3] = signs[2 * v + 1] != 0 ? 1.0f : -1.0f;
            std::memcpy(it.pointer + size_t(v) * it.stride, out, tangent ? 16 : 12);
        }
    };
    if (!m_Normals.Empty())
        unpackUnit(m_Normals, m_NormalSigns, kShaderChannelNormal, false);
    if (!m_Tangents.Empty())
        unpackUnit(m_Tangents, m_TangentSigns, kShaderChannelTangent, true);
    if (!m_FloatColors.Empty())
    {
        values.resize_uninitialized(size_t(vc) * 4);
        m_FloatColors.UnpackFloats(values.data(), 4, 16, 0, int(vc));
        // The format chosen earlier decides here too, so the size written matches the channel: 16
        // bytes as floats, or one packed colour.
        if (formats[kShaderChannelColor].format == kChannelFormatFloat)
            WriteChannel(data, kShaderChannelColor, values.data(), 16, vc);
        else
        {
            dynamic_array<ColorRGBA32> packed(kMemTempAlloc);
            packed.resize_uninitialized(vc);
            for (uint32_t v = 0; v < vc; ++v)
                packed[v] = PackColorToRGBA32(values.data() + 4 * size_t(v));
            WriteChannel(data, kShaderChannelColor, packed.data(), sizeof(ColorRGBA32), vc);
        }
    }
    // m_Skin was cleared above, so a mesh without stored weights ends up with no skin.
    if (!skin.empty())
        shared.m_Skin = skin;
    return true;
}

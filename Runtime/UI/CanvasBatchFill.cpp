// The vertex and index fill of a canvas batch build: each instance's vertices transformed into the canvas and
// written in the canvas layout, its indices rebased to its draw item.
#include <cstring>
#include "Runtime/UI/CanvasBatchStages.h"

namespace UI
{
namespace
{
struct ChannelReader
{
    const uint8_t* data = nullptr;
    uint32_t stride = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    void Set(const VertexData& vertices, int channel)
    {
        *this = ChannelReader();
        const ChannelInfo& info = vertices.GetChannel(channel);
        if (!info.IsValid())
            return;
        ConstStrideIterator it = vertices.ChannelAccessConst(channel, 0);
        data = it.pointer;
        stride = it.stride;
        format = info.format;
        dimension = info.dimension;
    }
    bool IsFloat(int atLeast) const { return data != nullptr && format == kChannelFormatFloat && dimension >= atLeast; }
    // Float components (up to n) of vertex v, the rest left as given.
    void ReadFloats(uint32_t v, float* out, int n) const
    {
        if (data == nullptr || format != kChannelFormatFloat)
            return;
        const float* p = reinterpret_cast<const float*>(data + size_t(v) * stride);
        for (int i = 0; i < n && i < dimension; ++i)
            out[i] = p[i];
    }
};

// A mesh's channel readers, set up once for each run of instances of that mesh (a canvas draws most of its elements
// from a few shared meshes) rather than once per instance.
struct MeshReaders
{
    const SharedMeshData* mesh = nullptr;
    ChannelReader position, normal, color, tangent;
    ChannelReader uv[4];
    // Float positions and first texture coordinates and byte colours or none: the layout of nearly every canvas
    // mesh, which the plain loop fills when the canvas asks for no extra channel.
    bool plain = false;

    void Set(const SharedMeshData& of)
    {
        mesh = &of;
        const VertexData& data = of.vertexData;
        position.Set(data, kShaderChannelVertex);
        normal.Set(data, kShaderChannelNormal);
        color.Set(data, kShaderChannelColor);
        tangent.Set(data, kShaderChannelTangent);
        for (int t = 0; t < 4; ++t)
            uv[t].Set(data, kShaderChannelTexCoord0 + t);
        plain = position.IsFloat(3) && uv[0].IsFloat(2) &&
                (color.data == nullptr || (color.format == kChannelFormatColor && color.dimension >= 4));
    }
};

// A byte colour channel's value as a float (the byte over 255) and that value made linear, per byte: the same
// numbers the division and the conversion give, without either per vertex.
struct ByteColorTables
{
    float gamma[256];
    float linear[256];
};

const ByteColorTables& ColorTables()
{
    static const ByteColorTables tables = [] {
        ByteColorTables made;
        for (int b = 0; b < 256; ++b)
        {
            made.gamma[b] = float(b) / 255.0f;
            made.linear[b] = CanvasGammaToLinear(made.gamma[b]);
        }
        return made;
    }();
    return tables;
}

// Matrix4x4f::MultiplyPoint3's sums in its order, inline for the per-vertex loop.
inline void TransformPoint(const float* m, const float* p, float* out)
{
    out[0] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    out[1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    out[2] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
}

inline void WriteFloats(uint8_t*& out, const float* values, int n)
{
    std::memcpy(out, values, sizeof(float) * size_t(n));
    out += sizeof(float) * size_t(n);
}

inline ColorRGBA32 Tinted(const ColorRGBAf& c, const ColorRGBAf& tint)
{
    return PackColorToRGBA32(ColorRGBAf(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
}

// The plain layout into the 24-byte canvas vertex (position, colour, first texture coordinate): the general loop's
// values, read without a format test per channel and vertex.
void FillPlainVertices(const MeshReaders& readers, const CanvasGeometryInstance& instance, bool linear, uint8_t* out)
{
    const float* m = instance.localToCanvas.GetPtr();
    const ByteColorTables& tables = ColorTables();
    const float* rgb = linear ? tables.linear : tables.gamma;
    const ChannelReader& position = readers.position;
    const ChannelReader& uv = readers.uv[0];
    const ChannelReader& color = readers.color;
    // Without a colour channel every vertex is white (1 stays 1 when made linear): one packed colour for all.
    const ColorRGBA32 white = Tinted(ColorRGBAf(1, 1, 1, 1), instance.color);
    for (uint32_t v = instance.firstVertex; v < instance.firstVertex + instance.vertexCount; ++v)
    {
        float q[3];
        TransformPoint(m, reinterpret_cast<const float*>(position.data + size_t(v) * position.stride), q);
        std::memcpy(out, q, 12);
        ColorRGBA32 packed = white;
        if (color.data != nullptr)
        {
            const uint8_t* b = color.data + size_t(v) * color.stride;
            packed = Tinted(ColorRGBAf(rgb[b[0]], rgb[b[1]], rgb[b[2]], tables.gamma[b[3]]), instance.color);
        }
        std::memcpy(out + 12, &packed, 4);
        std::memcpy(out + 16, uv.data + size_t(v) * uv.stride, 8);
        out += 24;
    }
}

void FillVertices(const MeshReaders& readers, const CanvasGeometryInstance& instance, int32_t channelFlags, bool linear, uint8_t* out)
{
    const Matrix4x4f& m = instance.localToCanvas;
    const ByteColorTables& tables = ColorTables();
    const ChannelReader& color = readers.color;
    for (uint32_t v = instance.firstVertex; v < instance.firstVertex + instance.vertexCount; ++v)
    {
        float p[3] = {0, 0, 0};
        readers.position.ReadFloats(v, p, 3);
        float q[3];
        TransformPoint(m.GetPtr(), p, q);
        WriteFloats(out, q, 3);
        if (channelFlags & kCanvasChannelNormal)
        {
            float nrm[3] = {0, 0, -1};
            readers.normal.ReadFloats(v, nrm, 3);
            Vector3f r = m.MultiplyVector3(Vector3f(nrm[0], nrm[1], nrm[2]));
            WriteFloats(out, &r.x, 3);
        }
        ColorRGBAf c(1, 1, 1, 1);
        if (color.data != nullptr && color.format == kChannelFormatColor && color.dimension >= 4)
        {
            const uint8_t* b = color.data + size_t(v) * color.stride;
            c = ColorRGBAf(tables.gamma[b[0]], tables.gamma[b[1]], tables.gamma[b[2]], tables.gamma[b[3]]);
        }
        else if (color.data != nullptr && color.format == kChannelFormatFloat)
        {
            float f[4] = {1, 1, 1, 1};
            color.ReadFloats(v, f, 4);
            c = ColorRGBAf(f[0], f[1], f[2], f[3]);
        }
        if (linear)
        {
            c.r = CanvasGammaToLinear(c.r);
            c.g = CanvasGammaToLinear(c.g);
            c.b = CanvasGammaToLinear(c.b);
        }
        ColorRGBA32 packed = Tinted(c, instance.color);
        std::memcpy(out, &packed, 4);
        out += 4;
        for (int t = 0; t < 4; ++t)
        {
            if (t > 0 && !(channelFlags & (1 << (t - 1))))
                continue;
            float st[2] = {0, 0};
            readers.uv[t].ReadFloats(v, st, 2);
            WriteFloats(out, st, 2);
        }
        if (channelFlags & kCanvasChannelTangent)
        {
            float tg[4] = {1, 0, 0, -1};
            readers.tangent.ReadFloats(v, tg, 4);
            Vector3f r = m.MultiplyVector3(Vector3f(tg[0], tg[1], tg[2]));
            float w[4] = {r.x, r.y, r.z, tg[3]};
            WriteFloats(out, w, 4);
        }
    }
}
}  // namespace

void FillCanvasGeometry(const CanvasGeometryInstance* instances, int count, int32_t channelFlags, bool linear,
                        uint8_t* vertices, uint16_t* indices)
{
    const uint32_t stride = CanvasVertexStride(channelFlags);
    MeshReaders readers;
    for (int n = 0; n < count; ++n)
    {
        const CanvasGeometryInstance& instance = instances[n];
        if (!instance.valid || instance.mesh == nullptr)
            continue;
        if (instance.mesh != readers.mesh)
            readers.Set(*instance.mesh);
        uint8_t* out = vertices + size_t(instance.bufferVertex) * stride;
        if (readers.plain && channelFlags == 0)
            FillPlainVertices(readers, instance, linear, out);
        else
            FillVertices(readers, instance, channelFlags, linear, out);
        uint16_t* outIndex = indices + instance.bufferIndex;
        const uint16_t* source = instance.mesh->GetIndices() + instance.firstIndexByte / 2;
        const int64_t offset = int64_t(instance.bufferVertex) - int64_t(instance.firstVertex) - int64_t(instance.baseVertex);
        for (uint32_t i = 0; i < instance.indexCount; ++i)
            *outIndex++ = uint16_t(offset + source[i]);
    }
}
}  // namespace UI

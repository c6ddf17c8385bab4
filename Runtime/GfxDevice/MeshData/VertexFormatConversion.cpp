/*
 * Moves vertex components between layouts, one channel at a time. ConvertVertexChannels locates a
 * channel through its stream's offset and stride, then takes one of four paths: a plain copy for
 * equal formats, a vectorised run for float to half, 64-bit integers between integer formats, and
 * a float in between for the rest, with table lookups for bytes to half. CanConvertVertexFormat
 * turns down a pair before the last three paths, which lets their helpers leave the remaining
 * formats to default cases. The float-to-half table is shared state and has to be filled before
 * the first conversion to half.
 */
#include "Runtime/GfxDevice/MeshData/VertexFormatConversion.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Half.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Rebuilds the float's bit pattern from the half's sign, exponent and mantissa. The exponent bias
// goes from 15 to 127, hence the 112 added for normal values: 0x3C00 has exponent 15, which
// becomes 127, giving 1.0.
float HalfBitsToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    const uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // Subnormal: normalise into a float.
            int e = -1;
            // Shifts the leading one up to bit 10, where a normal half has its implicit one, and
            // counts the extra shifts in e. For 0x0001 it takes ten shifts, e ends at 9 and the
            // float exponent is 103, which is 2^-24. The mantissa is known to be non-zero here,
            // otherwise the loop would not end.
            do
            {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400) == 0);
            bits = sign | (uint32_t(127 - 15 - e) << 23) | ((mantissa & 0x3FF) << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

namespace
{
// Formats of one class share a conversion path. Colour and unsigned byte fall together because
// both are read and written as value / 255.
enum FormatClass
{
    kClassFloat,      // 0
    kClassHalf,       // 1
    kClassUNorm8,     // 2, 3
    kClassSNorm8,     // 4
    kClassNorm16,     // 5, 6: no conversions
    kClassInteger,    // 7..12
};

FormatClass ClassOf(int format)
{
    switch (format)
    {
        case kChannelFormatFloat: return kClassFloat;
        case kChannelFormatFloat16: return kClassHalf;
        case kChannelFormatColor:
        case kChannelFormatUNorm8: return kClassUNorm8;
        case kChannelFormatSNorm8: return kClassSNorm8;
        case kChannelFormatUNorm16:
        case kChannelFormatSNorm16: return kClassNorm16;
        // Takes in whatever the cases above do not name, so a new non-integer format needs its own
        // case or it would be converted as an integer.
        default: return kClassInteger;
    }
}

// Both tables are indexed by the raw byte, the signed one too: entry 0x81 of snorm stands for
// -127.
struct ByteToHalfTables
{
    uint16_t unorm[256];
    uint16_t snorm[256];
};

// The float-to-half table is filled at run-time start-up; a conversion before that (tools, tests) fills it
// once here.
bool EnsureHalfTable()
{
    // A zero in entry 127 is taken to mean that the table has not been filled yet.
    if (gHalfConversionTable[127] == 0)
        InitializeHalfConversionTable();
    // The constant result exists so that a function-local static can be initialised with it, which
    // makes the check run once.
    return true;
}

ByteToHalfTables MakeByteToHalfTables()
{
    ByteToHalfTables tables;
    for (int i = 0; i < 256; ++i)
    {
        tables.unorm[i] = FloatToHalf(float(i) / 255.0f);
        tables.snorm[i] = FloatToHalf(float(int8_t(i)) * 0.007874016f);
    }
    return tables;
}

// Built on first use and kept. The build calls FloatToHalf, so the float-to-half table must be
// ready before the first call; ConvertVertexChannels sees to that at its start.
const ByteToHalfTables& GetByteToHalfTables()
{
    static const ByteToHalfTables tables = MakeByteToHalfTables();
    return tables;
}

uint8_t FloatToUNorm8(float v)
{
    // Clamping first keeps the cast within 0..255; adding 0.5 before truncation rounds to nearest,
    // so 0.5 becomes 128 and 1.0 becomes 255.
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return uint8_t(v * 255.0f + 0.5f);
}

int8_t FloatToSNorm8(float v)
{
    v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    float r = v * 127.0f + 0.5f;
    // A cast truncates towards zero, which rounds correctly only for non-negative r. Below zero
    // almost 1 is subtracted first: -0.25 gives r = -31.25, then about -32.25, and truncates to
    // -32. An input of -1 ends at -127, so -128 is not produced.
    if (r >= 0.0f)
        return int8_t(r);
    return int8_t(r + -0.99999994f);
}

// Reads component k of a floating or normalised channel as a float.
float ReadAsFloat(const uint8_t* p, int format, int k)
{
    switch (format)
    {
        case kChannelFormatFloat:
        {
            float f;
            std::memcpy(&f, p + 4 * k, 4);
            return f;
        }
        case kChannelFormatFloat16:
        {
            uint16_t h;
            std::memcpy(&h, p + 2 * k, 2);
            return HalfBitsToFloat(h);
        }
        case kChannelFormatSNorm8: return float(int8_t(p[k])) * 0.007874016f;
        // Reached for the two unsigned byte formats. The caller has already turned away the 16-bit
        // normalised formats and handled the integer ones.
        default: return float(p[k]) / 255.0f;
    }
}

// The 64-bit result holds the full range of both the unsigned and the signed 32-bit format, so one
// return type serves every integer source.
int64_t ReadInteger(const uint8_t* p, int format, int k)
{
    switch (format)
    {
        case kChannelFormatUInt8: return p[k];
        case kChannelFormatSInt8: return int8_t(p[k]);
        case kChannelFormatUInt16:
        {
            uint16_t v;
            std::memcpy(&v, p + 2 * k, 2);
            return v;
        }
        case kChannelFormatSInt16:
        {
            int16_t v;
            std::memcpy(&v, p + 2 * k, 2);
            return v;
        }
        case kChannelFormatUInt32:
        {
            uint32_t v;
            std::memcpy(&v, p + 4 * k, 4);
            return v;
        }
        default:
        {
            int32_t v;
            std::memcpy(&v, p + 4 * k, 4);
            return v;
        }
    }
}

// Narrowing keeps the low bytes and does not saturate: 300 written as an unsigned byte becomes 44.
// Widening keeps the sign extension done by ReadInteger, so -1 from a signed byte fills a 16-bit
// component with 0xFFFF.
void WriteInteger(uint8_t* p, int format, int k, int64_t value)
{
    const int size = GetVertexChannelFormatSize(format);
    const uint32_t bits = uint32_t(value);
    std::memcpy(p + size * k, &bits, size_t(size));   // little-endian: the low bytes
}

// Writes components from up to, but not including, dimension; nothing happens when the source
// already supplied them all.
void FillMissing(uint8_t* p, int format, int from, int dimension, bool position)
{
    const int size = GetVertexChannelFormatSize(format);
    for (int k = from; k < dimension; ++k)
    {
        uint8_t* out = p + size * k;
        // Only the fourth component of a position gets a one, so that a position widened to four
        // components stays a point. Each case below writes 1.0 in its own encoding.
        const bool one = position && k == 3 && ClassOf(format) != kClassInteger;
        if (!one)
        {
            std::memset(out, 0, size_t(size));
            continue;
        }
        switch (format)
        {
            case kChannelFormatFloat:
            {
                const float f = 1.0f;
                std::memcpy(out, &f, 4);
                break;
            }
            case kChannelFormatFloat16:
            {
                const uint16_t h = 0x3C00;
                std::memcpy(out, &h, 2);
                break;
            }
            case kChannelFormatSNorm8: *out = 127; break;
            default: *out = 255; break;
        }
    }
}

void CopySameFormat(const uint8_t* src, uint32_t srcStride, uint8_t* dst, uint32_t dstStride, uint32_t count, uint32_t copied, uint32_t zeroed)
{
    // Twelve bytes, such as three floats, get a loop of their own because a memcpy of constant
    // size can be compiled to a few moves instead of a call.
    if (copied == 12 && zeroed == 0)
    {
        for (uint32_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
            std::memcpy(dst, src, 12);
        return;
    }
    for (uint32_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
    {
        std::memcpy(dst, src, copied);
        if (zeroed != 0)
            std::memset(dst + copied, 0, zeroed);
    }
}

#if defined(__SSE2__)
// Four floats to halves (in the low 16 bits of each lane) when all lie in the normal half range or are
// zero; false leaves them to the scalar path.
inline bool FloatToHalfLanes(__m128i u, __m128i& out)
{
    const __m128i magnitude = _mm_and_si128(u, _mm_set1_epi32(0x7FFFFFFF));
    const __m128i exponent = _mm_srli_epi32(magnitude, 23);
    // Normal halves: float exponents 113..142 (exponent - 113 below 30 as unsigned).
    const __m128i biased = _mm_sub_epi32(exponent, _mm_set1_epi32(113));
    // SSE2 compares only signed integers, so flipping the top bit on both sides turns this into an
    // unsigned test. It catches both ends at once: exponent 100 gives -13, which is huge as
    // unsigned and fails just as 143 does.
    const __m128i inRange = _mm_cmplt_epi32(_mm_xor_si128(biased, _mm_set1_epi32(int(0x80000000))), _mm_set1_epi32(int(0x80000000 + 30)));
    const __m128i isZero = _mm_cmpeq_epi32(magnitude, _mm_setzero_si128());
    // One unsuitable lane rejects all four, since the rounding below is valid only for zeros and
    // normal halves.
    if (_mm_movemask_epi8(_mm_or_si128(inRange, isZero)) != 0xFFFF)
        return false;
    // ((exponent - 112) << 11 | mantissa >> 12) + 1 >> 1 on the magnitude; rounding may carry into the
    // exponent and up to infinity, as the table form does.
    const __m128i base = _mm_slli_epi32(_mm_sub_epi32(exponent, _mm_set1_epi32(112)), 11);
    // Keeps 11 mantissa bits, one more than a half stores, so that adding 1 and shifting right
    // rounds on the extra bit. For 1.0 the base is 15 << 11 = 30720 and the result 15360, or
    // 0x3C00. For 65520 the sum is 63488 and the result 0x7C00, infinity.
    const __m128i mantissa = _mm_srli_epi32(_mm_and_si128(magnitude, _mm_set1_epi32(0x7FFFFF)), 12);
    __m128i h = _mm_srli_epi32(_mm_add_epi32(_mm_or_si128(base, mantissa), _mm_set1_epi32(1)), 1);
    // Zero lanes have a meaningless negative base and are cleared here. The sign is put in
    // afterwards, so -0.0 keeps it.
    h = _mm_andnot_si128(isZero, h);
    h = _mm_or_si128(h, _mm_and_si128(_mm_srli_epi32(u, 16), _mm_set1_epi32(0x8000)));
    // Sign-extend the low halves so the saturating pack keeps their bits.
    out = _mm_srai_epi32(_mm_slli_epi32(h, 16), 16);
    return true;
}

// Writes either all eight halves or none; after false the caller has to convert the whole block
// itself.
inline bool FloatToHalf8(const float* in, uint16_t* out)
{
    __m128i a, b;
    if (!FloatToHalfLanes(_mm_castps_si128(_mm_loadu_ps(in)), a) || !FloatToHalfLanes(_mm_castps_si128(_mm_loadu_ps(in + 4)), b))
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(a, b));
    return true;
}

inline bool FloatToHalf4(const float* in, uint16_t* out)
{
    __m128i a;
    if (!FloatToHalfLanes(_mm_castps_si128(_mm_loadu_ps(in)), a))
        return false;
    // The pack needs two inputs, so a is given twice and only the low 64 bits, four halves, are
    // stored.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(a, a));
    return true;
}
#endif
}

// Does not fill the float-to-half table itself: ConvertVertexChannels has done so before calling,
// and a direct caller must have it filled too.
void ConvertFloatToHalfStrided(const uint8_t* src, uint32_t srcStride, uint8_t* dst, uint32_t dstStride, uint32_t count, int dimension)
{
    uint32_t v = 0;
#if defined(__SSE2__)
    if (srcStride == 4u * uint32_t(dimension) && dstStride == 2u * uint32_t(dimension))
    {
        // Both sides packed: one run of floats.
        const float* in = reinterpret_cast<const float*>(src);
        uint16_t* out = reinterpret_cast<uint16_t*>(dst);
        const size_t n = size_t(count) * size_t(dimension);
        size_t i = 0;
        // A block the vector code declines is redone by the scalar function, and the next block
        // tries the vector code again, so one odd value costs only its own eight.
        for (; i + 8 <= n; i += 8)
            if (!FloatToHalf8(in + i, out + i))
                for (size_t k = i; k < i + 8; ++k)
                    out[k] = FloatToHalf(in[k]);
        for (; i < n; ++i)
            out[i] = FloatToHalf(in[i]);
        return;
    }
    // Gather whole vertices into runs of four components: (vertices x dimension) in blocks of 4.
    if (dimension == 3 || dimension == 4 || dimension == 2)
    {
        float in[12];
        uint16_t out[12];
        // The group makes the gathered floats a multiple of four: 4 vertices of 3 give 12, 2
        // vertices of 2 give 4, and 1 vertex of 4 gives 4. Gathering copies just the vertex's own
        // components, so nothing past the last vertex is read.
        const uint32_t group = dimension == 3 ? 4 : (dimension == 2 ? 2 : 1);   // vertices per 12/4/8 floats
        const uint32_t floats = group * uint32_t(dimension);
        for (; v + group <= count; v += group)
        {
            for (uint32_t g = 0; g < group; ++g)
                std::memcpy(in + g * uint32_t(dimension), src + size_t(v + g) * srcStride, 4 * size_t(dimension));
            bool fast = true;
            for (uint32_t i = 0; i < floats && fast; i += 4)
                fast = FloatToHalf4(in + i, out + i);
            // Some runs of four may already be converted, but the whole group is simply redone.
            if (!fast)
                for (uint32_t i = 0; i < floats; ++i)
                    out[i] = FloatToHalf(in[i]);
            for (uint32_t g = 0; g < group; ++g)
                std::memcpy(dst + size_t(v + g) * dstStride, out + g * uint32_t(dimension), 2 * size_t(dimension));
        }
    }
#endif
    // Takes over at the v the groups reached: of 10 vertices with three components, 8 went through
    // above and 2 are left. Without SSE2, or for one unpacked component, it does all the work.
    for (; v < count; ++v)
    {
        const uint8_t* s = src + size_t(v) * srcStride;
        uint8_t* d = dst + size_t(v) * dstStride;
        for (int k = 0; k < dimension; ++k)
        {
            float f;
            std::memcpy(&f, s + 4 * k, 4);
            const uint16_t h = FloatToHalf(f);
            std::memcpy(d + 2 * k, &h, 2);
        }
    }
}

bool CanConvertVertexFormat(int fs, int fd)
{
    if (fs == fd)
        return true;
    const FormatClass cs = ClassOf(fs);
    const FormatClass cd = ClassOf(fd);
    // The 16-bit normalised formats convert only to themselves, which the equality test above has
    // already accepted.
    if (cs == kClassNorm16 || cd == kClassNorm16)
        return false;
    if (cs == kClassInteger || cd == kClassInteger)
        return cs == cd;
    // Among the byte-normalised formats (2, 3, 4) there is none, colour to unsigned byte included.
    const bool byteSource = cs == kClassUNorm8 || cs == kClassSNorm8;
    const bool byteDestination = cd == kClassUNorm8 || cd == kClassSNorm8;
    return !(byteSource && byteDestination);
}

// Does nothing when either block is null. The blocks must not overlap, as equal formats are copied
// with memcpy. Channels outside the mask stay untouched in the destination.
void ConvertVertexChannels(uint32_t n, uint32_t channelMask, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
                           const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels, uint8_t* dstData)
{
    if (srcData == nullptr || dstData == nullptr)
        return;
    static const bool halfTableReady = EnsureHalfTable();
    (void)halfTableReady;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& si = srcChannels[c];
        const ChannelInfo& di = dstChannels[c];
        const uint32_t ss = srcStreams[si.stream].stride;
        const uint32_t ds = dstStreams[di.stream].stride;
        // An empty source stream, no vertices or an absent destination channel leaves the
        // destination as it is.
        if (ss * n == 0 || di.dimension == 0)
            continue;
        const uint8_t* src = srcData + srcStreams[si.stream].offset + si.offset;
        uint8_t* dst = dstData + dstStreams[di.stream].offset + di.offset;
        const int fs = si.format;
        const int fd = di.format;
        // Components beyond the destination's dimension are dropped; those beyond the source's are
        // filled in.
        const int common = si.dimension < di.dimension ? si.dimension : di.dimension;
        if (fs == fd)
        {
            const uint32_t size = uint32_t(GetVertexChannelFormatSize(fs));
            // With a float channel going from two components to four, 8 bytes are copied per
            // vertex and 8 are zeroed.
            CopySameFormat(src, ss, dst, ds, n, size * uint32_t(common), size * uint32_t(di.dimension - common));
            continue;
        }
        if (!CanConvertVertexFormat(fs, fd))
        {
            VELMO_LOG_ERROR_FORMAT("Unsupported conversion of vertex data (format %d to %d, dimensions %d to %d)", fs, fd, si.dimension,
                                   di.dimension);
            continue;
        }
        const bool position = c == kShaderChannelVertex;
        const FormatClass cs = ClassOf(fs);
        const FormatClass cd = ClassOf(fd);
        if (fs == kChannelFormatFloat && fd == kChannelFormatFloat16)
        {
            ConvertFloatToHalfStrided(src, ss, dst, ds, n, common);
            if (di.dimension > common)
                for (uint32_t v = 0; v < n; ++v)
                    FillMissing(dst + size_t(v) * ds, fd, common, di.dimension, position);
            continue;
        }
        // The source is an integer format as well, because CanConvertVertexFormat has turned down
        // the mixed pairs.
        if (cd == kClassInteger)
        {
            for (uint32_t v = 0; v < n; ++v, src += ss, dst += ds)
            {
                for (int k = 0; k < common; ++k)
                    WriteInteger(dst, fd, k, ReadInteger(src, fs, k));
                FillMissing(dst, fd, common, di.dimension, position);
            }
            continue;
        }
        const ByteToHalfTables& tables = GetByteToHalfTables();
        for (uint32_t v = 0; v < n; ++v, src += ss, dst += ds)
        {
            for (int k = 0; k < common; ++k)
            {
                // A byte has only 256 values, so its half is looked up instead of being computed
                // for each component.
                if (fd == kChannelFormatFloat16 && cs == kClassUNorm8)
                {
                    std::memcpy(dst + 2 * k, &tables.unorm[src[k]], 2);
                    continue;
                }
                if (fd == kChannelFormatFloat16 && cs == kClassSNorm8)
                {
                    std::memcpy(dst + 2 * k, &tables.snorm[src[k]], 2);
                    continue;
                }
                const float f = ReadAsFloat(src, fs, k);
                switch (cd)
                {
                    case kClassFloat: std::memcpy(dst + 4 * k, &f, 4); break;
                    case kClassHalf:
                    {
                        const uint16_t h = FloatToHalf(f);
                        std::memcpy(dst + 2 * k, &h, 2);
                        break;
                    }
                    case kClassSNorm8: dst[k] = uint8_t(FloatToSNorm8(f)); break;
                    // Only the unsigned byte formats are left here.
                    default: dst[k] = FloatToUNorm8(f); break;
                }
            }
            FillMissing(dst, fd, common, di.dimension, position);
        }
    }
}

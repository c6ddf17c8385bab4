/*
 * Copies, converts, scales, clears and flips images row by row. BlitImagePixels is the hub: equal
 * formats without scaling are copied, float formats go to the float helpers, and other pairs run
 * through row functions, direct where one exists and otherwise by way of ARGB32. Scaling walks the
 * source in 16.16 fixed-point positions from AxisSteps and gives a kernel one or two source rows
 * for each output row. Flipped copies use a view whose row stride is negative. The bilinear
 * kernels read one pixel past the sampled column, so rows need a readable pixel after their end.
 */
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Graphics/Image/PixelLayout.h"

namespace
{
// ---- Luminance -------------------------------------------------------------------------------

struct LuminanceTable
{
    uint8_t entries[256][3];
    LuminanceTable()
    {
        for (int i = 0; i < 256; ++i)
        {
            const float v = static_cast<float>(i);
            // Each product is cut to a whole number on its own, so white gives 76 + 149 + 29 = 254
            // and not 255.
            entries[i][0] = static_cast<uint8_t>(v * 0.299f);
            entries[i][1] = static_cast<uint8_t>(v * 0.587f);
            entries[i][2] = static_cast<uint8_t>(v * 0.114f);
        }
    }
};

const LuminanceTable& Luminance()
{
    static const LuminanceTable table;  // guarded one-time construction
    return table;
}

// Widens a 4-bit value so that both ends of the range are reached: 0 stays 0 and 15 becomes 255.
// Callers mask the value first, because anything above 15 would wrap in the cast.
inline uint8_t E4(uint32_t v) { return static_cast<uint8_t>(v * 17); }
// The top bits are repeated in the low ones, so 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 =
// 132. Shifting the result right by 3 gives the 5-bit value back, which keeps a decode followed by
// an encode lossless.
inline uint8_t E5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
// Same idea for 6 bits: 63 becomes 252 | 3 = 255.
inline uint8_t E6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
// Copying through memcpy allows odd addresses, which a 16-bit pointer read would not.
inline uint16_t Load16(const uint8_t* p) { uint16_t v; std::memcpy(&v, p, 2); return v; }
inline void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// ---- Byte formats to and from ARGB32 (bytes a, r, g, b) --------------------------------------
// One decoder and one encoder per byte format; direct pairs below avoid the intermediate row.

template<class Decode>
void DecodeRow(const PixelRowJob& job, int sourceBytes, Decode decode)
{
    // Uses just the source, destination and count of the job; the position, step and second row
    // matter to the scaling kernels alone.
    const uint8_t* s = job.source;
    uint8_t* d = job.destination;
    for (uint64_t i = 0; i < job.count; ++i, s += sourceBytes, d += 4)
        decode(s, d);
}

template<class Encode>
void EncodeRow(const PixelRowJob& job, int destinationBytes, Encode encode)
{
    // The mirror of DecodeRow: the source advances by 4 bytes of ARGB32 and the destination by its
    // own pixel size.
    const uint8_t* s = job.source;
    uint8_t* d = job.destination;
    for (uint64_t i = 0; i < job.count; ++i, s += 4, d += destinationBytes)
        encode(s, d);
}

// Grey is spread over the three colours and alpha is opaque.
void L8ToARGB(const PixelRowJob& j) { DecodeRow(j, 1, [](const uint8_t* s, uint8_t* d) { d[0] = 255; d[1] = d[2] = d[3] = s[0]; }); }
// An alpha-only pixel has black colour, so converting it on to a format without alpha gives black
// whatever its value.
void A8ToARGB(const PixelRowJob& j) { DecodeRow(j, 1, [](const uint8_t* s, uint8_t* d) { d[0] = s[0]; d[1] = d[2] = d[3] = 0; }); }
void RGB565ToARGB(const PixelRowJob& j)
{
    DecodeRow(j, 2, [](const uint8_t* s, uint8_t* d) {
        const uint16_t v = Load16(s);
        d[0] = 255; d[1] = E5(v >> 11); d[2] = E6((v >> 5) & 63); d[3] = E5(v & 31);
    });
}
void RGB24ToARGB(const PixelRowJob& j) { DecodeRow(j, 3, [](const uint8_t* s, uint8_t* d) { d[0] = 255; d[1] = s[0]; d[2] = s[1]; d[3] = s[2]; }); }
void ARGB1555ToARGB(const PixelRowJob& j)
{
    DecodeRow(j, 2, [](const uint8_t* s, uint8_t* d) {
        const uint16_t v = Load16(s);
        // The single alpha bit becomes fully opaque or fully transparent.
        d[0] = (v >> 15) ? 255 : 0; d[1] = E5((v >> 10) & 31); d[2] = E5((v >> 5) & 31); d[3] = E5(v & 31);
    });
}
void ARGB4444ToARGB(const PixelRowJob& j)
{
    DecodeRow(j, 2, [](const uint8_t* s, uint8_t* d) {
        const uint16_t v = Load16(s);
        d[0] = E4(v >> 12); d[1] = E4((v >> 8) & 15); d[2] = E4((v >> 4) & 15); d[3] = E4(v & 15);
    });
}
void BGR24ToARGB(const PixelRowJob& j) { DecodeRow(j, 3, [](const uint8_t* s, uint8_t* d) { d[0] = 255; d[1] = s[2]; d[2] = s[1]; d[3] = s[0]; }); }
// Alpha stays in front and bytes 1 and 3 change places; the same swap serves the way back in
// ARGBToABGR.
void ABGRToARGB(const PixelRowJob& j) { DecodeRow(j, 4, [](const uint8_t* s, uint8_t* d) { d[0] = s[0]; d[1] = s[3]; d[2] = s[2]; d[3] = s[1]; }); }
void RGBA4444ToARGB(const PixelRowJob& j)
{
    DecodeRow(j, 2, [](const uint8_t* s, uint8_t* d) {
        const uint16_t v = Load16(s);
        // Alpha sits in the lowest four bits here, where ARGB4444 has it in the highest.
        d[0] = E4(v & 15); d[1] = E4(v >> 12); d[2] = E4((v >> 8) & 15); d[3] = E4((v >> 4) & 15);
    });
}
void BGRAToARGB(const PixelRowJob& j) { DecodeRow(j, 4, [](const uint8_t* s, uint8_t* d) { d[0] = s[3]; d[1] = s[2]; d[2] = s[1]; d[3] = s[0]; }); }
void RGBAToARGB(const PixelRowJob& j)
{
    const uint8_t* s = j.source;
    uint8_t* d = j.destination;
    for (uint64_t i = 0; i < j.count; ++i)
    {
        uint32_t v;
        std::memcpy(&v, s + i * 4, 4);
        // Read as a little-endian word, r g b a has r in the low byte. Rotating left by 8 moves
        // each byte one place up and brings alpha round to the front, giving a r g b.
        v = (v << 8) | (v >> 24);
        std::memcpy(d + i * 4, &v, 4);
    }
}

// Alpha is dropped, and the weighted grey of LuminanceOf takes the place of the colours.
void ARGBToL8(const PixelRowJob& j) { EncodeRow(j, 1, [](const uint8_t* s, uint8_t* d) { d[0] = LuminanceOf(s[1], s[2], s[3]); }); }
void ARGBToA8(const PixelRowJob& j) { EncodeRow(j, 1, [](const uint8_t* s, uint8_t* d) { d[0] = s[0]; }); }
void ARGBToRGB565(const PixelRowJob& j)
{
    // Low bits are cut off, not rounded: 200 keeps 200 >> 3 = 25, which decodes to 206.
    EncodeRow(j, 2, [](const uint8_t* s, uint8_t* d) { Store16(d, static_cast<uint16_t>(((s[1] >> 3) << 11) | ((s[2] >> 2) << 5) | (s[3] >> 3))); });
}
void ARGBToRGB24(const PixelRowJob& j) { EncodeRow(j, 3, [](const uint8_t* s, uint8_t* d) { d[0] = s[1]; d[1] = s[2]; d[2] = s[3]; }); }
void ARGBToARGB1555(const PixelRowJob& j)
{
    EncodeRow(j, 2, [](const uint8_t* s, uint8_t* d) {
        // Alpha keeps its top bit, so 128 and above become opaque and 127 and below transparent.
        Store16(d, static_cast<uint16_t>(((s[0] >> 7) << 15) | ((s[1] >> 3) << 10) | ((s[2] >> 3) << 5) | (s[3] >> 3)));
    });
}
void ARGBToARGB4444(const PixelRowJob& j)
{
    EncodeRow(j, 2, [](const uint8_t* s, uint8_t* d) {
        Store16(d, static_cast<uint16_t>(((s[0] >> 4) << 12) | ((s[1] >> 4) << 8) | ((s[2] >> 4) << 4) | (s[3] >> 4)));
    });
}
void ARGBToBGR24(const PixelRowJob& j) { EncodeRow(j, 3, [](const uint8_t* s, uint8_t* d) { d[0] = s[3]; d[1] = s[2]; d[2] = s[1]; }); }
void ARGBToABGR(const PixelRowJob& j) { EncodeRow(j, 4, [](const uint8_t* s, uint8_t* d) { d[0] = s[0]; d[1] = s[3]; d[2] = s[2]; d[3] = s[1]; }); }
void ARGBToRGBA4444(const PixelRowJob& j)
{
    EncodeRow(j, 2, [](const uint8_t* s, uint8_t* d) {
        Store16(d, static_cast<uint16_t>(((s[1] >> 4) << 12) | ((s[2] >> 4) << 8) | ((s[3] >> 4) << 4) | (s[0] >> 4)));
    });
}
void ARGBToBGRA(const PixelRowJob& j) { BGRAToARGB(j); }  // the same byte reversal
void ARGBToRGBA(const PixelRowJob& j)
{
    const uint8_t* s = j.source;
    uint8_t* d = j.destination;
    for (uint64_t i = 0; i < j.count; ++i)
    {
        uint32_t v;
        std::memcpy(&v, s + i * 4, 4);
        // Rotates the other way from RGBAToARGB, moving alpha from the low byte to the high one.
        v = (v >> 8) | (v << 24);
        std::memcpy(d + i * 4, &v, 4);
    }
}

// Direct pairs that skip the intermediate row (same results as going through ARGB32).
void RGB24ToRGBA(const PixelRowJob& j)
{
    const uint8_t* s = j.source;
    uint8_t* d = j.destination;
    uint64_t i = 0;
    // Four pixels from three little-endian words: r0 g0 b0 r1 | g1 b1 r2 g2 | b2 r3 g3 b3.
    for (; i + 4 <= j.count; i += 4, s += 12, d += 16)
    {
        // Twelve bytes are exactly four pixels, so the wide read does not leave the row. The
        // second output word, for example, takes r1 from the top byte of w[0] and g1 b1 from the
        // low half of w[1].
        uint32_t w[3];
        std::memcpy(w, s, 12);
        const uint32_t out[4] = {(w[0] & 0xFFFFFFu) | 0xFF000000u, (w[0] >> 24) | ((w[1] & 0xFFFFu) << 8) | 0xFF000000u,
                                 (w[1] >> 16) | ((w[2] & 0xFFu) << 16) | 0xFF000000u, (w[2] >> 8) | 0xFF000000u};
        std::memcpy(d, out, 16);
    }
    // The last one to three pixels of a row whose length is not a multiple of 4.
    for (; i < j.count; ++i, s += 3, d += 4)
    {
        d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; d[3] = 255;
    }
}
void RGBAToRGB24(const PixelRowJob& j)
{
    const uint8_t* s = j.source;
    uint8_t* d = j.destination;
    for (uint64_t i = 0; i < j.count; ++i, s += 4, d += 3)
    {
        d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
    }
}
void RGBAToBGRA(const PixelRowJob& j)
{
    const uint8_t* s = j.source;
    uint8_t* d = j.destination;
    // A word at a time, in blocks the compiler turns into vector shuffles: screen read-backs run every pixel of a
    // frame through here.
    uint64_t i = 0;
    for (; i + 8 <= j.count; i += 8, s += 32, d += 32)
    {
        uint32_t v[8];
        std::memcpy(v, s, 32);
        // Green and alpha stay in place while the bytes 16 bits apart are exchanged: 0x04030201
        // becomes 0x04010203. The operation undoes itself, so one function serves both directions.
        for (uint32_t& w : v)
            w = (w & 0xFF00FF00u) | ((w >> 16) & 0xFFu) | ((w & 0xFFu) << 16);
        std::memcpy(d, v, 32);
    }
    // Up to seven pixels left over from the blocks of eight, swapped bytewise with the same
    // result.
    for (; i < j.count; ++i, s += 4, d += 4)
    {
        d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; d[3] = s[3];
    }
}

// Converter formats: index 0 is a placeholder no image carries.
const TextureFormat kPixelConverterFormats[13] = {-1, 1001, 1, 7, 3, 1002, 2, 5, 8, 1000, 13, 14, 4};
// Runs parallel to kPixelConverterFormats, as does kFromARGB: a format's index there selects its
// functions here, so the three arrays must change together. Index 7 is ARGB32 itself, which needs
// neither decoder nor encoder.
const PixelRowFunction kToARGB[13] = {nullptr, L8ToARGB, A8ToARGB, RGB565ToARGB, RGB24ToARGB, ARGB1555ToARGB, ARGB4444ToARGB,
                                      nullptr, BGR24ToARGB, ABGRToARGB, RGBA4444ToARGB, BGRAToARGB, RGBAToARGB};
const PixelRowFunction kFromARGB[13] = {nullptr, ARGBToL8, ARGBToA8, ARGBToRGB565, ARGBToRGB24, ARGBToARGB1555, ARGBToARGB4444,
                                        nullptr, ARGBToBGR24, ARGBToABGR, ARGBToRGBA4444, ARGBToBGRA, ARGBToRGBA};

// Starts at 1 to skip the placeholder, so a format of -1 is not found. Formats outside the table,
// the float ones among them, give -1.
int ConverterIndex(TextureFormat format)
{
    for (int i = 1; i < 13; ++i)
        if (kPixelConverterFormats[i] == format)
            return i;
    return -1;
}

// Returns null for equal formats, for formats outside the table and for pairs that need two steps.
// Callers therefore have to handle equal formats themselves, and go through MakeRowConverter when
// a two-step path will do.
PixelRowFunction DirectConverter(TextureFormat s, TextureFormat d)
{
    const int si = ConverterIndex(s), di = ConverterIndex(d);
    if (si < 0 || di < 0 || si == di)
        return nullptr;
    if (d == kTexFormatARGB32)
        return kToARGB[si];
    if (s == kTexFormatARGB32)
        return kFromARGB[di];
    if (s == kTexFormatRGB24 && d == kTexFormatRGBA32)
        return RGB24ToRGBA;
    if (s == kTexFormatRGBA32 && d == kTexFormatRGB24)
        return RGBAToRGB24;
    if ((s == kTexFormatRGBA32 && d == kTexFormatBGRA32) || (s == kTexFormatBGRA32 && d == kTexFormatRGBA32))
        return RGBAToBGRA;
    return nullptr;
}

// ---- Point samplers and byte bilinear kernels -------------------------------------------------

template<int N>
void PointSample(const PixelRowJob& j)
{
    uint32_t x = j.xPosition;
    uint8_t* d = j.destination;
    // The upper 16 bits of the position are the column and the lower ones the fraction, which is
    // ignored. Shrinking 8 columns to 4 starts at 0x10000 with step 0x20000 and so picks columns
    // 1, 3, 5 and 7.
    for (uint64_t i = 0; i < j.count; ++i, d += N, x += static_cast<uint32_t>(j.xStep))
        std::memcpy(d, j.source + static_cast<size_t>(x >> 16) * N, N);
}

template<int N>
void BilinearBytes(const PixelRowJob& j)
{
    // Eight of the sixteen fraction bits are used as the weight of the lower row, the same for the
    // whole output row.
    const uint32_t fy = (j.yFraction >> 8) & 0xFF;
    uint32_t x = j.xPosition;
    uint8_t* d = j.destination;
    for (uint64_t i = 0; i < j.count; ++i, d += N, x += static_cast<uint32_t>(j.xStep))
    {
        const uint32_t fx = (x >> 8) & 0xFF;
        const uint8_t* a = j.source + static_cast<size_t>(x >> 16) * N;
        const uint8_t* c = j.secondSource + static_cast<size_t>(x >> 16) * N;
        for (int k = 0; k < N; ++k)
        {
            // The weights add up to 256, so the result stays within a byte: 100 and 200 at fx =
            // 128 give (12800 + 25600) >> 8 = 150. The right neighbour is read even when its
            // weight is 0, which at the last column means the pixel after the row.
            const uint32_t top = (a[k] * (256 - fx) + a[k + N] * fx) >> 8;
            const uint32_t bottom = (c[k] * (256 - fx) + c[k + N] * fx) >> 8;
            d[k] = static_cast<uint8_t>((top * (256 - fy) + bottom * fy) >> 8);
        }
    }
}

// Packed 16-bit pixels: every channel (shift, bits) filtered with weights cut to WeightBits.
template<int WeightBits, int Channels, int S0, int B0, int S1, int B1, int S2, int B2, int S3, int B3>
void BilinearPacked(const PixelRowJob& j)
{
    // Weights run from 0 to one - 1, so with 5 bits a fraction of 0x8000 becomes 16 out of 32. Yet
    // the sum of both weights stays one, and no channel can grow past its mask.
    const uint32_t one = 1u << WeightBits;
    const uint32_t fy = (j.yFraction >> (16 - WeightBits)) & (one - 1);
    const int shifts[4] = {S0, S1, S2, S3};
    const int bits[4] = {B0, B1, B2, B3};
    uint32_t x = j.xPosition;
    uint8_t* d = j.destination;
    for (uint64_t i = 0; i < j.count; ++i, d += 2, x += static_cast<uint32_t>(j.xStep))
    {
        const uint32_t fx = (x >> (16 - WeightBits)) & (one - 1);
        const size_t col = static_cast<size_t>(x >> 16) * 2;
        const uint32_t a = Load16(j.source + col), b = Load16(j.source + col + 2);
        const uint32_t c = Load16(j.secondSource + col), e = Load16(j.secondSource + col + 2);
        uint32_t out = 0;
        // Channels are taken out of the word before filtering, since weighting the packed word
        // would carry bits from one channel into the next. Channels is 3 for RGB565, which leaves
        // the fourth shift and width unused.
        for (int k = 0; k < Channels; ++k)
        {
            const uint32_t m = (1u << bits[k]) - 1;
            const uint32_t ca = (a >> shifts[k]) & m, cb = (b >> shifts[k]) & m, cc = (c >> shifts[k]) & m, cd = (e >> shifts[k]) & m;
            const uint32_t top = (ca * (one - fx) + cb * fx) >> WeightBits;
            const uint32_t bottom = (cc * (one - fx) + cd * fx) >> WeightBits;
            out |= (((top * (one - fy) + bottom * fy) >> WeightBits) & m) << shifts[k];
        }
        Store16(d, static_cast<uint16_t>(out));
    }
}

// Chosen by pixel shape and not by channel order, since filtering treats the channels alike: RGB24
// and BGR24 share a kernel, as do the four 32-bit formats. ARGB1555 (1002) has none and gives
// null, so ScaledByteBlit filters it as ARGB32.
PixelRowFunction ByteBilinearKernel(TextureFormat format)
{
    switch (format)
    {
    case 1001: case 1: return BilinearBytes<1>;
    case 7: return BilinearPacked<5, 3, 11, 5, 5, 6, 0, 5, 0, 0>;
    case 3: case 8: return BilinearBytes<3>;
    case 2: case 13: return BilinearPacked<4, 4, 0, 4, 4, 4, 8, 4, 12, 4>;
    case 5: case 1000: case 14: case 4: return BilinearBytes<4>;
    default: return nullptr;
    }
}

// ---- Float side -------------------------------------------------------------------------------
// Float formats as channel slots: for each of R, G, B, A the component index in the pixel, or -1.

struct FloatFormat
{
    TextureFormat format;
    bool half;
    int components;
    int slot[4];  // R, G, B, A
};
// Format 6 stores alpha first, hence its slots 1, 2, 3, 0. The single and double channel formats
// mark the absent channels with -1, and the readers below fill those with full intensity.
const FloatFormat kFloatFormats[8] = {
    {18, false, 1, {0, -1, -1, -1}}, {19, false, 2, {0, 1, -1, -1}}, {23, false, 3, {0, 1, 2, -1}},
    {20, false, 4, {0, 1, 2, 3}},    {6, false, 4, {1, 2, 3, 0}},    {15, true, 1, {0, -1, -1, -1}},
    {16, true, 2, {0, 1, -1, -1}},   {17, true, 4, {0, 1, 2, 3}},
};

const FloatFormat* FindFloatFormat(TextureFormat format)
{
    for (const FloatFormat& f : kFloatFormats)
        if (f.format == format)
            return &f;
    return nullptr;
}

// The index counts components in memory order; callers going by channel must translate through
// slot first.
inline float LoadComponent(const FloatFormat& f, const uint8_t* pixel, int index)
{
    if (f.half)
        return HalfToFloat(Load16(pixel + index * 2));
    float v;
    std::memcpy(&v, pixel + index * 4, 4);
    return v;
}

inline void StoreComponent(const FloatFormat& f, uint8_t* pixel, int index, float v)
{
    if (f.half)
        Store16(pixel + index * 2, FloatToHalf(v));
    else
        std::memcpy(pixel + index * 4, &v, 4);
}

inline int FloatPixelBytes(const FloatFormat& f)
{
    return f.components * (f.half ? 2 : 4);
}

inline uint8_t FloatToByte(float v)
{
    if (!(v >= 0.0f))
        return 0;  // negative and NaN
    // Adding 0.5 rounds to nearest: 0.5 gives 128, and 1.0 gives 255.5, cut to 255. Larger values,
    // infinity included, are held at 1 beforehand so that the cast stays in range.
    return static_cast<uint8_t>(std::min(v, 1.0f) * 255.0f + 0.5f);
}

// Float rows run as loops over a format descriptor; the converters below are closures the
// generic RowConverter cannot hold, so float conversions run through these helpers directly.
void FloatRowToARGB(const FloatFormat& f, const uint8_t* s, uint8_t* d, int32_t count)
{
    const int bytes = FloatPixelBytes(f);
    for (int32_t i = 0; i < count; ++i, s += bytes, d += 4)
    {
        const int order[4] = {3, 0, 1, 2};  // ARGB bytes from the R, G, B, A slots
        for (int k = 0; k < 4; ++k)
        {
            const int slot = f.slot[order[k]];
            // A channel the format lacks reads as 255, so a red-only pixel of 0.5 becomes alpha
            // 255, red 128, green 255 and blue 255.
            d[k] = slot < 0 ? 255 : FloatToByte(LoadComponent(f, s, slot));
        }
    }
}

void ARGBRowToFloat(const FloatFormat& f, const uint8_t* s, uint8_t* d, int32_t count)
{
    const float kInv255 = 0.003921569f;
    const int bytes = FloatPixelBytes(f);
    for (int32_t i = 0; i < count; ++i, s += 4, d += bytes)
    {
        // Reorders the a, r, g, b bytes to R, G, B, A so that the index matches slot. Channels
        // without a slot in the destination are dropped.
        const float rgba[4] = {s[1] * kInv255, s[2] * kInv255, s[3] * kInv255, s[0] * kInv255};
        for (int c = 0; c < 4; ++c)
            if (f.slot[c] >= 0)
                StoreComponent(f, d, f.slot[c], rgba[c]);
    }
}

void FloatRowToFloat(const FloatFormat& from, const FloatFormat& to, const uint8_t* s, uint8_t* d, int32_t count)
{
    const int sb = FloatPixelBytes(from), db = FloatPixelBytes(to);
    for (int32_t i = 0; i < count; ++i, s += sb, d += db)
        for (int c = 0; c < 4; ++c)
            if (to.slot[c] >= 0)
                StoreComponent(to, d, to.slot[c], from.slot[c] >= 0 ? LoadComponent(from, s, from.slot[c]) : 1.0f);
}

// The float counterpart of the byte kernels. It keeps all 16 bits of the fraction, and filters
// components in memory order because source and destination share one format. It too reads the
// pixel after the sampled column.
void FloatBilinearRow(const FloatFormat& f, const uint8_t* upper, const uint8_t* lower, uint8_t* d, int32_t count, uint32_t x, int32_t step,
                      float fy)
{
    const int bytes = FloatPixelBytes(f);
    for (int32_t i = 0; i < count; ++i, d += bytes, x += static_cast<uint32_t>(step))
    {
        const float fx = static_cast<float>(x & 0xFFFF) * (1.0f / 65536.0f);
        const size_t col = static_cast<size_t>(x >> 16) * bytes;
        for (int k = 0; k < f.components; ++k)
        {
            const float a = LoadComponent(f, upper + col, k), b = LoadComponent(f, upper + col + bytes, k);
            const float c = LoadComponent(f, lower + col, k), e = LoadComponent(f, lower + col + bytes, k);
            StoreComponent(f, d, k, (1.0f - fy) * ((1.0f - fx) * a + fx * b) + fy * ((1.0f - fx) * c + fx * e));
        }
    }
}

// ---- Shared helpers ---------------------------------------------------------------------------

bool IsEmpty(const ImageReference& image)
{
    return image.width == 0 || image.height == 0 || image.pixels == nullptr;
}

// Works out the step and first position along one axis, both in 16.16 fixed point. d must not be
// 0, which the callers' empty tests ensure.
void AxisSteps(int32_t s, int32_t d, int mode, uint32_t& step, uint32_t& start)
{
    if (mode == 1 || d < s)
    {
        step = static_cast<uint32_t>((static_cast<uint64_t>(s) << 16) / static_cast<uint64_t>(d));
        // Sampling is at pixel centres. For bilinear, half a pixel (0x8000) is taken off because
        // whole positions there mean the middle of a source pixel. Halving 4 to 2 gives step
        // 0x20000 and start 0x8000, so positions 0.5 and 2.5 average columns 0 with 1 and 2 with
        // 3.
        start = mode == 1 ? (step >> 1) : (step >> 1) - 0x8000;
    }
    else
    {
        // When enlarging, the first and last pixels of both sides line up: 2 to 4 gives step 21845
        // and positions of about 0, 1/3, 2/3 and 1. Truncation keeps the last position from
        // passing s - 1. The lower bound of 1 avoids dividing by zero for a one-pixel destination.
        step = static_cast<uint32_t>((static_cast<uint64_t>(s - 1) << 16) / static_cast<uint64_t>(std::max(d - 1, 1)));
        start = 0;
    }
}

// Starts at the last row and steps backwards in memory, so that row 0 of the view is the bottom
// row of the source. Code that goes through RowPointer needs no flip handling of its own; no
// pixels are copied.
ImageReference FlippedView(const ImageReference& source)
{
    ImageReference view;
    view.InitExternal(source.width, source.height, -source.rowBytes, source.format,
                      source.pixels == nullptr ? nullptr : source.RowPointer(source.height - 1));
    return view;
}

// Scales between byte formats by picking one working format for the kernel and converting rows
// before it, after it or both. Neither image may be empty, which BlitImagePixels checks.
void ScaledByteBlit(const ImageReference& source, const ImageReference& destination, int mode)
{
    TextureFormat working = -1;
    if (source.format == destination.format)
        working = source.format;
    else if (mode == 1)
        working = source.width > destination.width ? source.format : destination.format;
    else
    {
        // For filtering, the first listed format that is one of the two wins. The 32-bit formats
        // lead, so RGB565 to RGBA32 is filtered with 8 bits per channel and not in the packed
        // form.
        const TextureFormat kWorking[11] = {5, 1000, 14, 4, 3, 8, 7, 2, 13, 1, 1001};
        for (TextureFormat f : kWorking)
            if (f == source.format || f == destination.format)
            {
                working = f;
                break;
            }
    }
    PixelRowFunction kernel = working < 0 ? nullptr : GetPixelRowFunction(working, working, mode);
    if (kernel == nullptr)
    {
        working = kTexFormatARGB32;
        kernel = GetPixelRowFunction(working, working, mode);
    }
    const bool convertSource = working != source.format;
    const bool convertDestination = working != destination.format;
    RowConverter sourceConverter, destinationConverter;
    if (convertSource)
        sourceConverter = MakeRowConverter(source.format, working);
    if (convertDestination)
        destinationConverter = MakeRowConverter(working, destination.format);
    if ((convertSource && !sourceConverter.IsValid()) || (convertDestination && !destinationConverter.IsValid()))
        return;  // formats without a conversion path: the destination stays as it is

    uint32_t xStep, xStart, yStep, yStart;
    AxisSteps(source.width, destination.width, mode, xStep, xStart);
    AxisSteps(source.height, destination.height, mode, yStep, yStart);

    const int32_t bpp = GetBytesPerPixel(working);
    // The extra pixel, cleared below, is what a kernel reads to the right of the last column of a
    // converted row.
    const size_t rowBytes = static_cast<size_t>(std::max(convertSource ? source.width : 0, convertDestination ? destination.width : 0) + 1) * bpp;
    // Filtering needs an upper and a lower source row, point sampling just one.
    const int sourceRows = convertSource ? (mode == 2 ? 2 : 1) : 0;
    const size_t blockSize = rowBytes * (sourceRows + (convertDestination ? 1 : 0));
    uint8_t* block = blockSize != 0 ? static_cast<uint8_t*>(VELMO_MALLOC(kMemTempAlloc, blockSize)) : nullptr;
    if (blockSize != 0 && block == nullptr)
        return;  // no scratch rows to convert through: the destination stays as it is
    if (block != nullptr)
        std::memset(block, 0, blockSize);
    // Without conversions there is no scratch block: no row pointer may be offset from its null start.
    uint8_t* cached[2] = {block, block != nullptr ? block + rowBytes : nullptr};
    // No source row has index -1, so both slots count as empty at the start.
    int32_t cachedRow[2] = {-1, -1};
    uint8_t* destinationScratch = convertDestination && block != nullptr ? block + rowBytes * sourceRows : nullptr;

    for (int32_t i = 0; i < destination.height; ++i)
    {
        const uint32_t y = yStart + static_cast<uint32_t>(i) * yStep;
        const int32_t r0 = static_cast<int32_t>(y >> 16);
        // Below the last row there is nothing to blend with, so that row is paired with itself.
        const int32_t r1 = r0 + 1 < source.height ? r0 + 1 : r0;
        const uint8_t* upper = source.RowPointer(r0);
        const uint8_t* lower = source.RowPointer(r1);
        if (convertSource)
        {
            if (r0 != cachedRow[0])
            {
                // Going down by one row turns the old lower row into the new upper one. Swapping
                // the slots saves a conversion: after rows 0 and 1, the pair 1 and 2 converts row
                // 2 alone. Pointers and row numbers must be swapped together.
                if (r0 == cachedRow[1])
                {
                    std::swap(cached[0], cached[1]);
                    std::swap(cachedRow[0], cachedRow[1]);
                }
                else
                {
                    PixelRowJob job{cached[0], source.RowPointer(r0), nullptr, static_cast<uint64_t>(source.width), 0, 0, {0}};
                    RunRowConverter(sourceConverter, job);
                    cachedRow[0] = r0;
                }
            }
            upper = cached[0];
            // Point sampling reads one row, so the second slot is never touched; in that mode the
            // scratch block has no room set aside for it.
            lower = cached[0];
            if (mode == 2)
            {
                if (r1 != cachedRow[1])
                {
                    PixelRowJob job{cached[1], source.RowPointer(r1), nullptr, static_cast<uint64_t>(source.width), 0, 0, {0}};
                    RunRowConverter(sourceConverter, job);
                    cachedRow[1] = r1;
                }
                lower = cached[1];
            }
        }
        PixelRowJob job{convertDestination ? destinationScratch : destination.RowPointer(i), upper, lower,
                        static_cast<uint64_t>(destination.width), xStart, static_cast<int32_t>(xStep), {0}};
        // Passes the full 16-bit fraction; the kernels cut it to the weight bits they use.
        job.yFraction = y & 0xFFFF;
        kernel(job);
        if (convertDestination)
        {
            PixelRowJob out{destination.RowPointer(i), destinationScratch, nullptr, static_cast<uint64_t>(destination.width), 0, 0, {0}};
            RunRowConverter(destinationConverter, out);
        }
    }
    if (block != nullptr)
        VELMO_FREE(kMemTempAlloc, block);
    // RunRowConverter gives a two-step converter its own scratch row on first use, so both have to
    // be released after the loop. The early returns above come before that first use.
    sourceConverter.FreeScratch();
    destinationConverter.FreeScratch();
}
}  // namespace

uint8_t LuminanceOf(uint8_t r, uint8_t g, uint8_t b)
{
    const LuminanceTable& t = Luminance();
    // The three truncated parts add up to 254 at most, so the cast cannot wrap.
    return static_cast<uint8_t>(t.entries[r][0] + t.entries[g][1] + t.entries[b][2]);
}

float HalfToFloat(uint16_t h)
{
    // Moves the sign from bit 15 to bit 31.
    const uint32_t sign = static_cast<uint32_t>(h & 0x8000) << 16;
    const uint32_t exponent = (h >> 10) & 31;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // A subnormal half is a normal float, so its mantissa is shifted up until the implied
            // leading bit appears, and the exponent is lowered to match. For 0x0001 ten shifts
            // leave e = 9 and an exponent field of 112 - 9 = 103, which is 2 to the power -24.
            int e = -1;
            do
            {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400) == 0);
            bits = sign | (static_cast<uint32_t>(112 - e) << 23) | ((mantissa & 0x3FF) << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000 | (mantissa << 13);
    else
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

bool IsFloatSideFormat(TextureFormat format)
{
    return FindFloatFormat(format) != nullptr;
}

void RowConverter::FreeScratch()
{
    if (scratch != nullptr)
        VELMO_FREE(kMemTempAlloc, scratch);
    // Clearing the pointer and capacity lets the converter be released twice or used again.
    scratch = nullptr;
    scratchCapacity = 0;
}

// Kind 0 converts, 1 samples points and 2 filters. The last two go by the source format alone and
// ignore the destination, so they suit pairs of equal formats. Null means there is no such
// function, and callers have to test for it.
PixelRowFunction GetPixelRowFunction(TextureFormat source, TextureFormat destination, int kind)
{
    switch (kind)
    {
    case 0:
        return DirectConverter(source, destination);
    case 1:
        switch (GetPixelLayout(source).bytesPerPixel)
        {
        case 1: return PointSample<1>;
        case 2: return PointSample<2>;
        case 3: return PointSample<3>;
        case 4: return PointSample<4>;
        default: return nullptr;
        }
    case 2:
        return ByteBilinearKernel(source);
    default:
        return nullptr;
    }
}

// Prefers a direct function and otherwise joins two steps through ARGB32. A step that does not
// exist stays null, so IsValid() has to be asked before relying on the result. ARGB32 to itself
// yields neither step, which is why the float conversions below treat that format separately.
RowConverter MakeRowConverter(TextureFormat source, TextureFormat destination)
{
    RowConverter converter;
    if (PixelRowFunction direct = DirectConverter(source, destination))
    {
        converter.first = direct;
        return converter;
    }
    converter.composite = true;
    converter.first = DirectConverter(source, kTexFormatARGB32);
    converter.second = DirectConverter(kTexFormatARGB32, destination);
    converter.intermediateBytesPerPixel = 4;
    return converter;
}

// Grows the row when needed and otherwise keeps it, so one converter can serve a whole image with
// a single allocation. The old content is not carried over, as each run writes the row afresh.
void EnsureRowConverterScratch(RowConverter& converter, int32_t count)
{
    if (converter.scratchCapacity >= count)
        return;
    converter.FreeScratch();
    const size_t bytes = static_cast<size_t>(count + 1) * converter.intermediateBytesPerPixel;
    converter.scratch = static_cast<uint8_t*>(VELMO_MALLOC(kMemTempAlloc, bytes));
    std::memset(converter.scratch + bytes - converter.intermediateBytesPerPixel, 0, converter.intermediateBytesPerPixel);
    converter.scratchCapacity = count;
}

void RunRowConverter(RowConverter& converter, const PixelRowJob& job)
{
    if (!converter.IsValid())
        return;
    if (!converter.composite)
    {
        converter.first(job);
        return;
    }
    EnsureRowConverterScratch(converter, static_cast<int32_t>(job.count));
    // The first step fills the scratch row with ARGB32 and the second reads it back. Positions and
    // steps are passed as zero, since converters go pixel by pixel.
    PixelRowJob a{converter.scratch, job.source, nullptr, job.count, 0, 0, {0}};
    converter.first(a);
    PixelRowJob b{job.destination, converter.scratch, nullptr, job.count, 0, 0, {0}};
    converter.second(b);
}

void ConvertImageRows(const ImageReference& destination, const ImageReference& source, RowConverter& converter)
{
    if (!converter.IsValid())
        return;
    // Just the area common to both images is converted, so differing sizes do not run past either
    // one.
    const int32_t rows = std::min(destination.height, source.height);
    const uint64_t count = static_cast<uint64_t>(std::min(destination.width, source.width));
    for (int32_t row = 0; row < rows; ++row)
    {
        PixelRowJob job{destination.RowPointer(row), source.RowPointer(row), nullptr, count, 0, 0, {0}};
        RunRowConverter(converter, job);
    }
}

void BlitImagePixels(const ImageReference& source, const ImageReference& destination, int mode)
{
    if (IsEmpty(source) || IsEmpty(destination))
        return;
    // Sizes matter to modes 1 and 2 alone; in another mode, images of different size are copied
    // over their common area from row 0 and column 0.
    const bool scale = (source.width != destination.width || source.height != destination.height) && (mode == 1 || mode == 2);
    // Equal formats need no pixel work. Rows are copied singly because the two strides may differ,
    // and one may be negative for a flipped view.
    if (!scale && source.format == destination.format)
    {
        const int32_t rows = std::min(source.height, destination.height);
        const size_t bytes = static_cast<size_t>(std::min(source.width, destination.width)) * GetPixelLayout(source.format).bytesPerPixel;
        for (int32_t row = 0; row < rows; ++row)
            std::memcpy(destination.RowPointer(row), source.RowPointer(row), bytes);
        return;
    }
    // Must come before the byte paths, whose converter table does not know the float formats.
    if (IsFloatSideFormat(source.format) || IsFloatSideFormat(destination.format))
    {
        BlitFloatImagePixels(source, destination, mode);
        return;
    }
    if (!scale)
    {
        RowConverter converter = MakeRowConverter(source.format, destination.format);
        ConvertImageRows(destination, source, converter);
        converter.FreeScratch();
        return;
    }
    ScaledByteBlit(source, destination, mode);
}

void BlitImagePixelsFlipped(const ImageReference& source, const ImageReference& destination, int mode)
{
    BlitImagePixels(FlippedView(source), destination, mode);
}

// Stores the overlap in a. For 0, 0, 8, 8 and 6, -2, 4, 4 the result is 6, 0, 2, 2; rectangles
// that do not meet get a width or height of 0.
void IntersectRectInt(RectInt32& a, const RectInt32& b)
{
    const int32_t x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width, b.x + b.width), top = std::min(a.y + a.height, b.y + b.height);
    a = RectInt32{x, y, std::max(0, right - x), std::max(0, top - y)};
}

void BlitImagePixelsAt(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y)
{
    if (IsEmpty(source) || IsEmpty(destination))
        return;
    RectInt32 r{0, 0, destination.width, destination.height};
    IntersectRectInt(r, RectInt32{x, y, source.width, source.height});
    if (r.width <= 0 || r.height <= 0)
        return;
    const int32_t sourceBpp = GetPixelLayout(source.format).bytesPerPixel;
    const int32_t destinationBpp = GetPixelLayout(destination.format).bytesPerPixel;
    ImageReference from, to;
    // The part cut off at the left or the first rows is skipped in the source: with x = -2 and a
    // source 8 wide, r.x is 0, so reading starts at source column 2 and 6 columns remain. Both
    // views have the same size, so the copy needs no further clipping.
    from.InitExternal(r.width, r.height, source.rowBytes, source.format, source.RowPointer(r.y - y) + (r.x - x) * sourceBpp);
    to.InitExternal(r.width, r.height, destination.rowBytes, destination.format, destination.RowPointer(r.y) + r.x * destinationBpp);
    BlitImagePixels(from, to, kImageBlitCopy);
}

void BlitImagePixelsAtFlipped(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y)
{
    // Flipping comes before placing, so x and y still give the position of the flipped image, and
    // clipping removes rows of the flipped order.
    BlitImagePixelsAt(FlippedView(source), destination, x, y);
}

// Takes a colour with red in the lowest byte. Mask bit 1 selects the colours and bit 2 alpha;
// channels that are not selected keep their content. Float and half images are refused with a
// logged error.
void ClearImagePixels(const ImageReference& image, uint32_t color, int mask)
{
    if (IsEmpty(image))
        return;
    const PixelLayout& layout = GetPixelLayout(image.format);
    if (layout.isFloat || layout.isHalf)
    {
        VELMO_LOG_ERROR("Clearing float images not supported in player");
        return;
    }
    // Each channel takes its colour byte with the byte's top bit on the channel's top bit.
    auto place = [](uint32_t byte, const PixelChannel& channel) -> uint32_t {
        // A channel the format lacks has no top bit to find, and counting leading zeros of 0 is
        // undefined.
        if (channel.mask == 0)
            return 0;
        // For RGB565, red has mask 0xF800, so its top bit is 15 and the byte moves up by 8. Blue
        // has mask 0x1F, so the shift is 4 - 7 = -3 and the byte moves down by 3, keeping its
        // upper five bits.
        const int top = 31 - __builtin_clz(channel.mask);
        const int shift = top - 7;
        const uint32_t moved = shift >= 0 ? byte << shift : byte >> -shift;
        return moved & channel.mask;
    };
    const uint32_t packed = place(color & 0xFF, layout.red) | place((color >> 8) & 0xFF, layout.green) |
                            place((color >> 16) & 0xFF, layout.blue) | place(color >> 24, layout.alpha);
    const uint32_t writeMask = ((mask & 1) ? (layout.red.mask | layout.green.mask | layout.blue.mask) : 0) | ((mask & 2) ? layout.alpha.mask : 0);
    const int bpp = layout.bytesPerPixel;
    for (int32_t row = 0; row < image.height; ++row)
    {
        uint8_t* p = image.RowPointer(row);
        for (int32_t i = 0; i < image.width; ++i, p += bpp)
        {
            // A pixel narrower than 4 bytes fills just part of the word, so the rest has to start
            // as zero.
            uint32_t pixel = 0;
            std::memcpy(&pixel, p, bpp);
            pixel = (packed & writeMask) | (pixel & ~writeMask);
            std::memcpy(p, &pixel, bpp);
        }
    }
}

// Swaps rows from the outside in, in place. The middle row of an odd height stays where it is, and
// bytes beyond the pixels of a row are not touched.
void FlipImageRows(const ImageReference& image)
{
    if (IsEmpty(image) || image.height == 1)
        return;
    const PixelLayout& layout = GetPixelLayout(image.format);
    const int bpp = layout.bytesPerPixel;
    if (!layout.isFloat && !layout.isHalf && (bpp < 1 || bpp > 4))
        return;
    const size_t bytes = static_cast<size_t>(image.width) * bpp;
    uint8_t temp[256];
    for (int32_t t = 0, b = image.height - 1; t < b; ++t, --b)
    {
        uint8_t* top = image.RowPointer(t);
        uint8_t* bottom = image.RowPointer(b);
        // Works in pieces of up to 256 bytes, so rows of any length need no heap memory: a
        // 400-byte row takes 256 bytes and then 144.
        for (size_t done = 0; done < bytes; done += sizeof(temp))
        {
            const size_t n = std::min(sizeof(temp), bytes - done);
            std::memcpy(temp, top + done, n);
            std::memcpy(top + done, bottom + done, n);
            std::memcpy(bottom + done, temp, n);
        }
    }
}

void ConvertImageToFloat(const ImageReference& source, const ImageReference& destination)
{
    const FloatFormat* to = FindFloatFormat(destination.format);
    if (to == nullptr)
        return;
    RowConverter toARGB = MakeRowConverter(source.format, kTexFormatARGB32);
    // For an ARGB32 source the converter is empty and not needed, since its rows are read
    // directly.
    if (source.format != kTexFormatARGB32 && !toARGB.IsValid())
        return;
    const int32_t rows = std::min(source.height, destination.height), count = std::min(source.width, destination.width);
    uint8_t* scratch = static_cast<uint8_t*>(VELMO_MALLOC(kMemTempAlloc, static_cast<size_t>(count + 1) * 4));
    for (int32_t row = 0; row < rows; ++row)
    {
        const uint8_t* argb = source.RowPointer(row);
        if (source.format != kTexFormatARGB32)
        {
            PixelRowJob job{scratch, argb, nullptr, static_cast<uint64_t>(count), 0, 0, {0}};
            RunRowConverter(toARGB, job);
            // From here the row is ARGB32 in either case, the one layout ARGBRowToFloat reads.
            argb = scratch;
        }
        ARGBRowToFloat(*to, argb, destination.RowPointer(row), count);
    }
    VELMO_FREE(kMemTempAlloc, scratch);
    toARGB.FreeScratch();
}

// The way back from ConvertImageToFloat: rows become ARGB32 first, straight into an ARGB32
// destination or through a scratch row for other formats. Values are clamped to 0 to 1 on the way.
void ConvertFloatImageToBytes(const ImageReference& source, const ImageReference& destination)
{
    const FloatFormat* from = FindFloatFormat(source.format);
    if (from == nullptr)
        return;
    RowConverter fromARGB = MakeRowConverter(kTexFormatARGB32, destination.format);
    if (destination.format != kTexFormatARGB32 && !fromARGB.IsValid())
        return;
    const int32_t rows = std::min(source.height, destination.height), count = std::min(source.width, destination.width);
    uint8_t* scratch = static_cast<uint8_t*>(VELMO_MALLOC(kMemTempAlloc, static_cast<size_t>(count + 1) * 4));
    for (int32_t row = 0; row < rows; ++row)
    {
        if (destination.format == kTexFormatARGB32)
            FloatRowToARGB(*from, source.RowPointer(row), destination.RowPointer(row), count);
        else
        {
            FloatRowToARGB(*from, source.RowPointer(row), scratch, count);
            PixelRowJob job{destination.RowPointer(row), scratch, nullptr, static_cast<uint64_t>(count), 0, 0, {0}};
            RunRowConverter(fromARGB, job);
        }
    }
    VELMO_FREE(kMemTempAlloc, scratch);
    fromARGB.FreeScratch();
}

// Filters within a single float format. Callers with a byte image on one side convert it through a
// temporary image first; different formats are reported and the destination stays as it is.
void ScaleFloatImageBilinear(const ImageReference& source, const ImageReference& destination)
{
    if (source.format != destination.format)
    {
        VELMO_LOG_ERROR("Bilinear floating-point blitter is not supported for different pixel formats");
        return;
    }
    const FloatFormat* f = FindFloatFormat(source.format);
    if (f == nullptr || IsEmpty(source) || IsEmpty(destination))
        return;
    uint32_t xStep, xStart, yStep, yStart;
    // Mode 2 is fixed here, so a float image is filtered even when the blit asked for point
    // sampling.
    AxisSteps(source.width, destination.width, 2, xStep, xStart);
    AxisSteps(source.height, destination.height, 2, yStep, yStart);
    for (int32_t i = 0; i < destination.height; ++i)
    {
        const uint32_t y = yStart + static_cast<uint32_t>(i) * yStep;
        const int32_t r0 = static_cast<int32_t>(y >> 16);
        const int32_t r1 = r0 + 1 < source.height ? r0 + 1 : r0;
        FloatBilinearRow(*f, source.RowPointer(r0), source.RowPointer(r1), destination.RowPointer(i), destination.width, xStart,
                         static_cast<int32_t>(xStep), static_cast<float>(y & 0xFFFF) * (1.0f / 65536.0f));
    }
}

// Sorts the pairs into float to float, bytes to float and float to bytes. At least one side must
// be a float format; BlitImagePixels sees to that.
void BlitFloatImagePixels(const ImageReference& source, const ImageReference& destination, int mode)
{
    const bool scale = (source.width != destination.width || source.height != destination.height) && (mode == 1 || mode == 2);
    const FloatFormat* from = FindFloatFormat(source.format);
    const FloatFormat* to = FindFloatFormat(destination.format);
    if (from != nullptr && to != nullptr)
    {
        if (scale)
        {
            ScaleFloatImageBilinear(source, destination);
            return;
        }
        const int32_t rows = std::min(source.height, destination.height), count = std::min(source.width, destination.width);
        for (int32_t row = 0; row < rows; ++row)
            FloatRowToFloat(*from, *to, source.RowPointer(row), destination.RowPointer(row), count);
        return;
    }
    if (to != nullptr)
    {
        if (!scale)
        {
            ConvertImageToFloat(source, destination);
            return;
        }
        // Bytes are turned into floats at the source size and scaled afterwards, so the filtering
        // does not round to 8 bits. The temporary also has padding behind its last row for the
        // kernel's extra read.
        Image temp(source.width, source.height, destination.format);
        ConvertImageToFloat(source, temp);
        ScaleFloatImageBilinear(temp, destination);
        temp.FreePixels();
        return;
    }
    if (!scale)
    {
        ConvertFloatImageToBytes(source, destination);
        return;
    }
    // Here the order is reversed for the same reason: scaling runs on floats and the rounding to
    // bytes comes last, at the destination size.
    Image temp(destination.width, destination.height, source.format);
    ScaleFloatImageBilinear(source, temp);
    ConvertFloatImageToBytes(temp, destination);
    temp.FreePixels();
}

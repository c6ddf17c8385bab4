/*
 * Decodes ETC1, ETC2 and EAC blocks into 4-byte RGBA pixels. A public image function picks a
 * writer type, and DecodeBlocks checks the sizes, walks the blocks in row order and calls that
 * writer either for whole blocks or with a clipped pixel count. Each 8-byte block is first read as
 * one big-endian 64-bit word, and the bit numbers throughout refer to that word. Within a block,
 * pixels are indexed column by column, although the output loops mostly run row by row. The code
 * keeps no mutable shared state.
 */
#include "Runtime/Graphics/Image/ETCBlockDecoder.h"
#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// The ETC1 intensity modifiers, per table row {a, b, -a, -b}, indexed by pixel-index MSB * 2 + LSB.
const int kIntensityModifiers[8][4] = {{2, 8, -2, -8},       {5, 17, -5, -17},     {9, 29, -9, -29},     {13, 42, -13, -42},
                                       {18, 60, -18, -60},   {24, 80, -24, -80},   {33, 106, -33, -106}, {47, 183, -47, -183}};
// Colour offsets of the T and H modes, chosen by a three-bit index.
const int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// Shared by the alpha and the R11/RG11 decoders. Bits 48..51 of a block choose the row and each
// pixel's three-bit index the column; indices 0..3 lower the base value, 4..7 raise it or leave it
// alone.
const int kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12}, {-2, -4, -6, -13, 1, 3, 5, 12},
    {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},  {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},
    {-2, -6, -8, -10, 1, 5, 7, 9},  {-2, -5, -8, -10, 1, 4, 7, 9},   {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},   {-3, -5, -7, -9, 2, 4, 6, 8}};

// Both ends are inclusive: Bits(w, 63, 59) is the top five bits. The mask shift only works for
// fields narrower than 64 bits.
inline uint32_t Bits(uint64_t w, int high, int low) { return uint32_t((w >> low) & ((uint64_t(1) << (high - low + 1)) - 1)); }
inline uint32_t Bit(uint64_t w, int b) { return uint32_t((w >> b) & 1); }
inline uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }
// Three-bit two's complement: 0..3 stay as they are and 4..7 become -4..-1, so 6 gives -2.
inline int SignExtend3(uint32_t v) { return (v & 4) != 0 ? int(v) - 8 : int(v); }
// The Expand functions refill the low bits from the high ones, so that zero stays 0 and the
// largest code reaches 255. Five-bit 16 becomes 128 | 4 = 132.
inline int Expand5(uint32_t v) { return int((v << 3) | (v >> 2)); }
inline int Expand6(uint32_t v) { return int((v << 2) | (v >> 4)); }
inline int Expand7(uint32_t v) { return int((v << 1) | (v >> 6)); }
// The two-bit index of pixel (x, y): MSB in bits 16..31, LSB in bits 0..15, at bit x * 4 + y.
inline int PixelIndex(uint64_t w, int x, int y) { return int(Bit(w, 16 + x * 4 + y) * 2 + Bit(w, x * 4 + y)); }

// Signed and wider than a byte, since adding a modifier or distance can leave 0..255; values are
// clamped only when written or packed.
struct Rgb
{
    int r, g, b;
};

// What a colour block decodes to before it is written: four paint colours per pixel index, or a planar
// gradient, with the punch-through rules where they apply.
enum class BlockMode { kIndividual, kDifferential, kT, kH, kPlanar };

// The T, H and planar modes are signalled by a differential sum outside 0..31. Red is tested
// before green and green before blue, and this order is part of the format: once red overflows,
// the other sums mean nothing. For example, red 30 with delta 3 gives 33 and selects T. A
// differential result therefore guarantees that all three sums are in range, which BaseColours
// relies on.
BlockMode ModeOf(uint64_t w, bool differentialBit)
{
    if (!differentialBit)
        return BlockMode::kIndividual;
    const int r = int(Bits(w, 63, 59)) + SignExtend3(Bits(w, 58, 56));
    const int g = int(Bits(w, 55, 51)) + SignExtend3(Bits(w, 50, 48));
    const int b = int(Bits(w, 47, 43)) + SignExtend3(Bits(w, 42, 40));
    if (r < 0 || r > 31)
        return BlockMode::kT;
    if (g < 0 || g > 31)
        return BlockMode::kH;
    if (b < 0 || b > 31)
        return BlockMode::kPlanar;
    return BlockMode::kDifferential;
}

// Writes channels 0..2 of every pixel, and channel 3 when withAlpha is set.
template <bool withAlpha>
void WritePlanar(uint64_t w, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows)
{
    // The colours at the origin, at x = 4 (h) and at y = 4 (v), stored as 6, 7 and 6 bits. The
    // origin's fields are split around bits that hold no colour here, such as 63, 55, 47..45 and
    // 42, which are left to steer the sums in ModeOf.
    const Rgb o = {Expand6(Bits(w, 62, 57)), Expand7((Bit(w, 56) << 6) | Bits(w, 54, 49)),
                   Expand6((Bit(w, 48) << 5) | (Bits(w, 44, 43) << 3) | Bits(w, 41, 39))};
    const Rgb h = {Expand6((Bits(w, 38, 34) << 1) | Bit(w, 32)), Expand7(Bits(w, 31, 25)), Expand6(Bits(w, 24, 19))};
    const Rgb v = {Expand6(Bits(w, 18, 13)), Expand7(Bits(w, 12, 6)), Expand6(Bits(w, 5, 0))};
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < pixelsPerRow; ++x)
        {
            uint8_t* p = destination + y * rowStride + x * 4;
            // Adding 2 before the shift rounds to the nearest quarter step. With o = 100, h = 120
            // and v = 60, pixel (3, 1) is (60 - 40 + 400 + 2) >> 2 = 105. The gradient can run
            // past either end of the range, hence the clamp.
            p[0] = Clamp255((x * (h.r - o.r) + y * (v.r - o.r) + 4 * o.r + 2) >> 2);
            p[1] = Clamp255((x * (h.g - o.g) + y * (v.g - o.g) + 4 * o.g + 2) >> 2);
            p[2] = Clamp255((x * (h.b - o.b) + y * (v.b - o.b) + 4 * o.b + 2) >> 2);
            if (withAlpha)
                p[3] = 255;
        }
}

// T and H modes: the four paint colours of the pixel indices.
void PaintColours(uint64_t w, BlockMode mode, Rgb paint[4])
{
    Rgb c1, c2;
    int d;
    if (mode == BlockMode::kT)
    {
        // Multiplying by 17 repeats a four-bit value in both halves of the byte: 10 becomes 170
        // and 15 becomes 255.
        c1 = {int((Bits(w, 60, 59) << 2) | Bits(w, 57, 56)) * 17, int(Bits(w, 55, 52)) * 17, int(Bits(w, 51, 48)) * 17};
        c2 = {int(Bits(w, 47, 44)) * 17, int(Bits(w, 43, 40)) * 17, int(Bits(w, 39, 36)) * 17};
        // Bit 33 is skipped because it is the differential or opaque flag.
        d = kDistances[(Bits(w, 35, 34) << 1) | Bit(w, 32)];
        paint[0] = c1;
        paint[1] = {c2.r + d, c2.g + d, c2.b + d};
        paint[2] = c2;
        paint[3] = {c2.r - d, c2.g - d, c2.b - d};
    }
    else
    {
        const uint32_t r1 = Bits(w, 62, 59), g1 = (Bits(w, 58, 56) << 1) | Bit(w, 52), b1 = (Bit(w, 51) << 3) | Bits(w, 49, 47);
        const uint32_t r2 = Bits(w, 46, 43), g2 = Bits(w, 42, 39), b2 = Bits(w, 38, 35);
        c1 = {int(r1) * 17, int(g1) * 17, int(b1) * 17};
        c2 = {int(r2) * 17, int(g2) * 17, int(b2) * 17};
        const uint32_t first = (r1 << 8) | (g1 << 4) | b1, second = (r2 << 8) | (g2 << 4) | b2;
        // Only two bits of the H distance index are stored; the third comes from the order of the
        // two colours as 12-bit numbers. With bit 34 set, bit 32 clear, first = 0x800 and second =
        // 0x7FF, the index is 4 + 0 + 1 = 5 and the distance 32. The comparison must use the raw
        // four-bit values before any distance is added.
        d = kDistances[(Bit(w, 34) << 2) | (Bit(w, 32) << 1) | (first >= second ? 1u : 0u)];
        paint[0] = {c1.r + d, c1.g + d, c1.b + d};
        paint[1] = {c1.r - d, c1.g - d, c1.b - d};
        paint[2] = {c2.r + d, c2.g + d, c2.b + d};
        paint[3] = {c2.r - d, c2.g - d, c2.b - d};
    }
}

// Individual and differential modes: the base colours of the two sub-blocks.
void BaseColours(uint64_t w, BlockMode mode, Rgb base[2])
{
    if (mode == BlockMode::kIndividual)
    {
        // Two independent four-bit colours, with the fields of the two sub-blocks interleaved
        // channel by channel.
        base[0] = {int(Bits(w, 63, 60)) * 17, int(Bits(w, 55, 52)) * 17, int(Bits(w, 47, 44)) * 17};
        base[1] = {int(Bits(w, 59, 56)) * 17, int(Bits(w, 51, 48)) * 17, int(Bits(w, 43, 40)) * 17};
        return;
    }
    const uint32_t r = Bits(w, 63, 59), g = Bits(w, 55, 51), b = Bits(w, 47, 43);
    base[0] = {Expand5(r), Expand5(g), Expand5(b)};
    // ModeOf has already sent sums outside 0..31 to other modes, so the conversion to unsigned
    // cannot wrap. Red 20 with delta bits 6 gives 18, which expands to 148, beside 165 for the
    // first sub-block.
    base[1] = {Expand5(uint32_t(int(r) + SignExtend3(Bits(w, 58, 56)))), Expand5(uint32_t(int(g) + SignExtend3(Bits(w, 50, 48)))),
               Expand5(uint32_t(int(b) + SignExtend3(Bits(w, 42, 40))))};
}

// Decodes one colour block. punchThrough: format 46's rules (bit 33 is the opaque flag, no individual mode).
template <bool withAlpha, bool punchThrough>
void DecodeColorBlock(uint64_t w, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows)
{
    // Bit 33 has two meanings: in punch-through blocks it says whether the block is opaque,
    // otherwise it chooses between individual mode and the rest. Punch-through therefore passes
    // true to ModeOf whatever the bit holds.
    const bool opaque = !punchThrough || Bit(w, 33) != 0;
    const BlockMode mode = ModeOf(w, punchThrough || Bit(w, 33) != 0);
    if (mode == BlockMode::kPlanar)
    {
        // Planar blocks have no pixel indices that could mark transparency, so the opaque flag has
        // no effect on them.
        WritePlanar<withAlpha>(w, destination, rowStride, pixelsPerRow, rows);
        return;
    }
    if (mode == BlockMode::kT || mode == BlockMode::kH)
    {
        Rgb paint[4];
        PaintColours(w, mode, paint);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < pixelsPerRow; ++x)
            {
                uint8_t* p = destination + y * rowStride + x * 4;
                const int index = PixelIndex(w, x, y);
                // In a non-opaque block index 2 means transparent black, in place of the paint
                // colour it would select.
                if (!opaque && index == 2)
                {
                    p[0] = p[1] = p[2] = p[3] = 0;
                    continue;
                }
                p[0] = Clamp255(paint[index].r);
                p[1] = Clamp255(paint[index].g);
                p[2] = Clamp255(paint[index].b);
                if (withAlpha)
                    p[3] = 255;
            }
        return;
    }
    Rgb base[2];
    BaseColours(w, mode, base);
    // Each sub-block has its own modifier row: bits 39..37 for the first, 36..34 for the second.
    const int* table[2] = {kIntensityModifiers[Bits(w, 39, 37)], kIntensityModifiers[Bits(w, 36, 34)]};
    const bool flip = Bit(w, 32) != 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < pixelsPerRow; ++x)
        {
            uint8_t* p = destination + y * rowStride + x * 4;
            // With flip set the halves lie one above the other and split at y = 2; otherwise they
            // are side by side and split at x = 2.
            const int sub = flip ? (y >= 2 ? 1 : 0) : (x >= 2 ? 1 : 0);
            const int index = PixelIndex(w, x, y);
            int modifier = table[sub][index];
            if (!opaque)
            {
                if (index == 2)
                {
                    p[0] = p[1] = p[2] = p[3] = 0;
                    continue;
                }
                // Index 2 has already been handled, so this catches index 0, which shows the plain
                // base colour in a non-opaque block. Indices 1 and 3 keep their large modifiers.
                if ((index & 1) == 0)
                    modifier = 0;
            }
            p[0] = Clamp255(base[sub].r + modifier);
            p[1] = Clamp255(base[sub].g + modifier);
            p[2] = Clamp255(base[sub].b + modifier);
            if (withAlpha)
                p[3] = 255;
        }
}

// A whole 4 x 4 block of format 47 decoded from per-block tables: the paint colours (clamped once per block, as
// packed RGB words) and the eight alpha values, so each pixel is two index reads and one four-byte store. Same bytes
// as the clipped walk (DecodeColorBlock<false, false>, then DecodeEACAlphaBlock).
inline uint32_t PackedRgb(int r, int g, int b) { return uint32_t(Clamp255(r)) | (uint32_t(Clamp255(g)) << 8) | (uint32_t(Clamp255(b)) << 16); }

// Puts the low byte of the word first on either byte order, so red, green, blue and alpha land at
// offsets 0 to 3.
inline void StorePixel(uint8_t* to, uint32_t word)
{
    if constexpr (std::endian::native == std::endian::little)
        memcpy(to, &word, 4);
    else
    {
        const uint8_t bytes[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
        memcpy(to, bytes, 4);
    }
}

void DecodeWholeRGBABlock(const uint8_t* block, uint8_t* destination, int32_t rowStride)
{
    const uint64_t alpha = ReadETCBlockWord(block), w = ReadETCBlockWord(block + 8);
    const int alphaBase = int(Bits(alpha, 63, 56)), multiplier = int(Bits(alpha, 55, 52));
    const int* alphaModifiers = kAlphaModifiers[Bits(alpha, 51, 48)];
    // Each alpha is clamped once and kept in the top byte, ready to be combined with a packed RGB
    // word by a plain OR.
    uint32_t alphas[8];
    for (int k = 0; k < 8; ++k)
        alphas[k] = uint32_t(Clamp255(alphaBase + alphaModifiers[k] * multiplier)) << 24;
    const BlockMode mode = ModeOf(w, Bit(w, 33) != 0);
    if (mode == BlockMode::kPlanar)
    {
        // The gradient has no palette, so it is written first without touching alpha, and the
        // alpha bytes are filled in afterwards.
        WritePlanar<false>(w, destination, rowStride, 4, 4);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                destination[y * rowStride + x * 4 + 3] = uint8_t(alphas[(alpha >> (45 - 3 * (4 * x + y))) & 7] >> 24);
        return;
    }
    uint32_t palette[2][4];
    bool split = false, flip = false;
    if (mode == BlockMode::kT || mode == BlockMode::kH)
    {
        Rgb paint[4];
        PaintColours(w, mode, paint);
        // T and H blocks have no sub-blocks; all pixels share these four colours.
        for (int k = 0; k < 4; ++k)
            palette[0][k] = palette[1][k] = PackedRgb(paint[k].r, paint[k].g, paint[k].b);
    }
    else
    {
        Rgb base[2];
        BaseColours(w, mode, base);
        const int* table[2] = {kIntensityModifiers[Bits(w, 39, 37)], kIntensityModifiers[Bits(w, 36, 34)]};
        // At most eight colours occur in the block, so they are clamped here rather than once per
        // pixel.
        for (int sub = 0; sub < 2; ++sub)
            for (int k = 0; k < 4; ++k)
                palette[sub][k] = PackedRgb(base[sub].r + table[sub][k], base[sub].g + table[sub][k], base[sub].b + table[sub][k]);
        split = true;
        flip = Bit(w, 32) != 0;
    }
    // Pixel (x, y) is bit 4x + y of the index halves and alpha index 3 * (4x + y) below bit 48.
    const uint32_t high = uint32_t(w >> 16) & 0xFFFF, low = uint32_t(w) & 0xFFFF;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            // Column-major pixel number: (1, 2) is 6, so its colour index comes from bit 6 of each
            // half and its alpha index from bits 29..27 of the alpha word.
            const int i = 4 * x + y;
            const int sub = split ? (flip ? y >> 1 : x >> 1) : 0;
            const uint32_t index = (((high >> i) & 1) << 1) | ((low >> i) & 1);
            StorePixel(destination + y * rowStride + x * 4, palette[sub][index] | alphas[(alpha >> (45 - 3 * i)) & 7]);
        }
}

// The block writers are inlined into the walk, so the whole-block path decodes with constant 4 x 4 loops.
struct WriteRGBBlock
{
    // A writer gives DecodeBlocks its block size in bytes, Write for a block that may be clipped,
    // and WriteWhole for a full 4 x 4 one. Both functions must produce the same pixels for a whole
    // block.
    static constexpr int32_t kBytes = 8;
    static void Write(const uint8_t* block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows)
    {
        DecodeColorBlock<true, false>(ReadETCBlockWord(block), destination, rowStride, pixelsPerRow, rows);
    }
    static void WriteWhole(const uint8_t* block, uint8_t* destination, int32_t rowStride) { Write(block, destination, rowStride, 4, 4); }
};

struct WritePunchThroughBlock
{
    static constexpr int32_t kBytes = 8;
    static void Write(const uint8_t* block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows)
    {
        // The second template argument switches on the transparent index and rules out individual
        // mode.
        DecodeColorBlock<true, true>(ReadETCBlockWord(block), destination, rowStride, pixelsPerRow, rows);
    }
    static void WriteWhole(const uint8_t* block, uint8_t* destination, int32_t rowStride) { Write(block, destination, rowStride, 4, 4); }
};

// The EAC alpha block comes first, then the colour block; colour first so the alpha bytes are the last write.
struct WriteRGBABlock
{
    static constexpr int32_t kBytes = 16;
    static void Write(const uint8_t* block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows)
    {
        DecodeColorBlock<false, false>(ReadETCBlockWord(block + 8), destination, rowStride, pixelsPerRow, rows);
        // The pointer is moved to the alpha byte of the first pixel; the alpha decoder then steps
        // four bytes per pixel and leaves the colours alone.
        DecodeEACAlphaBlock(ReadETCBlockWord(block), destination + 3, rowStride, pixelsPerRow, rows);
    }
    static void WriteWhole(const uint8_t* block, uint8_t* destination, int32_t rowStride) { DecodeWholeRGBABlock(block, destination, rowStride); }
};

// An EAC channel block (R11 or one half of RG11) as the 11-bit value its pixels hold, narrowed to 8 bits: unsigned
// values span 0..2047, signed ones -1023..1023, of which an 8-bit colour keeps the non-negative part (what a
// colour target shows of a sampled negative value). A multiplier of 0 steps by the modifier itself.
template <bool isSigned>
void DecodeEACChannelBlock(uint64_t block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows)
{
    const int code = int(Bits(block, 63, 56));
    const int multiplier = int(Bits(block, 55, 52));
    const int* modifiers = kAlphaModifiers[Bits(block, 51, 48)];
    // The signed code is two's complement, with -128 raised to -127 so that the range is
    // symmetric. The unsigned base gets 4 added, half of the step of 8 between codes.
    const int base = isSigned ? std::max(code >= 128 ? code - 256 : code, -127) * 8 : code * 8 + 4;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < pixelsPerRow; ++x)
        {
            const int shift = 45 - 3 * (4 * x + y);
            const int modifier = modifiers[Bits(block, shift + 2, shift)];
            // Unsigned code 128 gives base 1028; modifier 5 with multiplier 2 adds 80, making
            // 1108, which the last line narrows to 138.
            const int value = base + (multiplier != 0 ? modifier * multiplier * 8 : modifier);
            const int limit = isSigned ? 1023 : 2047;
            // The lower bound is 0 for both kinds, which is where negative signed values are
            // dropped.
            const int clamped = std::clamp(value, 0, limit);
            // Half the limit is added so that the division rounds to nearest; the limit itself
            // maps to exactly 255.
            destination[y * rowStride + x * 4] = uint8_t((clamped * 255 + limit / 2) / limit);
        }
}

// EAC R11 and RG11 blocks: red (and green) from their channel blocks, blue 0 and alpha opaque, as a one- or
// two-channel texture samples.
template <bool isSigned, int channels>
struct WriteEACBlock
{
    static constexpr int32_t kBytes = 8 * channels;
    static void Write(const uint8_t* block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows)
    {
        // The constant channels go first: for two channels the loop below overwrites green, and in
        // the opposite order this fill would erase it.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < pixelsPerRow; ++x)
            {
                uint8_t* pixel = destination + y * rowStride + x * 4;
                pixel[1] = pixel[2] = 0;
                pixel[3] = 255;
            }
        for (int c = 0; c < channels; ++c)
            DecodeEACChannelBlock<isSigned>(ReadETCBlockWord(block + 8 * c), destination + c, rowStride, pixelsPerRow, rows);
    }
    static void WriteWhole(const uint8_t* block, uint8_t* destination, int32_t rowStride) { Write(block, destination, rowStride, 4, 4); }
};

// Walks the block grid for one Writer. All checks come before the first write, so false means the
// destination was not changed. The destination is taken as tightly packed, four bytes a pixel.
template <typename Writer>
bool DecodeBlocks(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t destinationWidth,
                  int32_t destinationHeight, bool allowWholeBlocks)
{
    const int32_t blockBytes = Writer::kBytes;
    if (width <= 0 || height <= 0 || destinationWidth <= 0 || destinationHeight <= 0 || source == nullptr || destination == nullptr)
        return false;
    const int32_t columns = (width + 3) / 4, blockRows = (height + 3) / 4;
    // Dividing the byte count avoids multiplying up the block count. A 10 x 6 image has 3 * 2 = 6
    // blocks and needs 48 bytes at 8 bytes a block; extra source bytes are ignored.
    if (sourceBytes / size_t(blockBytes) < size_t(columns) * size_t(blockRows))
        return false;
    const int32_t stride = destinationWidth * 4;
    // Whole blocks that all fit: no clipping arithmetic per block.
    if (allowWholeBlocks && width % 4 == 0 && height % 4 == 0 && width <= destinationWidth && height <= destinationHeight)
    {
        for (int32_t r = 0; r < blockRows; ++r)
        {
            // One block row covers four pixel rows, and each block in it 16 bytes across.
            uint8_t* row = destination + size_t(r) * 4 * size_t(stride);
            for (int32_t c = 0; c < columns; ++c, source += blockBytes)
                Writer::WriteWhole(source, row + c * 16, stride);
        }
        return true;
    }
    for (int32_t r = 0; r < blockRows; ++r)
        for (int32_t c = 0; c < columns; ++c, source += blockBytes)
        {
            // Counts what is left of the destination from this block's corner. For a width of 10,
            // column 2 writes two pixels and column 3 gets -2 and is skipped, yet source still
            // advances past it, which keeps later blocks aligned.
            const int32_t pixels = std::min(destinationWidth - 4 * c, 4), rows = std::min(destinationHeight - 4 * r, 4);
            if (pixels > 0 && rows > 0)
                Writer::Write(source, destination + size_t(r) * 4 * size_t(stride) + size_t(c) * 16, stride, pixels, rows);
        }
    return true;
}
}  // namespace

// Byte 0 ends up in bits 63..56 on any host, and byte 3, with the flip and differential flags, in
// bits 39..32. Reads exactly eight bytes and needs no alignment.
uint64_t ReadETCBlockWord(const uint8_t* block)
{
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i)
        w = (w << 8) | block[i];
    return w;
}

// Decodes a single block and sets alpha to 255. The loops write pixelsPerRow by rows pixels, and
// both counts must be at most 4, as the indices cover no more.
void DecodeETC2ColorBlock(uint64_t block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows)
{
    DecodeColorBlock<true, false>(block, destination, rowStride, pixelsPerRow, rows);
}

void DecodeETC2PunchThroughBlock(uint64_t block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows)
{
    DecodeColorBlock<true, true>(block, destination, rowStride, pixelsPerRow, rows);
}

// Writes every fourth byte starting at destination, so callers pass the address of the first
// pixel's alpha. Base 100, multiplier 3 and row 0 give 142 for index 7 and 55 for index 3. A
// multiplier of 0 gives the base for all pixels, unlike in DecodeEACChannelBlock.
void DecodeEACAlphaBlock(uint64_t block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows)
{
    const int base = int(Bits(block, 63, 56)), multiplier = int(Bits(block, 55, 52));
    const int* modifiers = kAlphaModifiers[Bits(block, 51, 48)];
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < pixelsPerRow; ++x)
        {
            const int shift = 45 - 3 * (4 * x + y);
            destination[y * rowStride + x * 4] = Clamp255(base + modifiers[Bits(block, shift + 2, shift)] * multiplier);
        }
}

bool DecodeETCRGB(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t destinationWidth,
                  int32_t destinationHeight)
{
    return DecodeBlocks<WriteRGBBlock>(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight, true);
}

bool DecodeETC2PunchThrough(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height,
                            int32_t destinationWidth, int32_t destinationHeight)
{
    return DecodeBlocks<WritePunchThroughBlock>(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight, true);
}

bool DecodeETC2RGBA(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t destinationWidth,
                    int32_t destinationHeight)
{
    return DecodeBlocks<WriteRGBABlock>(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight, true);
}

// The destination has the image's own size and the whole-block path is switched off, so every
// block goes through Write even when nothing needs clipping.
bool DecodeETC2RGBAClipped(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height)
{
    return DecodeBlocks<WriteRGBABlock>(destination, source, sourceBytes, width, height, width, height, false);
}

// Turns the run-time sign and channel count into template arguments, so the choice is made once
// per image and not per pixel. A channel count other than 1 or 2 returns false with nothing
// written.
bool DecodeEAC(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t destinationWidth,
               int32_t destinationHeight, bool isSigned, int channels)
{
    if (channels == 1)
        return isSigned ? DecodeBlocks<WriteEACBlock<true, 1>>(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight, true)
                        : DecodeBlocks<WriteEACBlock<false, 1>>(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight, true);
    if (channels == 2)
        return isSigned ? DecodeBlocks<WriteEACBlock<true, 2>>(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight, true)
                        : DecodeBlocks<WriteEACBlock<false, 2>>(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight, true);
    return false;
}

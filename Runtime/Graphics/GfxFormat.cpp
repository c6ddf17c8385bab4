/*
 * Answers questions about graphics formats from one constant table, built on first use. Rows 1 to
 * 52 are computed from thirteen groups, and rows 53 to 141 are copied from an included list. Flag
 * tests, image sizes and description text read a row through GetGfxFormatInfo, which answers row 0
 * for an out-of-range number. The mapping from texture formats uses a separate table of pairs.
 */
#include "Runtime/Graphics/GfxFormat.h"
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
struct Table
{
    GfxFormatInfo rows[kGfxFormatCount];
};

const GfxFormatInfo kRows53To141[] = {
#include "Runtime/Graphics/GfxFormatRows.inc"
};
// Catches a missing or extra row (142 - 53 = 89 are expected), but not a misplaced one, which
// would describe another format.
static_assert(sizeof(kRows53To141) / sizeof(kRows53To141[0]) == kGfxFormatCount - 53, "rows 53..141");

// Rows 1..52: thirteen groups of R, RG, RGB, RGBA.
void FillChannelGroups(Table& table)
{
    struct Group
    {
        uint8_t componentBytes;
        uint32_t flags;
    };
    // The flags combine GfxFormatFlags bits: 0x1c is sRGB, normalized and unsigned; 0x50 is
    // unsigned integer; 0xa0 is signed float.
    const Group groups[13] = {{1, 0x1c}, {1, 0x18}, {1, 0x28}, {1, 0x50}, {1, 0x60}, {2, 0x18}, {2, 0x28},
                              {2, 0x50}, {2, 0x60}, {4, 0x50}, {4, 0x60}, {2, 0xa0}, {4, 0xa0}};
    // Sources 4 and 5 are constant zero and one, so an R format reads as (R, 0, 0, 1).
    const uint32_t swizzles[4][4] = {{0, 4, 4, 5}, {0, 1, 4, 5}, {0, 1, 2, 5}, {0, 1, 2, 3}};
    for (uint32_t g = 0; g < 13; ++g)
    {
        const uint32_t first = 1 + 4 * g;
        for (uint32_t c = 0; c < 4; ++c)
        {
            GfxFormatInfo& row = table.rows[first + c];
            row = GfxFormatInfo{};
            row.blockBytes = static_cast<uint8_t>(groups[g].componentBytes * (c + 1));
            row.blockWidth = row.blockHeight = row.blockDepth = 1;
            for (int i = 0; i < 4; ++i)
                row.swizzle[i] = swizzles[c][i];
            // True for the groups starting at 37 and 41, the four-byte integers, which get no
            // fallback. In the other groups R, RG and RGB fall back to the group's RGBA row.
            const bool wideInteger = first >= 37 && first <= 41;
            row.fallbackFormat = c < 3 && !wideInteger ? first + 3 : 0;
            row.alphaVariant = first + 3;
            row.renderTextureFormat = kRenderTextureFormatNone;
            row.colorComponents = static_cast<uint8_t>(c < 3 ? c + 1 : 3);
            row.alphaComponents = c == 3 ? 1 : 0;
            row.familyName = "";
            row.flags = groups[g].flags;
        }
    }
    // The loop gives RGBA rows no fallback; this one, with two-byte floats, gets the RGBA row with
    // four-byte floats.
    table.rows[48].fallbackFormat = 52;
    // Pairs of row and texture format; unlisted rows keep 0. Rows 3 and 7, sRGB and linear, both
    // name texture format 3.
    const uint32_t textureFormats[][2] = {{3, 3},   {4, 4},   {5, 63},  {6, 62},  {7, 3},   {8, 4},  {45, 15},
                                          {46, 16}, {48, 17}, {49, 18}, {50, 19}, {51, 23}, {52, 20}};
    for (const auto& pair : textureFormats)
        table.rows[pair[0]].textureFormat = pair[1];
    // Zero is a real value here (rows 4 and 8), so the loop above marks rows with 26 for none.
    const uint32_t renderFormats[][2] = {{4, 0},   {5, 16},  {6, 25},  {8, 0},   {22, 23}, {24, 10}, {32, 24}, {41, 19},
                                         {42, 18}, {44, 17}, {45, 15}, {46, 13}, {48, 2},  {49, 14}, {50, 12}, {52, 11}};
    for (const auto& pair : renderFormats)
        table.rows[pair[0]].renderTextureFormat = pair[1];
}

const Table& BuildTable()
{
    // A function-local static is initialised once, even when several threads arrive together.
    static const Table table = [] {
        Table t{};
        GfxFormatInfo& none = t.rows[0];
        none = GfxFormatInfo{};
        none.swizzle[0] = none.swizzle[1] = none.swizzle[2] = 0;
        none.swizzle[3] = 1;
        none.renderTextureFormat = kRenderTextureFormatNone;
        none.familyName = "None";
        FillChannelGroups(t);
        for (uint32_t i = 53; i < kGfxFormatCount; ++i)
            t.rows[i] = kRows53To141[i - 53];
        return t;
    }();
    return table;
}

// (linear, sRGB) per texture format 0..63; an sRGB entry of 0 means the linear one.
const uint8_t kGfxFormatPairs[64][2] = {
    {0, 0},     {61, 0},    {75, 0},    {7, 3},     {8, 4},     {81, 80},   {82, 0},    {53, 0},    {65, 63},   {62, 0},
    {90, 89},   {92, 91},   {94, 93},   {55, 0},    {66, 64},   {45, 0},    {46, 0},    {48, 0},    {49, 0},    {50, 0},
    {52, 0},    {136, 0},   {59, 0},    {51, 0},    {99, 0},    {102, 101}, {95, 0},    {97, 0},    {90, 89},   {94, 93},
    {104, 103}, {108, 107}, {106, 105}, {110, 109}, {113, 114}, {111, 0},   {112, 0},   {0, 0},     {0, 0},     {0, 0},
    {0, 0},     {120, 0},   {121, 0},   {122, 0},   {123, 0},   {115, 114}, {117, 116}, {119, 118}, {125, 124}, {127, 126},
    {129, 128}, {131, 130}, {133, 132}, {135, 134}, {125, 124}, {127, 126}, {129, 128}, {131, 130}, {133, 132}, {135, 134},
    {113, 0},   {119, 0},   {6, 2},     {5, 1},
};
}  // namespace

GfxFormat GfxFormatOfTextureFormat(int32_t textureFormat, int32_t colorSpace)
{
    if (textureFormat < 0 || textureFormat >= 64)
        return kGfxFormatNone;
    const uint8_t srgb = kGfxFormatPairs[textureFormat][1];
    // Texture format 4 gives 8 for linear and 4 for sRGB; format 1 has no sRGB entry and gives 61
    // for both. Any nonzero colour space counts as sRGB.
    return (colorSpace != 0 && srgb != 0) ? srgb : kGfxFormatPairs[textureFormat][0];
}

const GfxFormatInfo& GetGfxFormatInfo(GfxFormat format)
{
    const Table& table = BuildTable();
    if (format >= kGfxFormatCount)
    {
        VELMO_LOG_ERROR_FORMAT("Graphics format %u is out of range; no format is used", format);
        return table.rows[0];
    }
    return table.rows[format];
}

bool IsAlphaOnlyGfxFormat(GfxFormat format)
{
    const GfxFormatInfo& row = GetGfxFormatInfo(format);
    return row.alphaComponents == 1 && row.colorComponents == 0;
}

namespace
{
uint32_t BytesPerComponent(const GfxFormatInfo& row)
{
    // Row 0 has no components, hence the test before dividing. Row 52 gives 16 / 4 = 4 bytes and
    // row 48 gives 8 / 4 = 2, which is how 32-bit floats and halves are told apart.
    const uint32_t components = uint32_t(row.colorComponents) + row.alphaComponents;
    return components == 0 ? 0 : row.blockBytes / components;
}
}  // namespace

bool IsFloat32GfxFormat(GfxFormat format)
{
    const GfxFormatInfo& row = GetGfxFormatInfo(format);
    return (row.flags & kGfxFormatFloat) && BytesPerComponent(row) == 4;
}

bool IsHalfGfxFormat(GfxFormat format)
{
    const GfxFormatInfo& row = GetGfxFormatInfo(format);
    return (row.flags & kGfxFormatFloat) && BytesPerComponent(row) == 2;
}

bool IsIntegerLikeGfxFormat(GfxFormat format)
{
    const uint32_t flags = GetGfxFormatInfo(format).flags;
    // Float rows such as 52 lack the normalized bit and pass too, so a caller that means integers
    // has to rule out floats first, as GfxFormatDescription does.
    return !(flags & kGfxFormatNormalized) || (flags & kGfxFormatInteger);
}

uint32_t GfxFormatMinimumDimension(GfxFormat format)
{
    const GfxFormatInfo& row = GetGfxFormatInfo(format);
    // Without the flag even a block-compressed format answers 1; its size is rounded up to whole
    // blocks instead.
    if (!(row.flags & kGfxFormatMinimumOneBlock))
        return 1;
    uint32_t largest = row.blockWidth;
    if (row.blockHeight > largest)
        largest = row.blockHeight;
    if (row.blockDepth > largest)
        largest = row.blockDepth;
    return largest;
}

uint64_t ComputeGfxImageSize(int32_t width, int32_t height, GfxFormat format)
{
    if (width < 1 || height < 1)
        return 0;
    const GfxFormatInfo& row = GetGfxFormatInfo(format);
    const uint64_t minimum = GfxFormatMinimumDimension(format);
    uint64_t w = static_cast<uint64_t>(width) < minimum ? minimum : static_cast<uint64_t>(width);
    uint64_t h = static_cast<uint64_t>(height) < minimum ? minimum : static_cast<uint64_t>(height);
    // With 8x4 blocks of 8 bytes a pixel takes 2 bits. A 4x4 image is raised to 8x8, since the
    // larger block side is the minimum in both directions, and needs 128 bits or 16 bytes.
    if (row.flags & kGfxFormatMinimumOneBlock)
    {
        const uint64_t bitsPerPixel = uint64_t(row.blockBytes) * 8 / row.blockWidth / row.blockHeight;
        const uint64_t bw = w < row.blockWidth ? row.blockWidth : w;
        const uint64_t bh = h < row.blockHeight ? row.blockHeight : h;
        return (bitsPerPixel * bw * bh + 7) / 8;
    }
    // Partial blocks count as whole: 5x5 in 4x4 blocks of 16 bytes takes 2 * 2 * 16 = 64 bytes.
    // The zero tests guard the divisions.
    if ((row.flags & kGfxFormatCompressed) && row.blockWidth != 0 && row.blockHeight != 0)
        return ((w + row.blockWidth - 1) / row.blockWidth) * ((h + row.blockHeight - 1) / row.blockHeight) * row.blockBytes;
    // The 64-bit operands matter: 32768 x 32768 at 16 bytes is 2^34, beyond 32 bits.
    return w * h * row.blockBytes;
}

uint64_t ComputeGfxImageSize3D(int32_t width, int32_t height, int32_t depth, GfxFormat format)
{
    return depth < 1 ? 0 : ComputeGfxImageSize(width, height, format) * static_cast<uint64_t>(depth);
}

int32_t CalcMipCount(int32_t width, int32_t height, int32_t depth)
{
    auto highestBit = [](int32_t value) {
        const uint32_t v = static_cast<uint32_t>(value);
        // __builtin_clz is undefined for 0, so -1 stands for no bit, and 0x0x0 ends at 0 levels.
        return v == 0 ? -1 : 31 - __builtin_clz(v);
    };
    // The largest dimension decides: 300x5x1 has highest bit 8 and so 9 levels.
    int32_t highest = highestBit(width);
    if (highestBit(height) > highest)
        highest = highestBit(height);
    if (highestBit(depth) > highest)
        highest = highestBit(depth);
    return highest + 1;
}

core::string GfxFormatDescription(GfxFormat format)
{
    // Tested before GetGfxFormatInfo, so an out-of-range number gives "None" without logging an
    // error.
    if (format == 0 || format >= kGfxFormatCount)
        return core::string("None");
    if (format == 136 || format == 141)
        return core::string("YUV");
    const GfxFormatInfo& row = GetGfxFormatInfo(format);
    core::string text;
    if (row.flags & kGfxFormatPacked)
        text += row.familyName;
    else if (IsAlphaOnlyGfxFormat(format))
        text += "Alpha";
    else
    {
        // Constant sources print as nothing, so row 5 with swizzle (0, 4, 4, 5) starts as "R" and
        // ends as "R8 UNorm".
        static const char* const kLetters[] = {"R", "G", "B", "A", "", ""};
        for (uint32_t source : row.swizzle)
            text += kLetters[source < 6 ? source : 4];
    }
    if (row.flags & kGfxFormatCompressed)
    {
        text += " Compressed ";
        text += row.familyName;
    }
    else if (!(row.flags & kGfxFormatPacked))
    {
        const uint32_t components = uint32_t(row.colorComponents) + row.alphaComponents;
        char bits[16];
        snprintf(bits, sizeof(bits), "%u", components == 0 ? 0u : row.blockBytes * 8u / components);
        text += bits;
    }
    if (row.flags & (kGfxFormatDepth | kGfxFormatStencil))
        return text;
    const uint32_t f = row.flags;
    // Order matters: rows 1 to 4 carry the normalized and unsigned bits besides sRGB and would
    // read UNorm, and signed float rows would pass IsIntegerLikeGfxFormat and read SInt.
    if (f & kGfxFormatSRGB)
        text += " sRGB";
    else if ((f & kGfxFormatFloat) && (f & kGfxFormatUnsigned))
        text += " UFloat";
    else if ((f & kGfxFormatFloat) && (f & kGfxFormatSigned))
        text += " SFloat";
    else if ((f & kGfxFormatNormalized) && (f & kGfxFormatUnsigned))
        text += " UNorm";
    else if ((f & kGfxFormatNormalized) && (f & kGfxFormatSigned))
        text += " SNorm";
    else if (IsIntegerLikeGfxFormat(format) && (f & kGfxFormatUnsigned))
        text += " UInt";
    else if (IsIntegerLikeGfxFormat(format) && (f & kGfxFormatSigned))
        text += " SInt";
    return text;
}

void WarnGfxFormatDecompressed(GfxFormat format)
{
    ConsolePrintf("Warning: %s is not supported on this device, the texture is decompressed\n", GfxFormatDescription(format).c_str());
}

FormatUsageCaps FormatUsageCapsBit(int32_t usage)
{
    // Entry n holds bit n + 3 and mask 1 << n, so usage 2 gives (5, 4).
    static const FormatUsageCaps kUsage[4] = {{3, 1}, {4, 2}, {5, 4}, {6, 8}};
    if (usage < 0 || usage > 3)
        return {0, 0};
    return kUsage[usage];
}

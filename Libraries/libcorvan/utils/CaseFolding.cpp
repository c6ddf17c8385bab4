#include "Libraries/libcorvan/utils/CaseFolding.h"

#include "Libraries/libcorvan/utils/Utf16Conversion.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace corvan::utils
{
namespace
{
constexpr uint32_t kTableEnd = 0x24D0;

// How a run of upper-case units maps: every unit of [first, last] (every second one when step is 2)
// goes to unit + delta, or, for single units, straight to target.
struct FoldRange
{
    uint16_t first;
    uint16_t last;
    uint8_t step;
    int32_t delta;
};

// Simple lower-case mappings of the early Unicode case tables for the covered range. Units whose
// mapping came later (U+0130, U+0400, U+1E9E, U+2126, U+212A, title-case digraphs ...) are absent.
constexpr FoldRange kFoldRanges[] = {
    {0x0041, 0x005A, 1, 0x20},    {0x00C0, 0x00D6, 1, 0x20},    {0x00D8, 0x00DE, 1, 0x20},
    {0x0100, 0x012E, 2, 1},       {0x0132, 0x0136, 2, 1},       {0x0139, 0x0147, 2, 1},
    {0x014A, 0x0176, 2, 1},       {0x0178, 0x0178, 1, -0x79},   {0x0179, 0x017D, 2, 1},
    {0x0181, 0x0181, 1, 0xD2},    {0x0182, 0x0184, 2, 1},       {0x0186, 0x0186, 1, 0xCE},
    {0x0187, 0x0187, 1, 1},       {0x0189, 0x018A, 1, 0xCD},    {0x018B, 0x018B, 1, 1},
    {0x018E, 0x018E, 1, 0x4F},    {0x018F, 0x018F, 1, 0xCA},    {0x0190, 0x0190, 1, 0xCB},
    {0x0191, 0x0191, 1, 1},       {0x0193, 0x0193, 1, 0xCD},    {0x0194, 0x0194, 1, 0xCF},
    {0x0196, 0x0196, 1, 0xD3},    {0x0197, 0x0197, 1, 0xD1},    {0x0198, 0x0198, 1, 1},
    {0x019C, 0x019C, 1, 0xD3},    {0x019D, 0x019D, 1, 0xD5},    {0x019F, 0x019F, 1, 0xD6},
    {0x01A0, 0x01A4, 2, 1},       {0x01A6, 0x01A6, 1, 0xDA},    {0x01A7, 0x01A7, 1, 1},
    {0x01A9, 0x01A9, 1, 0xDA},    {0x01AC, 0x01AC, 1, 1},       {0x01AE, 0x01AE, 1, 0xDA},
    {0x01AF, 0x01AF, 1, 1},       {0x01B1, 0x01B2, 1, 0xD9},    {0x01B3, 0x01B5, 2, 1},
    {0x01B7, 0x01B7, 1, 0xDB},    {0x01B8, 0x01B8, 1, 1},       {0x01BC, 0x01BC, 1, 1},
    {0x01C4, 0x01C4, 1, 2},       {0x01C7, 0x01C7, 1, 2},       {0x01CA, 0x01CA, 1, 2},
    {0x01CD, 0x01DB, 2, 1},       {0x01DE, 0x01EE, 2, 1},       {0x01F1, 0x01F1, 1, 2},
    {0x01F4, 0x01F4, 1, 1},       {0x01FA, 0x0216, 2, 1},       {0x0386, 0x0386, 1, 0x26},
    {0x0388, 0x038A, 1, 0x25},    {0x038C, 0x038C, 1, 0x40},    {0x038E, 0x038F, 1, 0x3F},
    {0x0391, 0x03A1, 1, 0x20},    {0x03A3, 0x03AB, 1, 0x20},    {0x03E2, 0x03EE, 2, 1},
    {0x0401, 0x040C, 1, 0x50},    {0x040E, 0x040F, 1, 0x50},    {0x0410, 0x042F, 1, 0x20},
    {0x0460, 0x0480, 2, 1},       {0x0490, 0x04BE, 2, 1},       {0x04C1, 0x04C3, 2, 1},
    {0x04C7, 0x04C7, 1, 1},       {0x04CB, 0x04CB, 1, 1},       {0x04D0, 0x04EA, 2, 1},
    {0x04EE, 0x04F4, 2, 1},       {0x04F8, 0x04F8, 1, 1},       {0x0531, 0x0556, 1, 0x30},
    {0x1E00, 0x1E94, 2, 1},       {0x1EA0, 0x1EF8, 2, 1},       {0x1F08, 0x1F0F, 1, -8},
    {0x1F18, 0x1F1D, 1, -8},      {0x1F28, 0x1F2F, 1, -8},      {0x1F38, 0x1F3F, 1, -8},
    {0x1F48, 0x1F4D, 1, -8},      {0x1F59, 0x1F5F, 2, -8},      {0x1F68, 0x1F6F, 1, -8},
    {0x1F88, 0x1F8F, 1, -8},      {0x1F98, 0x1F9F, 1, -8},      {0x1FA8, 0x1FAF, 1, -8},
    {0x1FB8, 0x1FB9, 1, -8},      {0x1FBA, 0x1FBB, 1, -0x4A},   {0x1FBC, 0x1FBC, 1, -9},
    {0x1FC8, 0x1FCB, 1, -0x56},   {0x1FCC, 0x1FCC, 1, -9},      {0x1FD8, 0x1FD9, 1, -8},
    {0x1FDA, 0x1FDB, 1, -0x64},   {0x1FE8, 0x1FE9, 1, -8},      {0x1FEA, 0x1FEB, 1, -0x70},
    {0x1FEC, 0x1FEC, 1, -7},      {0x1FF8, 0x1FF9, 1, -0x80},   {0x1FFA, 0x1FFB, 1, -0x7E},
    {0x1FFC, 0x1FFC, 1, -9},      {0x2160, 0x216F, 1, 0x10},    {0x24B6, 0x24CF, 1, 0x1A},
};

constexpr std::array<char16_t, kTableEnd> BuildFoldTable()
{
    std::array<char16_t, kTableEnd> table{};
    for (uint32_t unit = 0; unit < kTableEnd; ++unit)
        table[unit] = static_cast<char16_t>(unit);
    for (const FoldRange& range : kFoldRanges)
    {
        for (uint32_t unit = range.first; unit <= range.last; unit += range.step)
            table[unit] = static_cast<char16_t>(static_cast<int32_t>(unit) + range.delta);
    }
    return table;
}

constexpr std::array<char16_t, kTableEnd> kFoldTable = BuildFoldTable();
static_assert(kFoldTable[0x0041] == 0x0061 && kFoldTable[0x00C0] == 0x00E0 && kFoldTable[0x0391] == 0x03B1);
static_assert(kFoldTable[0x24B6] == 0x24D0 && kFoldTable[0x2160] == 0x2170 && kFoldTable[0x0178] == 0x00FF);
static_assert(kFoldTable[0x0130] == 0x0130 && kFoldTable[0x0400] == 0x0400 && kFoldTable[0x2126] == 0x2126);
static_assert(kFoldTable[0x01C5] == 0x01C5 && kFoldTable[0x1E9E] == 0x1E9E && kFoldTable[0x212A] == 0x212A);

// Folds a code point as UTF-16 would see it: a supplementary code point as its surrogate pair, the
// high surrogate folded (it never changes) and the low one kept.
uint32_t FoldCodePoint(uint32_t value)
{
    if (value > 0xFFFF)
        return value;
    return FoldCaseUtf16(static_cast<char16_t>(value));
}

bool EqualsIgnoreCase(const unsigned char* a, size_t aLength, const unsigned char* b, size_t bLength)
{
    size_t i = 0;
    size_t j = 0;
    while (i < aLength && j < bLength)
    {
        uint32_t x;
        uint32_t y;
        i += DecodeUtf8Lenient(a + i, aLength - i, &x);
        j += DecodeUtf8Lenient(b + j, bLength - j, &y);
        if (FoldCodePoint(x) != FoldCodePoint(y))
            return false;
    }
    return i == aLength && j == bLength;
}
} // namespace

char16_t FoldCaseUtf16(char16_t unit)
{
    if (unit < kTableEnd)
        return kFoldTable[unit];
    if (unit >= 0xFF21 && unit <= 0xFF3A)
        return static_cast<char16_t>(unit + 0x20);
    return unit;
}

bool EqualsIgnoreCaseUtf8(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return EqualsIgnoreCase(reinterpret_cast<const unsigned char*>(a), strlen(a),
                            reinterpret_cast<const unsigned char*>(b), strlen(b));
}

bool EqualsIgnoreCaseUtf8(const std::string& a, const char* b)
{
    if (b == nullptr)
        return false;
    return EqualsIgnoreCase(reinterpret_cast<const unsigned char*>(a.data()), a.size(),
                            reinterpret_cast<const unsigned char*>(b), strlen(b));
}

bool EqualsUtf8(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcmp(a, b) == 0;
}

bool EqualsUtf8(const std::string& a, const std::string& b)
{
    return a == b;
}
} // namespace corvan::utils

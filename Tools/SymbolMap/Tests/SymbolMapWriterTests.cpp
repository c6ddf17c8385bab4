// The symbol map written from a real image (this test's own executable) maps a function's addresses to exactly that
// function as the managed runtime reads the map; damaged images are refused.
#include <gtest/gtest.h>

#include "Libraries/libcorvan/os/OsImage.h"
#include "Libraries/libcorvan/vm/SymbolMap.h"
#include "Tools/SymbolMap/SymbolMapWriter.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
__attribute__((noinline)) int MappedProbe(int value)
{
    volatile int sum = 0;
    for (int i = 0; i < value; ++i)
        sum = sum + i * value;
    return sum;
}

std::string OwnImage()
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<FunctionSymbol> Read(const std::string& bytes, std::string& error)
{
    std::vector<FunctionSymbol> symbols;
    if (!ReadElfFunctionSymbols(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), symbols, error))
        symbols.clear();
    return symbols;
}
} // namespace

TEST(SymbolMapWriter, TheMapOfARealImageHoldsEachFunctionFromItsStartToItsEndAndNothingBeyond)
{
    ASSERT_GT(MappedProbe(3), 0);
    std::string error;
    const std::vector<FunctionSymbol> symbols = Read(OwnImage(), error);
    ASSERT_FALSE(symbols.empty()) << error;
    const std::string bytes = SymbolMapBytes(SymbolMapEntries(symbols));
    const corvan::vm::SymbolMapView map = corvan::vm::ReadSymbolMap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_GT(map.count, 0u);

    const uint64_t offset = reinterpret_cast<uintptr_t>(&MappedProbe) - corvan::os::OsImage::GetImageBase();
    const int64_t found = corvan::vm::FindSymbolMapEntry(map, offset);
    ASSERT_GE(found, 0);
    const corvan::vm::SymbolMapEntry entry = corvan::vm::SymbolMapEntryAt(map, static_cast<uint32_t>(found));
    EXPECT_EQ(entry.start, offset);
    ASSERT_GT(entry.length, 4u);
    // An address in the middle of the function and its last byte belong to it.
    EXPECT_EQ(corvan::vm::FindSymbolMapEntry(map, offset + entry.length / 2), found);
    EXPECT_EQ(corvan::vm::FindSymbolMapEntry(map, offset + entry.length - 1), found);
}

TEST(SymbolMapWriter, AliasesKeepTheLongestAndFunctionsInsideAnotherAreDropped)
{
    const std::vector<FunctionSymbol> entries = SymbolMapEntries({{300, 10}, {100, 50}, {100, 80}, {120, 20}, {170, 40}, {200, 5}});
    // 120 + 20 lies inside 100 + 80 and 200 + 5 inside 170 + 40; 170 + 40 reaches past 180 and stays.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].start, 100u);
    EXPECT_EQ(entries[0].length, 80u);
    EXPECT_EQ(entries[1].start, 170u);
    EXPECT_EQ(entries[2].start, 300u);
}

TEST(SymbolMapWriter, TheFileLayoutIsACountThenPackedLittleEndianEntries)
{
    const std::string bytes = SymbolMapBytes({{0x0102030405060708ull, 0x0a0b0c0du}});
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(std::string(bytes.data(), 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(std::string(bytes.data() + 4, 8), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    EXPECT_EQ(std::string(bytes.data() + 12, 4), std::string("\x0d\x0c\x0b\x0a", 4));
}

TEST(SymbolMapWriter, DamagedImagesAreRefusedWithAReason)
{
    const std::string image = OwnImage();
    ASSERT_GT(image.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof(header));

    std::string farHeaders = image;
    const uint64_t far = image.size() - 10;
    std::memcpy(farHeaders.data() + offsetof(Elf64_Ehdr, e_shoff), &far, sizeof(far));
    std::string badMagic = image;
    badMagic[1] = 'X';
    std::string thirtyTwoBit = image;
    thirtyTwoBit[EI_CLASS] = ELFCLASS32;

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"cut in its header", image.substr(0, sizeof(Elf64_Ehdr) - 1)},
                          Case{"cut before its section headers", image.substr(0, header.e_shoff + 10)}, Case{"bad magic", badMagic},
                          Case{"32-bit", thirtyTwoBit}, Case{"section headers beyond the end", farHeaders}})
    {
        SCOPED_TRACE(c.what);
        std::string error;
        std::vector<FunctionSymbol> symbols{{1, 1}};
        EXPECT_FALSE(ReadElfFunctionSymbols(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), symbols, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(symbols.empty());
    }
}

#include <gtest/gtest.h>
#include <functional>
#include "Platform/GIKit/ContainerReaders.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/GI/Enlighten/GIFileReaders.h"
#include "Runtime/GI/Enlighten/Tests/GIFileFixture.h"

namespace
{
const Hash128 kKey = TestKey(0x10);

template<class Record, class Free>
std::function<bool(const core::string&, bool)> Reader(bool (*read)(Record*&, const core::string&, const Hash128&, int, bool),
                                                      Free freeRecord)
{
    return [read, freeRecord](const core::string& folder, bool quiet) {
        Record* record = reinterpret_cast<Record*>(uintptr_t(1));
        const bool ok = read(record, folder, kKey, -1, quiet);
        EXPECT_EQ(ok, record != nullptr);
        freeRecord(record);
        return ok;
    };
}

struct ReaderCase
{
    const char* name;
    const char* extension;
    std::vector<uint8_t> file;
    std::function<bool(const core::string&, bool)> read;
    std::vector<size_t> sizeFields;  // offsets of int32 sizes a corrupt file may make huge
};

std::vector<ReaderCase> ReaderCases()
{
    return {
        {"iws", "iws.neo", InputWorkspaceFile(), Reader(&ReadInputWorkspaceFile, &Enlighten::FreeInputWorkspace), {28}},
        {"rsc", "rsc.neo", RadSystemCoreFile(), Reader(&ReadRadSystemCoreFile, &Enlighten::FreeRadSystemCore), {60, 108}},
        {"rpc", "rpc.neo", RadProbeSetCoreFile(), Reader(&ReadRadProbeSetCoreFile, &Enlighten::FreeRadProbeSetCore), {204}},
        {"caw", "caw", ClusterAlbedoFile(),
         Reader(&ReadClusterAlbedoFile, &Enlighten::FreeClusterAlbedoWorkspaceMaterialData), {28, 68}},
        {"vis", "vis", VisibilityFile(), Reader(&ReadVisibilityFile, &Enlighten::FreePrecomputedVisibilityData), {0}},
        {"ecm", "ecm", ImageFile(), Reader(&ReadTexelIdMapFile, &DestroyGIImage), {0, 4}},
        {"rgb", "rgb", ImageFile(),
         Reader(&ReadNormalTextureFile, [](Geo::GeoRGBXTexture* t) { if (t != nullptr) t->Release(); }), {0, 4}},
        {"pos", "pos", PositionsFile(2, 32), Reader(&ReadProbeSetPositionsFile, &DestroyProbeSetPositions), {0}},
    };
}
} // namespace

TEST(GIFileReaders, EveryReaderReadsItsWellFormedFile)
{
    GIFolder folder;
    LogCapture log;
    for (ReaderCase& c : ReaderCases())
    {
        folder.Write(kKey, c.extension, c.file);
        EXPECT_TRUE(c.read(folder.Folder(), false)) << c.name;
    }
    EXPECT_TRUE(log.Take().empty());
}

// Outside data: every truncation fails with a message, flips and huge sizes never crash or over-allocate.
TEST(GIFileReaders, TruncationsBitFlipsAndHugeSizesFailSafely)
{
    GIFolder folder;
    for (ReaderCase& c : ReaderCases())
    {
        for (size_t length = 0; length < c.file.size(); ++length)
        {
            folder.Write(kKey, c.extension, std::vector<uint8_t>(c.file.begin(), c.file.begin() + length));
            LogCapture log;
            EXPECT_FALSE(c.read(folder.Folder(), false)) << c.name << " cut at " << length;
            const auto entries = log.Take();
            ASSERT_FALSE(entries.empty()) << c.name;
            EXPECT_EQ(entries.back().message,
                      "Failed reading from: '" + std::string(GIFileRelativePath(kKey, c.extension).c_str()) + "'.\n");
        }
        for (size_t byte = 0; byte < c.file.size(); ++byte)
            for (uint8_t bit : {0x80})
            {
                std::vector<uint8_t> flipped = c.file;
                flipped[byte] ^= bit;
                folder.Write(kKey, c.extension, flipped);
                c.read(folder.Folder(), true);
            }
        for (size_t offset : c.sizeFields)
            for (uint32_t huge : {0x7fffffffu, 0x40000000u, 0x10000000u})
            {
                std::vector<uint8_t> corrupt = c.file;
                std::memcpy(corrupt.data() + offset, &huge, 4);
                folder.Write(kKey, c.extension, corrupt);
                EXPECT_FALSE(c.read(folder.Folder(), true)) << c.name << " size at " << offset << " = " << huge;
            }
    }
}

TEST(GIFileReaders, QuietMissingFileFailsWithoutALine)
{
    GIFolder folder;
    LogCapture log;
    for (ReaderCase& c : ReaderCases())
        EXPECT_FALSE(c.read(folder.Folder(), true)) << c.name;
    EXPECT_TRUE(log.Take().empty());
}

TEST(GIContainers, WrongMagicOrVersion)
{
    GIFolder folder;
    std::vector<uint8_t> wrongMagic = RadSystemCoreFile();
    wrongMagic[0] ^= 1;
    std::vector<uint8_t> wrongVersion = RadSystemCoreFile();
    wrongVersion[4] = 36;
    std::vector<uint8_t> truncated = RadSystemCoreFile();
    truncated.pop_back();
    const struct
    {
        std::vector<uint8_t> file;
        const char* kitMessage;
    } cases[] = {{wrongMagic, "ReadRadSystemCore failed : invalid data format"},
                 {wrongVersion, nullptr},
                 {truncated, "ReadRadSystemCore failed : corrupt data"}};
    for (const auto& c : cases)
    {
        folder.Write(kKey, "rsc.neo", c.file);
        LogCapture log;
        Enlighten::RadSystemCore* core = nullptr;
        EXPECT_FALSE(ReadRadSystemCoreFile(core, folder.Folder(), kKey, -1, false));
        EXPECT_EQ(core, nullptr);
        const auto entries = log.Take();
        ASSERT_EQ(entries.size(), c.kitMessage != nullptr ? 2u : 1u);
        if (c.kitMessage != nullptr)
        {
            EXPECT_EQ(entries[0].message, c.kitMessage);
        }
        EXPECT_EQ(entries.back().message, "Failed reading from: '" +
                                              std::string(GIFileRelativePath(kKey, "rsc.neo").c_str()) + "'.\n");
    }
}

TEST(GIContainers, RadSystemCoreWithMaskFourKeepsPrimaryAndSecondOptionalBlock)
{
    GIFolder folder;
    folder.Write(kKey, "rsc.neo", RadSystemCoreFile());
    Enlighten::RadSystemCore* core = nullptr;
    ASSERT_TRUE(ReadRadSystemCoreFile(core, folder.Folder(), kKey, -1, false));
    EXPECT_EQ(core->OutputWidth(), 64);
    EXPECT_EQ(core->OutputHeight(), 32);
    int32_t width = 0, height = 0;
    Enlighten::GetTextureSize(core, 1, width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    ASSERT_NE(core->m_RadiosityPrecomp.payload, nullptr);
    EXPECT_EQ(core->m_RadiosityPrecomp.length, 40);
    EXPECT_EQ(core->m_Optional[0].payload, nullptr);
    ASSERT_NE(core->m_Optional[1].payload, nullptr);
    EXPECT_EQ(core->m_Optional[1].length, 20);
    EXPECT_EQ(core->m_Optional[1].type, 12);
    EXPECT_EQ(static_cast<const uint8_t*>(core->m_Optional[1].payload)[19], 3);
    EXPECT_EQ(core->m_Optional[2].payload, nullptr);
    Enlighten::FreeRadSystemCore(core);
}

TEST(GIFileReaders, ProbePositionsCountAgainstTheBytes)
{
    GIFolder folder;
    {
        folder.Write(kKey, "pos", PositionsFile(3, 40));
        LogCapture log;
        ProbeSetPositions* positions = nullptr;
        EXPECT_FALSE(ReadProbeSetPositionsFile(positions, folder.Folder(), kKey, -1, false));
        const auto entries = log.Take();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, "Failed reading from: '10/101112131415161718191a1b1c1d1e1f.pos'.\n");
    }
    folder.Write(kKey, "pos", PositionsFile(0, 0));
    ProbeSetPositions* positions = nullptr;
    ASSERT_TRUE(ReadProbeSetPositionsFile(positions, folder.Folder(), kKey, -1, false));
    EXPECT_EQ(positions->positions.size(), 0u);
    DestroyProbeSetPositions(positions);
}

TEST(GIFileReaders, TexelMapWithoutTexelsReads)
{
    GIFolder folder;
    for (int32_t width : {0, -1})
    {
        folder.Write(kKey, "ecm", Bytes().I32(width).I32(4).data);
        GIImage* image = nullptr;
        ASSERT_TRUE(ReadTexelIdMapFile(image, folder.Folder(), kKey, -1, false)) << width;
        EXPECT_EQ(image->values, nullptr);
        DestroyGIImage(image);
    }
    folder.Write(kKey, "ecm", ImageFile());
    GIImage* image = nullptr;
    ASSERT_TRUE(ReadTexelIdMapFile(image, folder.Folder(), kKey, -1, false));
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->values[5], 0x08080808u);
    DestroyGIImage(image);
}

/*
 * Feeds the GI file readers well-formed, shortened and altered files and checks the result, the
 * record and the log lines. A table of cases hides the different record types behind one call, so
 * the same loops can damage every format byte by byte. The later tests go one level deeper: they
 * build sound containers around the solver's own blocks, damage one block, and pass the record
 * from the file reader on to the block reader. All cases use one key, so each write to the test's
 * folder replaces the previous file with that extension.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include "Platform/GIKit/ContainerReaders.h"
#include "Platform/GIKit/ContainerWriters.h"
#include "Platform/GIKit/KitSystem.h"
#include "Platform/GIKit/SolveData.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/GI/Enlighten/GIFileReaders.h"
#include "Runtime/GI/Enlighten/Tests/GIFileFixture.h"

namespace
{
// The key's bytes count up from 0x10, so its files lie in folder 10 and their names begin with
// 101112.
const Hash128 kKey = TestKey(0x10);

// Wraps a reader and its matching free function in one signature, so that records of different
// types fit in one table. The free function is called after failures too and must therefore accept
// null.
template<class Record, class Free>
std::function<bool(const core::string&, bool)> Reader(bool (*read)(Record*&, const core::string&, const Hash128&, int, bool),
                                                      Free freeRecord)
{
    // Both function values are captured by copy because the returned std::function outlives this
    // call.
    return [read, freeRecord](const core::string& folder, bool quiet) {
        // The record starts as a non-null dummy address, so a reader that fails without setting it
        // to null is caught by the check below. With a null start, that mistake would go
        // unnoticed.
        Record* record = reinterpret_cast<Record*>(uintptr_t(1));
        const bool ok = read(record, folder, kKey, -1, quiet);
        EXPECT_EQ(ok, record != nullptr);
        freeRecord(record);
        return ok;
    };
}

// One file format: a sound file to damage, the extension it is stored under, and the wrapped
// reader that must take it.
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
    // The images list offsets 0 and 4, their width and height. The .neo extensions match the
    // solver number -1 that Reader passes on.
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
        // Nothing may be logged even though the reads are not quiet: a good file has to pass in
        // silence.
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
        // Runs from the empty file up to one byte short of the whole, so the sound length itself
        // is never tried here.
        for (size_t length = 0; length < c.file.size(); ++length)
        {
            folder.Write(kKey, c.extension, std::vector<uint8_t>(c.file.begin(), c.file.begin() + length));
            LogCapture log;
            EXPECT_FALSE(c.read(folder.Folder(), false)) << c.name << " cut at " << length;
            const auto entries = log.Take();
            // A reader may log a more specific line first, so only the last entry is compared with
            // the general message.
            ASSERT_FALSE(entries.empty()) << c.name;
            EXPECT_EQ(entries.back().message,
                      "Failed reading from: '" + std::string(GIFileRelativePath(kKey, c.extension).c_str()) + "'.\n");
        }
        // A flip inside a payload can leave a readable file, so the result is not checked here.
        // What is checked lies in Reader: the result must agree with the record pointer, and the
        // record must survive being freed.
        for (size_t byte = 0; byte < c.file.size(); ++byte)
            for (uint8_t bit : {0x80})
            {
                std::vector<uint8_t> flipped = c.file;
                flipped[byte] ^= bit;
                folder.Write(kKey, c.extension, flipped);
                c.read(folder.Folder(), true);
            }
        // The values aim at 32-bit size arithmetic. 0x40000000 items of 4 bytes and 0x10000000
        // items of 16 bytes both come to 2^32, which would wrap to 0, and 0x7fffffff is the
        // largest int32.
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
    // Byte 4 is the low byte of the version, which follows the four bytes of the magic.
    wrongVersion[4] = 36;
    std::vector<uint8_t> truncated = RadSystemCoreFile();
    truncated.pop_back();
    const struct
    {
        std::vector<uint8_t> file;
        // The line expected ahead of the reader's own, or null where the reader's line must come
        // alone, as for a wrong version.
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
    // Level 1 halves both sides: 64 x 32 becomes 32 x 16.
    Enlighten::GetTextureSize(core, 1, width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    ASSERT_NE(core->m_RadiosityPrecomp.payload, nullptr);
    EXPECT_EQ(core->m_RadiosityPrecomp.length, 40);
    // Absent optional blocks keep their place as null payloads, so the one that is present stays
    // at index 1 instead of moving to the front.
    EXPECT_EQ(core->m_Optional[0].payload, nullptr);
    ASSERT_NE(core->m_Optional[1].payload, nullptr);
    EXPECT_EQ(core->m_Optional[1].length, 20);
    EXPECT_EQ(core->m_Optional[1].type, 12);
    // Index 19 is the last byte of the 20-byte payload, so this shows that the block was read to
    // its end.
    EXPECT_EQ(static_cast<const uint8_t*>(core->m_Optional[1].payload)[19], 3);
    EXPECT_EQ(core->m_Optional[2].payload, nullptr);
    Enlighten::FreeRadSystemCore(core);
}

TEST(GIFileReaders, ProbePositionsCountAgainstTheBytes)
{
    GIFolder folder;
    {
        // Three probes need 3 x 16 = 48 bytes but only 40 follow, so the count is refused instead
        // of being cut down to the two that fit.
        folder.Write(kKey, "pos", PositionsFile(3, 40));
        LogCapture log;
        ProbeSetPositions* positions = nullptr;
        EXPECT_FALSE(ReadProbeSetPositionsFile(positions, folder.Folder(), kKey, -1, false));
        const auto entries = log.Take();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, "Failed reading from: '10/101112131415161718191a1b1c1d1e1f.pos'.\n");
    }
    // A count of zero is a valid file: the reader succeeds and returns a record with no positions,
    // which still has to be destroyed.
    folder.Write(kKey, "pos", PositionsFile(0, 0));
    ProbeSetPositions* positions = nullptr;
    ASSERT_TRUE(ReadProbeSetPositionsFile(positions, folder.Folder(), kKey, -1, false));
    EXPECT_EQ(positions->positions.size(), 0u);
    DestroyProbeSetPositions(positions);
}

TEST(GIFileReaders, TexelMapWithoutTexelsReads)
{
    GIFolder folder;
    // A width of 0 or -1 with a height of 4 means no texels. The read succeeds with null values,
    // so a caller must not take success to mean that there are texels.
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
    // Index 5 is the last texel of the 3 x 2 image.
    EXPECT_EQ(image->values[5], 0x08080808u);
    DestroyGIImage(image);
}

namespace
{
// The solver's blocks as the content builder writes them, small: three clusters, their visibility, a transport of
// three links over two systems, a 2 × 2 gather, two probes seeing four directions each.
struct SolverBlocks
{
    std::vector<uint8_t> clusters, visibility, transport, gather, probes;
    SolverBlocks()
    {
        const Enlighten::ClusterRecord c[3] = {{{0, 0, 0}, {0, 1, 0}, 1.0f, 1.0f}, {{1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f}, {{0, 1, 0}, {1, 0, 0}, 2.0f, 0.0f}};
        Enlighten::AppendClusterPayload(clusters, {c[0], c[1], c[2]});
        Enlighten::AppendVisibilityPayload(visibility, 3, std::vector<uint32_t>(3 * 4, 0xF0F0F0F0u));
        const Geo::GeoGuid self = Geo::GeoGuid::FromBytes(kKey.u64), other{7, 7};
        // The four starts bound three runs of links, one run per cluster: cluster i owns the links
        // from start[i] up to start[i + 1], here one each.
        Enlighten::AppendTransportPayload(transport, {self, other}, {0, 1, 2, 3}, {{0, 1, 0.5f}, {1, 0, 0.25f}, {0, 0, 0.1f}});
        // The starts work the same way for the four texels, with one entry each. The last two
        // texels both draw on cluster 2.
        Enlighten::AppendGatherPayload(gather, 2, 2, {0, 1, 2, 3, 4}, {{0, 1.0f}, {1, 1.0f}, {2, 0.5f}, {2, 0.5f}});
        // This local hides the member vector of the same name, which has already been filled
        // above.
        Enlighten::ProbeVisibility visibility;
        visibility.probeCount = 2;
        visibility.directionCount = 4;
        visibility.dependencies = {self};
        // Eight samples, for two probes times four directions. The block reader's result is
        // checked against the same product.
        visibility.samples = {{-1, 0}, {0, 1}, {0, 2}, {-1, 0}, {0, 0}, {0, 0}, {-1, 0}, {0, 2}};
        Enlighten::AppendProbeVisibilityPayload(probes, visibility);
    }
};

// Names the block that ReadThroughFiles replaces, and with it the files that are built and read.
enum class BlockKind
{
    kClusters,
    kVisibility,
    kTransport,
    kGather,
    kProbes,
};

bool AllFinite(const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Writes the containers with the blocks (one of them replaced), reads them with the bundle's readers, then the block
// with the solver's reader: true when it was taken (its values checked sound), false when refused (nothing kept).
bool ReadThroughFiles(GIFolder& folder, const SolverBlocks& blocks, BlockKind kind, const std::vector<uint8_t>& replaced)
{
    const Enlighten::Guid guid = [] {
        Enlighten::Guid g;
        std::memcpy(g.bytes, kKey.u64, 16);
        return g;
    }();
    // The return type is spelled out to give back a reference. Without it the lambda would return
    // a copy, and the address taken in the Build calls below would be that of a temporary.
    const auto pick = [&](BlockKind k, const std::vector<uint8_t>& original) -> const std::vector<uint8_t>& { return k == kind ? replaced : original; };
    Enlighten::FileBytes bytes(kMemTempAlloc);
    // One buffer serves every build, so a file has to be written out before the next Build call
    // reuses the bytes.
    const auto write = [&](const char* extension) { folder.Write(kKey, extension, std::vector<uint8_t>(bytes.begin(), bytes.end())); };
    bool taken = false;
    // Clusters and visibility share a branch because ReadSystemClusters needs both: the first
    // block travels in the iws file, the second in the vis file.
    if (kind == BlockKind::kClusters || kind == BlockKind::kVisibility)
    {
        const float point[1][3] = {{0, 0, 0}};
        Enlighten::BuildInputWorkspaceFile(bytes, guid, point, 1, &pick(BlockKind::kClusters, blocks.clusters));
        write("iws.neo");
        Enlighten::BuildVisibilityFile(bytes, pick(BlockKind::kVisibility, blocks.visibility));
        write("vis");
        Enlighten::InputWorkspace* workspace = nullptr;
        Enlighten::PrecomputedVisibilityData* visibility = nullptr;
        // The containers must read even when the block inside is damaged, since refusing the block
        // is the job of the next reader.
        EXPECT_TRUE(ReadInputWorkspaceFile(workspace, folder.Folder(), kKey, -1, false));
        EXPECT_TRUE(ReadVisibilityFile(visibility, folder.Folder(), kKey, -1, false));
        if (workspace != nullptr && visibility != nullptr)
        {
            Enlighten::SystemClusters clusters;
            taken = Enlighten::ReadSystemClusters(*workspace, visibility, clusters);
            // A system made from refused data has no clusters: it is unlit.
            Enlighten::CpuSystem system(workspace, visibility, 0);
            EXPECT_EQ(taken ? clusters.clusters.size() : 0u, system.GetClusters().clusters.size());
            // The check walks eight consecutive floats from the position, so it depends on
            // ClusterRecord keeping its three position, three normal and two single values side by
            // side.
            for (const Enlighten::ClusterRecord& c : clusters.clusters)
                EXPECT_TRUE(AllFinite(&c.position[0], 8) && c.area > 0.0f);
        }
        Enlighten::FreeInputWorkspace(workspace);
        Enlighten::FreePrecomputedVisibilityData(visibility);
    }
    else if (kind == BlockKind::kProbes)
    {
        Enlighten::BuildRadProbeSetCoreFile(bytes, guid, 2, &replaced);
        write("rpc.neo");
        Enlighten::RadProbeSetCore* core = nullptr;
        EXPECT_TRUE(ReadRadProbeSetCoreFile(core, folder.Folder(), kKey, -1, false));
        if (core != nullptr)
        {
            Enlighten::ProbeVisibility visibility;
            taken = Enlighten::ReadProbeVisibility(*core, visibility);
            // This also has to hold after a refusal or an empty block, where no samples may be
            // left over beside non-zero counts.
            EXPECT_EQ(visibility.samples.size(), size_t(visibility.probeCount) * size_t(visibility.directionCount));
        }
        Enlighten::FreeRadProbeSetCore(core);
    }
    else
    {
        // The size of 2 x 2 matches the gather block. Transport and gather go into the same file,
        // so replacing one leaves the other intact.
        Enlighten::BuildRadSystemCoreFile(bytes, guid, 2, 2, &pick(BlockKind::kTransport, blocks.transport), &pick(BlockKind::kGather, blocks.gather));
        write("rsc.neo");
        Enlighten::RadSystemCore* core = nullptr;
        EXPECT_TRUE(ReadRadSystemCoreFile(core, folder.Folder(), kKey, -1, false));
        if (core != nullptr)
        {
            Enlighten::SystemTransport transport;
            taken = Enlighten::ReadSystemTransport(*core, transport);
            for (const Enlighten::TransportLink& link : transport.links)
                EXPECT_TRUE(link.dependency < transport.dependencies.size() && std::isfinite(link.weight));
            // The starts hold one entry more than there are clusters, hence the + 1: with four
            // starts, cluster 2 passes (3 < 4) and cluster 3 does not.
            for (const Enlighten::GatherEntry& entry : transport.gather)
                EXPECT_TRUE(entry.cluster + 1 < transport.linkStart.size() && std::isfinite(entry.weight));
            EXPECT_TRUE(taken || (transport.links.empty() && transport.gather.empty()));
        }
        Enlighten::FreeRadSystemCore(core);
    }
    return taken;
}
} // namespace

// The solver's blocks inside sound containers: every block cut short is refused with a line (a block cut to nothing
// is absent: an unlit system, or probes that see only the environment), and any bit flipped in one is refused or read
// with sound values, never past its end.
TEST(GIFileReaders, TheSolversBlocksRefuseTruncationsAndSurviveBitFlips)
{
    GIFolder folder;
    const SolverBlocks blocks;
    // The table points into blocks, which must outlive it.
    const std::pair<BlockKind, const std::vector<uint8_t>*> kinds[] = {{BlockKind::kClusters, &blocks.clusters},
                                                                       {BlockKind::kVisibility, &blocks.visibility},
                                                                       {BlockKind::kTransport, &blocks.transport},
                                                                       {BlockKind::kGather, &blocks.gather},
                                                                       {BlockKind::kProbes, &blocks.probes}};
    for (const auto& [kind, payload] : kinds)
    {
        {
            // The intact block goes first: if it were refused, the refusals below would prove
            // nothing. The inner scope ends this capture before the loops make their own.
            LogCapture log;
            EXPECT_TRUE(ReadThroughFiles(folder, blocks, kind, *payload)) << int(kind);
            EXPECT_TRUE(log.Take().empty()) << int(kind);
        }
        for (size_t length = 0; length < payload->size(); ++length)
        {
            LogCapture log;
            const bool taken = ReadThroughFiles(folder, blocks, kind, std::vector<uint8_t>(payload->begin(), payload->begin() + std::ptrdiff_t(length)));
            // Transport and gather are left out because each stays in the file when the other is
            // cut to nothing, and one without the other is refused.
            const bool absent = length == 0 && (kind == BlockKind::kClusters || kind == BlockKind::kVisibility || kind == BlockKind::kProbes);
            EXPECT_EQ(absent, taken) << int(kind) << " cut at " << length;
            const auto entries = log.Take();
            // Refused with its reason (the clusters once for each reading of them), or absent without a line.
            EXPECT_EQ(absent, entries.empty()) << int(kind) << " cut at " << length;
            // Position 0 means that the line starts with the prefix; a line without it gives npos
            // and fails.
            for (const CapturedLogEntry& entry : entries)
                EXPECT_EQ(0u, entry.message.find("GI transport data refused: ")) << entry.message;
        }
        for (size_t byte = 0; byte < payload->size(); ++byte)
            for (uint8_t bit : {0x01, 0x80})
            {
                std::vector<uint8_t> flipped = *payload;
                flipped[byte] ^= bit;
                LogCapture log;
                const bool taken = ReadThroughFiles(folder, blocks, kind, flipped);
                // Either outcome is allowed, but it must match the log: a block that was taken
                // leaves no line, and a refused one leaves at least one.
                EXPECT_EQ(taken, log.Take().empty()) << int(kind) << " byte " << byte;
            }
    }
}

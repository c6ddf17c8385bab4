// The kit layer's container writers (what the content builder writes into a scene's GI data folder): their files are
// the ones the readers and the runtime manager accept, whole, with the values given.
#include <gtest/gtest.h>
#include "Platform/GIKit/ContainerReaders.h"
#include "Platform/GIKit/ContainerWriters.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/GI/Enlighten/GIFileReaders.h"
#include "Runtime/GI/Enlighten/Tests/GIManagerFixture.h"

namespace
{
const Hash128 kRadA = TestKey(0x11);
const Hash128 kRadB = TestKey(0x31);
const Hash128 kIdA = TestKey(0x51);
const Hash128 kIdB = TestKey(0x71);
const Hash128 kProbeSet = TestKey(0xa1);
const Hash128 kProbeId = TestKey(0xb1);
// The third point has a negative, a zero and a fractional coordinate; the read-back test checks
// it.
const float kPoints[3][3] = {{1, 2, 3}, {4, 5, 6}, {-1, 0, 0.5f}};

// Copies the 16 bytes of the key unchanged, so the identifier in the file can be compared with the
// key by memcmp.
Enlighten::Guid GuidOf(const Hash128& key)
{
    Enlighten::Guid guid;
    std::memcpy(guid.bytes, key.u64, 16);
    return guid;
}

std::vector<uint8_t> ToVector(const Enlighten::FileBytes& bytes) { return std::vector<uint8_t>(bytes.begin(), bytes.end()); }

class ContainerWritersTest : public GIManagerTest
{
protected:
    // Writes the six files of one system. The radiosity hash names the files, while the identifier
    // goes inside three of them. The core and both texel files get the same w and h, since
    // RadiosityData::OutputSizeIsHeld refuses an output larger than its normal texture.
    void WriteWith(const Hash128& radiosity, const Hash128& id, int32_t w, int32_t h)
    {
        // One buffer serves the six builders in turn, so each result is written to the folder
        // before the next build.
        Enlighten::FileBytes bytes(kMemTempAlloc);
        Enlighten::BuildInputWorkspaceFile(bytes, GuidOf(id), kPoints, 3);
        m_Folder.Write(radiosity, "iws.neo", ToVector(bytes));
        Enlighten::BuildRadSystemCoreFile(bytes, GuidOf(id), w, h);
        m_Folder.Write(radiosity, "rsc.neo", ToVector(bytes));
        Enlighten::BuildClusterAlbedoFile(bytes, GuidOf(id));
        m_Folder.Write(radiosity, "caw", ToVector(bytes));
        Enlighten::BuildVisibilityFile(bytes, 16);
        m_Folder.Write(radiosity, "vis", ToVector(bytes));
        Enlighten::BuildTexelFile(bytes, w, h, 0xFF80FF80u);
        m_Folder.Write(radiosity, "rgb", ToVector(bytes));
        Enlighten::BuildTexelFile(bytes, w, h, 0);
        m_Folder.Write(radiosity, "ecm", ToVector(bytes));
    }
};
} // namespace

TEST_F(ContainerWritersTest, WrittenRecordsReadBackWithTheirValues)
{
    LogCapture log;
    WriteWith(kRadA, kIdA, 16, 8);
    Enlighten::InputWorkspace* workspace = nullptr;
    ASSERT_TRUE(ReadInputWorkspaceFile(workspace, m_Folder.Folder(), kRadA, -1, false));
    EXPECT_EQ(0, std::memcmp(workspace->m_SystemId.bytes, kIdA.u64, 16));
    // One 16-byte record a point: x, y, z, then the point's index.
    ASSERT_EQ(48, workspace->m_InputWorkspacePrecomp.length);
    // Four floats a record: the third point starts at 2 * 4 = 8, so 8 is its x, 10 its z and 11
    // its index.
    const float* record = static_cast<const float*>(workspace->m_InputWorkspacePrecomp.payload);
    EXPECT_EQ(-1.0f, record[8]);
    EXPECT_EQ(0.5f, record[10]);
    int32_t index = 0;
    // The index is stored as integer bits in a float slot, so it is copied out rather than
    // converted.
    std::memcpy(&index, record + 11, 4);
    EXPECT_EQ(2, index);
    Enlighten::FreeInputWorkspace(workspace);

    Enlighten::RadSystemCore* core = nullptr;
    ASSERT_TRUE(ReadRadSystemCoreFile(core, m_Folder.Folder(), kRadA, -1, false));
    EXPECT_EQ(16, core->OutputWidth());
    EXPECT_EQ(8, core->OutputHeight());
    Enlighten::FreeRadSystemCore(core);

    const float positions[2][3] = {{0, 1, 2}, {3, 4, 5}};
    Enlighten::FileBytes bytes(kMemTempAlloc);
    Enlighten::BuildRadProbeSetCoreFile(bytes, GuidOf(kProbeId), 2);
    m_Folder.Write(kProbeSet, "rpc.neo", ToVector(bytes));
    Enlighten::BuildProbePositionsFile(bytes, positions, 2);
    m_Folder.Write(kProbeSet, "pos", ToVector(bytes));
    Enlighten::RadProbeSetCore* probeCore = nullptr;
    ASSERT_TRUE(ReadRadProbeSetCoreFile(probeCore, m_Folder.Folder(), kProbeSet, -1, false));
    EXPECT_EQ(2, probeCore->ProbeCount());
    Enlighten::FreeRadProbeSetCore(probeCore);
    ProbeSetPositions* read = nullptr;
    ASSERT_TRUE(ReadProbeSetPositionsFile(read, m_Folder.Folder(), kProbeSet, -1, false));
    ASSERT_EQ(2u, read->positions.size());
    // The writer was given three floats a probe; the fourth component reads back as 1.
    EXPECT_EQ(Vector4f(3, 4, 5, 1), read->positions[1]);
    DestroyProbeSetPositions(read);
    // Reading well-formed files must log nothing at all.
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ContainerWritersTest, TheManagerAddsEverySystemAndProbeSetOfAWrittenFolder)
{
    LogCapture log;
    WriteWith(kRadA, kIdA, 16, 16);
    WriteWith(kRadB, kIdB, 16, 16);
    const int32_t atlas = AddAtlas(32, TestKey(0x91), 0);
    // The systems are 16 texels wide, so at x = 0 and x = 16 they lie side by side in the atlas of
    // 32.
    MapSystem(kRadA, kIdA, atlas, 0, 0);
    MapSystem(kRadB, kIdB, atlas, 16, 0);
    const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Enlighten::FileBytes bytes(kMemTempAlloc);
    // The core file, the positions file and the mapping all state 4 probes.
    Enlighten::BuildRadProbeSetCoreFile(bytes, GuidOf(kProbeId), 4);
    m_Folder.Write(kProbeSet, "rpc.neo", ToVector(bytes));
    Enlighten::BuildProbePositionsFile(bytes, positions, 4);
    m_Folder.Write(kProbeSet, "pos", ToVector(bytes));
    MapProbeSet(kProbeSet, 0, 4);
    Update();
    EXPECT_EQ(2u, m_Manager->GetAddedSystems().size());
    EXPECT_EQ(1u, m_Manager->GetAddedProbeSets().size());
    // Both systems name the same atlas, so they share one record.
    EXPECT_EQ(1u, m_Manager->GetAtlasTextures().size());
    // Each logged entry becomes a failure with its own text, so a failing run shows what the
    // manager objected to.
    for (const CapturedLogEntry& entry : log.Take())
        ADD_FAILURE() << entry.message;
}

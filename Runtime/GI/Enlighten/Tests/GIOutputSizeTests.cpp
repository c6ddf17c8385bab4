// A radiosity core's output size is the file's word, and two textures of a quarter of it are allocated and cleared for
// the system: a size beyond the limits, or beyond the normal texture its files hold for every output texel, is refused
// where the system's files are loaded and where the buffers are made.
#include <gtest/gtest.h>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/Tests/GIManagerFixture.h"

namespace
{
const Hash128 kGIOutputSizeRad = TestKey(0x15);
const Hash128 kGIOutputSizeId = TestKey(0x55);
const Hash128 kGIOutputSizeAtlas = TestKey(0x95);

bool AnyHolds(const std::vector<std::string>& messages, const std::string& text)
{
    for (const std::string& message : messages)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

class GIOutputSizeTest : public GIManagerTest
{
protected:
    // The system's files with the core's output words as given and normals (and texel ids) of their own size.
    void WriteSystemWith(const std::vector<uint8_t>& core, int32_t normalsWidth, int32_t normalsHeight)
    {
        WriteSystemFiles(m_Folder, kGIOutputSizeRad, kGIOutputSizeId, normalsWidth, normalsHeight);
        m_Folder.Write(kGIOutputSizeRad, "rsc.neo", core);
    }
    // Loads the mapped system into a fresh manager; true when its core was kept.
    bool Loads()
    {
        Mapping().Systems().resize_uninitialized(0);
        Mapping().SystemAtlases().resize_uninitialized(0);
        MapSystem(kGIOutputSizeRad, kGIOutputSizeId, AddAtlas(64, kGIOutputSizeAtlas, 0));
        MakeManager();
        Update();
        const auto data = m_Manager->GetDataStore().Systems().find(kGIOutputSizeRad);
        const bool kept = data != m_Manager->GetDataStore().Systems().end() && data->second.radiosityCore != nullptr;
        EXPECT_EQ(kept, m_Manager->GetAddedSystems().count(kGIOutputSizeId) == 1);
        return kept;
    }
    const RadiosityData& Data() { return m_Manager->GetDataStore().Systems().at(kGIOutputSizeRad); }
};

TEST_F(GIOutputSizeTest, ACoreWhoseOutputTheFilesCannotHoldIsNotLoaded)
{
    struct Case
    {
        int32_t width, height, normalsWidth, normalsHeight;
        bool loads;
        const char* message;
    };
    const Case cases[] = {
        {16, 16, 16, 16, true, nullptr},
        {0, 0, 0, 0, true, nullptr},
        {60000, 60000, 16, 16, false, "its output of 60000 x 60000 texels is outside 0..16384 a side"},
        {16385, 2, 16385, 2, false, "its output of 16385 x 2 texels is outside 0..16384 a side"},
        {16, -4, 16, 16, false, "its output of 16 x -4 texels is outside 0..16384 a side"},
        {32, 16, 16, 16, false, "its output of 32 x 16 texels is larger than its normal texture of 16 x 16"},
        {16, 32, 16, 16, false, "its output of 16 x 32 texels is larger than its normal texture of 16 x 16"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " over normals " << c.normalsWidth << " x " << c.normalsHeight);
        WriteSystemWith(RadSystemCoreFileOf(kGIOutputSizeId, c.width, c.height), c.normalsWidth, c.normalsHeight);
        LogCapture log;
        EXPECT_EQ(Loads(), c.loads);
        const std::vector<std::string> messages = log.Messages();
        if (c.message != nullptr)
        {
            const std::string hex = HashToHexString(kGIOutputSizeRad).c_str();
            EXPECT_TRUE(AnyHolds(messages, "GI system " + hex + ": " + c.message));
            EXPECT_TRUE(AnyHolds(messages, "Failed loading Enlighten system data for hash: 0x" + hex));
            EXPECT_EQ(nullptr, Data().normalTexture);
            EXPECT_EQ(nullptr, Data().texelIdMap);
        }
    }
}

// Every bit of the two output words flipped, and every cut of the core's fixed part: a core that loads has an output
// its normals cover, and its buffers are made at a quarter of it.
TEST_F(GIOutputSizeTest, FlippedAndCutOutputWordsNeverLoadASizeTheFilesDoNotHold)
{
    const int32_t normals = 16;
    const std::vector<uint8_t> whole = RadSystemCoreFileOf(kGIOutputSizeId, normals, normals);
    // The words follow the container header (8 bytes) and the system GUID (16).
    const size_t words = 8 + 16;
    int loaded = 0;
    for (size_t at = words; at < words + 8; ++at)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            std::vector<uint8_t> flipped = whole;
            flipped[at] ^= uint8_t(1u << bit);
            WriteSystemWith(flipped, normals, normals);
            LogCapture log;
            if (!Loads())
                continue;
            ++loaded;
            const Enlighten::RadSystemCore* core = Data().radiosityCore;
            EXPECT_GE(core->OutputWidth(), 0);
            EXPECT_GE(core->OutputHeight(), 0);
            EXPECT_LE(core->OutputWidth(), normals);
            EXPECT_LE(core->OutputHeight(), normals);
            RadiosityData& data = m_Manager->GetDataStore().Systems().at(kGIOutputSizeRad);
            const bool covered = core->OutputWidth() <= normals && core->OutputHeight() <= normals;
            if (covered && data.clusterAlbedo != nullptr && core->OutputWidth() > 1 && core->OutputHeight() > 1)
            {
                EXPECT_TRUE(data.AllocateRuntimeBuffers());
            }
        }
    }
    // Flips of low bits that shrink the output keep the system.
    EXPECT_GT(loaded, 0);
    for (size_t length = 0; length < words + 8 + 24; ++length)
    {
        WriteSystemWith(std::vector<uint8_t>(whole.begin(), whole.begin() + long(length)), normals, normals);
        LogCapture log;
        EXPECT_FALSE(Loads()) << length;
    }
}

TEST(GIOutputSize, RuntimeBuffersAreNeverMadeForAnOutputBeyondTheLimits)
{
    GIFolder folder;
    const Hash128 key = TestKey(0x25);
    folder.Write(key, "iws.neo", InputWorkspaceFile());
    folder.Write(key, "caw", ClusterAlbedoFile());
    GIDataStore store;
    ASSERT_TRUE(store.LoadInputWorkspace(folder.Folder(), key));
    ASSERT_TRUE(store.LoadClusterAlbedo(folder.Folder(), key));
    struct Case
    {
        int32_t width, height;
        bool made;
    };
    // Sides beyond the limit with few texels: the refusal is the limit's, not the memory's.
    const Case cases[] = {{16384, 2, true}, {16386, 2, false}, {2, 16386, false}, {-2, 16, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        folder.Write(key, "rsc.neo", RadSystemCoreFileOf(key, c.width, c.height));
        ASSERT_TRUE(store.LoadRadSystemCore(folder.Folder(), key));
        RadiosityData& data = store.Systems()[key];
        LogCapture log;
        EXPECT_EQ(data.AllocateRuntimeBuffers(), c.made);
        EXPECT_EQ(data.albedoTextureData != nullptr, c.made);
        EXPECT_EQ(data.emissiveTextureData != nullptr, c.made);
        EXPECT_EQ(AnyHolds(log.Messages(), "is outside 0..16384 a side: no albedo and emission textures"), !c.made);
        data.ReleaseRuntimeBuffers();
    }
}
} // namespace

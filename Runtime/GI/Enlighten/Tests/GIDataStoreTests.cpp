/*
 * Exercises a GIDataStore against small files written into a scratch folder: the loaders fill maps
 * keyed by hash, and a loaded system can then allocate its runtime buffers. Loading and committing
 * are separate steps, so the commit test appends the keys to the newly loaded sets by hand before
 * CommitNewlyLoaded empties them into the loaded ones. Unloading is given the keys still wanted
 * and drops the rest. Each test builds its own folder and store, so no entries carry over.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/Tests/GIFileFixture.h"

namespace
{
const Hash128 kSystem = TestKey(0x20);
const Hash128 kOther = TestKey(0x40);

void WriteSystem(const GIFolder& folder, const Hash128& key)
{
    folder.Write(key, "iws.neo", InputWorkspaceFile());
    folder.Write(key, "vis", VisibilityFile());
    folder.Write(key, "caw", ClusterAlbedoFile());
    folder.Write(key, "rsc.neo", RadSystemCoreFile());
    folder.Write(key, "rgb", ImageFile());
    folder.Write(key, "ecm", ImageFile());
}

bool LoadSystem(GIDataStore& store, const GIFolder& folder, const Hash128& key)
{
    const core::string f = folder.Folder();
    // The chain stops at the first loader that returns false, so true means all six files loaded,
    // and after a failure the later loaders have not run.
    return store.LoadInputWorkspace(f, key) && store.LoadVisibility(f, key) && store.LoadClusterAlbedo(f, key) &&
           store.LoadRadSystemCore(f, key) && store.LoadNormalTexture(f, key) && store.LoadTexelIdMap(f, key);
}

HashKeyedSet<Hash128Key> KeySet(std::initializer_list<Hash128> keys)
{
    HashKeyedSet<Hash128Key> set;
    for (const Hash128& key : keys)
        set.Append({key});
    return set;
}
} // namespace

TEST(GIDataStore, LoadsASystemAndItsRuntimeBuffersAtHalfTheOutputSize)
{
    GIFolder folder;
    WriteSystem(folder, kSystem);
    GIDataStore store;
    ASSERT_TRUE(LoadSystem(store, folder, kSystem));
    ASSERT_TRUE(LoadSystem(store, folder, kSystem));  // a reload frees what it replaces
    RadiosityData& data = store.Systems()[kSystem];
    EXPECT_NE(data.normalTexture, nullptr);
    EXPECT_EQ(data.texelIdMap->width, 3);
    ASSERT_TRUE(data.AllocateRuntimeBuffers());
    ASSERT_TRUE(data.AllocateRuntimeBuffers());
    // The core file declares 64 by 32, so each texture is 32 by 16 at 4 bytes a texel, 2048 bytes.
    // The OR is zero only if both textures are zero at that byte. This runs after the second
    // allocation, so allocating over existing buffers must leave them cleared too.
    for (size_t i = 0; i < 32u * 16u * 4u; ++i)
        ASSERT_EQ(data.albedoTextureData[i] | data.emissiveTextureData[i], 0) << i;
    data.ReleaseRuntimeBuffers();
    EXPECT_EQ(data.albedoBuffer, nullptr);
    EXPECT_EQ(data.albedoTextureData, nullptr);
}

TEST(GIDataStore, RuntimeBuffersNeedTheCoreTheMaterialsAndTheWorkspace)
{
    GIFolder folder;
    WriteSystem(folder, kSystem);
    GIDataStore store;
    // With just these two files loaded the allocation must be refused, although the core already
    // gives the output size.
    ASSERT_TRUE(store.LoadInputWorkspace(folder.Folder(), kSystem));
    ASSERT_TRUE(store.LoadRadSystemCore(folder.Folder(), kSystem));
    EXPECT_FALSE(store.Systems()[kSystem].AllocateRuntimeBuffers());
}

TEST(GIDataStore, AFailedLoaderLeavesTheMapAsItWas)
{
    GIFolder folder;
    GIDataStore store;
    LogCapture log;
    // The folder exists but holds no files. A failing loader must not leave an empty entry under
    // its key, and the two failures together log two messages.
    EXPECT_FALSE(store.LoadRadSystemCore(folder.Folder(), kSystem));
    EXPECT_FALSE(store.LoadProbeSetPositions(folder.Folder(), kSystem));
    EXPECT_TRUE(store.Systems().empty());
    EXPECT_TRUE(store.ProbeSets().empty());
    EXPECT_EQ(log.Take().size(), 2u);
}

TEST(GIDataStore, CommitAndUnloadFollowTheWantedKeys)
{
    GIFolder folder;
    WriteSystem(folder, kSystem);
    WriteSystem(folder, kOther);
    folder.Write(kOther, "rpc.neo", RadProbeSetCoreFile());
    // Two positions share 32 bytes, 16 each, which is the count checked after the commit.
    folder.Write(kOther, "pos", PositionsFile(2, 32));
    GIDataStore store;
    ASSERT_TRUE(LoadSystem(store, folder, kSystem));
    ASSERT_TRUE(LoadSystem(store, folder, kOther));
    ASSERT_TRUE(store.LoadRadProbeSetCore(folder.Folder(), kOther));
    ASSERT_TRUE(store.LoadProbeSetPositions(folder.Folder(), kOther));
    store.NewlyLoadedSystems().Append({kSystem});
    store.NewlyLoadedSystems().Append({kOther});
    store.NewlyLoadedProbeSets().Append({kOther});
    store.CommitNewlyLoaded();
    EXPECT_EQ(store.LoadedSystems().size(), 2u);
    EXPECT_EQ(store.NewlyLoadedSystems().size(), 0u);
    EXPECT_EQ(store.ProbeSets()[kOther].positions->positions.size(), 2u);

    HashKeyedSet<Hash128Key> wantedSystems = KeySet({kOther});
    HashKeyedSet<Hash128Key> wantedProbeSets = KeySet({});
    // The empty probe set list means none is wanted, so kOther loses its probe set while its
    // system stays.
    store.UnloadUnwanted(wantedSystems, wantedProbeSets);
    EXPECT_EQ(store.Systems().count(kSystem), 0u);
    EXPECT_EQ(store.Systems().count(kOther), 1u);
    EXPECT_TRUE(store.ProbeSets().empty());
    EXPECT_EQ(store.LoadedSystems().ContentHash(), KeySet({kOther}).ContentHash());

    // A key without an entry still leaves both key sets.
    store.NewlyLoadedSystems().Append({kSystem});
    store.LoadedSystems().Append({kSystem});
    store.UnloadSystemData(kSystem);
    EXPECT_EQ(store.LoadedSystems().size(), 1u);
    EXPECT_EQ(store.NewlyLoadedSystems().size(), 0u);
    EXPECT_EQ(store.Systems().size(), 1u);
}

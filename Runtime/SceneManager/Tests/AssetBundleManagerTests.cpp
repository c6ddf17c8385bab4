// Bundle file names and mount paths, the scene loader's lookup of a bundle's scene, requests that leave the manager
// before they are freed, scene lookups with empty and registered tables, the roots of finished requests
// and the preload closure across bundle dependencies.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Foundation/Utilities/FileSystemMemory.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/SceneManager/AssetBundleLoading.h"
#include "Runtime/SceneManager/AssetBundleManager.h"
#include "Runtime/SceneManager/AssetBundleNames.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"

namespace
{
std::vector<int32_t> Ids(const dynamic_array<int32_t>& ids)
{
    return std::vector<int32_t>(ids.begin(), ids.end());
}

dynamic_array<int32_t> Array(std::initializer_list<int32_t> values)
{
    dynamic_array<int32_t> ids;
    for (int32_t value : values)
        ids.push_back(value);
    return ids;
}

class FixedRequest : public AssetBundleLoadRequest
{
public:
    FixedRequest(bool done, std::initializer_list<int32_t> ids) : m_Done(done), m_IDs(ids) {}
    bool IsDone() const override { return m_Done; }
    void CollectHeldIDs(dynamic_array<int32_t>& out) const override
    {
        for (int32_t id : m_IDs)
            out.push_back(id);
    }

private:
    bool m_Done;
    std::vector<int32_t> m_IDs;
};

class AssetBundleManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { AssetBundleManagerInstance().Clear(); }
    void TearDown() override { AssetBundleManagerInstance().Clear(); }
};
}  // namespace

TEST(AssetBundleNames, MountPathsFollowTheFileNames)
{
    struct Case
    {
        const char* file;
        const char* path;
    };
    const Case cases[] = {
        {"CAB-0123", "archive:/CAB-0123/"},
        {"CustomAssetBundle-9", "archive:/CustomAssetBundle-9/"},
        {"BuildPlayer-Main.sharedAssets", "archive:/BuildPlayer-Main/"},
        {"BuildPlayer-Main", "archive:/BuildPlayer-Main/"},
        {"level0", "archive:/"},
        {"cab-0123", "archive:/"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ArchiveMountPath(core::string(c.file)).c_str(), c.path) << c.file;
}

TEST_F(AssetBundleManagerTest, EmptyTablesFindNoSceneAndTheClosureIsTheScenesOwnIds)
{
    AssetBundleManager& manager = AssetBundleManagerInstance();
    core::string scene, file;
    for (const char* name : {"Board", "Assets/Scenes/Board.velmo", "Scenes/Board", ""})
        EXPECT_FALSE(manager.GetSceneFileInBundle(core::string(name), scene, file)) << name;
    dynamic_array<int32_t> ids = Array({1200001, 1200005, 1200003});
    dynamic_array<core::string> dependencies;
    dependencies.push_back(core::string("absent"));
    manager.CollectPreloadClosure(nullptr, dependencies, ids, false);
    EXPECT_EQ(Ids(ids), (std::vector<int32_t>{1200001, 1200003, 1200005}));
    dynamic_array<int32_t> roots;
    manager.CollectPendingRequestRoots(roots);
    EXPECT_TRUE(roots.empty());
}

TEST_F(AssetBundleManagerTest, RegisteredScenesAreFoundByNameAndPath)
{
    AssetBundleRecord bundle;
    bundle.name = "scenes";
    bundle.archiveFiles.push_back(core::string("CAB-0123"));
    bundle.scenePaths.push_back(core::string("Assets/Scenes/Main.velmo"));
    AssetBundleManagerInstance().AddBundle(&bundle);
    core::string scene, file;
    ASSERT_TRUE(AssetBundleManagerInstance().GetSceneFileInBundle(core::string("Main"), scene, file));
    EXPECT_STREQ(scene.c_str(), "Assets/Scenes/Main.velmo");
    EXPECT_STREQ(file.c_str(), "archive:/CAB-0123/BuildPlayer-Main");
    core::string byPath;
    EXPECT_EQ(AssetBundleManagerInstance().FindSceneBundle(core::string("Assets/Scenes/Main.velmo"), byPath), &bundle);
    EXPECT_STREQ(byPath.c_str(), "Assets/Scenes/Main.velmo");

    AssetBundleRecord noArchive;
    noArchive.name = "bare";
    noArchive.scenePaths.push_back(core::string("Assets/Scenes/Other.velmo"));
    AssetBundleManagerInstance().AddBundle(&noArchive);
    EXPECT_FALSE(AssetBundleManagerInstance().GetSceneFileInBundle(core::string("Other"), scene, file));
}

TEST_F(AssetBundleManagerTest, FinishedRequestsHoldTheirIdsOnceInOrder)
{
    FixedRequest done(true, {9, 3, 9}), other(true, {4}), loading(false, {1});
    AssetBundleManagerInstance().AddPendingRequest(&done);
    AssetBundleManagerInstance().AddPendingRequest(&other);
    AssetBundleManagerInstance().AddPendingRequest(&loading);
    dynamic_array<int32_t> roots;
    AssetBundleManagerInstance().CollectPendingRequestRoots(roots);
    EXPECT_EQ(Ids(roots), (std::vector<int32_t>{3, 4, 9}));
}

TEST_F(AssetBundleManagerTest, TheClosureFollowsPreloadRangesAcrossDependencies)
{
    // a's asset 1300010 needs 1300020 and 1300030; 1300030 lives in b, which needs 1300040 of c.
    AssetBundleRecord a, b, c;
    a.name = "a";
    a.preloadTable = Array({1300020, 1300030});
    a.assetRanges[1300010] = {0, 2};
    a.dependencies.push_back(core::string("b"));
    b.name = "b";
    b.preloadTable = Array({1300040});
    b.assetRanges[1300030] = {0, 1};
    b.dependencies.push_back(core::string("c"));
    c.name = "c";
    c.preloadTable = Array({1300050});
    c.assetRanges[1300040] = {0, 1};
    c.assetRanges[1300050] = {5, 9};  // a range outside its table adds nothing
    for (AssetBundleRecord* bundle : {&a, &b, &c})
        AssetBundleManagerInstance().AddBundle(bundle);
    dynamic_array<int32_t> ids = Array({1300010, 1300099});
    dynamic_array<core::string> names;
    names.push_back(core::string("a"));
    AssetBundleManagerInstance().CollectPreloadClosure(nullptr, names, ids, false);
    EXPECT_EQ(Ids(ids), (std::vector<int32_t>{1300010, 1300020, 1300030, 1300040, 1300050, 1300099}));
    dynamic_array<int32_t> scripts = Array({1300010});
    AssetBundleManagerInstance().CollectPreloadClosure(nullptr, names, scripts, true);
    EXPECT_TRUE(scripts.empty());
}

// A bundle taken out leaves what a later record registered under the same names.
TEST_F(AssetBundleManagerTest, RemovingABundleKeepsEntriesAnotherRecordReplaced)
{
    AssetBundleRecord first, second;
    first.name = "levels";
    first.scenePaths.push_back(core::string("Assets/A.velmo"));
    first.scenePaths.push_back(core::string("Assets/B.velmo"));
    second.name = "levels";
    second.scenePaths.push_back(core::string("Assets/B.velmo"));
    AssetBundleManager& manager = AssetBundleManagerInstance();
    manager.AddBundle(&first);
    manager.AddBundle(&second);
    manager.RemoveBundle(&first);
    core::string path;
    EXPECT_EQ(manager.FindBundle(core::string("levels")), &second);
    EXPECT_EQ(manager.FindSceneBundle(core::string("A"), path), nullptr);
    EXPECT_EQ(manager.FindSceneBundle(core::string("B"), path), &second);
    EXPECT_EQ(manager.FindSceneBundle(core::string("Assets/B.velmo"), path), &second);
    manager.RemoveBundle(&second);
    EXPECT_EQ(manager.FindBundle(core::string("levels")), nullptr);
}

// A request freed while pending leaves the set first: the next collection never reaches it.
TEST_F(AssetBundleManagerTest, ARequestFreedWhilePendingLeavesTheManagerFirst)
{
    AssetBundleManager& manager = AssetBundleManagerInstance();
    FixedRequest kept(true, {7});
    manager.AddPendingRequest(&kept);
    auto* freed = new FixedRequest(true, {8});
    manager.AddPendingRequest(freed);
    ASSERT_EQ(manager.GetPendingRequestCount(), 2u);
    delete freed;
    EXPECT_EQ(manager.GetPendingRequestCount(), 1u);
    dynamic_array<int32_t> roots;
    manager.CollectPendingRequestRoots(roots);
    EXPECT_EQ(Ids(roots), (std::vector<int32_t>{7}));
    manager.RemovePendingRequest(&kept);
    manager.RemovePendingRequest(&kept);
    EXPECT_EQ(manager.GetPendingRequestCount(), 0u);
}

// The scene loader asks the bundle manager first: a scene of an opened bundle, by name or by path, loads from the
// level file in the bundle's mounted archive, its shared assets beside it; one whose file the archive does not serve
// is refused with its file named, and a name no bundle holds goes on to the build settings (none here).
TEST_F(AssetBundleManagerTest, TheSceneLoaderFindsABundlesSceneInItsMountedArchive)
{
    MemoryFileSystem archive("archive:");
    ASSERT_TRUE(FileSystemRootInstance().Mount(&archive));
    FilePathEntry level("archive:/CAB-0456/BuildPlayer-Bundled");
    ASSERT_TRUE(level.CreateFile());
    AssetBundleRecord bundle;
    bundle.name = "scenes";
    bundle.archiveFiles.push_back(core::string("CAB-0456"));
    bundle.scenePaths.push_back(core::string("Assets/Scenes/Bundled.velmo"));
    bundle.scenePaths.push_back(core::string("Assets/Scenes/Missing.velmo"));
    AssetBundleManagerInstance().AddBundle(&bundle);

    for (const char* name : {"Bundled", "Assets/Scenes/Bundled.velmo", "Scenes/Bundled"})
    {
        SceneFiles files;
        ASSERT_TRUE(ResolveSceneFiles(core::string(name), -1, files)) << name;
        EXPECT_STREQ(files.scenePath.c_str(), "Assets/Scenes/Bundled.velmo") << name;
        EXPECT_STREQ(files.levelFile.c_str(), "archive:/CAB-0456/BuildPlayer-Bundled") << name;
        EXPECT_STREQ(files.sharedAssetsFile.c_str(), "archive:/CAB-0456/BuildPlayer-Bundled.sharedAssets") << name;
        EXPECT_EQ(files.buildIndex, -1) << name;
        // Named as it is, not inside the data folder.
        EXPECT_STREQ(SceneDataFilePath(files.levelFile).c_str(), "archive:/CAB-0456/BuildPlayer-Bundled") << name;
    }
    SceneFiles files;
    EXPECT_FALSE(ResolveSceneFiles(core::string("Missing"), -1, files));
    EXPECT_FALSE(ResolveSceneFiles(core::string("Elsewhere"), -1, files));
    // A build index never looks in bundles.
    EXPECT_FALSE(ResolveSceneFiles(core::string("Bundled"), 0, files));
    AssetBundleManagerInstance().RemoveBundle(&bundle);
    EXPECT_FALSE(ResolveSceneFiles(core::string("Bundled"), -1, files));
    FileSystemRootInstance().Unmount(&archive);
}

// A bundle's record: its name and scenes in order, comments and blank lines skipped; a record the loader could not
// trust is refused with the line at fault, never half read.
TEST_F(AssetBundleManagerTest, ABundleRecordGivesItsNameAndScenesOrRefusesWithTheLine)
{
    BundleRecordText record;
    core::string error;
    ASSERT_TRUE(ParseBundleRecord(core::string("# made by the builder\nname = levels\n\nscene = Assets/Scenes/A.velmo\r\nscene=Assets/Scenes/B.velmo\n"),
                                  record, error))
        << error.c_str();
    EXPECT_STREQ(record.name.c_str(), "levels");
    ASSERT_EQ(record.scenePaths.size(), 2u);
    EXPECT_STREQ(record.scenePaths[0].c_str(), "Assets/Scenes/A.velmo");
    EXPECT_STREQ(record.scenePaths[1].c_str(), "Assets/Scenes/B.velmo");

    const struct
    {
        const char* text;
        const char* error;
    } refused[] = {
        {"name = levels\nscene Assets/Scenes/A.velmo\n", "line 2 has no '='"},
        {"name = levels\nscene = Assets/Scenes/A.velmo\nowner = me\n", "line 3 is not a name or a scene"},
        {"name =\nscene = Assets/Scenes/A.velmo\n", "line 1 is not a name or a scene"},
        {"name = levels\n", "names no bundle or no scene"},
        {"scene = Assets/Scenes/A.velmo\n", "names no bundle or no scene"},
        {"", "names no bundle or no scene"},
    };
    for (const auto& item : refused)
    {
        error.clear();
        EXPECT_FALSE(ParseBundleRecord(core::string(item.text), record, error)) << item.text;
        EXPECT_NE(std::string(error.c_str()).find(item.error), std::string::npos) << item.text << " -> " << error.c_str();
        EXPECT_TRUE(record.name.empty() || record.scenePaths.empty()) << item.text;
    }
}

// Opening scene bundles from their files: a bundle whose archive lacks what the loader needs is refused with its
// reason and leaves nothing mounted or registered; an opened bundle's scenes are found in its mounted archive until it
// is unloaded, and a second bundle never stands in for an open one.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/SceneManager/AssetBundle.h"
#include "Runtime/SceneManager/AssetBundleLoading.h"
#include "Runtime/SceneManager/AssetBundleManager.h"
#include "Runtime/SceneManager/Tests/SceneTestSupport.h"
#include "Tools/ContentBuilder/ArchiveWriter.h"

namespace
{
using Nodes = std::vector<std::pair<std::string, std::string>>;

const char kSceneA[] = "archive:/BuildPlayer-A/BuildPlayer-A";
const char kRecordA[] = "name = levels\nscene = Assets/Scenes/A.velmo\n";

class AssetBundleLoadingTest : public SceneTest
{
protected:
    void TearDown() override
    {
        AssetBundleManagerInstance().Clear();
        SceneTest::TearDown();
    }
    std::string WriteBundle(const std::string& name, const Nodes& nodes)
    {
        ArchiveWriter writer;
        for (const auto& [path, bytes] : nodes)
            writer.AddFile(path, bytes.data(), bytes.size());
        const std::string path = PathOf(name);
        folder.Reserve(name);
        std::string error;
        EXPECT_TRUE(writer.WriteFile(path, ArchiveWriteOptions{}, error)) << error;
        return path;
    }
    // The bundle's message for the file, logged once.
    static void ExpectRefused(const LogCapture& log, const std::string& path, const std::string& why)
    {
        EXPECT_EQ(log.Count("Unable to open the AssetBundle '" + path + "': " + why + "."), 1u) << why;
    }
};
}  // namespace

TEST_F(AssetBundleLoadingTest, AnArchiveWithoutWhatTheLoaderNeedsIsRefusedWithItsReasonAndLeavesNothingMounted)
{
    const struct
    {
        const char* why;
        Nodes nodes;
    } cases[] = {
        {"its first file is no scene file", {{"level0", "x"}}},
        {"it has no record", {{"BuildPlayer-A", "x"}}},
        {"its record's line 2 has no '='", {{"BuildPlayer-A", "x"}, {"BuildPlayer-A.record", "name = levels\nscene Assets/Scenes/A.velmo\n"}}},
        {"it holds no file for its scene 'Assets/Scenes/B.velmo'",
         {{"BuildPlayer-A", "x"}, {"BuildPlayer-A.record", "name = levels\nscene = Assets/Scenes/B.velmo\n"}}},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const std::string path = WriteBundle("refused" + std::to_string(index++) + ".bundle", c.nodes);
        LogCapture log;
        EXPECT_EQ(LoadAssetBundleFromFile(core::string(path.c_str())), nullptr) << c.why;
        ExpectRefused(log, path, c.why);
        EXPECT_FALSE(FileExistsAt(core::string(kSceneA))) << c.why;
        EXPECT_EQ(AssetBundleManagerInstance().FindBundle(core::string("levels")), nullptr) << c.why;
    }
    const std::string missing = PathOf("missing.bundle");
    const std::string notAnArchive = PathOf("plain.bundle");
    folder.Reserve("plain.bundle");
    ASSERT_TRUE(WriteBufferToFile("not an archive", 14, core::string(notAnArchive.c_str())));
    LogCapture log;
    EXPECT_EQ(LoadAssetBundleFromFile(core::string(missing.c_str())), nullptr);
    ExpectRefused(log, missing, "the file does not exist");
    EXPECT_EQ(LoadAssetBundleFromFile(core::string(notAnArchive.c_str())), nullptr);
    ExpectRefused(log, notAnArchive, "it is no readable bundle archive");
}

TEST_F(AssetBundleLoadingTest, AnOpenedBundlesSceneIsFoundInItsArchiveUntilItIsUnloadedAndNoOtherBundleStandsInForIt)
{
    const std::string first = WriteBundle("levels.bundle", {{"BuildPlayer-A", "scene"}, {"BuildPlayer-A.record", kRecordA}});
    const std::string copy = WriteBundle("copy.bundle", {{"BuildPlayer-A", "the copy's scene"}, {"BuildPlayer-A.record", kRecordA}});
    const std::string sameName = WriteBundle("same-name.bundle", {{"BuildPlayer-C", "c"}, {"BuildPlayer-C.record", "name = levels\nscene = Assets/Scenes/C.velmo\n"}});
    AssetBundle* bundle = LoadAssetBundleFromFile(core::string(first.c_str()));
    ASSERT_NE(bundle, nullptr);
    EXPECT_STREQ(bundle->GetName().c_str(), "levels");
    for (const char* name : {"A", "Assets/Scenes/A.velmo"})
    {
        core::string scenePath, file;
        ASSERT_TRUE(AssetBundleManagerInstance().GetSceneFileInBundle(core::string(name), scenePath, file)) << name;
        EXPECT_STREQ(file.c_str(), kSceneA) << name;
    }
    EXPECT_EQ(FileSizeAt(core::string(kSceneA)), 5u);

    LogCapture log;
    EXPECT_EQ(LoadAssetBundleFromFile(core::string(first.c_str())), nullptr);
    ExpectRefused(log, first, "it is loaded already");
    EXPECT_EQ(LoadAssetBundleFromFile(core::string(copy.c_str())), nullptr);
    ExpectRefused(log, copy, "its files are those of a bundle loaded already");
    EXPECT_EQ(LoadAssetBundleFromFile(core::string(sameName.c_str())), nullptr);
    ExpectRefused(log, sameName, "a bundle named 'levels' is loaded already");
    // The refused ones changed nothing: the first bundle's file is still its own.
    EXPECT_EQ(FileSizeAt(core::string(kSceneA)), 5u);
    EXPECT_FALSE(FileExistsAt(core::string("archive:/BuildPlayer-C/BuildPlayer-C")));

    UnloadAssetBundle(*bundle, false);
    EXPECT_EQ(AssetBundleManagerInstance().FindBundle(core::string("levels")), nullptr);
    EXPECT_FALSE(FileExistsAt(core::string(kSceneA)));
    AssetBundle* again = LoadAssetBundleFromFile(core::string(copy.c_str()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FileSizeAt(core::string(kSceneA)), 16u);
    UnloadAssetBundle(*again, false);
}

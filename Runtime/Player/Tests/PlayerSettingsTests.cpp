/*
 * Checks how player settings survive being stored and read back, and which rules change their
 * values on the way. A test makes settings through the fixture, stores them as bytes together with
 * a type tree, then reads them into fresh objects, either directly or by matching the names in the
 * tree. Editing the tree between the two steps imitates data stored under an earlier version or
 * under earlier key names, while the bytes stay the same. The remaining tests call the consistency
 * and query methods directly, without storing anything.
 */
#include <gtest/gtest.h>
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
class PlayerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsurePlayerTypesRegistered();
        PlayerSettings::InitializeClass();
    }
    // Each object made here is remembered in made and deleted by TearDown, so a test must not
    // delete it itself.
    PlayerSettings* Make()
    {
        PlayerSettings* settings = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        made.push_back(settings);
        return settings;
    }
    void TearDown() override
    {
        for (PlayerSettings* settings : made)
            DeleteObjectNow(settings);
    }
    // Bytes of the settings as stored, and the type tree that describes them.
    static void Store(PlayerSettings& settings, dynamic_array<uint8_t>& bytes, TypeTree& tree)
    {
        // The bytes are written before the tree is generated because generating the tree runs the
        // settings' own transfer rules and can change a field.
        // StoredMacFullscreenModeZeroReadsAsOne shows such a change.
        ASSERT_TRUE(WriteObjectBytes(settings, bytes));
        GenerateTypeTree(static_cast<Object&>(settings), tree, 0u);
    }
    static bool ReadByTree(PlayerSettings& settings, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
    {
        // The tree says which name each run of bytes belongs to, so fields are found by name and
        // not by position. The tests that rename nodes or change the version depend on this.
        MemoryCacheReader cache(bytes);
        return ReadObjectByName(settings, tree.Root(), cache, 0, bytes.size(), 0, kMemDefault);
    }
    // Returns the first node with the given field name in index order. Node 0 is the root, so 0
    // doubles as "not found" and callers must check for it before using the result.
    static uint32_t FindNode(const TypeTree& tree, const char* name)
    {
        for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
            if (strcmp(TypeTreeNodeRef(&tree, i).FieldName(), name) == 0)
                return i;
        return 0;
    }
    std::vector<PlayerSettings*> made;
};

// Sets fields of many shapes: numbers, flags, strings, arrays and nested structures. The values
// should differ from the defaults, because a field a reader skipped would otherwise still compare
// equal.
void FillWithNonDefaults(PlayerSettings& s)
{
    s.m_ProductGUID.data[2] = 0xDEADBEEF;
    s.m_DefaultScreenOrientation = 3;
    s.m_AccelerometerFrequency = 30;
    s.m_CompanyName = "Hex Works";
    s.m_ProductName = "Turnstile";
    s.m_CursorHotspot.x = 4.5f;
    s.m_DefaultScreenWidth = 2048;
    s.m_ActiveColorSpace = 1;
    // Writes to an existing element, so the list must already hold at least four entries in newly
    // made settings.
    s.m_StackTraceTypes[3] = 2;
    s.m_IosAppInBackgroundBehavior = 1;
    s.m_AllowedAutorotateToLandscapeLeft = false;
    s.m_DisableDepthAndStencilBuffers = true;
    s.m_RunInBackground = true;
    s.m_MacAppStoreCategory = "public.app-category.puzzle-games";
    s.m_GraphicsJobMode = 2;
    s.m_XboxSpeechDB = 77;
    s.m_WiiUControllerCount = 3;
    s.m_SupportedAspectRatios.ratio5x4 = false;
    s.m_BundleVersion = "2.4.1";
    s.m_PreloadedAssets.push_back(PPtr<Object>(1234));
    s.m_VrSettings.daydream.depthFormat = 2;
    s.m_VrSettings.hololens.depthFormat = 0;
    s.m_ResolutionScalingMode = 1;
    s.m_CloudProjectId = "cloud-42";
    s.m_DisableOldInputManagerSupport = true;
    SplashScreenSettings& splash = s.GetSplashScreen();
    splash.m_SplashScreenBackgroundColor = {0.5f, 0.25f, 0.125f, 1.0f};
    splash.m_ShowVelmoSplashLogo = false;
    splash.m_SplashScreenDrawMode = 1;
    splash.m_SplashScreenBackgroundPortraitUvs.width = 0.5f;
    splash.m_SplashScreenLogos.push_back(SplashScreenLogo{PPtr<StoredSprite>(77), 3.5f});
}

TEST_F(PlayerSettingsTest, EveryKeyRoundTripsThroughTheThreeReaders)
{
    PlayerSettings* original = Make();
    FillWithNonDefaults(*original);
    dynamic_array<uint8_t> bytes;
    TypeTree tree;
    Store(*original, bytes, tree);

    // The swap works in place, so it is done on a copy. The untouched bytes are still needed for
    // the other two readers and as the reference for the comparison.
    dynamic_array<uint8_t> swapped(bytes);
    // The tree supplies the width and position of each value, without which the bytes could not be
    // swapped correctly.
    ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), swapped.data(), swapped.size()));

    PlayerSettings* plain = Make();
    PlayerSettings* fromSwapped = Make();
    PlayerSettings* byName = Make();
    ASSERT_TRUE(ReadObjectBytes(*plain, bytes));
    ASSERT_TRUE(ReadObjectBytes(*fromSwapped, swapped, 0x200));
    ASSERT_TRUE(ReadByTree(*byName, tree, bytes));
    for (PlayerSettings* copy : {plain, fromSwapped, byName})
    {
        dynamic_array<uint8_t> again;
        ASSERT_TRUE(WriteObjectBytes(*copy, again));
        // Writing each copy out again and comparing the bytes covers every stored field without
        // naming it. A key that was never stored at all would still pass, so a few values are also
        // checked directly below.
        EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    EXPECT_EQ(byName->m_BundleVersion, core::string("2.4.1"));
    // The four bytes of this value all differ, so a reader that left them swapped would give
    // 0xEFBEADDE.
    EXPECT_EQ(fromSwapped->m_ProductGUID.data[2], 0xDEADBEEFu);
    EXPECT_EQ(fromSwapped->GetSplashScreen().m_SplashScreenLogos[0].duration, 3.5f);
}

TEST_F(PlayerSettingsTest, VersionElevenSplashColourIsMigratedOnlyWhenItIsTheFormerDefault)
{
    struct Case
    {
        int16_t version;
        StoredColorRGBA stored;
        StoredColorRGBA expected;
    };
    const StoredColorRGBA former = {34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f};
    const StoredColorRGBA current = {35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f};
    // Differs from the former default in alpha alone, so it shows that all four channels must
    // match before the colour is replaced.
    const StoredColorRGBA nearly = {34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 0.5f};
    // Versions 10 and 11 turn the former default into the current one, so 34, 44, 54 is read as
    // 35, 31, 32. Version 12 keeps the same colour, because there it counts as a choice, and
    // version 11 keeps a colour that only comes close.
    for (const Case& c : {Case{11, former, current}, Case{10, former, current}, Case{12, former, former}, Case{11, nearly, nearly}})
    {
        PlayerSettings* original = Make();
        original->GetSplashScreen().m_SplashScreenBackgroundColor = c.stored;
        dynamic_array<uint8_t> bytes;
        TypeTree tree;
        Store(*original, bytes, tree);
        // The version is held in the root node of the tree and not in the bytes, so changing it
        // here is enough to make the data count as older.
        tree.GetNode(0).m_Version = c.version;
        PlayerSettings* read = Make();
        ASSERT_TRUE(ReadByTree(*read, tree, bytes));
        EXPECT_TRUE(read->GetSplashScreen().m_SplashScreenBackgroundColor == c.expected) << c.version;
    }
}

TEST_F(PlayerSettingsTest, StoredMacFullscreenModeZeroReadsAsOne)
{
    PlayerSettings* original = Make();
    original->m_MacFullscreenMode = 0;
    dynamic_array<uint8_t> bytes;
    TypeTree tree;
    Store(*original, bytes, tree);
    EXPECT_EQ(original->m_MacFullscreenMode, 1);  // describing the layout applies the rule too
    // Store left the field at 1, so it is set back to 0 and the bytes are written once more before
    // the two readers run.
    original->m_MacFullscreenMode = 0;
    ASSERT_TRUE(WriteObjectBytes(*original, bytes));
    PlayerSettings* plain = Make();
    PlayerSettings* byName = Make();
    ASSERT_TRUE(ReadObjectBytes(*plain, bytes));
    ASSERT_TRUE(ReadByTree(*byName, tree, bytes));
    EXPECT_EQ(plain->m_MacFullscreenMode, 1);
    EXPECT_EQ(byName->m_MacFullscreenMode, 1);
}

TEST_F(PlayerSettingsTest, EarlierKeyNamesFillTheCurrentKeys)
{
    PlayerSettings* original = Make();
    original->m_BundleVersion = "0.9-old";
    original->m_DefaultScreenWidthWeb = 1111;
    original->m_DefaultScreenHeightWeb = 2222;
    original->m_SubmitAnalytics = false;
    original->m_MuteOtherAudioSources = true;
    original->m_StereoRenderingPath = 2;
    dynamic_array<uint8_t> bytes;
    TypeTree tree;
    Store(*original, bytes, tree);
    // Each pair gives the current key and a name it was stored under before. Only the names in the
    // tree change; the values and their order in the bytes stay as written.
    const std::pair<const char*, const char*> renames[] = {{"bundleVersion", "iPhoneBundleVersion"},
                                                           {"defaultScreenWidthWeb", "defaultWebScreenWidth"},
                                                           {"defaultScreenHeightWeb", "defaultWebScreenHeight"},
                                                           {"submitAnalytics", "enableHWStatistics"},
                                                           {"muteOtherAudioSources", "Override IPod Music"},
                                                           {"m_StereoRenderingPath", "singlePassStereoRendering"}};
    for (auto [current, former] : renames)
    {
        const uint32_t node = FindNode(tree, current);
        // Stops before the root is renamed, which is what would happen if a key were missing and
        // FindNode returned 0.
        ASSERT_NE(node, 0u) << current;
        tree.SetFieldName(TypeTreeNodeRef(&tree, node), former);
    }
    PlayerSettings* read = Make();
    ASSERT_TRUE(ReadByTree(*read, tree, bytes));
    EXPECT_EQ(read->m_BundleVersion, core::string("0.9-old"));
    EXPECT_EQ(read->m_DefaultScreenWidthWeb, 1111);
    EXPECT_EQ(read->m_DefaultScreenHeightWeb, 2222);
    EXPECT_FALSE(read->m_SubmitAnalytics);
    EXPECT_TRUE(read->m_MuteOtherAudioSources);
    EXPECT_EQ(read->m_StereoRenderingPath, 2);
}

TEST_F(PlayerSettingsTest, ConsistencyClampsColourSpaceAndResizesStackTraceModes)
{
    PlayerSettings* settings = Make();
    struct Case
    {
        int32_t stored, expected;
    };
    // 5 is brought down to 1 and -3 up to 0, while 1 and 0 are in range and stay.
    for (Case c : {Case{5, 1}, Case{-3, 0}, Case{1, 1}, Case{0, 0}})
    {
        settings->m_ActiveColorSpace = c.stored;
        settings->CheckConsistency();
        EXPECT_EQ(settings->GetActiveColorSpace(), c.expected);
    }
    // Leaves the list with four entries where six are expected, and gives the first the value 0 so
    // that it can be followed through the check.
    settings->m_StackTraceTypes.resize(4, 2);
    settings->m_StackTraceTypes.resize(4);
    settings->m_StackTraceTypes[0] = 0;
    settings->CheckConsistency();
    ASSERT_EQ(settings->m_StackTraceTypes.size(), 6u);
    // The first entry was 0 and is now 1 as well, so a list of the wrong length is reset as a
    // whole and not just extended.
    for (int32_t mode : settings->m_StackTraceTypes)
        EXPECT_EQ(mode, 1);
    // With the right length, an entry that differs from 1 is kept.
    settings->m_StackTraceTypes[2] = 0;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_StackTraceTypes[2], 0);
}

TEST_F(PlayerSettingsTest, OrientationOutOfRangeIsReported)
{
    PlayerSettings* settings = Make();
    settings->m_AllowedAutorotateToLandscapeRight = false;
    EXPECT_TRUE(settings->IsOrientationAllowed(0));
    EXPECT_FALSE(settings->IsOrientationAllowed(2));
    // Capturing starts after the two queries that are in range. The count of 2 then stands for one
    // message for 4 and one for -1.
    LogCapture log;
    EXPECT_FALSE(settings->IsOrientationAllowed(4));
    EXPECT_FALSE(settings->IsOrientationAllowed(-1));
    EXPECT_EQ(log.Count("orientation out of range"), 2u);
}

TEST_F(PlayerSettingsTest, RunInBackgroundIsFalseWithoutSettings)
{
    // The settings slot is still empty here, and the function must answer false instead of reading
    // through a null pointer.
    EXPECT_FALSE(PlayerShouldRunInBackground());
    PlayerSettings* settings = Make();
    settings->m_RunInBackground = true;
    SetGameManagerInSlot(kPlayerSettingsSlot, settings);
    EXPECT_TRUE(PlayerShouldRunInBackground());
    // TearDown deletes the settings, so the slot has to let go of them first.
    SetGameManagerInSlot(kPlayerSettingsSlot, nullptr);
}
}

/*
 * Writes BuildSettings objects to memory, reads them back into fresh ones and compares, and looks
 * scenes up in an object filled by hand. MakeSettings, WriteSettings and ReadSettings form the
 * round trip, with a switch between the direct reader and the one that matches fields by name. The
 * fixture routes fatal stops into s_Stops, so a refused version becomes an entry to inspect and
 * the test can go on.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"

namespace
{
std::vector<std::pair<std::string, int>> s_Stops;
void RecordStop(const char* message, int status)
{
    s_Stops.push_back({message, status});
}

BuildSettings* MakeSettings()
{
    return static_cast<BuildSettings*>(Object::Produce(BuildSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}

dynamic_array<uint8_t> WriteSettings(BuildSettings& settings)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter cache(data);
    EXPECT_GE(WriteObjectToCache(settings, cache, 0), 0);
    return data;
}

bool ReadSettings(BuildSettings& settings, const dynamic_array<uint8_t>& data, bool byName)
{
    MemoryCacheReader cache(data);
    if (!byName)
        return ReadObjectFromCache(settings, cache, 0, data.size(), 0, kMemBaseObject);
    // The tree is generated from the object about to be filled, so it describes the current
    // layout: the by-name path is run on matching data, not on an older layout.
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(settings), tree, 0);
    return ReadObjectByName(settings, tree.Root(), cache, 0, data.size(), 0, kMemBaseObject);
}
}  // namespace

class BuildSettingsTest : public PersistenceTest
{
protected:
    void SetUp() override
    {
        PersistenceTest::SetUp();
        // s_Stops is shared by the whole test program, so stops left by an earlier test are
        // dropped before the handler goes in.
        s_Stops.clear();
        SetBuildSettingsFatalHandler(&RecordStop);
    }
    void TearDown() override
    {
        SetBuildSettingsFatalHandler(nullptr);
        PersistenceTest::TearDown();
    }
};

TEST_F(BuildSettingsTest, SceneLookupByNameFullPathAndShortName)
{
    BuildSettings* settings = Keep(MakeSettings());
    settings->scenes.push_back("Assets/A/Main.velmo");
    settings->scenes.push_back("Assets/B/main.velmo");
    EXPECT_EQ(settings->GetSceneIndex("Main"), 0);
    // Names compare without regard to case and the first match wins: "main" gives 0 although scene
    // 1 is the one spelled that way.
    EXPECT_EQ(settings->GetSceneIndex("main"), 0);
    EXPECT_EQ(settings->GetSceneIndex("A/Main"), 0);
    EXPECT_EQ(settings->GetSceneIndex("B/Main"), 1);
    EXPECT_EQ(settings->GetSceneIndex("Assets/A/Main.velmo"), 0);
    EXPECT_EQ(settings->GetSceneIndex("Other"), -1);
    EXPECT_STREQ(BuildSettings::ToFullScenePath("A/Main").c_str(), "Assets/A/Main.velmo");
    // Prefix and extension are recognised in either case, so nothing is added to a path that
    // already has both.
    EXPECT_STREQ(BuildSettings::ToFullScenePath("assets/x.VELMO").c_str(), "assets/x.VELMO");
    EXPECT_STREQ(BuildSettings::ScenePathToShortName("Assets/Scenes/Main.velmo").c_str(), "Scenes/Main");
    EXPECT_STREQ(settings->GetScenePathAt(1).c_str(), "Assets/B/main.velmo");
    EXPECT_STREQ(settings->GetScenePathAt(2).c_str(), "");
    EXPECT_STREQ(settings->GetScenePathAt(-1).c_str(), "");
}

TEST_F(BuildSettingsTest, ReadsLevelNamesAndHashTablesInEitherReader)
{
    for (bool byName : {false, true})
    {
        BuildSettings* source = Keep(MakeSettings());
        for (const char* scene : {"Assets/a.velmo", "Assets/b.velmo", "Assets/c.velmo"})
            source->scenes.push_back(scene);
        source->m_Version = "2017.1.1f1";
        source->m_AuthToken = "secret-token";
        Hash128 hash(1, 2);
        // One entry each for a known type, a null type and an ID that has just a placeholder
        // record; all three must survive the round trip.
        source->runtimeClassHashes.push_back({FindTypeByClassID(1), hash});
        source->runtimeClassHashes.push_back({nullptr, hash});
        source->runtimeClassHashes.push_back({FindOrAddPlaceholder(777777), hash});
        dynamic_array<uint8_t> data = WriteSettings(*source);

        BuildSettings* read = Keep(MakeSettings());
        // Capturing starts before the read and covers PostLoad too, since the loop at the end
        // searches the lines of both for the token.
        LogCapture log;
        ASSERT_TRUE(ReadSettings(*read, data, byName));
        read->PostLoad(3);
        ASSERT_EQ(read->levelNames.size(), 3u);
        EXPECT_STREQ(read->levelNames[2].c_str(), "level2");
        EXPECT_STREQ(read->m_AuthToken.c_str(), "secret-token");
        ASSERT_EQ(read->runtimeClassHashes.size(), 3u);
        EXPECT_EQ(read->runtimeClassHashes[0].first, nullptr);  // sorted: the null type first
        bool placeholder = false;
        // The null entry has no className to read, so the pointer is tested first.
        for (const BuildSettings::ClassHash& entry : read->runtimeClassHashes)
            placeholder = placeholder || (entry.first != nullptr && std::string(entry.first->className) == "[UNREGISTERED]");
        EXPECT_TRUE(placeholder);
        EXPECT_TRUE(s_Stops.empty());
        for (const CapturedLogEntry& line : log.Lines())
            EXPECT_EQ(line.message.find("secret-token"), std::string::npos);
    }
}

TEST_F(BuildSettingsTest, OldVersionsStopWithTheMessage)
{
    // The limit lies between 4.7.2f1, which stops, and 5.0.0a1, which passes.
    struct Case
    {
        const char* version;
        bool stops;
    } cases[] = {{"4.7.2f1", true}, {"5.0.0a1", false}, {"2017.1.1f1", false}, {"1.6.0", true}};
    for (const Case& c : cases)
    {
        s_Stops.clear();
        BuildSettings* source = Keep(MakeSettings());
        source->m_Version = c.version;
        dynamic_array<uint8_t> data = WriteSettings(*source);
        BuildSettings* read = Keep(MakeSettings());
        // The result is not looked at: the recorded stops alone decide the case.
        ReadSettings(*read, data, false);
        ASSERT_EQ(s_Stops.size(), c.stops ? 1u : 0u) << c.version;
        if (c.stops)
        {
            EXPECT_EQ(s_Stops[0].first, "Incompatible build settings.");
            EXPECT_EQ(s_Stops[0].second, 1);
        }
    }
}

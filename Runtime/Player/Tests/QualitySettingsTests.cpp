// The quality level the player chose in an earlier run: read when the settings load, refused when
// outside the levels, and kept when a level is applied.
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include "Runtime/Player/QualityLevelPreference.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

namespace
{
// Stands in for the stored preferences. It is at namespace scope because the lambdas below become
// plain function pointers and can't capture, and it therefore outlasts each test and is cleared in
// SetUp.
std::map<std::string, int32_t> s_Stored;

const QualityLevelPreference kPreference = {
    [](const char* key, int32_t defaultValue) {
        // A missing key gives back the caller's default, which is how "nothing chosen yet" is told
        // apart from a stored level 0.
        const auto found = s_Stored.find(key);
        return found != s_Stored.end() ? found->second : defaultValue;
    },
    [](const char* key, int32_t value) { s_Stored[key] = value; },
    [] { return "/home/app/Library/Preferences/velmo-player.json"; },
};

class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsurePlayerTypesRegistered();
        s_Stored.clear();
        SetQualityLevelPreference(&kPreference);
        settings = static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        // The levels a new object starts with are replaced by six known ones, so the valid indices
        // are 0 to 5 whatever the defaults are.
        settings->m_QualitySettings.clear_elements();
        for (const char* name : {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"})
        {
            QualitySetting level;
            level.name = name;
            settings->m_QualitySettings.push_back(level);
        }
    }
    void TearDown() override
    {
        DeleteObjectNow(settings);
        SetQualityLevelPreference(nullptr);
    }
    QualitySettings* settings = nullptr;
};

TEST_F(QualitySettingsTest, TheChosenLevelReplacesTheLoadedOneAndOneOutsideTheLevelsIsRefused)
{
    struct Case
    {
        std::optional<int32_t> stored;
        int32_t loaded;
        int32_t expected;
        bool refused;
    };
    // Both ends of the range are tried: 0 and 5 are accepted, -1 and 6 refused. A refused choice
    // gives level 0 and not the loaded level 3.
    const Case cases[] = {
        {std::nullopt, 3, 3, false},  // nothing chosen: the loaded level
        {0, 3, 0, false},
        {5, 3, 5, false},
        {6, 3, 0, true},   // as a loaded index outside the levels falls back
        {-1, 3, 0, true},
        {9, 9, 0, true},   // the loaded one itself was outside: CheckConsistency made it 0 first
    };
    for (const Case& c : cases)
    {
        s_Stored.clear();
        if (c.stored)
            s_Stored[kQualityLevelPreferenceKey] = *c.stored;
        settings->m_CurrentQuality = c.loaded;
        // Runs before PostLoad, so the loaded level is already in range when the stored choice is
        // looked at. With 9 loaded and 9 stored, this makes the level 0, and PostLoad then refuses
        // the stored 9.
        settings->CheckConsistency();
        LogCapture log;
        settings->PostLoad(3);
        // Serves the messages only. With nothing stored, the text built from "none" is expected
        // zero times.
        const std::string stored = c.stored ? std::to_string(*c.stored) : "none";
        EXPECT_EQ(settings->m_CurrentQuality, c.expected) << "stored " << stored << ", loaded " << c.loaded;
        const std::string refusal = "Quality settings: \"VelmoGraphicsQuality\" = " + stored +
                                    " in /home/app/Library/Preferences/velmo-player.json is outside the 6 levels; level 0 is used";
        EXPECT_EQ(log.Count(refusal), c.refused ? 1u : 0u) << "stored " << stored;
    }
}

TEST_F(QualitySettingsTest, ALevelAppliedIsKeptForTheNextRun)
{
    EXPECT_TRUE(settings->SetCurrentLevel(2));
    EXPECT_EQ(settings->m_CurrentQuality, 2);
    EXPECT_EQ(settings->GetCurrent().name, core::string("Medium"));
    EXPECT_EQ(s_Stored[kQualityLevelPreferenceKey], 2);
    LogCapture log;
    // 6 is one past the last index. The refusal must leave both the current level and the stored
    // one at 2, as the checks below confirm.
    EXPECT_FALSE(settings->SetCurrentLevel(6));
    EXPECT_EQ(log.Count("Quality settings: level 6 is outside the 6 levels; the level stays 2"), 1u);
    EXPECT_EQ(settings->m_CurrentQuality, 2);
    EXPECT_EQ(s_Stored[kQualityLevelPreferenceKey], 2);
    // Setting the field directly bypasses SetCurrentLevel, so the store still holds 2 and PostLoad
    // has something to put back.
    settings->m_CurrentQuality = 4;
    settings->PostLoad(3);
    EXPECT_EQ(settings->m_CurrentQuality, 2) << "the next load starts at the kept level";
}

TEST_F(QualitySettingsTest, WithoutAPreferenceTheLoadedLevelStays)
{
    SetQualityLevelPreference(nullptr);
    settings->m_CurrentQuality = 4;
    settings->PostLoad(3);
    EXPECT_EQ(settings->m_CurrentQuality, 4);
    // Applying a level succeeds without a preference to keep it in; the map stays empty because
    // its callbacks are no longer installed.
    EXPECT_TRUE(settings->SetCurrentLevel(1));
    EXPECT_TRUE(s_Stored.empty());
}
}

namespace
{
// A build that stores no level plays at the default level, which is level 0.
TEST_F(QualitySettingsTest, WithoutStoredLevelsOnlyLevelZeroIsChosen)
{
    // An empty list counts as one level, so a stored 0 is accepted and a stored 1 is refused with
    // "1 levels" in the message.
    settings->m_QualitySettings.clear_elements();
    s_Stored[kQualityLevelPreferenceKey] = 0;
    settings->PostLoad(3);
    EXPECT_EQ(settings->m_CurrentQuality, 0);
    s_Stored[kQualityLevelPreferenceKey] = 1;
    LogCapture log;
    settings->PostLoad(3);
    EXPECT_EQ(settings->m_CurrentQuality, 0);
    EXPECT_EQ(log.Count("Quality settings: \"VelmoGraphicsQuality\" = 1 in /home/app/Library/Preferences/velmo-player.json is outside the 1 levels; "
                        "level 0 is used"),
              1u);
    // Applying follows the same rule as loading: level 0 is accepted although the list is empty.
    EXPECT_TRUE(settings->SetCurrentLevel(0));
}
}

// The services file: the remote settings' address and the two outcomes read over the defaults, and a bad file
// refused whole with a message naming it.
#include "Classes/HostServiceSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
// The tests load text into the one settings object that GetHostServiceSettings() hands out by
// reference, then read the outcome from it. Because that object outlives a test, SetUp and
// TearDown both put it back to a default-constructed value. Write fills a temporary file and
// returns its path, so a call can be nested straight into LoadHostServiceSettings.
class HostServiceSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetHostServiceSettings() = HostServiceSettings{};
        // mkstemp writes the chosen name over the X's, so this has to be a writable array. The
        // descriptor is closed at once since Write opens the file by its path.
        char pattern[] = "/tmp/velmo-services-XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        m_Path = pattern;
    }
    void TearDown() override
    {
        std::remove(m_Path.c_str());
        GetHostServiceSettings() = HostServiceSettings{};
    }
    const std::string& Write(const std::string& text)
    {
        // Truncating makes a second call replace the earlier text. The unnamed stream closes at
        // the end of the statement, so the text is on disk before the loader opens the path.
        std::ofstream(m_Path, std::ios::trunc) << text;
        return m_Path;
    }
    std::string m_Path;
};

TEST_F(HostServiceSettingsTest, WithoutAFileThereIsNoAddressAndBothSucceed)
{
    const HostServiceSettings& settings = GetHostServiceSettings();
    EXPECT_TRUE(settings.remoteSettingsAddress.empty());
    EXPECT_TRUE(settings.signInSucceeds);
    EXPECT_TRUE(settings.socialNetworkStarts);
}

TEST_F(HostServiceSettingsTest, AFileSetsWhatItNamesAndKeepsTheRest)
{
    std::string error;
    ASSERT_TRUE(LoadHostServiceSettings(Write("# the test's server\nremoteSettingsAddress = http://127.0.0.1:4711/settings\nsignInSucceeds = false\n"), error))
        << error;
    const HostServiceSettings& settings = GetHostServiceSettings();
    EXPECT_EQ("http://127.0.0.1:4711/settings", settings.remoteSettingsAddress);
    EXPECT_FALSE(settings.signInSucceeds);
    EXPECT_TRUE(settings.socialNetworkStarts);
}

TEST_F(HostServiceSettingsTest, ABadFileIsRefusedWholeNamingIt)
{
    std::string error;
    // A good load first moves socialNetworkStarts off its default of true. A refused file must
    // leave it false, which tells "kept as it was" from "reset to the defaults".
    ASSERT_TRUE(LoadHostServiceSettings(Write("socialNetworkStarts = false\n"), error)) << error;
    // The first and third cases put an acceptable line before the bad one, so a loader that
    // applied lines as it read them would fail here. ":1:" is the number of the line that lacks
    // its equals sign.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"remoteSettingsAddress = http://127.0.0.1:1/x\nsignInSucceeds = no\n", "signInSucceeds must be true or false, not \"no\""},
        {"socialNetworkStarts = 1\n", "socialNetworkStarts must be true or false"},
        {"signInSucceeds = true\nremoteAddress = http://127.0.0.1:1/x\n", "unknown key"},
        {"signInSucceeds true\n", ":1:"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_FALSE(LoadHostServiceSettings(Write(c.text), error));
        EXPECT_NE(std::string::npos, error.find(m_Path)) << error;
        EXPECT_NE(std::string::npos, error.find(c.message)) << error;
        // Nothing of a refused file is taken.
        EXPECT_TRUE(GetHostServiceSettings().remoteSettingsAddress.empty());
        EXPECT_TRUE(GetHostServiceSettings().signInSucceeds);
        EXPECT_FALSE(GetHostServiceSettings().socialNetworkStarts);
    }
    error.clear();
    EXPECT_FALSE(LoadHostServiceSettings(m_Path + ".missing", error));
    EXPECT_NE(std::string::npos, error.find(".missing")) << error;
}
} // namespace

TEST_F(HostServiceSettingsTest, GameCenterPlayersAreReadAsIdAndAliasAndAMalformedOneIsRefused)
{
    // An empty alias is accepted, so "G:2=Bo,G:3=" counts two friends, but an empty id or an empty
    // item between commas refuses the file. In the sixth case the good player line is dropped as
    // well and the default id stays.
    const struct
    {
        const char* lines;
        const char* error;   // null: read
        const char* id;
        size_t friends;
    } cases[] = {
        {"gameCenterPlayer = G:1=Ann\ngameCenterFriends = G:2=Bo,G:3=\n", nullptr, "G:1", 2},
        {"gameCenterPlayer = G:1=\n", nullptr, "G:1", 0},
        // No key: the default player, so a plain run signs in; an empty value: no player, the kit absent.
        {"signInSucceeds = true\n", nullptr, kDefaultGameCenterPlayerID, 0},
        {"gameCenterPlayer =\n", nullptr, "", 0},
        {"gameCenterPlayer = Ann\n", "gameCenterPlayer must name players as <player id>=<alias>", kDefaultGameCenterPlayerID, 0},
        {"gameCenterPlayer = G:1=Ann\ngameCenterFriends = G:2=Bo,,G:3=Cy\n", "gameCenterFriends must name players", kDefaultGameCenterPlayerID, 0},
        {"gameCenterPlayer = =Ann\n", "gameCenterPlayer must name players", kDefaultGameCenterPlayerID, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lines);
        // Loading keeps what a file does not name, so without this reset the third case would
        // still see "G:1" from the second.
        GetHostServiceSettings() = HostServiceSettings{};
        std::string error;
        EXPECT_EQ(LoadHostServiceSettings(Write(c.lines), error), c.error == nullptr);
        if (c.error != nullptr)
        {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
        const HostServiceSettings& settings = GetHostServiceSettings();
        EXPECT_EQ(settings.gameCenterPlayerID, c.id);
        EXPECT_EQ(settings.gameCenterFriends.size(), c.friends);
    }
    EXPECT_EQ(GetHostServiceSettings().gameCenterFriends.size(), 0u);
}

// Player preferences over the user defaults.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"

namespace
{
std::vector<std::string> s_Events;

class PlayerPrefsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-prefs-XXXXXX";
        folder = mkdtemp(pattern);
        HostUserDefaults::Open(folder + "/Preferences/com.velmo.test.json");
        s_Events.clear();
    }
    void TearDown() override
    {
        HostUserDefaults::Reset();
        std::system(("rm -rf " + folder).c_str());
    }
    std::string folder;
};

TEST_F(PlayerPrefsStoreTest, NamesWithAtShareTheUnderscoreEntry)
{
    EXPECT_EQ(PlayerPrefsStore::MakeKey("a@b@c"), core::string("a_b_c"));
    EXPECT_TRUE(PlayerPrefsStore::WriteInt("best@level", 9));
    EXPECT_EQ(PlayerPrefsStore::ReadInt("best@level", 0), 9);
    EXPECT_EQ(PlayerPrefsStore::ReadInt("best_level", 0), 9);
    ASSERT_NE(HostUserDefaults::ValueForKey("best_level"), nullptr);
    EXPECT_EQ(HostUserDefaults::ValueForKey("best@level"), nullptr);
}

TEST_F(PlayerPrefsStoreTest, ReadsAnswerTheDefaultForValuesOfAnotherKind)
{
    EXPECT_TRUE(PlayerPrefsStore::WriteFloat("volume", 2.5f));
    EXPECT_TRUE(PlayerPrefsStore::WriteString("name", "Ada"));
    HostUserDefaults::SetBool("sound", true);
    HostUserDefaults::SetBool("music", false);
    HostUserDefaults::SetDouble("ratio", 0.5);
    EXPECT_EQ(PlayerPrefsStore::ReadInt("volume", 7), 7) << "a float is not an integer";
    EXPECT_EQ(PlayerPrefsStore::ReadInt("ratio", 7), 7);
    EXPECT_EQ(PlayerPrefsStore::ReadInt("name", 7), 7);
    EXPECT_EQ(PlayerPrefsStore::ReadInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefsStore::ReadInt("sound", 7), 1);
    EXPECT_EQ(PlayerPrefsStore::ReadInt("music", 7), 0);
    EXPECT_EQ(PlayerPrefsStore::ReadString("name", "x"), core::string("Ada"));
    EXPECT_EQ(PlayerPrefsStore::ReadString("volume", "x"), core::string("x")) << "a number is not a string";
    PlayerPrefsStore::DeleteKey("name");
    EXPECT_EQ(PlayerPrefsStore::ReadString("name", "x"), core::string("x"));
}

TEST_F(PlayerPrefsStoreTest, DeleteAllRunsTheHooksAroundRemovingEveryEntryAndSyncsOnce)
{
    PlayerPrefsStore::WriteInt("level", 3);
    HostUserDefaults::SetString("other.part", "kept by nobody");
    auto hook = [](int phase) {
        s_Events.push_back("hook " + std::to_string(phase) + " with " + std::to_string(HostUserDefaults::Keys().size()) + " keys");
        if (phase == 1)
            PlayerPrefsStore::WriteString("velmo.cloud_userid", "restored");
    };
    PlayerPrefsDeleteAllHooks().Register(hook);
    PlayerPrefsStore::DeleteAll();
    PlayerPrefsDeleteAllHooks().Unregister(hook);
    const std::vector<std::string> expected = {"hook 0 with 2 keys", "hook 1 with 0 keys"};
    EXPECT_EQ(s_Events, expected);
    HostUserDefaults::Open(HostUserDefaults::FilePath());
    EXPECT_EQ(HostUserDefaults::Keys(), std::vector<std::string>{"velmo.cloud_userid"}) << "the synchronised file holds the restored key only";
}
}

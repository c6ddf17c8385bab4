// Player preferences over the user defaults.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <functional>
#include <string>
#include <vector>
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"

namespace
{
std::vector<std::string> s_Events;
std::vector<std::string> s_Errors;

// Keeps just the entries with the error bit, so warnings and plain log lines do not disturb the
// exact error counts checked below.
void RecordError(const LogEntry& entry, LogType, bool)
{
    if (entry.mode & kLogModeError)
        s_Errors.emplace_back(entry.message);
}

class PlayerPrefsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A local array rather than a string literal, because mkdtemp writes the generated name
        // over the X characters.
        char pattern[] = "/tmp/velmo-prefs-XXXXXX";
        folder = mkdtemp(pattern);
        // The Preferences folder does not exist at this point. A test that writes the file by
        // itself has to create the folder first.
        HostUserDefaults::Open(folder + "/Preferences/com.velmo.test.json");
        s_Events.clear();
        s_Errors.clear();
        GetEngineCallbacks().logEntry.Register(&RecordError);
    }
    void TearDown() override
    {
        // The callback list outlives the fixture. A handler left in it would go on recording
        // during unrelated tests.
        GetEngineCallbacks().logEntry.Unregister(&RecordError);
        HostUserDefaults::Reset();
        std::system(("rm -rf " + folder).c_str());
    }
    std::string folder;
};

TEST_F(PlayerPrefsStoreTest, NamesWithAtShareTheUnderscoreEntry)
{
    // Each '@' becomes '_' before the defaults are touched, so both spellings name one entry and a
    // write through one is read through the other. The defaults themselves know nothing but the
    // underscore form.
    EXPECT_EQ(PlayerPrefsStore::MakeKey("a@b@c"), core::string("a_b_c"));
    EXPECT_TRUE(PlayerPrefsStore::WriteInt("best@level", 9));
    EXPECT_EQ(PlayerPrefsStore::ReadInt("best@level", 0), 9);
    EXPECT_EQ(PlayerPrefsStore::ReadInt("best_level", 0), 9);
    ASSERT_NE(HostUserDefaults::ValueForKey("best_level"), nullptr);
    EXPECT_EQ(HostUserDefaults::ValueForKey("best@level"), nullptr);
}

// Each case stores one value (through the store or as another part of the application would) and reads it back.
TEST_F(PlayerPrefsStoreTest, ReadsAnswerTheStoredValueOnlyForTheirOwnKind)
{
    struct Case
    {
        const char* what;
        std::function<void()> store;
        const char* readName;
        int32_t expectedInt;       // ReadInt with default 7
        const char* expectedText;  // ReadString with default "x"
    };
    // ReadInt accepts integers of either width and booleans, which read as 1 or 0. A float such as
    // 2.5 is not cut to 2 but answers the default 7. ReadString answers stored text alone, so the
    // integer 3 reads as "x" and not as "3".
    const Case cases[] = {
        {"float 2.5", [] { PlayerPrefsStore::WriteFloat("volume", 2.5f); }, "volume", 7, "x"},
        {"double", [] { HostUserDefaults::SetDouble("ratio", 0.5); }, "ratio", 7, "x"},
        {"boolean true", [] { HostUserDefaults::SetBool("sound", true); }, "sound", 1, "x"},
        {"boolean false", [] { HostUserDefaults::SetBool("music", false); }, "music", 0, "x"},
        {"64-bit int", [] { HostUserDefaults::SetInteger("big", 5); }, "big", 5, "x"},
        {"int under a@b read as a_b", [] { PlayerPrefsStore::WriteInt("a@b", 4); }, "a_b", 4, "x"},
        {"int under a_b read as a@b", [] { PlayerPrefsStore::WriteInt("a_b", 6); }, "a@b", 6, "x"},
        {"string", [] { PlayerPrefsStore::WriteString("name", "Ada"); }, "name", 7, "Ada"},
        {"int read as a string", [] { PlayerPrefsStore::WriteInt("count", 3); }, "count", 3, "x"},
        {"nothing", [] {}, "missing", 7, "x"},
    };
    for (const Case& c : cases)
    {
        // Starts each case with empty defaults, so an entry left by an earlier one, such as a_b,
        // cannot answer for it.
        HostUserDefaults::Reset();
        c.store();
        EXPECT_EQ(PlayerPrefsStore::ReadInt(c.readName, 7), c.expectedInt) << c.what;
        EXPECT_EQ(PlayerPrefsStore::ReadString(c.readName, "x"), core::string(c.expectedText)) << c.what;
    }
    PlayerPrefsStore::WriteString("name", "Ada");
    PlayerPrefsStore::DeleteKey("name");
    EXPECT_EQ(PlayerPrefsStore::ReadString("name", "x"), core::string("x"));
}

// Integers as a file may hold them: those outside their type are refused with the store's error and the
// preference reads its default; a 64-bit one keeps its low 32 bits.
TEST_F(PlayerPrefsStoreTest, IntegersOutsideTheirTypeInTheFileReadTheDefault)
{
    struct Case
    {
        const char* type;
        const char* text;
        int32_t expected;  // ReadInt with default 7
    };
    // 4294967301 is 2^32 + 5: as "q" it fits and its low 32 bits give 5, while as "i" it is out of
    // range and gives the default. 9223372036854775808 is 2^63, one more than a signed 64-bit
    // integer holds. 3.5 is refused because it is not whole.
    const Case cases[] = {
        {"i", "1e300", 7},  {"q", "1e300", 7},      {"q", "-1e300", 7}, {"q", "9223372036854775808", 7}, {"i", "4294967301", 7},
        {"i", "3.5", 7},    {"q", "4294967301", 5}, {"i", "-12", -12},  {"c", "1", 1},
    };
    // An output file stream does not create folders, so the one for the defaults file has to exist
    // before the first case is written.
    mkdir((folder + "/Preferences").c_str(), 0755);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        {
            // The inner block closes the stream, which flushes the text to disk before Open reads
            // it.
            std::ofstream out(HostUserDefaults::FilePath(), std::ios::binary | std::ios::trunc);
            out << "{\"level\": {\"type\": \"" << c.type << "\", \"value\": " << c.text << "}}";
        }
        s_Errors.clear();
        HostUserDefaults::Open(HostUserDefaults::FilePath());
        EXPECT_EQ(PlayerPrefsStore::ReadInt("level", 7), c.expected);
        // The default 7 doubles as the mark of a refused value: those cases must log exactly one
        // error and the others none. A new case with a valid value must therefore not use 7.
        EXPECT_EQ(s_Errors.size(), c.expected == 7 ? 1u : 0u);
        PlayerPrefsStore::Sync();
    }
}

TEST_F(PlayerPrefsStoreTest, DeleteAllRunsTheHooksAroundTheRemovalAndSyncs)
{
    PlayerPrefsStore::WriteInt("level", 3);
    PlayerPrefsStore::WriteString("velmo.cloud_userid", "old");
    // Phase 0 runs while the entries are still there and phase 1 after they are gone. What phase 1
    // writes is therefore not removed, which lets a hook carry a value across the deletion.
    auto hook = [](int phase) {
        s_Events.push_back("hook " + std::to_string(phase) + (HostUserDefaults::ValueForKey("level") ? " with" : " without") + " level");
        if (phase == 1)
            PlayerPrefsStore::WriteString("velmo.cloud_userid", "restored");
    };
    PlayerPrefsDeleteAllHooks().Register(hook);
    PlayerPrefsStore::DeleteAll();
    PlayerPrefsDeleteAllHooks().Unregister(hook);
    const std::vector<std::string> expected = {"hook 0 with level", "hook 1 without level"};
    EXPECT_EQ(s_Events, expected);
    // Reading the file again replaces the values in memory, so the checks below prove what was
    // saved and not just what was set.
    HostUserDefaults::Open(HostUserDefaults::FilePath());
    EXPECT_EQ(PlayerPrefsStore::ReadString("velmo.cloud_userid", ""), core::string("restored")) << "the synchronised file holds what the hook wrote back";
    EXPECT_EQ(PlayerPrefsStore::ReadInt("level", -1), -1);
}

// The rating prompt keeps its answers in the same defaults: a player who chose "never" must not be asked again.
TEST_F(PlayerPrefsStoreTest, DeleteAllLeavesTheEntriesOfOtherPartsOfTheApplication)
{
    // These four entries bypass the store, so they are not in its key index, and DeleteAll must
    // leave them in place.
    HostUserDefaults::SetBool("NeverRate", true);
    HostUserDefaults::SetInteger("GamePlayCount", 12);
    HostUserDefaults::SetDouble("LastTime", 800000000.5);
    HostUserDefaults::SetBool("AppRated_1", false);
    PlayerPrefsStore::WriteInt("best", 9);
    PlayerPrefsStore::WriteFloat("volume", 0.5f);
    PlayerPrefsStore::WriteString("name", "Ada");
    // Written and then deleted under a name with '@', so the index has to treat both operations as
    // the same underscore key.
    PlayerPrefsStore::WriteInt("kept@then@deleted", 1);
    PlayerPrefsStore::DeleteKey("kept@then@deleted");
    HostUserDefaults::SetInteger("VelmoGraphicsQuality", 2);  // an engine key, however it was written
    ASSERT_EQ(HostUserDefaults::ValueForKey("best")->typeCode, 'i') << "values keep their form beside the index";
    ASSERT_EQ(HostUserDefaults::ValueForKey("volume")->typeCode, 'f');

    PlayerPrefsStore::DeleteAll();
    HostUserDefaults::Open(HostUserDefaults::FilePath());
    // Keys come back in sorted order, not in the order of writing. The key index itself is gone as
    // well, otherwise it would be listed here.
    const std::vector<std::string> expected = {"AppRated_1", "GamePlayCount", "LastTime", "NeverRate"};
    ASSERT_EQ(HostUserDefaults::Keys(), expected);
    EXPECT_EQ(HostUserDefaults::ValueForKey("NeverRate")->typeCode, 'c');
    // The exact comparison shows that the half second survives the file. A float could not hold
    // it, since its steps near 800000000 are 64 apart.
    EXPECT_EQ(HostUserDefaults::ValueForKey("LastTime")->number, 800000000.5);
    EXPECT_TRUE(s_Errors.empty());
}

TEST_F(PlayerPrefsStoreTest, ADamagedKeyIndexIsLoggedAndDeleteAllRemovesEveryEntry)
{
    // Four kinds of damage: a list with an element that is no text, a list that is not closed, an
    // object in place of a list, and a byte that is not valid UTF-8.
    const char* damaged[] = {"[\"best\", 3]", "[\"best\"", "{}", "\xff"};
    for (const char* text : damaged)
    {
        HostUserDefaults::Reset();
        s_Errors.clear();
        HostUserDefaults::SetBool("NeverRate", true);
        PlayerPrefsStore::WriteInt("best", 9);
        // The index is overwritten after the store has written it, and one more preference is then
        // stored. That write must not hide the damage by starting a fresh index, or DeleteAll
        // would miss "best".
        HostUserDefaults::SetString(PlayerPrefsStore::kKeyIndexKey, text);
        PlayerPrefsStore::WriteInt("later", 1);
        PlayerPrefsStore::DeleteAll();
        // Without a readable index the store cannot tell its own entries from others, so NeverRate
        // goes too. That wider removal is logged once, although both the write and the deletion
        // met the damaged index.
        EXPECT_TRUE(HostUserDefaults::Keys().empty()) << text;
        ASSERT_EQ(s_Errors.size(), 1u) << text;
        EXPECT_NE(s_Errors[0].find("key index \"velmo.player_prefs_keys\""), std::string::npos) << s_Errors[0];
        EXPECT_NE(s_Errors[0].find("removing every preferences entry"), std::string::npos) << s_Errors[0];
    }
    HostUserDefaults::Reset();
    HostUserDefaults::SetInteger(PlayerPrefsStore::kKeyIndexKey, 3);
    HostUserDefaults::SetBool("NeverRate", true);
    PlayerPrefsStore::DeleteAll();
    EXPECT_TRUE(HostUserDefaults::Keys().empty()) << "an index that is no text is damaged too";
}
}

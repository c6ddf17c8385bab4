/*
 * Drives VelmoConnectService through starts, pauses, resumes and stops on a hand-moved clock, and
 * checks what it announces and what it stores in the preferences. The fixture registers a callback
 * for session changes and collects the announcements in heard, which the tests compare with the
 * expected state, id and elapsed time. Time moves only when a test adds to s_Now, so elapsed
 * values can be checked exactly. The last test needs no session and covers the bounded number
 * reader alone.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Connect/PlayerSession.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"

using namespace VelmoEngine::Connect;

namespace
{
// In milliseconds, and shared by the tests of this file, so SetUp sets it again before each
// session test.
uint64_t s_Now = 0;
uint64_t Now() { return s_Now; }

struct Announcement
{
    int state;
    uint64_t id, elapsed;
};

class PlayerSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Now = 1'700'000'000'000ull;
        // Preferences outlast a single test, and a session id left behind would be taken up by the
        // next start.
        for (const char* key : {"velmo.player_sessionid", "velmo.player_session_elapsed_time", "velmo.player_session_background_time", "velmo.cloud_userid"})
            PlayerPrefsStore::DeleteKey(core::string(key));
        GetEngineCallbacks().sessionStateChanged.Register(&Record, this);
    }
    void TearDown() override { GetEngineCallbacks().sessionStateChanged.Unregister(&Record, this); }
    // The user pointer is the fixture itself. TearDown must unregister the same function and
    // pointer pair, or a later announcement would reach a destroyed fixture.
    static void Record(const void* test, int state, uint64_t id, uint64_t elapsed)
    {
        static_cast<PlayerSessionTest*>(const_cast<void*>(test))->heard.push_back({state, id, elapsed});
    }
    std::vector<Announcement> heard;
};
} // namespace

TEST_F(PlayerSessionTest, PausesResumesAndLongAbsencesDecideTheSession)
{
    VelmoConnectService session(&Now);
    session.SetState(3);  // a resume while stopped is ignored
    EXPECT_TRUE(heard.empty());
    session.SetState(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].state, 1);
    const uint64_t id = heard[0].id;
    // Read as signed, the id must be above zero: it is not 0 and its top bit is clear.
    EXPECT_GT(static_cast<int64_t>(id), 0);
    EXPECT_EQ(heard[0].elapsed, 0u);
    EXPECT_EQ(PlayerPrefsReadUInt64("velmo.player_sessionid", 0), id);

    s_Now += 10000;
    session.SetState(2);
    // Five minutes in the background keep the id and add nothing to the elapsed time: it stays at
    // 10000, and two more active seconds make 12000.
    s_Now += 5 * 60 * 1000;
    session.SetState(3);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].state, 2);
    EXPECT_EQ(heard[1].id, id);
    EXPECT_EQ(heard[1].elapsed, 10000u);
    EXPECT_EQ(heard[2].state, 3);
    EXPECT_EQ(heard[2].id, id);
    EXPECT_EQ(heard[2].elapsed, 10000u);
    s_Now += 2000;
    EXPECT_EQ(session.GetSessionElapsedTime(), 12000u);

    session.SetState(2);
    // After 31 minutes away the resume is still announced as state 3, but with a fresh id and an
    // elapsed time of 0.
    s_Now += 31 * 60 * 1000;
    session.SetState(3);
    EXPECT_EQ(heard.back().state, 3);
    EXPECT_NE(heard.back().id, id);
    EXPECT_EQ(heard.back().elapsed, 0u);
}

TEST_F(PlayerSessionTest, ARestartSoonAfterKeepsTheStoredSession)
{
    uint64_t id = 0;
    {
        VelmoConnectService first(&Now);
        first.SetState(1);
        s_Now += 4000;
        first.SetState(0);
        id = first.GetSessionId();
    }
    s_Now += 10 * 60 * 1000;
    VelmoConnectService second(&Now);
    second.SetState(1);
    EXPECT_EQ(second.GetSessionId(), id);
    EXPECT_EQ(heard.back().elapsed, 4000u);
}

TEST_F(PlayerSessionTest, DeletingAllPreferencesKeepsTheUserIdAndTheSessionKeys)
{
    VelmoConnectService session(&Now);
    session.RegisterHooks();
    PlayerPrefsStore::WriteString(core::string("velmo.cloud_userid"), core::string("abc"));
    PlayerPrefsStore::WriteInt(core::string("score"), 5);
    session.SetState(1);
    s_Now += 3000;
    session.SetState(2);
    PlayerPrefsStore::DeleteAll();
    EXPECT_STREQ(PlayerPrefsStore::ReadString(core::string("velmo.cloud_userid"), core::string()).c_str(), "abc");
    EXPECT_EQ(PlayerPrefsReadUInt64("velmo.player_sessionid", 0), session.GetSessionId());
    EXPECT_EQ(PlayerPrefsReadUInt64("velmo.player_session_elapsed_time", 0), 3000u);
    EXPECT_NE(PlayerPrefsReadUInt64("velmo.player_session_background_time", 0), 0u);
    // An ordinary key does not survive DeleteAll, so the read falls back to its default of -1.
    EXPECT_EQ(PlayerPrefsStore::ReadInt(core::string("score"), -1), -1);
    session.UnregisterHooks();
}

TEST(PlayerSessionPrefsTest, StoredNumbersReadBounded)
{
    // A value one above UINT64_MAX, text without a leading digit and empty text give the default
    // 7, while "42abc" is read up to its first non-digit as 42.
    struct Case
    {
        const char* text;
        uint64_t expected;
    } cases[] = {{"123", 123}, {"18446744073709551615", UINT64_MAX}, {"18446744073709551616", 7}, {"x1", 7}, {"", 7}, {"42abc", 42}};
    for (const Case& c : cases)
    {
        PlayerPrefsStore::WriteString(core::string("velmo.test_number"), core::string(c.text));
        EXPECT_EQ(PlayerPrefsReadUInt64("velmo.test_number", 7), c.expected) << c.text;
    }
    PlayerPrefsStore::DeleteKey(core::string("velmo.test_number"));
}

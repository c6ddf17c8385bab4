// The managed social platform through its generated bodies, over stand-ins for the Game Center internal calls: the
// one platform and its local player, the signed-in check before any native call, the callback methods native code
// calls by name, and the exchange records' conversions.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "BindingsTests.gen.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

namespace
{
const bool kTextureBindingsInstalled = InstallTextureBindings();

using Platform = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform;
using Statics = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_StaticFields;

// What the stand-in native side answers and how often it was reached.
struct NativeSide
{
    // Read afresh at each Authenticated call, so a test signs the player in or out halfway through
    // by changing it.
    bool signedIn = false;
    int authenticateCalls = 0;
    int loadScoresCalls = 0;
    int reportScoreCalls = 0;
    // Means something only once reportScoreCalls is above zero, since 0 is also its starting
    // value.
    int64_t lastScore = 0;
};
NativeSide s_Native;

// Counts the request but neither signs in nor answers. A test sets signedIn and calls
// AuthenticateCallbackWrapper itself, which lets it look at the state in between.
void Authenticate() { ++s_Native.authenticateCalls; }
bool Authenticated() { return s_Native.signedIn; }
// The name and the identifier differ from the defaults "Uninitialized" and "0", so a player filled
// from here can be told from an untouched one.
ManagedStringHeader* UserName() { return corvan::vm::NewStringFromUtf8("Ada"); }
ManagedStringHeader* UserID() { return corvan::vm::NewStringFromUtf8("G:1234"); }
bool Underage() { return false; }
void* UserImage() { return nullptr; }
// Drops the board and the callback, so no answer ever follows. ReportScore does the same but keeps
// the score for comparison.
void LoadScores(ManagedStringHeader*, void*) { ++s_Native.loadScoresCalls; }
void ReportScore(int64_t score, ManagedStringHeader*, void*)
{
    ++s_Native.reportScoreCalls;
    s_Native.lastScore = score;
}

void RegisterStandIns()
{
    using corvan::vm::InternalCallOf;
    // Each name must match the managed class and method exactly, since the text is what ties a
    // managed call to its function here. The table is static, so its entries stay valid after this
    // function returns.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate", InternalCallOf<&Authenticate>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated", InternalCallOf<&Authenticated>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName", InternalCallOf<&UserName>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID", InternalCallOf<&UserID>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage", InternalCallOf<&Underage>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage", InternalCallOf<&UserImage>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores", InternalCallOf<&LoadScores>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore", InternalCallOf<&ReportScore>()},
    };
    RegisterInternalCalls(kCalls);
}

// A null string becomes "(null)", so a failed comparison prints something readable and no null
// pointer is followed.
std::string Text(ManagedStringHeader* text) { return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string("(null)"); }

class SocialBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        // The default local player carries an image whose size is read through the texture
        // bindings, so they must be in place. Reading the constant also ties it to its use.
        ASSERT_TRUE(kTextureBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        RegisterStandIns();
        s_Native = NativeSide();
        // The platform's statics outlive a run of the runtime: each test starts before any sign-in.
        Statics* statics = PlatformStatics();
        // With no local player stored, the next get_LocalPlayer makes a new default one.
        statics->localPlayer = nullptr;
        // A callback left pending by one test would be called by the next test's first wrapper
        // call and upset its counts. The friend array is not reset here, so tests that read it
        // call ClearFriends first.
        statics->pendingAuthenticateCallback = nullptr;
        BindingsTests_SocialCallbacks_Reset(nullptr);
    }
    // Looks the class up at each call and keeps no pointer, so nothing from an earlier run of the
    // runtime is used.
    static Statics* PlatformStatics()
    {
        return corvan::vm::StaticFieldsOf<Statics>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform"));
    }
    static BindingsTests_SocialCallbacks_StaticFields* Callbacks()
    {
        return corvan::vm::StaticFieldsOf<BindingsTests_SocialCallbacks_StaticFields>(BindingsTests_SocialCallbacks_Reset_Uses().SocialCallbacks);
    }
    // The property returns a plain object. The cast holds because the platform is a
    // GameCenterPlatform, which the first test checks by class name.
    static Platform* ThePlatform() { return reinterpret_cast<Platform*>(VelmoEngine_SocialServices_get_Platform(nullptr)); }
};
} // namespace

TEST_F(SocialBindingsTest, ThePlatformIsOneGameCenterPlatformWhoseLocalPlayerStartsSignedOut)
{
    CorvanObject* first = VelmoEngine_SocialServices_get_Platform(nullptr);
    EXPECT_EQ(VelmoEngine_SocialServices_get_Platform(nullptr), first);
    EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(first)), "GameCenterPlatform");

    VelmoEngine_SocialPlatforms_SocialLocalPlayer* player = VelmoEngine_SocialServices_get_LocalPlayer(nullptr);
    ASSERT_NE(player, nullptr);
    // The name, identifier and image are fields of the profile base class, and only the friends
    // and the signed-in flag are read from the player itself.
    auto* profile = corvan::vm::AsBase<VelmoEngine_SocialPlatforms_PlayerProfile>(player);
    EXPECT_FALSE(VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_authenticated(player, nullptr));
    EXPECT_EQ(Text(profile->userName), "Uninitialized");
    EXPECT_EQ(Text(profile->id), "0");
    // A player without friends has an empty array, not a null one, so its length can be read
    // without a check.
    EXPECT_EQ(corvan::vm::ArrayLength(player->friends), 0u);
    ASSERT_NE(profile->image, nullptr);
    auto* image = corvan::vm::AsBase<VelmoEngine_Texture>(profile->image);
    EXPECT_EQ(VelmoEngine_Texture_Internal_GetWidth(image, nullptr), 32);
    EXPECT_EQ(VelmoEngine_Texture_Internal_GetHeight(image, nullptr), 32);
    EXPECT_EQ(VelmoEngine_SocialServices_get_LocalPlayer(nullptr), player);

    // Once the kit reports a player, the next read fills the default local player from it.
    s_Native.signedIn = true;
    // The result is ignored because the existing player is updated in place: the player and
    // profile pointers taken above show the new values.
    VelmoEngine_SocialServices_get_LocalPlayer(nullptr);
    EXPECT_TRUE(VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_authenticated(player, nullptr));
    EXPECT_EQ(Text(profile->userName), "Ada");
    EXPECT_EQ(Text(profile->id), "G:1234");
}

TEST_F(SocialBindingsTest, ClearingFriendsKeepsAnArrayOfThatLengthAndReplacesAnyOther)
{
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearFriends(3, nullptr);
    ManagedArrayHeader* three = PlatformStatics()->friendProfiles;
    ASSERT_EQ(corvan::vm::ArrayLength(three), 3u);
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearFriends(3, nullptr);
    // Pointer identity is the check: a request for the length already there, 3, keeps the array,
    // while 2 leads to a new one.
    EXPECT_EQ(PlatformStatics()->friendProfiles, three);
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearFriends(2, nullptr);
    EXPECT_NE(PlatformStatics()->friendProfiles, three);
    EXPECT_EQ(corvan::vm::ArrayLength(PlatformStatics()->friendProfiles), 2u);

    // A record at an index outside the array is a notice, not a fault; inside, it becomes a profile there.
    VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData record{corvan::vm::NewStringFromUtf8("Bo"), corvan::vm::NewStringFromUtf8("G:7"), 1, nullptr};
    // The array has two slots by now, so index 5 lies outside it and index 1 is the last one. The
    // record's third value, 1, is what later reads back as isFriend.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriends(record, 5, nullptr);
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriends(record, 1, nullptr);
    auto* friendProfile = corvan::vm::LoadArrayElement<VelmoEngine_SocialPlatforms_PlayerProfile*>(PlatformStatics()->friendProfiles, 1);
    ASSERT_NE(friendProfile, nullptr);
    EXPECT_EQ(Text(friendProfile->userName), "Bo");
    EXPECT_TRUE(friendProfile->isFriend);
    // Slot 0 is still null, so the record with the bad index was not stored in another slot.
    EXPECT_EQ(corvan::vm::LoadArrayElement<VelmoEngine_SocialPlatforms_PlayerProfile*>(PlatformStatics()->friendProfiles, 0), nullptr);
}

TEST_F(SocialBindingsTest, TheAuthenticateCallbackIsCalledOnceByTheFirstWrapperCall)
{
    Platform* platform = ThePlatform();
    VelmoEngine_SocialPlatforms_SocialLocalPlayer* player = VelmoEngine_SocialServices_get_LocalPlayer(nullptr);
    // This form takes a callback that receives the error text along with the result. The native
    // side is asked once, and the callback waits in the platform's static field until a wrapper
    // call arrives.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_0(platform, player, BindingsTests_SocialCallbacks_AuthenticationCallback(nullptr),
                                                                            nullptr);
    EXPECT_EQ(s_Native.authenticateCalls, 1);
    EXPECT_EQ(Callbacks()->s_ResultCalls, 0);
    // Must come before the wrapper call, because the wrapper refreshes the local player by asking
    // the native side whether it is signed in.
    s_Native.signedIn = true;
    // Plays the native answer: 1 stands for success, and null means there is no error text.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AuthenticateCallbackWrapper(1, nullptr, nullptr);
    EXPECT_EQ(Callbacks()->s_ResultCalls, 1);
    EXPECT_TRUE(Callbacks()->s_LastResult);
    EXPECT_EQ(Callbacks()->s_LastError, nullptr);
    EXPECT_TRUE(VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_authenticated(player, nullptr));
    // The kit calling its handler again only refreshes the local player.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AuthenticateCallbackWrapper(1, nullptr, nullptr);
    // The count stays at 1 because the pending callback was let go when it was first called.
    EXPECT_EQ(Callbacks()->s_ResultCalls, 1);

    // The bool form, through the local player: the adapter drops the error text.
    s_Native.signedIn = false;
    VelmoEngine_SocialPlatforms_SocialLocalPlayer_Authenticate(player, BindingsTests_SocialCallbacks_ResultCallback(nullptr), nullptr);
    EXPECT_EQ(s_Native.authenticateCalls, 2);
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AuthenticateCallbackWrapper(0, corvan::vm::NewStringFromUtf8("cancelled"), nullptr);
    EXPECT_EQ(Callbacks()->s_ResultCalls, 2);
    EXPECT_FALSE(Callbacks()->s_LastResult);
    // The player was signed in a moment ago, so the wrapper's refresh also works in the other
    // direction and takes the flag back.
    EXPECT_FALSE(VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_authenticated(player, nullptr));
}

TEST_F(SocialBindingsTest, SignedOutOperationsAnswerAtOnceWithoutReachingNativeCode)
{
    Platform* platform = ThePlatform();
    ManagedStringHeader* board = corvan::vm::NewStringFromUtf8("level_scores");
    // Nobody is signed in, so the answer is given before this call returns, with an empty array in
    // place of null.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores(platform, board, BindingsTests_SocialCallbacks_ScoresCallback(nullptr), nullptr);
    EXPECT_EQ(s_Native.loadScoresCalls, 0);
    EXPECT_EQ(Callbacks()->s_ResultCalls, 1);
    ASSERT_NE(Callbacks()->s_LastScores, nullptr);
    EXPECT_EQ(corvan::vm::ArrayLength(Callbacks()->s_LastScores), 0u);

    // Set to true by hand so that the false expected below can only come from the callback, not
    // from the value Reset left.
    Callbacks()->s_LastResult = true;
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportScore(platform, 1200, board, BindingsTests_SocialCallbacks_ResultCallback(nullptr), nullptr);
    EXPECT_EQ(s_Native.reportScoreCalls, 0);
    EXPECT_EQ(Callbacks()->s_ResultCalls, 2);
    EXPECT_FALSE(Callbacks()->s_LastResult);

    s_Native.signedIn = true;
    // Reading the local player is what carries the new sign-in into it, so this goes before the
    // operations that depend on being signed in.
    VelmoEngine_SocialServices_get_LocalPlayer(nullptr);
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores(platform, board, BindingsTests_SocialCallbacks_ScoresCallback(nullptr), nullptr);
    VelmoEngine_SocialPlatforms_SocialBackend_ReportScore_Interface(corvan::vm::AsObject(platform), int64_t(1200), board, nullptr);
    EXPECT_EQ(s_Native.loadScoresCalls, 1);
    EXPECT_EQ(s_Native.reportScoreCalls, 1);
    EXPECT_EQ(s_Native.lastScore, 1200);
    EXPECT_EQ(Callbacks()->s_ResultCalls, 2);  // the answers come later, from native code
}

TEST_F(SocialBindingsTest, ANewLeaderboardAsksForTheFirstTenOfAllPlayersOfAllTime)
{
    // The query comes back as its concrete class. The range and scopes are read through the
    // interface, the way calling code sees them, and the remaining values from the fields.
    VelmoEngine_SocialPlatforms_LeaderboardQuery* query = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_NewLeaderboard(ThePlatform(), nullptr);
    CorvanObject* asInterface = corvan::vm::AsObject(query);
    const VelmoEngine_SocialPlatforms_RankRange range = VelmoEngine_SocialPlatforms_ILeaderboardQuery_get_range_Interface(asInterface);
    // Ranks count from 1, so a start of 1 and a count of 10 ask for places 1 to 10.
    EXPECT_EQ(range.from, 1);
    EXPECT_EQ(range.count, 10);
    EXPECT_EQ(VelmoEngine_SocialPlatforms_ILeaderboardQuery_get_playerScope_Interface(asInterface), VelmoEngine_SocialPlatforms_ScorePlayerScope_Global);
    EXPECT_EQ(VelmoEngine_SocialPlatforms_ILeaderboardQuery_get_timeScope_Interface(asInterface), VelmoEngine_SocialPlatforms_ScoreTimeScope_AllTime);
    EXPECT_EQ(corvan::vm::ArrayLength(query->scores), 0u);
    // The local player's entry exists before anything is loaded, and its rank of -1 cannot be
    // mistaken for a place, since places start at 1.
    EXPECT_EQ(query->localPlayerScore->rank, -1);
}

TEST_F(SocialBindingsTest, ScoreRecordsJoinTheirTwoHalvesAndDateFrom1970)
{
    struct Case
    {
        // The expected value is high times 2^32 plus the low half read as unsigned.
        int32_t low, high;
        int64_t expected;
    };
    // The pair 5 and 1 gives 4294967296 + 5 = 4294967301. With -1 and 0 the result is 4294967295;
    // extending the sign of the low half would give -1 instead. A high half with just its top bit
    // set gives the most negative 64-bit value, so the sign comes from the high half alone.
    const Case cases[] = {
        {5, 1, (int64_t(1) << 32) + 5},
        {-1, 0, 0xFFFFFFFFLL},  // the low half is unsigned
        {0, int32_t(0x80000000u), INT64_MIN},
        {1000, 0, 1000},
    };
    for (const Case& c : cases)
    {
        VelmoEngine_SocialPlatforms_GameCenter_GcScoreData data{corvan::vm::NewStringFromUtf8("board"), c.low, c.high, 86400, nullptr,
                                                                 corvan::vm::NewStringFromUtf8("G:1"), 3};
        VelmoEngine_SocialPlatforms_ScoreEntry* entry = VelmoEngine_SocialPlatforms_GameCenter_GcScoreData_ToScoreEntry(&data, nullptr);
        EXPECT_EQ(entry->value, c.expected) << c.low << " " << c.high;
        EXPECT_EQ(entry->rank, 3);
        // Ticks are 100 nanoseconds counted from the start of year 1, and the first number is 1
        // January 1970 on that scale. The 86400 seconds in the record are one day, which adds
        // 864000000000 ticks.
        EXPECT_EQ(entry->date.ticks, 621355968000000000LL + 86400LL * 10000000LL);
        EXPECT_EQ(Text(entry->leaderboardID), "board");
    }
}

// Each record's text form: its values in the order given, bools, numbers, enums and dates as their own texts.
TEST_F(SocialBindingsTest, TheRecordsTextFormsListTheirValuesInOrder)
{
    using namespace corvan::vm;
    auto* profile = NewObject<VelmoEngine_SocialPlatforms_PlayerProfile>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.SocialPlatforms", "PlayerProfile"));
    VelmoEngine_SocialPlatforms_PlayerProfile_ctor_1(profile, NewStringFromUtf8("Ada"), NewStringFromUtf8("G:7"), true,
                                                     VelmoEngine_SocialPlatforms_PresenceState_Online, nullptr, nullptr);
    // The call goes through the object's own class, so the profile's override runs. The text puts
    // the identifier before the name, although the constructor takes the name first.
    EXPECT_EQ(Text(System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(profile))), "G:7 - Ada - True - Online");

    auto* record = NewObject<VelmoEngine_SocialPlatforms_AchievementRecord>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.SocialPlatforms", "AchievementRecord"));
    VelmoEngine_SocialPlatforms_AchievementRecord_ctor_1(record, NewStringFromUtf8("first.win"), 50.5, nullptr);
    const std::string recordText = Text(System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(record)));
    // Only the beginning is compared, because the text goes on past the two flags and the
    // constructor is given no date to expect there.
    EXPECT_EQ(recordText.rfind("first.win - 50.5 - False - False - ", 0), 0u) << recordText;

    auto* info = NewObject<VelmoEngine_SocialPlatforms_AchievementInfo>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.SocialPlatforms", "AchievementInfo"));
    VelmoEngine_SocialPlatforms_AchievementInfo_ctor(info, NewStringFromUtf8("first.win"), NewStringFromUtf8("First"), nullptr, NewStringFromUtf8("Won"),
                                                     NewStringFromUtf8("Win once"), true, 10, nullptr);
    // The points come before the hidden flag in the text, the reverse of the constructor's order,
    // and the image does not appear at all.
    EXPECT_EQ(Text(System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(info))), "first.win - First - Won - Win once - 10 - True");

    VelmoEngine_SocialPlatforms_GameCenter_GcScoreData data{NewStringFromUtf8("board"), 5, 1, 0, nullptr, NewStringFromUtf8("G:1"), 3};
    VelmoEngine_SocialPlatforms_ScoreEntry* entry = VelmoEngine_SocialPlatforms_GameCenter_GcScoreData_ToScoreEntry(&data, nullptr);
    const std::string entryText = Text(System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(entry)));
    // The value is the joined pair 5 and 1, that is 2^32 + 5. The comparison stops where the
    // date's own text begins.
    EXPECT_EQ(entryText.rfind("Rank 3, value 4294967301, leaderboard board, player G:1, date ", 0), 0u) << entryText;

    auto* query = NewObject<VelmoEngine_SocialPlatforms_LeaderboardQuery>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.SocialPlatforms", "LeaderboardQuery"));
    VelmoEngine_SocialPlatforms_LeaderboardQuery_ctor(query, nullptr);
    // A query that has loaded nothing already has a full text: "Invalid" stands in for the missing
    // identifier and title, and the range is the default 1 and 10.
    EXPECT_EQ(Text(System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(query))),
              "ID Invalid, title Invalid, loading False, range from 1, range count 10, max range 0, scores 0, player scope Global, time scope AllTime, "
              "user filter entries 0");
}

TEST_F(SocialBindingsTest, LoadedFriendsAndAchievementsReachTheLocalPlayerAndTheCallback)
{
    VelmoEngine_SocialPlatforms_SocialLocalPlayer* player = VelmoEngine_SocialServices_get_LocalPlayer(nullptr);
    // SetFriends writes into an array that must already be there, so ClearFriends comes first and
    // gives it one slot.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearFriends(1, nullptr);
    VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData record{corvan::vm::NewStringFromUtf8("Bo"), corvan::vm::NewStringFromUtf8("G:7"), 0, nullptr};
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriends(record, 0, nullptr);
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerFriendsCallbackWrapper(BindingsTests_SocialCallbacks_ResultCallback(nullptr), 1, nullptr);
    // The player gets the platform's own array and not a copy, so both refer to the same friends.
    EXPECT_EQ(player->friends, PlatformStatics()->friendProfiles);
    EXPECT_EQ(Callbacks()->s_ResultCalls, 1);
    EXPECT_TRUE(Callbacks()->s_LastResult);
    // A result of 0 still calls the callback, now with false; failure is reported, not swallowed.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerFriendsCallbackWrapper(BindingsTests_SocialCallbacks_ResultCallback(nullptr), 0, nullptr);
    EXPECT_FALSE(Callbacks()->s_LastResult);
    // A null callback is passed over.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerFriendsCallbackWrapper(nullptr, 1, nullptr);
    // Two calls with a callback were made, so the null one added nothing to the count.
    EXPECT_EQ(Callbacks()->s_ResultCalls, 2);

    // The elements are value types stored inside the array itself, which is why they are assigned
    // through ArrayElementAt and not stored as object pointers.
    ManagedArrayHeader* loaded = corvan::vm::CodegenNewVector(
        EmbedApiArrayClassOf(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.SocialPlatforms.GameCenter", "GcAchievementData"), 1), 2);
    ASSERT_NE(loaded, nullptr);
    // The values are the identifier, the percentage, the completed flag, the hidden flag and the
    // report time in seconds since 1970.
    corvan::vm::ArrayElementAt<VelmoEngine_SocialPlatforms_GameCenter_GcAchievementData>(loaded, 0) =
        VelmoEngine_SocialPlatforms_GameCenter_GcAchievementData{corvan::vm::NewStringFromUtf8("first_win"), 100.0, 1, 0, 60};
    // The hidden flag is 7 to show that any value other than zero must read as true, not just 1.
    corvan::vm::ArrayElementAt<VelmoEngine_SocialPlatforms_GameCenter_GcAchievementData>(loaded, 1) =
        VelmoEngine_SocialPlatforms_GameCenter_GcAchievementData{corvan::vm::NewStringFromUtf8("ten_wins"), 40.0, 0, 7, 0};
    // The callback receives a new array of AchievementRecord objects converted from these values,
    // one for each and in the same order.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AchievementCallbackWrapper(BindingsTests_SocialCallbacks_AchievementsCallback(nullptr), loaded,
                                                                                        nullptr);
    ManagedArrayHeader* records = Callbacks()->s_LastAchievements;
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(corvan::vm::ArrayLength(records), 2u);
    auto* first = corvan::vm::LoadArrayElement<VelmoEngine_SocialPlatforms_AchievementRecord*>(records, 0);
    auto* second = corvan::vm::LoadArrayElement<VelmoEngine_SocialPlatforms_AchievementRecord*>(records, 1);
    EXPECT_EQ(Text(first->id), "first_win");
    EXPECT_TRUE(first->completed);
    EXPECT_FALSE(first->hidden);
    // 60 seconds add 600000000 ticks to the start of 1970.
    EXPECT_EQ(first->lastReportedDate.ticks, 621355968000000000LL + 60LL * 10000000LL);
    EXPECT_EQ(Text(second->id), "ten_wins");
    EXPECT_EQ(second->percentCompleted, 40.0);
    EXPECT_FALSE(second->completed);
    EXPECT_TRUE(second->hidden);
}

// Signing in and the player lists over the kit layer, seen as the calls managed code receives. Native values stand
// in for managed ones (texts are interned engine strings, textures their engine objects), so the runtime is not needed.
#include <gtest/gtest.h>
#include <deque>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Social/GameCenterCallbacks.h"
#include "Runtime/Social/GameCenterPlatformState.h"
#include "Runtime/Social/GameCenterPlayers.h"
#include "Runtime/Social/Tests/GameCenterTestValues.h"

namespace
{
using gc_test::kNullText;
using gc_test::TextOf;
using gc_test::Width;
using gc_test::Height;
// Turns a wrapper into the engine object behind it, so that it can be measured with Width and
// Height or compared by address.
Object* FakeNative(ScriptingObjectPtr wrapper)
{
    return gc_test::Native(wrapper);
}

// One recorded call with its arguments sorted by kind and a passed profile spread over the last
// fields. isFriend starts at -1, so a call without a profile can't be mistaken for an answer of 0
// or 1.
struct PlayerCall
{
    std::string method;
    std::vector<int32_t> ints;
    std::vector<std::string> texts;
    Object* object = nullptr;
    bool hasProfile = false;
    std::string userName, userID;
    int32_t isFriend = -1;
    Object* profileImage = nullptr;
};

// Appends are locked because completions may record calls while the test thread is running. The
// tests read without it, either after the kit has settled or when the answer came inside the call
// itself.
std::mutex s_PlayerCallsLock;
std::vector<PlayerCall> s_PlayerCalls;

void RecordPlayerCall(const char* methodName, const ScriptingArgumentBlock& arguments)
{
    PlayerCall call;
    call.method = methodName;
    for (int32_t i = 0; i < arguments.count; ++i)
    {
        const void* value = arguments.arguments[i];
        // Kinds without a case are skipped. An object argument is cast straight to Object*, while
        // the image inside a profile is a wrapper and goes through FakeNative.
        switch (arguments.kinds[i])
        {
        case kScriptingArgumentInt: call.ints.push_back(*static_cast<const int32_t*>(value)); break;
        case kScriptingArgumentString: call.texts.push_back(TextOf(static_cast<ScriptingStringPtr>(const_cast<void*>(value)))); break;
        case kScriptingArgumentObject: call.object = static_cast<Object*>(const_cast<void*>(value)); break;
        case kScriptingArgumentValueAddress:
        {
            // The profile is passed by address and may be gone once this call returns, so its
            // texts and numbers are copied out here.
            const GcUserProfileData& profile = *static_cast<const GcUserProfileData*>(value);
            call.hasProfile = true;
            call.userName = TextOf(profile.userName);
            call.userID = TextOf(profile.userID);
            call.isFriend = profile.isFriend;
            call.profileImage = FakeNative(profile.image);
            break;
        }
        default: break;
        }
    }
    std::lock_guard<std::mutex> guard(s_PlayerCallsLock);
    s_PlayerCalls.push_back(call);
}

// One size serves for both sides of the photo, so a test can tell by width alone whose photo it
// received. Sizes differ from 76, the side of the blank image, to keep the two apart.
game_kit::KitPlayer Player(const char* id, const char* alias, int32_t photoSize = 64)
{
    game_kit::KitPlayer player;
    player.playerID = id;
    player.alias = alias;
    player.photoWidth = photoSize;
    player.photoHeight = photoSize;
    return player;
}

// The calls whose presence selects the newer path. Present(false) adds none of them, which sends
// the same tests down the older one.
const char* const kNewerCalls[] = {"setAuthenticateHandler:", "loadFriendPlayersWithCompletionHandler:",
                                   "loadPlayersForIdentifiers:withCompletionHandler:"};

class GameCenterPlayersTest : public ::testing::Test
{
protected:
    // No kit is configured here, so each test calls ConfigureKit itself before it signs in or
    // loads. Photos and blank images are engine textures in these tests, which is why the native
    // classes and the texture map are set up first.
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        TextureObjectMap::Create();
        SetGameCenterManagedValues(&gc_test::kValues);
        SetGameCenterCallbackInvoker(&RecordPlayerCall);
        ClearPendingGameCenterCalls();
        ResetGameCenterPlatformState();
        ResetGameCenterPlayers();
        s_PlayerCalls.clear();
    }
    void TearDown() override
    {
        // Pending completions still use the invoker, the managed values and the textures, so they
        // have to finish before those are taken down.
        game_kit::WaitForKitCompletions();
        ClearPendingGameCenterCalls();
        ResetGameCenterPlatformState();
        game_kit::ConfigureKit(game_kit::KitConfiguration());
        SetGameCenterCallbackInvoker(nullptr);
        SetGameCenterManagedValues(nullptr);
        gc_test::Forget();
    }
    static game_kit::KitConfiguration Present(bool newer)
    {
        game_kit::KitConfiguration kit;
        kit.present = true;
        if (newer)
            kit.responds.insert(std::begin(kNewerCalls), std::end(kNewerCalls));
        // The local photo is 96 wide, unlike the default 64 and the blank 76, so the sign-in test
        // can recognise it.
        kit.localPlayer = Player("G:local", "Local", 96);
        return kit;
    }
    // Waits for the kit, then runs slot 109 until the queue is empty.
    static void Settle()
    {
        game_kit::WaitForKitCompletions();
        // Runs until nothing is pending, because a delivered callback may itself queue another
        // call.
        while (PendingGameCenterCallCount() > 0)
            DeliverPendingGameCenterCall();
    }
    static std::vector<std::string> Methods()
    {
        std::vector<std::string> methods;
        for (const PlayerCall& call : s_PlayerCalls)
            methods.push_back(call.method);
        return methods;
    }
};

TEST_F(GameCenterPlayersTest, WithoutTheKitSignInFailsAtOnceAndTheKitIsNotLoadedAgain)
{
    game_kit::ConfigureKit(game_kit::KitConfiguration());
    GameCenterPlatform_CUSTOM_Internal_Authenticate();
    ASSERT_EQ(s_PlayerCalls.size(), 1u);   // immediate: nothing was queued or left to the kit
    EXPECT_EQ(s_PlayerCalls[0].method, "AuthenticateCallbackWrapper");
    EXPECT_EQ(s_PlayerCalls[0].ints, std::vector<int32_t>{0});
    EXPECT_EQ(s_PlayerCalls[0].texts, std::vector<std::string>{"GameCenter is not supported"});
    EXPECT_EQ(TextOf(GameCenterPlatform_CUSTOM_Internal_UserName()), "");
    EXPECT_EQ(TextOf(GameCenterPlatform_CUSTOM_Internal_UserID()), "");
    EXPECT_FALSE(GameCenterPlatform_CUSTOM_Internal_Authenticated());
    EXPECT_FALSE(GameCenterPlatform_CUSTOM_Internal_Underage());
    // A second attempt after the failure: the load count below stays at 1 over both, so the first
    // result is remembered.
    GameCenterPlatform_CUSTOM_Internal_Authenticate();
    EXPECT_EQ(game_kit::KitLoadAttempts(), 1);
    EXPECT_EQ(PendingGameCenterCallCount(), 0u);
}

TEST_F(GameCenterPlayersTest, SignInOnEitherPathAnswersAfterThePhotoThenAtOnce)
{
    // Managed code must not be able to tell the two paths apart, so both go through the same
    // assertions.
    for (bool newer : {true, false})
    {
        SCOPED_TRACE(newer ? "newer calls" : "older calls");
        // Starts the second pass signed out with an empty record. Without it the sign-in of the
        // first pass would carry over and the photo would not be waited for again.
        TearDown();
        SetUp();
        game_kit::ConfigureKit(Present(newer));
        GameCenterPlatform_CUSTOM_Internal_Authenticate();
        Settle();
        ASSERT_EQ(s_PlayerCalls.size(), 1u);
        EXPECT_EQ(s_PlayerCalls[0].ints, std::vector<int32_t>{1});
        // A success carries a null error text next to the 1.
        EXPECT_EQ(s_PlayerCalls[0].texts, std::vector<std::string>{kNullText});
        EXPECT_TRUE(GameCenterPlatform_CUSTOM_Internal_Authenticated());
        EXPECT_EQ(TextOf(GameCenterPlatform_CUSTOM_Internal_UserName()), "Local");
        EXPECT_EQ(TextOf(GameCenterPlatform_CUSTOM_Internal_UserID()), "G:local");
        // The stored photo is handed out, not a new blank image.
        Object* image = FakeNative(GameCenterPlatform_CUSTOM_Internal_UserImage());
        EXPECT_EQ(Width(image), 96);
        // Asking twice must give the same object, which shows that the image is kept and not made
        // for each question.
        EXPECT_EQ(FakeNative(GameCenterPlatform_CUSTOM_Internal_UserImage()), image);

        s_PlayerCalls.clear();
        GameCenterPlatform_CUSTOM_Internal_Authenticate();
        // There is no Settle before this check: the player is already signed in, so the answer has
        // to arrive inside the call.
        ASSERT_EQ(s_PlayerCalls.size(), 1u);
        EXPECT_EQ(s_PlayerCalls[0].ints, std::vector<int32_t>{1});
        EXPECT_EQ(s_PlayerCalls[0].texts, std::vector<std::string>{kNullText});
        EXPECT_EQ(PendingGameCenterCallCount(), 0u);
    }
}

TEST_F(GameCenterPlayersTest, AFailedSignInPassesTheKitsTextOrNullAndTheSignInViewGivesFocusBack)
{
    // The last case presents the sign-in view before it fails, so one view is recorded, and the
    // shown state must still read 0 once the answer is in.
    const struct
    {
        const char* error;
        bool showsView;
        const char* expected;
    } cases[] = {{"The player cancelled.", false, "The player cancelled."}, {"", false, kNullText}, {"Denied", true, "Denied"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        TearDown();
        SetUp();
        game_kit::KitConfiguration kit = Present(true);
        kit.signInSucceeds = false;
        kit.signInError = c.error;
        kit.signInShowsView = c.showsView;
        game_kit::ConfigureKit(kit);
        GameCenterPlatform_CUSTOM_Internal_Authenticate();
        Settle();
        ASSERT_EQ(s_PlayerCalls.size(), 1u);
        EXPECT_EQ(s_PlayerCalls[0].ints, std::vector<int32_t>{0});
        EXPECT_EQ(s_PlayerCalls[0].texts, std::vector<std::string>{c.expected});
        EXPECT_EQ(game_kit::PresentedViews().size(), c.showsView ? 1u : 0u);
        EXPECT_EQ(GameCenterAuthenticationViewShown(), 0);
        // Signed out: every question about the image gets a new blank one.
        Object* first = FakeNative(GameCenterPlatform_CUSTOM_Internal_UserImage());
        // Compared by address with the first one, so both must stay alive until the checks below.
        Object* second = FakeNative(GameCenterPlatform_CUSTOM_Internal_UserImage());
        EXPECT_NE(first, second);
        EXPECT_EQ(Width(first), 76);
        EXPECT_EQ(Height(second), 76);
    }
}

TEST_F(GameCenterPlayersTest, AnEmptyOrNullUsersLoadOnlyQueuesItsTrigger)
{
    game_kit::ConfigureKit(Present(true));
    const std::vector<std::string> none;
    // Neither a list without IDs nor a null list clears or sets any user, yet each request gets
    // its own trigger, so a caller with nothing to load is not left waiting.
    LoadGameCenterUsers(&none, nullptr);
    LoadGameCenterUsers(nullptr, nullptr);
    Settle();
    EXPECT_EQ(Methods(), (std::vector<std::string>{"TriggerUsersCallbackWrapper", "TriggerUsersCallbackWrapper"}));
}

TEST_F(GameCenterPlayersTest, ThreeFriendsGiveTheirProfilesThenImagesThenOneTriggerOnEitherPath)
{
    for (bool newer : {true, false})
    {
        SCOPED_TRACE(newer ? "newer calls" : "older calls");
        TearDown();
        SetUp();
        game_kit::KitConfiguration kit = Present(newer);
        // The three photos end in three ways: G:1 gets one of 32, G:2 gets an error and G:3 gets
        // neither. The images sent are therefore 32, 76 and 0 wide, in that order.
        kit.friends = {Player("G:1", "Ann", 32), Player("G:2", "Bo", 48), Player("G:3", "Cy")};
        kit.friends[2].hasPhoto = false;   // a photo without an error and without an image
        kit.friends[1].hasPhoto = false;
        kit.friends[1].photoError = "No photo";   // an error without a photo keeps the blank image
        game_kit::ConfigureKit(kit);
        GameCenterPlatform_CUSTOM_Internal_LoadFriends(nullptr);
        // The queue is not run yet. Just one call is pending afterwards, so the profiles and
        // images don't go through the queue; only the final trigger does.
        game_kit::WaitForKitCompletions();
        EXPECT_EQ(PendingGameCenterCallCount(), 1u);   // the trigger waits for slot 109
        Settle();
        ASSERT_EQ(Methods(), (std::vector<std::string>{"ClearFriends", "SetFriends", "SetFriends", "SetFriends", "SetFriendImage",
                                                       "SetFriendImage", "SetFriendImage", "TriggerFriendsCallbackWrapper"}));
        // The clear carries the size of the batch, ahead of the first call that sets an entry by
        // index.
        EXPECT_EQ(s_PlayerCalls[0].ints, std::vector<int32_t>{3});
        const char* const names[] = {"Ann", "Bo", "Cy"};
        for (int32_t i = 0; i < 3; ++i)
        {
            // Position 0 is the clear, 1 to 3 are the profiles and 4 to 6 the images. The first
            // integer of each is the friend's index, which ties an image to the profile sent
            // earlier.
            const PlayerCall& profile = s_PlayerCalls[1 + i];
            EXPECT_EQ(profile.ints, std::vector<int32_t>{i});
            EXPECT_EQ(profile.userName, names[i]);
            EXPECT_EQ(profile.isFriend, 1);
            // Each profile goes out with the 76-wide blank, because its photo is still to come.
            EXPECT_EQ(Width(profile.profileImage), 76);
            EXPECT_EQ(s_PlayerCalls[4 + i].ints, std::vector<int32_t>{i});   // the kit completes photos in order
        }
        EXPECT_EQ(Width(s_PlayerCalls[4].object), 32);
        EXPECT_EQ(Width(s_PlayerCalls[5].object), 76);
        EXPECT_EQ(Width(s_PlayerCalls[6].object), 0);
        EXPECT_EQ(Height(s_PlayerCalls[6].object), 0);
        EXPECT_EQ(s_PlayerCalls[7].ints, std::vector<int32_t>{1});
    }
}

TEST_F(GameCenterPlayersTest, FailedFriendsGiveAnEmptyBatchOnlyOnTheNewerPath)
{
    for (bool newer : {true, false})
    {
        SCOPED_TRACE(newer ? "newer calls" : "older calls");
        TearDown();
        SetUp();
        game_kit::KitConfiguration kit = Present(newer);
        kit.friends = {Player("G:1", "Ann")};
        kit.friendsLoadFails = true;
        game_kit::ConfigureKit(kit);
        GameCenterPlatform_CUSTOM_Internal_LoadFriends(nullptr);
        Settle();
        // The newer path treats a failure as a batch of no friends and clears the managed list,
        // while the older path leaves that list as it was. Both still send the trigger, so the
        // caller gets an answer.
        if (newer)
            EXPECT_EQ(Methods(), (std::vector<std::string>{"ClearFriends", "TriggerFriendsCallbackWrapper"}));
        else
            EXPECT_EQ(Methods(), (std::vector<std::string>{"TriggerFriendsCallbackWrapper"}));
    }
}

TEST_F(GameCenterPlayersTest, LoadedUsersAreFriendsByTheFriendsIdsOnTheNewerPathAndByTheirOwnAnswerOnTheOlder)
{
    for (bool newer : {true, false})
    {
        SCOPED_TRACE(newer ? "newer calls" : "older calls");
        TearDown();
        SetUp();
        game_kit::KitConfiguration kit = Present(newer);
        kit.friends = {Player("G:2", "Bo")};
        // G:9 is no friend on either path. G:2 is in the friends list but does not say so itself,
        // so it counts as a friend only on the newer path; G:5 is the reverse and counts only on
        // the older one.
        kit.knownPlayers = {Player("G:9", "Ivy"), Player("G:5", "Eve")};
        kit.knownPlayers[1].isFriend = true;   // the older calls' own answer, not in the friends' IDs
        game_kit::ConfigureKit(kit);
        // G:2 is known through the friends list and the other two through knownPlayers. The
        // positions checked below rely on the profiles arriving in this order.
        const std::vector<std::string> ids = {"G:2", "G:9", "G:5"};
        LoadGameCenterUsers(&ids, nullptr);
        Settle();
        ASSERT_EQ(Methods(), (std::vector<std::string>{"ClearUsers", "SetUser", "SetUser", "SetUser", "SetUserImage", "SetUserImage",
                                                       "SetUserImage", "TriggerUsersCallbackWrapper"}));
        EXPECT_EQ(s_PlayerCalls[1].userID, "G:2");
        EXPECT_EQ(s_PlayerCalls[1].isFriend, newer ? 1 : 0);
        EXPECT_EQ(s_PlayerCalls[2].isFriend, 0);
        EXPECT_EQ(s_PlayerCalls[3].isFriend, newer ? 0 : 1);
    }
}

TEST_F(GameCenterPlayersTest, PlayersThatFailToLoadGiveOnlyTheTrigger)
{
    game_kit::KitConfiguration kit = Present(true);
    kit.knownPlayers = {Player("G:9", "Ivy")};
    kit.playersLoadFails = true;
    game_kit::ConfigureKit(kit);
    const std::vector<std::string> ids = {"G:9"};
    LoadGameCenterUsers(&ids, nullptr);
    Settle();
    // There is no ClearUsers, unlike a failed friends load on the newer path, so users set earlier
    // are not cleared when this load fails.
    EXPECT_EQ(Methods(), (std::vector<std::string>{"TriggerUsersCallbackWrapper"}));
}
} // namespace

// The managed social platform over the real Game Center side: the internal calls of Runtime/Social, the kit layer
// with its stores under a scratch library folder, and the answers queued from the kit's thread and delivered one a
// frame by player-loop slot 109, as the player runs them.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "BindingsTests.gen.h"
#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include "Runtime/Social/GameCenterAchievements.h"
#include "Runtime/Social/GameCenterCallbacks.h"
#include "Runtime/Social/GameCenterInternalCalls.h"
#include "Runtime/Social/GameCenterPlatformState.h"
#include "Runtime/Social/GameCenterPlayers.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Follows each request the whole way: a managed call goes down into the kit layer, the kit's
// thread queues an answer, and Pump delivers the queue until the managed callback has left its
// result in static fields. A test must therefore pump after a request before it looks at the
// result. Configure builds the kit's world and drops what is remembered of the previous one, and
// can be called again inside a test to change that world. Results are checked in the managed
// objects and also in the files the kit writes.
const bool kSocialPlatformRoundTripTextureBindingsInstalled = InstallTextureBindings();

using Platform = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform;
using Statics = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_StaticFields;

std::string RoundTripText(ManagedStringHeader* text) { return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string("(null)"); }
ManagedStringHeader* Str(const char* text) { return corvan::vm::NewStringFromUtf8(text); }

class SocialPlatformRoundTripTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kSocialPlatformRoundTripTextureBindingsInstalled);
        // The folder must exist before Configure hands its path to the kit.
        ASSERT_TRUE(m_Library.IsValid());
        ScriptingObjectModelTest::SetUp();
        RegisterGameCenterInternalCalls();
        Configure(true);
        Statics* statics = corvan::vm::StaticFieldsOf<Statics>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform"));
        // Clearing the player and the pending callback makes the next read start from a default,
        // signed-out player with no callback waiting.
        statics->localPlayer = nullptr;
        statics->pendingAuthenticateCallback = nullptr;
        BindingsTests_SocialCallbacks_Reset(nullptr);
    }
    void TearDown() override
    {
        // Waiting comes first: an answer still on its way from the kit's thread could otherwise
        // join the queue after it had been cleared. The default configuration then lets go of this
        // test's folder.
        game_kit::WaitForKitCompletions();
        ClearPendingGameCenterCalls();
        game_kit::ConfigureKit(game_kit::KitConfiguration());
        ResetGameCenterPlatformState();
    }
    // The argument changes nothing but whether the kit is there, so any difference between the two
    // tests comes from its presence.
    void Configure(bool present)
    {
        game_kit::KitConfiguration kit;
        kit.present = present;
        // The selectors the configured kit says it responds to, covering sign-in, players, scores
        // and achievements.
        kit.responds = {"setAuthenticateHandler:", "loadFriendPlayersWithCompletionHandler:", "loadPlayersForIdentifiers:withCompletionHandler:",
                        "identifier", "leaderboardIdentifier", "reportScores:withCompletionHandler:", "reportAchievements:withCompletionHandler:",
                        "initWithLeaderboardIdentifier:", "player"};
        // The identifier and alias the managed player must show after sign-in.
        kit.localPlayer.playerID = "G:42";
        kit.localPlayer.alias = "Ada";
        kit.libraryFolder = m_Library.Path().c_str();
        game_kit::ConfigureKit(kit);
        // A new kit world: the module's caches of the last one (achievement percents, players) go with it.
        ResetGameCenterPlatformState();
        ResetGameCenterAchievements();
        ResetGameCenterPlayers();
        ClearPendingGameCenterCalls();
    }
    // The frames until the kit's thread is done and every queued answer is delivered.
    static void Pump()
    {
        // Each pass delivers one answer. The limit of 100 keeps a request that goes on queueing
        // answers from hanging the test; the checks after the call then show what is missing.
        for (int frame = 0; frame < 100; ++frame)
        {
            // The wait comes before the count, since an empty queue means nothing while the kit's
            // thread may still add to it. It is repeated on each pass because a delivered answer
            // can start new work in the kit.
            game_kit::WaitForKitCompletions();
            if (PendingGameCenterCallCount() == 0)
                return;
            DeliverPendingGameCenterCall();
        }
    }
    static BindingsTests_SocialCallbacks_StaticFields* Callbacks()
    {
        return corvan::vm::StaticFieldsOf<BindingsTests_SocialCallbacks_StaticFields>(BindingsTests_SocialCallbacks_Reset_Uses().SocialCallbacks);
    }
    static Platform* ThePlatform() { return reinterpret_cast<Platform*>(VelmoEngine_SocialServices_get_Platform(nullptr)); }
    // Returns the player whether or not the sign-in succeeded, so the caller has to check. Its
    // callback counts as one result, which is why later counts in the tests continue from 1.
    VelmoEngine_SocialPlatforms_SocialLocalPlayer* SignIn()
    {
        VelmoEngine_SocialPlatforms_SocialLocalPlayer* player = VelmoEngine_SocialServices_get_LocalPlayer(nullptr);
        VelmoEngine_SocialPlatforms_SocialLocalPlayer_Authenticate(player, BindingsTests_SocialCallbacks_ResultCallback(nullptr), nullptr);
        Pump();
        return player;
    }
    // A file that is missing or cannot be opened gives an empty string, the same as an empty file.
    std::string StoreText(const char* name) const
    {
        std::ifstream in(std::string(m_Library.Path().c_str()) + "/GameKit/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A new fixture object is made for each test, so each starts with a folder of its own and
    // empty stores.
    ScratchDirectory m_Library;
};
} // namespace

TEST_F(SocialPlatformRoundTripTest, SigningInReportingAndLoadingBackGoThroughTheKitAndItsStores)
{
    VelmoEngine_SocialPlatforms_SocialLocalPlayer* player = SignIn();
    EXPECT_EQ(Callbacks()->s_ResultCalls, 1);
    EXPECT_TRUE(Callbacks()->s_LastResult);
    EXPECT_TRUE(VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_authenticated(player, nullptr));
    auto* profile = corvan::vm::AsBase<VelmoEngine_SocialPlatforms_PlayerProfile>(player);
    EXPECT_EQ(RoundTripText(profile->id), "G:42");
    EXPECT_EQ(RoundTripText(profile->userName), "Ada");

    Platform* platform = ThePlatform();
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportScore(platform, 7, Str("levels_completed"),
                                                                         BindingsTests_SocialCallbacks_ResultCallback(nullptr), nullptr);
    // The answer comes from another thread, so the count and the result are right only after this
    // call.
    Pump();
    EXPECT_EQ(Callbacks()->s_ResultCalls, 2);
    EXPECT_TRUE(Callbacks()->s_LastResult);
    // Reads the file directly, so the score is known to be stored whatever the kit answered.
    EXPECT_NE(StoreText("scores.jsonl").find("levels_completed"), std::string::npos) << StoreText("scores.jsonl");

    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores(platform, Str("levels_completed"),
                                                                        BindingsTests_SocialCallbacks_ScoresCallback(nullptr), nullptr);
    Pump();
    ASSERT_NE(Callbacks()->s_LastScores, nullptr);
    // The store began empty and one score was reported, so exactly one comes back, and as the only
    // one it holds rank 1.
    ASSERT_EQ(corvan::vm::ArrayLength(Callbacks()->s_LastScores), 1u);
    auto* score = corvan::vm::LoadArrayElement<VelmoEngine_SocialPlatforms_ScoreEntry*>(Callbacks()->s_LastScores, 0);
    EXPECT_EQ(score->value, 7);
    EXPECT_EQ(RoundTripText(score->userID), "G:42");
    EXPECT_EQ(RoundTripText(score->leaderboardID), "levels_completed");
    EXPECT_EQ(score->rank, 1);

    // 100 percent is what makes the loaded record below read as completed.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportProgress(platform, Str("first_win"), 100.0,
                                                                            BindingsTests_SocialCallbacks_ResultCallback(nullptr), nullptr);
    Pump();
    EXPECT_TRUE(Callbacks()->s_LastResult);
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievements(platform, BindingsTests_SocialCallbacks_AchievementsCallback(nullptr),
                                                                              nullptr);
    Pump();
    ASSERT_NE(Callbacks()->s_LastAchievements, nullptr);
    ASSERT_EQ(corvan::vm::ArrayLength(Callbacks()->s_LastAchievements), 1u);
    auto* achievement = corvan::vm::LoadArrayElement<VelmoEngine_SocialPlatforms_AchievementRecord*>(Callbacks()->s_LastAchievements, 0);
    EXPECT_EQ(RoundTripText(achievement->id), "first_win");
    EXPECT_EQ(achievement->percentCompleted, 100.0);
    EXPECT_TRUE(achievement->completed);
    EXPECT_NE(StoreText("achievements.json").find("first_win"), std::string::npos);
}

TEST_F(SocialPlatformRoundTripTest, WithoutTheKitSignInFailsAndTheScoreNeverReachesTheStore)
{
    // Replaces the configuration from SetUp before the platform is first used, so the test sees no
    // trace of a kit that was present.
    Configure(false);
    VelmoEngine_SocialPlatforms_SocialLocalPlayer* player = SignIn();
    // A failed sign-in still answers, once and with false, so the caller is not left waiting.
    EXPECT_EQ(Callbacks()->s_ResultCalls, 1);
    EXPECT_FALSE(Callbacks()->s_LastResult);
    EXPECT_FALSE(VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_authenticated(player, nullptr));
    // With nobody signed in, the report still gets its answer: the count rises to 2 and the result
    // is false.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportScore(ThePlatform(), 7, Str("levels_completed"),
                                                                         BindingsTests_SocialCallbacks_ResultCallback(nullptr), nullptr);
    Pump();
    EXPECT_EQ(Callbacks()->s_ResultCalls, 2);
    EXPECT_FALSE(Callbacks()->s_LastResult);
    // Together with the failed result, the empty text shows that no score was written, whether or
    // not the file exists.
    EXPECT_EQ(StoreText("scores.jsonl"), "");
}

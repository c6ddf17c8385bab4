// The game's remote settings over the remote-configuration client and a loopback server in this process (defaults
// from the bundle's document, typed reads with the caller's default for an unknown key, a fetch done on a later
// frame, the activation that swaps the fetched values in and announces it once), and the game services over the
// game service's layer (sign-in answered a frame later, the board shown after a pending sign-in, scores kept while
// signed out).
#include "Managed/Game/Tests/CallbackTestSupport.h"

#include "Managed/Game/Shell/Services/HostServiceCalls.h"
#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include "Runtime/Social/GameCenterCallbacks.h"
#include "Runtime/Social/GameCenterInternalCalls.h"
#include "Runtime/Social/GameCenterPlatformState.h"
#include "Platform/RemoteConfig/Tests/LoopbackServer.h"
#include "Managed/GameTests/FixtureLog.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace game_tests
{
namespace
{
using remote_config_tests::Http;
using remote_config_tests::LoopbackServer;

// Builds a managed string from UTF-8 text for the services' string arguments: keys, default values
// and board names alike.
ManagedStringHeader* Key(const char* text) { return corvan::vm::NewStringFromUtf8(text); }
// A null managed string becomes the text "<null>", so an unexpected null shows up in a failed
// comparison and is never passed to the conversion.
std::string Utf8Of(ManagedStringHeader* text) { return text == nullptr ? "<null>" : corvan::vm::StringToUtf8(text); }

// Gives each test its own scratch folder with a defaults document. The client is not configured
// here: each test does that itself, because the tests differ in whether there is a server address
// to fetch from.
class RemoteSettingsTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Comes after the base set-up because the runtime has to be running before the service's
        // calls are registered with it.
        game::shell::host_calls::RegisterRemoteConfigCalls();
        // A writable array rather than a pointer to a literal, since mkdtemp replaces the X
        // characters in place with the folder's unique ending.
        char pattern[] = "/tmp/velmo-remote-settings-XXXXXX";
        folder = mkdtemp(pattern);
        defaults = folder + "/RemoteConfigDefaults.json";
        // The temporary stream is closed at the end of this statement, so the document is complete
        // on disk before a test hands its path to the client. The value of "big" is 2^32 + 1, one
        // that does not fit in 32 bits: the long read gives it whole, the int read keeps 1.
        std::ofstream(defaults) << R"({"hint_delay": 3, "title": "Hex", "ads": true, "speed": 0.25, "big": 4294967297})";
        // The static field belongs to the process's one runtime and outlives a test, so a callback
        // left here would still point at an earlier test's probe.
        Statics()->activated = nullptr;
    }
    // Undoes the process-wide state first, the callback and then the client's configuration, and
    // removes the folder only once the client is no longer set up with a path inside it.
    void TearDown() override
    {
        Statics()->activated = nullptr;
        remote_config::Configure({});
        std::system(("rm -rf " + folder).c_str());
        GameTest::TearDown();
    }
    // The service's static storage, through which the tests set the callback that an activation
    // raises, without going through managed code.
    static Game_RemoteConfigService_StaticFields* Statics()
    {
        return corvan::vm::StaticFieldsOf<Game_RemoteConfigService_StaticFields>(GameClass("RemoteConfigService"));
    }
    std::string folder;
    std::string defaults;
};

TEST_F(RemoteSettingsTest, ReadsGiveTheClientsValueOrTheCallersDefault)
{
    // The empty second value means no server address, so the reads in this test can be answered
    // only from the defaults document or by the caller's default.
    ASSERT_TRUE(remote_config::Configure({defaults, ""}));
    EXPECT_EQ(Game_RemoteConfigService_GetInt(Key("hint_delay"), 9, nullptr), 3);
    EXPECT_EQ(Game_RemoteConfigService_GetInt(Key("unknown"), 42, nullptr), 42) << "an unknown key keeps the caller's default";
    EXPECT_EQ(Game_RemoteConfigService_GetLong(Key("big"), 0, nullptr), 4294967297);
    EXPECT_EQ(Game_RemoteConfigService_GetInt(Key("big"), 0, nullptr), 1) << "narrowed to the low 32 bits";
    EXPECT_EQ(Utf8Of(Game_RemoteConfigService_GetString(Key("title"), Key("none"), nullptr)), "Hex");
    EXPECT_EQ(Utf8Of(Game_RemoteConfigService_GetString(Key("unknown"), Key("none"), nullptr)), "none");
    EXPECT_TRUE(Game_RemoteConfigService_GetBool(Key("ads"), false, nullptr));
    EXPECT_TRUE(Game_RemoteConfigService_GetBool(Key("unknown"), true, nullptr));
    EXPECT_FLOAT_EQ(Game_RemoteConfigService_GetFloat(Key("speed"), 1.0f, nullptr), 0.25f);
    EXPECT_DOUBLE_EQ(Game_RemoteConfigService_GetDouble(Key("unknown"), -1.5, nullptr), -1.5);
    EXPECT_EQ(Game_RemoteConfigService_GetInt(nullptr, 7, nullptr), 7) << "no key: the default, no error";
}

TEST_F(RemoteSettingsTest, AFetchIsDoneOnALaterFrameAndItsValuesCountOnceActivated)
{
    // The answer carries only two of the five default keys, so the test can tell fetched values
    // from defaults that stay in force beside them.
    LoopbackServer server(Http(R"({"hint_delay": 8, "title": "Remote"})"));
    ASSERT_TRUE(remote_config::Configure({defaults, server.Address()}));
    // The probe counts its OnCall invocations; bound to the static callback, its count is the
    // number of times an activation was announced.
    auto* probe = Make<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
    Statics()->activated = Callback<System_Action>(ClassOf("mscorlib", "System", "Action"), &probe->object, "OnCall");

    Game_RemoteFetchTask* task = Game_RemoteConfigService_Fetch(nullptr);
    // Waits for the transfer alone. Keeping this apart from Update shows that a finished transfer
    // does not complete the task; the frame's update does.
    remote_config::WaitForFetches();
    EXPECT_FALSE(Game_RemoteFetchTask_get_IsCompleted(task, nullptr)) << "the answer is taken at the next frame";
    remote_config::Update();
    EXPECT_TRUE(Game_RemoteFetchTask_get_IsCompleted(task, nullptr));
    EXPECT_TRUE(Game_RemoteFetchTask_get_IsSucceeded(task, nullptr));
    EXPECT_TRUE(Game_RemoteFetchTask_get_IsSucceeded(task, nullptr)) << "the task keeps its answer";
    EXPECT_EQ(Game_RemoteConfigService_GetInt(Key("hint_delay"), 0, nullptr), 3) << "fetched values wait for the activation";
    EXPECT_EQ(probe->calls, 0);

    EXPECT_TRUE(Game_RemoteConfigService_Activate(nullptr));
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(Game_RemoteConfigService_GetInt(Key("hint_delay"), 0, nullptr), 8);
    // The source tells where a read's value comes from: 2 for an activated fetched value, 1 for
    // the defaults document, 0 for a key in neither. "speed" was not in the answer, so it still
    // reports 1 after the activation.
    EXPECT_EQ(Game_RemoteConfigService_SourceOf(Key("hint_delay"), nullptr), 2);
    EXPECT_EQ(Game_RemoteConfigService_SourceOf(Key("speed"), nullptr), 1);
    EXPECT_EQ(Game_RemoteConfigService_SourceOf(Key("unknown"), nullptr), 0);
    EXPECT_EQ(Utf8Of(Game_RemoteConfigService_GetString(Key("title"), nullptr, nullptr)), "Remote");

    EXPECT_FALSE(Game_RemoteConfigService_Activate(nullptr)) << "nothing new to activate";
    EXPECT_EQ(probe->calls, 1) << "announced only when an activation succeeded";
}

TEST_F(RemoteSettingsTest, AFailedFetchKeepsTheValues)
{
    // Three ways to fail: a value of an unsupported kind (a list), a well-formed body under an
    // error status, and bytes that are no HTTP answer. In the second case the body's 5 must not
    // leak through; the read stays at the default 3.
    for (const std::string& answer : {Http(R"({"hint_delay": [1]})"), Http(R"({"hint_delay": 5})", "500 Internal Server Error"), std::string("junk")})
    {
        // A new server for each pass, alive until the pass ends, so the client has to be
        // configured again with its address before the fetch.
        LoopbackServer server(answer);
        ASSERT_TRUE(remote_config::Configure({defaults, server.Address()}));
        Game_RemoteFetchTask* task = Game_RemoteConfigService_Fetch(nullptr);
        remote_config::WaitForFetches();
        remote_config::Update();
        EXPECT_TRUE(Game_RemoteFetchTask_get_IsCompleted(task, nullptr));
        EXPECT_FALSE(Game_RemoteFetchTask_get_IsSucceeded(task, nullptr)) << answer;
        EXPECT_FALSE(Game_RemoteConfigService_Activate(nullptr));
        EXPECT_EQ(Game_RemoteConfigService_GetInt(Key("hint_delay"), 0, nullptr), 3) << answer;
    }
    ASSERT_TRUE(remote_config::Configure({defaults, ""}));
    Game_RemoteFetchTask* task = Game_RemoteConfigService_Fetch(nullptr);
    // No wait for a transfer here: without an address the failure is there to be taken by the very
    // next update.
    remote_config::Update();
    EXPECT_TRUE(Game_RemoteFetchTask_get_IsCompleted(task, nullptr)) << "no address: failed on the next frame";
    EXPECT_FALSE(Game_RemoteFetchTask_get_IsSucceeded(task, nullptr));
}

// Registered before the runtime starts, as the player does.
const bool kTextureBindingsInstalled = InstallTextureBindings();

// The game's services over the engine's social platform and the real Game Center side: the internal calls of
// Runtime/Social over the kit layer, its stores in a scratch library folder, each answer queued by the kit's thread
// and delivered a frame at a time, as the player's slot 109 does.
class GameServicesTest : public GameTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kTextureBindingsInstalled);
        GameTest::SetUp();
        // The local player's placeholder picture is an engine texture.
        if (!IsObjectModelInitialized())
            InitializeObjectModel();
        // The kit's answers are delivered to the platform's class by assembly name, as the player's script manager
        // has the assemblies loaded.
        dynamic_array<core::string> assemblies(kMemScriptManager);
        assemblies.push_back(core::string("VelmoEngine.dll"));
        LoadScriptingAssemblies(assemblies);
        RegisterGameCenterInternalCalls();
        char pattern[] = "/tmp/velmo-game-services-XXXXXX";
        folder = mkdtemp(pattern);
        // The usual case is a kit whose sign-in succeeds and whose scores go to the scratch
        // library; a test that needs another kit configures it again before signing in.
        ConfigureKit(true, folder + "/Library");
        auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_StaticFields>(
            ClassOf("VelmoEngine", "VelmoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform"));
        // These statics outlive a test as well. A player or a waiting callback from an earlier
        // test would otherwise carry over into this one's sign-in.
        statics->localPlayer = nullptr;
        statics->pendingAuthenticateCallback = nullptr;
        services = Make<Game_GameServices>(GameClass("GameServices"));
        // One probe per callback, so a test can tell which outcome was announced as well as how
        // often.
        signedIn = Probe(services->onSignedIn);
        signInFailed = Probe(services->onSignInFailed);
        reported = Probe(services->onScoreReported);
        GameTests_ConsoleText_Install(nullptr);
        // Discards what was printed up to here, so that a test searching the console text finds
        // only its own lines.
        game_fixtures::TakeConsoleText();
    }
    void TearDown() override
    {
        // The wait comes first: once the kit's thread is idle, no further answer can be queued
        // behind the clearing below, and no score is being written into the folder while it is
        // removed.
        game_kit::WaitForKitCompletions();
        ClearPendingGameCenterCalls();
        game_kit::ConfigureKit(game_kit::KitConfiguration());
        ResetGameCenterPlatformState();
        std::system(("rm -rf " + folder).c_str());
        GameTest::TearDown();
    }
    // A new kit world (its sign-in forgotten); `library` empty: the kit cannot keep scores.
    static void ConfigureKit(bool signInSucceeds, const std::string& library)
    {
        game_kit::KitConfiguration kit;
        kit.present = true;
        // The selectors the kit says it responds to, covering the sign-in, the player and the
        // score reports.
        kit.responds = {"setAuthenticateHandler:", "identifier", "leaderboardIdentifier", "reportScores:withCompletionHandler:",
                        "initWithLeaderboardIdentifier:", "player"};
        kit.signInSucceeds = signInSucceeds;
        kit.localPlayer.playerID = "G:7";
        kit.localPlayer.alias = "Ada";
        kit.libraryFolder = library;
        game_kit::ConfigureKit(kit);
        // The platform's state and the queued calls belong to the former kit, so both are dropped
        // after the switch; an old answer would otherwise be delivered into the new world.
        ResetGameCenterPlatformState();
        ClearPendingGameCenterCalls();
    }
    // The frames until the kit's thread is done and every queued answer is delivered.
    static void Deliver()
    {
        // One answer is delivered per pass, and a delivery may start further work: the sign-in's
        // answer sends a kept score, whose own answer is queued later. Hence the wait at the start
        // of each pass, before the count is trusted. The limit of 100 keeps a test from looping
        // forever.
        for (int frame = 0; frame < 100; ++frame)
        {
            game_kit::WaitForKitCompletions();
            if (PendingGameCenterCallCount() == 0)
                return;
            DeliverPendingGameCenterCall();
        }
    }
    static size_t BoardsShown()
    {
        const std::vector<std::string> views = game_kit::PresentedViews();
        // Counts over the list of presented views, which grows as boards are shown, so a second
        // showing gives 2; configuring a new kit in between is expected to leave it at 0.
        return static_cast<size_t>(std::count(views.begin(), views.end(), "leaderboards"));
    }
    // Takes the callback field by reference and fills it in place, returning the probe whose count
    // the test reads.
    static GameTests_Flow_CallProbe* Probe(System_Action*& callback)
    {
        auto* probe = Make<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
        callback = Callback<System_Action>(ClassOf("mscorlib", "System", "Action"), &probe->object, "OnCall");
        return probe;
    }
    // The store's scores as board:value:player.
    std::vector<std::string> Scores() const
    {
        std::vector<game_kit::KitScore> scores;
        std::string error;
        // Reads the same library folder the kit was configured with. A store to which nothing was
        // reported has to read as an empty list without an error, since one test checks exactly
        // that.
        EXPECT_TRUE(game_kit::ReadScoreStore(game_kit::ScoreStorePath(folder + "/Library"), "", scores, error)) << error;
        std::vector<std::string> lines;
        for (const game_kit::KitScore& score : scores)
            lines.push_back(score.leaderboard + ":" + std::to_string(score.value) + ":" + score.playerID);
        return lines;
    }
    std::string folder;
    Game_GameServices* services = nullptr;
    GameTests_Flow_CallProbe* signedIn = nullptr;
    GameTests_Flow_CallProbe* signInFailed = nullptr;
    GameTests_Flow_CallProbe* reported = nullptr;
};

TEST_F(GameServicesTest, ShowingTheBoardSignedOutSignsInThenShowsItOnce)
{
    Game_GameServices_ShowBoard(services, nullptr);
    // Signed out, the request is only remembered in this flag while the sign-in runs; the
    // successful answer shows the board and clears the flag.
    EXPECT_TRUE(services->showBoardAfterSignIn);
    game_kit::WaitForKitCompletions();
    EXPECT_EQ(signedIn->calls, 0) << "the answer waits for a frame's delivery";
    EXPECT_EQ(BoardsShown(), 0u);
    Deliver();
    EXPECT_TRUE(Game_GameServices_IsSignedIn(services, nullptr));
    EXPECT_EQ(signedIn->calls, 1);
    EXPECT_EQ(BoardsShown(), 1u);
    EXPECT_FALSE(services->showBoardAfterSignIn);
    const std::string console = game_fixtures::TakeConsoleText();
    EXPECT_LT(console.find("sign-in answered true"), console.find("show the leaderboard (signed in: yes)")) << console;

    // Hands the service a second answer directly, without the kit. The callback is raised again,
    // but the flag is already cleared, so the board count stays at 1.
    Game_GameServices_OnSignInAnswer(services, true, nullptr);
    EXPECT_EQ(signedIn->calls, 2);
    EXPECT_EQ(BoardsShown(), 1u) << "a later sign-in does not show the board again";
    Game_GameServices_ShowBoard(services, nullptr);
    EXPECT_EQ(BoardsShown(), 2u) << "signed in: shown at once";
}

TEST_F(GameServicesTest, AFailedSignInForgetsThePendingBoard)
{
    ConfigureKit(false, folder + "/Library");
    Game_GameServices_ShowBoard(services, nullptr);
    Deliver();
    EXPECT_EQ(signInFailed->calls, 1);
    EXPECT_EQ(signedIn->calls, 0);
    EXPECT_FALSE(services->showBoardAfterSignIn);
    // Only the kit is new; the service object is the same one. Had its flag survived the failure,
    // the successful sign-in below would show the board.
    ConfigureKit(true, folder + "/Library");
    Game_GameServices_SignIn(services, nullptr);
    Deliver();
    EXPECT_EQ(signedIn->calls, 1);
    EXPECT_EQ(BoardsShown(), 0u) << "the failed sign-in's board was forgotten";
}

TEST_F(GameServicesTest, AScoreReportedSignedOutWaitsAndTheBestIsReportedAfterSignIn)
{
    ManagedStringHeader* board = Key("levels_completed");
    // The kept score is the highest, not the latest: 5 is kept, 9 replaces it, and 7 leaves it at
    // 9. The last score still follows each call and ends at 7, and all three calls are counted.
    for (const int64_t score : {5, 9, 7})
        Game_GameServices_ReportScore(services, score, board, nullptr);
    EXPECT_EQ(services->reportedScores, 3);
    EXPECT_EQ(services->lastScore, 7);
    EXPECT_TRUE(services->hasPendingScore);
    EXPECT_EQ(services->pendingScore, 9);
    Deliver();
    EXPECT_TRUE(Scores().empty()) << "nothing sent while signed out";
    EXPECT_EQ(reported->calls, 0);

    Game_GameServices_SignIn(services, nullptr);
    // This single call covers two answers, the sign-in's and then that of the kept score's report,
    // which is why the report is already counted below.
    Deliver();
    EXPECT_FALSE(services->hasPendingScore);
    // Only the best of the three was sent; 5 and 7 never reach the store.
    EXPECT_EQ(Scores(), std::vector<std::string>{"levels_completed:9:G:7"});
    EXPECT_EQ(reported->calls, 1);

    Game_GameServices_ReportScore(services, 12, board, nullptr);
    EXPECT_EQ(reported->calls, 1) << "the report's answer comes on a later frame";
    Deliver();
    EXPECT_EQ(Scores(), (std::vector<std::string>{"levels_completed:9:G:7", "levels_completed:12:G:7"}));
    EXPECT_EQ(reported->calls, 2);
}

TEST_F(GameServicesTest, AReportThatCannotBeWrittenIsAnsweredAsFailed)
{
    // An empty library folder leaves the sign-in working but gives the kit nowhere to write, so
    // only the report fails.
    ConfigureKit(true, "");
    Game_GameServices_SignIn(services, nullptr);
    Deliver();
    Game_GameServices_ReportScore(services, 4, Key("levels_completed"), nullptr);
    Deliver();
    // The callback announces successful reports only; a failed one shows just as a console line.
    EXPECT_EQ(reported->calls, 0);
    EXPECT_NE(game_fixtures::TakeConsoleText().find("score report answered false"), std::string::npos);
}

// Without the kit (a system without the service) the sign-in is refused and the player stays signed out.
TEST_F(GameServicesTest, WithoutTheKitTheSignInIsRefused)
{
    ConfigureKit(true, folder + "/Library");
    // A default configuration has no kit present and replaces the one set just above, so the
    // platform's state is reset once more to match.
    game_kit::ConfigureKit(game_kit::KitConfiguration());
    ResetGameCenterPlatformState();
    Game_GameServices_SignIn(services, nullptr);
    Deliver();
    EXPECT_EQ(signedIn->calls, 0);
    EXPECT_EQ(signInFailed->calls, 1) << "no kit: the sign-in is refused";
    EXPECT_FALSE(Game_GameServices_IsSignedIn(services, nullptr));
}
} // namespace
} // namespace game_tests

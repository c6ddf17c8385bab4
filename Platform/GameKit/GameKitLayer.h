// Our own stand-in for the platform's game-service kit, as the Game Center module reaches it: classes resolved by
// name once, objects that answer whether they respond to a call (so both generations of calls can be exercised),
// the local player and the players it knows, and completions that run on a worker thread named "GameKit".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/GameKit/GameKitAchievementStore.h"
#include "Platform/GameKit/GameKitScoreStore.h"

namespace game_kit
{
struct KitPlayer
{
    std::string playerID;
    std::string alias;
    bool nilID = false;      // the kit hands out no ID text
    bool nilAlias = false;   // the kit hands out no alias
    bool underage = false;
    bool isFriend = false;   // the older calls' own answer
    // The photo the kit gives: a size in points, or none at all (no error either), or an error.
    int32_t photoWidth = 0;
    int32_t photoHeight = 0;
    bool hasPhoto = true;
    std::string photoError;
};

struct KitPhoto
{
    int32_t width = 0;
    int32_t height = 0;
};

struct KitAchievementDescription
{
    std::string identifier, title, achievedDescription, unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    KitPhoto image;
    std::string imageError;   // the image load fails with this text
};

struct KitConfiguration
{
    // False: the kit's bundle is missing and no class resolves.
    bool present = false;
    // The calls objects respond to, by selector ("setAuthenticateHandler:", "loadFriendPlayersWithCompletionHandler:",
    // "loadPlayersForIdentifiers:withCompletionHandler:", ...).
    std::set<std::string> responds;
    KitPlayer localPlayer;
    bool signInSucceeds = true;
    std::string signInError;   // the failure's localised description; empty: a failure without an error
    bool signInShowsView = false;   // the first handler call brings a view controller
    std::vector<KitPlayer> friends;
    std::vector<KitPlayer> knownPlayers;   // players a lookup by ID can find (friends are found too)
    bool friendsLoadFails = false;
    bool playersLoadFails = false;
    // Where the kit keeps the player's achievements; empty: every achievement load and report fails.
    std::string libraryFolder;
    std::vector<KitAchievementDescription> descriptions;
    bool descriptionsLoadFail = false;
    bool achievementsLoadFail = false;
    bool reportsFail = false;
    bool resetFails = false;
    int64_t now = 1700000000;   // the date reports are stamped with
    bool scoreReportsFail = false;
    bool scoresLoadFail = false;
    std::string leaderboardTitle = "Leaderboard";
};

// A leaderboard request as the kit's object holds it; the kit's defaults until the module sets them.
struct KitLeaderboard
{
    std::string createdWith = "init";   // "init", "initWithPlayers:" or "initWithPlayerIDs:"
    std::vector<std::string> playerIDs;
    std::string identifier;
    bool identifierAsCategory = false;   // set through the older "setCategory:"
    int32_t timeScope = 2;   // 0 today, 1 week, 2 all time
    int32_t playerScope = 0;   // 0 global, 1 friends only
    int64_t rangeLocation = 1;
    int64_t rangeLength = 25;
    bool loading = false;
    // Filled by a load: the local player's best score, the number of ranked players, the title.
    bool hasLocalPlayerScore = false;
    KitScore localPlayerScore;
    uint32_t maxRange = 0;
    std::string title;
};

// Replaces the kit's world; waits for completions in flight first. Forgets the class cache and the sign-in.
void ConfigureKit(const KitConfiguration& configuration);
// Resolves the classes once; later calls do nothing. False when the kit is absent.
bool LoadKit();
int32_t KitLoadAttempts();
// A class handle: null when the class is absent (or the kit was never loaded).
const void* KitClass(const char* className);
bool KitResponds(const char* selector);

bool LocalPlayerAuthenticated();
const KitPlayer& LocalPlayer();

// Handlers run on the "GameKit" thread. A null view controller / photo / error means none.
using AuthenticateHandler = std::function<void(const char* viewController, const char* error)>;
using PhotoHandler = std::function<void(const KitPhoto* photo, const char* error)>;
using PlayersHandler = std::function<void(const std::vector<KitPlayer>* players, const char* error)>;
using IdsHandler = std::function<void(const std::vector<std::string>* ids, const char* error)>;

// Signs in through the handler; with a view to show, the handler is called twice (the view, then the outcome).
void Authenticate(AuthenticateHandler handler);
void LoadPhoto(const KitPlayer& player, PhotoHandler handler);
void LoadFriendPlayers(PlayersHandler handler);
void LoadFriendIDs(IdsHandler handler);
void LoadPlayersForIdentifiers(const std::vector<std::string>& ids, PlayersHandler handler);

using AchievementsHandler = std::function<void(const std::vector<KitAchievement>* achievements, const char* error)>;
using DescriptionsHandler = std::function<void(const std::vector<KitAchievementDescription>* descriptions, const char* error)>;
using ErrorHandler = std::function<void(const char* error)>;

void LoadAchievementDescriptions(DescriptionsHandler handler);
void LoadDescriptionImage(const KitAchievementDescription& description, PhotoHandler handler);
// From the store; a damaged store is set aside and answered with an error.
void LoadAchievements(AchievementsHandler handler);
// Stores each achievement's percent (the kit never lowers a stored one) stamped with the configured date.
void ReportAchievements(const std::vector<KitAchievement>& achievements, ErrorHandler handler);
void ResetAchievements(ErrorHandler handler);
// Every achievement handed to ReportAchievements since the kit was configured, as reported.
std::vector<KitAchievement> ReportedAchievements();

using ScoresHandler = std::function<void(const std::vector<KitScore>* scores, const char* error)>;

// Appends the local player's score, dated with the configured date.
void ReportScores(const std::vector<KitScore>& scores, ErrorHandler handler);
// Each player's best score of the board's leaderboard in its scopes, ranked, cut to its range; the board is loading
// until the handler returns. Every board loaded is recorded.
void LoadScores(const std::shared_ptr<KitLeaderboard>& board, ScoresHandler handler);
bool BoardLoading(const KitLeaderboard& board);
std::vector<KitLeaderboard> LoadedBoards();
// The text the kit shows for a score.
std::string FormattedScore(int64_t value);

// Called on the "GameKit" thread around every completion (null: nothing), so a user of the kit can make the thread
// its own for the completion and leave it again afterwards (the managed side attaches it to the runtime only
// while a completion runs, so a runtime shutdown never waits for the idle thread).
typedef void (*CompletionScopeFunction)();
void SetCompletionScope(CompletionScopeFunction enter, CompletionScopeFunction leave);
// Runs a completion on the "GameKit" thread, after those already queued.
void RunOnKitThread(std::function<void()> completion);
// Returns when every completion queued so far (and those they queued) has run.
void WaitForKitCompletions();

// Every view controller the module presented, by kind ("authentication", "achievements", "leaderboards").
void RecordPresentedView(const std::string& kind);
std::vector<std::string> PresentedViews();
} // namespace game_kit

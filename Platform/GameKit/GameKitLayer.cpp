/*
 * Plays the game service inside the process: calls that answer through a handler become closures
 * queued on one worker thread, while the others read or change the shared state directly.
 * ConfigureKit begins a fresh run by draining the queue and replacing that state, and LoadKit then
 * makes the class names resolvable. A queued closure copies what it needs from the configuration,
 * uses the achievement or score file where required, and calls its handler with no lock held.
 * Handlers therefore run in call order, off the caller's thread, and may start further requests
 * themselves.
 */
#include "Platform/GameKit/GameKitLayer.h"
#include <atomic>
#include "Platform/GameKit/GameKit.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <pthread.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace game_kit
{
namespace
{
const char* const kClassNames[] = {"GKLeaderboardViewController", "GKScore", "GKAchievement",
                                   "GKAchievementDescription", "GKLeaderboard", "GKPlayer",
                                   "GKAchievementViewController", "GKGameCenterViewController", "GKLocalPlayer"};
// Sizes the resolved flags in KitWorld, which pair with the names by index.
constexpr size_t kClassCount = sizeof(kClassNames) / sizeof(kClassNames[0]);

// Atomic because any thread may set the hooks while the worker reads them without holding a lock.
std::atomic<CompletionScopeFunction> s_EnterCompletion{nullptr};
std::atomic<CompletionScopeFunction> s_LeaveCompletion{nullptr};

// One worker runs every completion in order, the way the kit answers on a thread of its own.
class KitThread
{
public:
    // The thread starts with the first piece of work, and the lock keeps two first callers from
    // both starting it. Posting from inside running work is allowed, since the worker does not
    // hold the lock then.
    void Post(std::function<void()> work)
    {
        std::unique_lock<std::mutex> guard(m_Lock);
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Run(); });
        m_Work.push_back(std::move(work));
        // The worker and the WaitIdle callers share one condition variable. Waking a single waiter
        // could pick an idle waiter and leave the worker asleep with work queued.
        m_Wake.notify_all();
    }
    // Returns once the queue is empty and nothing is running, so it also waits for work posted by
    // other work. It must not be called from the worker itself: the running work keeps m_Busy
    // true, and the wait would never end.
    void WaitIdle()
    {
        std::unique_lock<std::mutex> guard(m_Lock);
        m_Wake.wait(guard, [this] { return m_Work.empty() && !m_Busy; });
    }

private:
    void Run()
    {
        pthread_setname_np(pthread_self(), "GameKit");
        std::unique_lock<std::mutex> guard(m_Lock);
        for (;;)
        {
            m_Wake.wait(guard, [this] { return !m_Work.empty(); });
            std::function<void()> work = std::move(m_Work.front());
            m_Work.pop_front();
            // Set before the lock is released. Otherwise WaitIdle could see an empty queue and
            // return while the item just taken is still running.
            m_Busy = true;
            guard.unlock();
            // Both hooks are read before the work runs, so a change made by the work itself
            // applies from the next item.
            const CompletionScopeFunction enter = s_EnterCompletion.load();
            const CompletionScopeFunction leave = s_LeaveCompletion.load();
            if (enter != nullptr)
                enter();
            work();
            if (leave != nullptr)
                leave();
            guard.lock();
            m_Busy = false;
            m_Wake.notify_all();
        }
    }
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Work;
    // True from the moment an item leaves the queue until it and its leave hook have finished;
    // guarded by m_Lock.
    bool m_Busy = false;
    std::thread m_Thread;
};

// State shared by callers and the worker. The lock is not recursive and is released before
// handlers run, because a handler may call functions here that take it again.
struct KitWorld
{
    std::mutex lock;
    KitConfiguration configuration;
    // Set by the first LoadKit after a configuration, even when the kit is absent, so later calls
    // do not count as new attempts.
    bool loaded = false;
    int32_t loadAttempts = 0;
    bool classes[kClassCount] = {};
    bool authenticated = false;
    std::vector<std::string> presented;
    // Copies of the boards as they were when requested, before any results were filled in.
    std::vector<KitLeaderboard> loadedBoards;
    // What callers handed in, in call order, whether or not the report later succeeded.
    std::vector<KitAchievement> reported;
};

// Made on first use and never destroyed: the worker may still run while the process exits.
KitWorld& World()
{
    static KitWorld* world = new KitWorld();
    return *world;
}

KitThread& Worker()
{
    static KitThread* worker = new KitThread();
    return *worker;
}

// Friends are searched before the other known players, so a friend wins when both lists hold the
// same id. Players flagged nilID are never matched. The result points into the given
// configuration, so use it only while that configuration is unchanged.
const KitPlayer* FindPlayer(const KitConfiguration& configuration, const std::string& id)
{
    for (const KitPlayer& player : configuration.friends)
        if (!player.nilID && player.playerID == id)
            return &player;
    for (const KitPlayer& player : configuration.knownPlayers)
        if (!player.nilID && player.playerID == id)
            return &player;
    return nullptr;
}
} // namespace

void ConfigureKit(const KitConfiguration& configuration)
{
    // Pending completions finish against the old configuration. The wait comes before the lock
    // because those completions take the same lock, and holding it here would block both sides
    // forever.
    WaitForKitCompletions();
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    world.configuration = configuration;
    world.loaded = false;
    world.loadAttempts = 0;
    // Names stop resolving until LoadKit is called again.
    for (bool& resolved : world.classes)
        resolved = false;
    world.authenticated = false;
    world.presented.clear();
    world.loadedBoards.clear();
    world.reported.clear();
}

bool LoadKit()
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    if (!world.loaded)
    {
        // Repeated calls keep the first result: three calls after one ConfigureKit still leave the
        // attempt count at 1.
        world.loaded = true;
        ++world.loadAttempts;
        for (bool& resolved : world.classes)
            resolved = world.configuration.present;
    }
    return world.configuration.present;
}

int32_t KitLoadAttempts()
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    return world.loadAttempts;
}

// The returned address is the matching entry of the name table, so repeated lookups of one class
// compare equal. Before LoadKit, or with the kit absent, every name gives null.
const void* KitClass(const char* className)
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    for (size_t i = 0; i < kClassCount; ++i)
        if (world.classes[i] && std::strcmp(kClassNames[i], className) == 0)
            return kClassNames[i];
    return nullptr;
}

// Depends on the configuration alone, so it can answer true before LoadKit has run.
bool KitResponds(const char* selector)
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    return world.configuration.present && world.configuration.responds.count(selector) != 0;
}

bool LocalPlayerAuthenticated()
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    return world.configuration.present && world.authenticated;
}

const KitPlayer& LocalPlayer()
{
    return World().configuration.localPlayer;
}

// The handler may be called twice: first with a view to show, then with the outcome. Two null
// arguments mean success, or a failure configured without an error text, so
// LocalPlayerAuthenticated gives the actual result.
void Authenticate(AuthenticateHandler handler)
{
    RunOnKitThread([handler] {
        KitWorld& world = World();
        bool showView = false;
        bool succeeds = false;
        std::string error;
        {
            std::lock_guard<std::mutex> guard(world.lock);
            showView = world.configuration.signInShowsView;
            succeeds = world.configuration.signInSucceeds;
            error = world.configuration.signInError;
            // Stored before the handler runs, so a handler that asks whether the player is signed
            // in sees the new state.
            world.authenticated = succeeds;
        }
        if (showView)
            handler("authentication", nullptr);
        handler(nullptr, succeeds || error.empty() ? nullptr : error.c_str());
    });
}

// The player is copied into the closure, so the caller's object may go away. The photo passed to
// the handler lives only for that call. Photo and error are chosen independently, so both or
// neither may be given.
void LoadPhoto(const KitPlayer& player, PhotoHandler handler)
{
    RunOnKitThread([player, handler] {
        KitPhoto photo{player.photoWidth, player.photoHeight};
        handler(player.hasPhoto ? &photo : nullptr, player.photoError.empty() ? nullptr : player.photoError.c_str());
    });
}

void LoadFriendPlayers(PlayersHandler handler)
{
    RunOnKitThread([handler] {
        KitWorld& world = World();
        // Copied under the lock so the handler can run without it; the pointer it receives is
        // valid only during the call.
        std::vector<KitPlayer> friends;
        bool fails = false;
        {
            std::lock_guard<std::mutex> guard(world.lock);
            friends = world.configuration.friends;
            fails = world.configuration.friendsLoadFails;
        }
        if (fails)
            handler(nullptr, "The friends could not be loaded.");
        else
            handler(&friends, nullptr);
    });
}

void LoadFriendIDs(IdsHandler handler)
{
    RunOnKitThread([handler] {
        KitWorld& world = World();
        std::vector<std::string> ids;
        bool fails = false;
        {
            std::lock_guard<std::mutex> guard(world.lock);
            for (const KitPlayer& player : world.configuration.friends)
                ids.push_back(player.playerID);
            fails = world.configuration.friendsLoadFails;
        }
        if (fails)
            handler(nullptr, "The friends could not be loaded.");
        else
            handler(&ids, nullptr);
    });
}

// Unknown ids are left out without an error: asking for "a" and "x" when only "a" is known gives
// one player. When none match, the handler gets null for both players and error. Found players
// keep the order of the ids, and a repeated id gives a repeated player.
void LoadPlayersForIdentifiers(const std::vector<std::string>& ids, PlayersHandler handler)
{
    RunOnKitThread([ids, handler] {
        KitWorld& world = World();
        std::vector<KitPlayer> players;
        bool fails = false;
        {
            std::lock_guard<std::mutex> guard(world.lock);
            fails = world.configuration.playersLoadFails;
            for (const std::string& id : ids)
                if (const KitPlayer* player = FindPlayer(world.configuration, id))
                    players.push_back(*player);
        }
        if (fails)
            handler(nullptr, "The players could not be loaded.");
        else
            handler(players.empty() ? nullptr : &players, nullptr);
    });
}

namespace
{
// Copies the whole configuration so that file work and handlers run without holding the lock and
// see one consistent set of values throughout.
KitConfiguration Snapshot()
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    return world.configuration;
}

// The caller must pass an empty error, because the result is simply whether it is still empty
// afterwards.
bool StoreReachable(const KitConfiguration& configuration, std::string& error)
{
    if (!configuration.present)
        error = "The game service is not available.";
    else if (configuration.libraryFolder.empty() || configuration.libraryFolder[0] != '/')
        error = "The game service has no store.";
    return error.empty();
}
} // namespace

void LoadAchievementDescriptions(DescriptionsHandler handler)
{
    RunOnKitThread([handler] {
        const KitConfiguration configuration = Snapshot();
        if (configuration.descriptionsLoadFail)
            handler(nullptr, "The achievement descriptions could not be loaded.");
        else
            handler(&configuration.descriptions, nullptr);
    });
}

void LoadDescriptionImage(const KitAchievementDescription& description, PhotoHandler handler)
{
    RunOnKitThread([description, handler] {
        handler(description.imageError.empty() ? &description.image : nullptr,
                description.imageError.empty() ? nullptr : description.imageError.c_str());
    });
}

// A missing store gives an empty list, not null. A damaged one gives an error this time; once it
// has been moved aside, the next load finds no file and succeeds with an empty list.
void LoadAchievements(AchievementsHandler handler)
{
    RunOnKitThread([handler] {
        const KitConfiguration configuration = Snapshot();
        std::string error;
        std::vector<KitAchievement> achievements;
        if (configuration.achievementsLoadFail)
            error = "The achievements could not be loaded.";
        else if (StoreReachable(configuration, error))
            ReadAchievementStore(AchievementStorePath(configuration.libraryFolder), achievements, error);
        handler(error.empty() ? &achievements : nullptr, error.empty() ? nullptr : error.c_str());
    });
}

void ReportAchievements(const std::vector<KitAchievement>& reported, ErrorHandler handler)
{
    {
        // Recorded on the caller's thread before queuing, so ReportedAchievements shows the report
        // at once. The lock is released before the work is posted.
        KitWorld& world = World();
        std::lock_guard<std::mutex> guard(world.lock);
        world.reported.insert(world.reported.end(), reported.begin(), reported.end());
    }
    RunOnKitThread([reported, handler] {
        const KitConfiguration configuration = Snapshot();
        std::string error;
        std::vector<KitAchievement> stored;
        if (configuration.reportsFail)
            error = "The achievement could not be reported.";
        else if (StoreReachable(configuration, error))
        {
            const std::string path = AchievementStorePath(configuration.libraryFolder);
            // A damaged store was set aside by the read: the reports start a new one.
            std::string readError;
            ReadAchievementStore(path, stored, readError);
            // Progress only rises: with 40 stored, a report of 25 leaves 40 and a report of 60
            // stores 60. The date is updated in both cases. Entries added in this loop are
            // searched too, so an identifier repeated within one report still gives one stored
            // entry, as the parser requires.
            for (const KitAchievement& achievement : reported)
            {
                KitAchievement* existing = nullptr;
                for (KitAchievement& candidate : stored)
                    if (candidate.identifier == achievement.identifier)
                        existing = &candidate;
                if (existing == nullptr)
                {
                    stored.push_back(achievement);
                    // Taken after the push, since growing the vector can move its elements.
                    existing = &stored.back();
                }
                else if (achievement.percentComplete > existing->percentComplete)
                    existing->percentComplete = achievement.percentComplete;
                existing->lastReportedDate = configuration.now;
            }
            WriteAchievementStore(path, stored, error);
        }
        handler(error.empty() ? nullptr : error.c_str());
    });
}

std::vector<KitAchievement> ReportedAchievements()
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    return world.reported;
}

void ResetAchievements(ErrorHandler handler)
{
    RunOnKitThread([handler] {
        const KitConfiguration configuration = Snapshot();
        std::string error;
        if (configuration.resetFails)
            error = "The achievements could not be reset.";
        else if (StoreReachable(configuration, error))
            WriteAchievementStore(AchievementStorePath(configuration.libraryFolder), {}, error);
        handler(error.empty() ? nullptr : error.c_str());
    });
}

void ReportScores(const std::vector<KitScore>& scores, ErrorHandler handler)
{
    RunOnKitThread([scores, handler] {
        const KitConfiguration configuration = Snapshot();
        std::string error;
        if (configuration.scoreReportsFail)
            error = "The score could not be reported.";
        else if (StoreReachable(configuration, error))
            for (KitScore score : scores)
            {
                // The player and date given by the caller are replaced with the configured local
                // player and time.
                score.playerID = configuration.localPlayer.playerID;
                score.date = configuration.now;
                if (!AppendLine(configuration.libraryFolder, "GameKit", "scores.jsonl", ScoreLine(score), error))
                    break;
            }
        handler(error.empty() ? nullptr : error.c_str());
    });
}

namespace
{
// Scope 0 reaches back 86400 seconds and scope 1 reaches back 604800, both counted from now and
// not from a calendar boundary. Any other scope gives the lowest possible value, so no date is too
// early.
int64_t ScopeStart(int32_t timeScope, int64_t now)
{
    if (timeScope == 0)
        return now - 86400;
    if (timeScope == 1)
        return now - 7 * 86400;
    return INT64_MIN;
}

// Each player's best score, highest first (earlier first among equals), ranked from 1.
std::vector<KitScore> Ranked(const std::vector<KitScore>& stored, const KitLeaderboard& board, const KitConfiguration& configuration)
{
    std::set<std::string> players(board.playerIDs.begin(), board.playerIDs.end());
    if (board.playerScope == 1)
    {
        // Player scope 1 ignores the board's own id list and uses the local player and friends
        // instead.
        players.clear();
        players.insert(configuration.localPlayer.playerID);
        for (const KitPlayer& player : configuration.friends)
            players.insert(player.playerID);
    }
    // With no ids and another scope, the empty set means everyone, not no one.
    const bool anyPlayer = board.playerIDs.empty() && board.playerScope != 1;
    const int64_t start = ScopeStart(board.timeScope, configuration.now);
    std::vector<KitScore> best;
    for (const KitScore& score : stored)
    {
        // A score dated exactly at the start still counts.
        if (score.leaderboard != board.identifier || score.date < start || (!anyPlayer && players.count(score.playerID) == 0))
            continue;
        // A better score replaces the player's entry in place. From A 50, B 70, A 90 the list
        // becomes A 90, B 70, ranked 1 and 2. A repeat of the same value keeps the earlier score.
        auto same = std::find_if(best.begin(), best.end(), [&](const KitScore& b) { return b.playerID == score.playerID; });
        if (same == best.end())
            best.push_back(score);
        else if (score.value > same->value)
            *same = score;
    }
    std::stable_sort(best.begin(), best.end(), [](const KitScore& a, const KitScore& b) { return a.value > b.value; });
    for (size_t i = 0; i < best.size(); ++i)
        best[i].rank = static_cast<int64_t>(i) + 1;
    return best;
}
} // namespace

void LoadScores(const std::shared_ptr<KitLeaderboard>& board, ScoresHandler handler)
{
    {
        KitWorld& world = World();
        std::lock_guard<std::mutex> guard(world.lock);
        // Set before the work is queued, so BoardLoading cannot report false between this call and
        // the worker's start. The copy kept in loadedBoards therefore has the flag set too.
        board->loading = true;
        world.loadedBoards.push_back(*board);
    }
    // Capturing the shared pointer keeps the board alive until the load ends, even if the caller
    // drops it.
    RunOnKitThread([board, handler] {
        const KitConfiguration configuration = Snapshot();
        std::string error;
        std::vector<KitScore> ranked;
        std::vector<KitScore> inRange;
        if (configuration.scoresLoadFail)
            error = "The scores could not be loaded.";
        else if (StoreReachable(configuration, error))
        {
            std::vector<KitScore> stored;
            std::string readError;
            // A damaged store is set aside (and logged) by the read: no scores.
            ReadScoreStore(ScoreStorePath(configuration.libraryFolder), configuration.localPlayer.playerID, stored, readError);
            ranked = Ranked(stored, *board, configuration);
            for (const KitScore& score : ranked)
                if (score.rank >= board->rangeLocation && score.rank < board->rangeLocation + board->rangeLength)
                    inRange.push_back(score);
        }
        {
            KitWorld& world = World();
            std::lock_guard<std::mutex> guard(world.lock);
            // The local player's score is looked up in the full ranking, so it is found even
            // outside the requested range. When there is none, localPlayerScore keeps its previous
            // value, so the flag must be checked first.
            board->hasLocalPlayerScore = false;
            for (const KitScore& score : ranked)
                if (score.playerID == configuration.localPlayer.playerID)
                {
                    board->hasLocalPlayerScore = true;
                    board->localPlayerScore = score;
                }
            // Counts all ranked players before the range is applied. After a failed load the
            // ranking is empty, so this becomes 0.
            board->maxRange = static_cast<uint32_t>(ranked.size());
            board->title = error.empty() ? configuration.leaderboardTitle : std::string();
        }
        handler(error.empty() ? &inRange : nullptr, error.empty() ? nullptr : error.c_str());
        KitWorld& world = World();
        std::lock_guard<std::mutex> guard(world.lock);
        // Cleared only after the handler returns, so BoardLoading still answers true inside it.
        board->loading = false;
    });
}

// The board's flag is guarded by the world lock, the same one LoadScores holds when it changes it.
bool BoardLoading(const KitLeaderboard& board)
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    return board.loading;
}

std::vector<KitLeaderboard> LoadedBoards()
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    return world.loadedBoards;
}

std::string FormattedScore(int64_t value)
{
    return std::to_string(value);
}

// The hooks surround each item the worker runs, on the worker's thread. Passing null for either
// one turns that hook off.
void SetCompletionScope(CompletionScopeFunction enter, CompletionScopeFunction leave)
{
    s_EnterCompletion.store(enter);
    s_LeaveCompletion.store(leave);
}

void RunOnKitThread(std::function<void()> completion)
{
    Worker().Post(std::move(completion));
}

// Lets a caller see the effects of everything queued so far. Calling it from a completion would
// wait on itself, and ConfigureKit has the same limit because it waits here first.
void WaitForKitCompletions()
{
    Worker().WaitIdle();
}

void RecordPresentedView(const std::string& kind)
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    world.presented.push_back(kind);
}

// Returns a copy, in the order recorded since the last ConfigureKit.
std::vector<std::string> PresentedViews()
{
    KitWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    return world.presented;
}
} // namespace game_kit

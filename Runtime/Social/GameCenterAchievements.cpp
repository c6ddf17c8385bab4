/*
 * Answers the managed platform's achievement calls by asking the kit and passing results back as
 * managed callbacks. A progress report is checked against a cache of the player's achievements,
 * which is loaded from the kit first when there is none, and goes out only if it raises the stored
 * percent. The new percent is stored before the kit answers and taken back if the kit reports an
 * error. Callback objects travel in a shared handle, which is given up once, either to the
 * callback queue or by an explicit release after an immediate call.
 */
#include "Runtime/Social/GameCenterAchievements.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Social/GameCenterCallbacks.h"
#include "Runtime/Social/GameCenterPlatformState.h"
#include "Runtime/Social/GameCenterTextures.h"

namespace
{
using game_kit::KitAchievement;
using UserBlock = std::function<void(bool)>;

struct CachedAchievement
{
    // The flag here is copied into an outgoing report; the kit's achievement stored beside it is
    // not changed by it.
    KitAchievement achievement;
    bool showsCompletionBanner = false;
};

// Completions run on the kit's thread while reports start on the main thread, so the cache is locked.
std::mutex s_CacheLock;
// Null means not loaded yet, which makes a report load first. An empty map means the kit answered
// with no achievements, and reports then use it directly.
std::unique_ptr<std::map<std::string, CachedAchievement>> s_Cache;
bool s_ShowCompletionBanner = false;
// Counts finished image loads, failed ones included, and returns to 0 when the last one of a list
// is in.
int32_t s_DescriptionImageCount = 0;
bool s_AchievementsViewShown = false;

ScriptingStringPtr Text(const std::string& text)
{
    return GameCenterValues().text(text.c_str());
}

// Replaces the whole cache, so an identifier absent from the list is forgotten. The callers hold
// s_CacheLock, because nothing is locked here. If an identifier occurs twice, the later element
// wins.
void RebuildCache(const std::vector<KitAchievement>& achievements)
{
    auto cache = std::make_unique<std::map<std::string, CachedAchievement>>();
    for (const KitAchievement& achievement : achievements)
        (*cache)[achievement.identifier].achievement = achievement;
    s_Cache = std::move(cache);
}

void ReportSingleAchievement(const KitAchievement& achievement, game_kit::ErrorHandler completion)
{
    // Both generations of the kit's report end in the same store; the newer takes a list.
    game_kit::ReportAchievements({achievement}, completion);
}

// Requires a built cache, as s_Cache is used without a null check. The block is called once: at
// once with false on a refusal, otherwise from the kit's completion.
void ReportProgressWithCache(double percent, const std::string& identifier, UserBlock block)
{
    KitAchievement report;
    bool created = false;
    double previous = 0.0;
    {
        std::lock_guard<std::mutex> guard(s_CacheLock);
        auto found = s_Cache->find(identifier);
        if (found != s_Cache->end())
        {
            CachedAchievement& cached = found->second;
            // Only a real increase passes. With 40 cached, 40 is refused and 40.5 accepted; with
            // 100 cached, even 120 is refused. The negated comparison also turns away a percent
            // that is not a number.
            if (cached.achievement.percentComplete >= 100.0 || !(percent > cached.achievement.percentComplete))
            {
                // The block runs with s_CacheLock held, and std::mutex is not recursive, so a
                // block must not touch the cache. The one built in ReportGameCenterProgress only
                // queues a callback.
                block(false);
                return;
            }
            // Kept so that the completion can restore it if the report fails.
            previous = cached.achievement.percentComplete;
            cached.showsCompletionBanner = s_ShowCompletionBanner;
            cached.achievement.percentComplete = percent;
            report = cached.achievement;
            report.showsCompletionBanner = cached.showsCompletionBanner;
        }
        else
        {
            // An unknown identifier is stored without a comparison, so a first report of 0 percent
            // is sent too.
            CachedAchievement& cached = (*s_Cache)[identifier];
            cached.achievement.identifier = identifier;
            cached.achievement.percentComplete = percent;
            cached.showsCompletionBanner = s_ShowCompletionBanner;
            created = true;
            report = cached.achievement;
            report.showsCompletionBanner = cached.showsCompletionBanner;
        }
    }
    // Sent after the lock is released, because the completion takes the same lock and would
    // deadlock if the kit called it before returning. Everything is captured by value, since the
    // completion may outlive this call.
    ReportSingleAchievement(report, [identifier, percent, created, previous, block](const char* error) {
        if (error != nullptr)
        {
            // The kit kept nothing: the cache goes back to what the kit holds, so the same report can be retried.
            std::lock_guard<std::mutex> guard(s_CacheLock);
            // The cache may have been dropped while the report was under way; the empty iterator
            // is then a filler that the null test below keeps from being used.
            auto found = s_Cache != nullptr ? s_Cache->find(identifier) : std::map<std::string, CachedAchievement>::iterator();
            // Undone only if the entry still holds this report's percent. If 50 fails after a
            // later report stored 70, the 70 stays.
            if (s_Cache != nullptr && found != s_Cache->end() && found->second.achievement.percentComplete == percent)
            {
                // An entry this report created is removed, so CachedAchievementPercent answers
                // false for it again.
                if (created)
                    s_Cache->erase(found);
                else
                    found->second.achievement.percentComplete = previous;
            }
        }
        block(error == nullptr);
    });
}

// The completion fills a managed array, rebuilds the cache on success and hands the array to the
// callback wrapper. On an error the wrapper is still called, with a count of 0.
void LoadAchievementsInto(std::shared_ptr<ManagedObjectHandle> handle)
{
    game_kit::LoadAchievements([handle](const std::vector<KitAchievement>* achievements, const char* error) {
        const int32_t count = error == nullptr && achievements != nullptr ? static_cast<int32_t>(achievements->size()) : 0;
        ScriptingArrayPtr result = GameCenterValues().records("GcAchievementData", sizeof(GcAchievementData), count);
        if (error != nullptr)
            VELMO_LOG_FORMAT("Failed to load achievements %s", error);
        else
        {
            {
                std::lock_guard<std::mutex> guard(s_CacheLock);
                RebuildCache(*achievements);
            }
            // The null test skips the filling when no array could be made; the callback is still
            // called.
            for (int32_t i = 0; i < count && result != nullptr; ++i)
            {
                const KitAchievement& a = (*achievements)[i];
                GcAchievementData& record =
                    *static_cast<GcAchievementData*>(GameCenterValues().recordAt(result, i, sizeof(GcAchievementData)));
                record.identifier = Text(a.identifier);
                record.percentCompleted = a.percentComplete;
                record.completed = a.completed() ? 1 : 0;
                record.hidden = a.hidden ? 1 : 0;
                record.lastReportedDate = static_cast<int32_t>(a.lastReportedDate);
            }
        }
        // Called immediately because a queued record has room for a handle, integers and a text,
        // but not for an array.
        ScriptingMethodCall arguments = ScriptingMethodCall::InClass(nullptr, "AchievementCallbackWrapper");
        arguments.ClearArguments();
        arguments.AddObject(ManagedHandleTarget(*handle));
        arguments.AddArray(result);
        CallGameCenterNow("AchievementCallbackWrapper", arguments);
        // An immediate call does not release the handle as the queue does, so it is done here,
        // after the target has been used.
        ManagedHandleRelease(*handle);
    });
}
} // namespace

// Descriptions are sent at once, one by one, and their images follow as they load. The final
// trigger is queued once: on an error, on an empty list, or after the last image.
void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    std::shared_ptr<ManagedObjectHandle> handle = KeepGameCenterCallback(callback);
    game_kit::LoadAchievementDescriptions([handle](const std::vector<game_kit::KitAchievementDescription>* descriptions,
                                                   const char* error) {
        if (error != nullptr)
        {
            VELMO_LOG_FORMAT("Failed to load achievement descriptions %s", error);
            // Both calls are queued in this order, so the clear is delivered before the trigger.
            QueueGameCenterCallback("ClearAchievementDescriptions", 0);
            QueueGameCenterObjectCallback("TriggerAchievementDescriptionCallback", *handle);
            return;
        }
        const int32_t count = descriptions != nullptr ? static_cast<int32_t>(descriptions->size()) : 0;
        ScriptingMethodCall clear = ScriptingMethodCall::InClass(nullptr, "ClearAchievementDescriptions");
        clear.ClearArguments();
        clear.AddInt(count);
        // Sent immediately, since the set calls below are immediate as well and a queued clear
        // would arrive after them.
        CallGameCenterNow("ClearAchievementDescriptions", clear);
        if (count == 0)
        {
            QueueGameCenterObjectCallback("TriggerAchievementDescriptionCallback", *handle);
            return;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const game_kit::KitAchievementDescription& d = (*descriptions)[i];
            GcAchievementDescriptionData record;
            record.identifier = Text(d.identifier);
            record.title = Text(d.title);
            record.achievedDescription = Text(d.achievedDescription);
            record.unachievedDescription = Text(d.unachievedDescription);
            record.hidden = d.hidden ? 1 : 0;
            record.points = d.maximumPoints;
            ScriptingMethodCall set = ScriptingMethodCall::InClass(nullptr, "SetAchievementDescription");
            set.ClearArguments();
            set.AddValueByAddress(&record);
            set.AddInt(i);
            CallGameCenterNow("SetAchievementDescription", set);
            // The index is captured so that an image reaches its own description in whatever order
            // the loads finish.
            game_kit::LoadDescriptionImage(d, [handle, i, count](const game_kit::KitPhoto* image, const char* imageError) {
                if (imageError == nullptr)
                {
                    ScriptingMethodCall setImage = ScriptingMethodCall::InClass(nullptr, "SetAchievementDescriptionImage");
                    setImage.ClearArguments();
                    setImage.AddObject(ImageToTexture(image));
                    setImage.AddInt(i);
                    CallGameCenterNow("SetAchievementDescriptionImage", setImage);
                }
                // A failed image counts too, otherwise the callback would never come. With three
                // descriptions, the third completion resets the counter and queues the trigger.
                if (++s_DescriptionImageCount == count)
                {
                    s_DescriptionImageCount = 0;
                    QueueGameCenterObjectCallback("TriggerAchievementDescriptionCallback", *handle);
                }
            });
        }
    });
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievements(ScriptingObjectPtr callback)
{
    LoadAchievementsInto(KeepGameCenterCallback(callback));
}

// Refuses an invalid percent, then reports through the cache, loading it first if needed. Each
// path ends in one call of the block, which matters because that call empties the handle.
void ReportGameCenterProgress(const std::string& identifier, double percent, ScriptingObjectPtr callback)
{
    std::shared_ptr<ManagedObjectHandle> handle = KeepGameCenterCallback(callback);
    UserBlock block = [handle](bool success) {
        QueueGameCenterObjectCallback("ProgressCallbackWrapper", *handle, true, success ? 1 : 0);
    };
    // A percent that is no number or below zero would be stored and never raised again.
    if (!(percent >= 0.0))
    {
        VELMO_LOG_FORMAT("Achievement progress for \"%s\" refused: %f is no percent", identifier.c_str(), percent);
        block(false);
        return;
    }
    // The lock covers only this look, because ReportProgressWithCache locks the same mutex again.
    bool cached = false;
    {
        std::lock_guard<std::mutex> guard(s_CacheLock);
        cached = s_Cache != nullptr;
    }
    if (cached)
    {
        ReportProgressWithCache(percent, identifier, block);
        return;
    }
    game_kit::LoadAchievements([identifier, percent, block](const std::vector<KitAchievement>* achievements, const char* error) {
        if (error != nullptr || achievements == nullptr)
        {
            block(false);
            return;
        }
        {
            std::lock_guard<std::mutex> guard(s_CacheLock);
            // Another load may have built the cache meanwhile, and rebuilding would lose percents
            // stored since. If two first reports both start a load, the second to finish keeps the
            // first one's entry.
            if (s_Cache == nullptr)
                RebuildCache(*achievements);
        }
        ReportProgressWithCache(percent, identifier, block);
    });
}

void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ScriptingStringPtr identifier, double percent, ScriptingObjectPtr callback)
{
    // The converted text is a temporary that lives until this call returns; the std::string made
    // from it is what the completions copy.
    ReportGameCenterProgress(ManagedStringRefToUtf8(identifier).c_str(), percent, callback);
}

void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements()
{
    // The cache stays as it is: a lower report is refused until the next load rebuilds it.
    game_kit::ResetAchievements([](const char* error) { QueueGameCenterCallback("TriggerResetAchievementCallback", error == nullptr ? 1 : 0); });
}

void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(bool show)
{
    // Read when a report is made, so reports already sent keep their setting.
    s_ShowCompletionBanner = show;
}

void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI()
{
    // Without support no view is recorded and focus is not taken, so the game is not left waiting
    // for a close.
    if (!GetGameCenterPlatformState().supported)
        return;
    game_kit::RecordPresentedView("achievements");
    s_AchievementsViewShown = true;
    SendApplicationFocus(false);
}

bool GameCenterAchievementsViewShown()
{
    return s_AchievementsViewShown;
}

// A finish without a shown view is ignored, so focus is not handed back when it was not taken.
void GameCenterAchievementsViewDidFinish()
{
    if (!s_AchievementsViewShown)
        return;
    s_AchievementsViewShown = false;
    SendApplicationFocus(true);
}

// The percent may belong to a report the kit has not confirmed yet. On false the output argument
// is left untouched.
bool CachedAchievementPercent(const std::string& identifier, double& percent)
{
    std::lock_guard<std::mutex> guard(s_CacheLock);
    if (s_Cache == nullptr)
        return false;
    auto found = s_Cache->find(identifier);
    if (found == s_Cache->end())
        return false;
    percent = found->second.achievement.percentComplete;
    return true;
}

// The next report loads from the kit again. Completions still under way find a null cache and skip
// their undo.
void ResetGameCenterAchievements()
{
    std::lock_guard<std::mutex> guard(s_CacheLock);
    s_Cache.reset();
    s_ShowCompletionBanner = false;
    s_DescriptionImageCount = 0;
    s_AchievementsViewShown = false;
}

// Bodies of VelmoEngine.SocialPlatforms.GameCenter: the platform's operations (a signed-in check, then the internal
// call), the callback methods native code calls by name, the exchange records' conversions and GcLeaderboard.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

namespace
{
using Platform = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform;
using Statics = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_StaticFields;
using Profile = VelmoEngine_SocialPlatforms_PlayerProfile;
using ResultCallback = VelmoEngine_SocialPlatforms_ResultCallback;

// The platform's whole state sits in this one static block: the local player, the profile and
// description caches, the pending callbacks and the running leaderboard loads. The receiver of the
// methods below is at most passed on, so two platform objects would share the same sign-in and the
// same caches.
Statics* PlatformStatics(VmClassRecord* platformClass) { return StaticFieldsOf<Statics>(platformClass); }

// LogMessage takes an object, so the string goes in through its object header. Most refusals below
// end in such a notice instead of an exception.
void Notice(ManagedStringHeader* text) { VelmoEngine_Debug_LogMessage(&text->object, nullptr); }

// Game Center dates: seconds since 1970-01-01 00:00:00, kind unspecified.
System_DateTime DateFromSeconds(int32_t seconds)
{
    // Managed ticks count 100 ns from 0001-01-01, so this is the tick value of 1970-01-01 and one
    // second is 10,000,000 ticks.
    constexpr int64_t kTicksAt1970 = 621355968000000000LL;
    // The product is formed in 64 bits; in 32 bits it would overflow from 215 seconds on. An input
    // of 86400 adds 864,000,000,000 ticks and gives 1970-01-02 00:00:00. Zero gives the epoch
    // itself, and a negative count lands before 1970.
    return System_DateTime{kTicksAt1970 + static_cast<int64_t>(seconds) * 10000000LL, System_DateTimeKind(0)};
}

// Answers a bool callback if there is one. A caller that passed null simply gets no answer, so the
// operations below need no null test of their own on this path.
void CallBack(ResultCallback* callback, bool result)
{
    if (callback != nullptr)
        VelmoEngine_SocialPlatforms_ResultCallback_Invoke(callback, result, nullptr);
}

// The array is replaced unless it already has exactly that length (then its elements stay until overwritten).
void Resize(ManagedArrayHeader** array, VmClassRecord* arrayClass, int32_t size)
{
    // The length is compared as a signed 64-bit value, so a negative size can't equal a length.
    // With three elements, size 3 keeps the array and its contents, while size 5 puts a new array
    // of five null slots in its place. Code that still holds the old array keeps it unchanged in
    // the second case, but sees later overwrites in the first.
    if (*array == nullptr || static_cast<int64_t>(ArrayLength(*array)) != size)
        *array = CodegenNewVector(arrayClass, size);
}
} // namespace

// static GameCenterPlatform() { descriptionCache = new AchievementInfo[0]; friendProfiles = userProfiles = new PlayerProfile[0]; ... }
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_cctor(const VmMethodRecord*)
{
    // This is the initializer of the static block itself, so it takes static_data directly where
    // the other methods go through PlatformStatics.
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_cctor_Uses();
    auto* statics = static_cast<Statics*>(uses.GameCenterPlatform->static_data);
    // Null means that no sign-in is waiting for an answer; AuthenticateCallbackWrapper tests for
    // exactly this.
    statics->pendingAuthenticateCallback = nullptr;
    // The caches start as empty arrays, not null. The setters raise on a null array but treat an
    // empty one as having no valid index, and the trigger methods can hand an empty array to a
    // callback before anything was loaded.
    statics->descriptionCache = CodegenNewVector(uses.AchievementInfo_Array, 0);
    // Friends and users get two separate empty arrays, so resizing or filling one never touches
    // the other.
    statics->friendProfiles = CodegenNewVector(uses.PlayerProfile_Array, 0);
    statics->userProfiles = CodegenNewVector(uses.PlayerProfile_Array, 0);
    statics->pendingResetCallback = nullptr;
    // The player is left null here and made on the first get_LocalPlayer call.
    statics->localPlayer = nullptr;
    // The list holds plain objects, which is why IsLeaderboardLoading casts its entries back to
    // GcLeaderboard.
    auto* loads = NewObject<System_Collections_Generic_List_1_Object>(uses.System_Collections_Generic_List_1_Object);
    System_Collections_Generic_List_1_Object_ctor_0(loads, nullptr);
    statics->leaderboardLoads = loads;
}

// Signed in: the local player's flag; otherwise a notice and false.
bool VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(Platform* receiver, const VmMethodRecord*)
{
    // The flag read below is the one PopulateLocalUser last stored, not a fresh question to Game
    // Center. Fetching the player first matters, because get_LocalPlayer creates it when needed
    // and may refill it before the flag is looked at.
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated_Uses();
    if (VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_authenticated(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_get_LocalPlayer(receiver, nullptr),
                                                                       nullptr))
        return true;
    // The notice is logged here once for all operations, so their signed-out branches only have to
    // answer the callback.
    Notice(uses.Str_The_local_player_is_not);
    return false;
}

// Returns the one shared player, creating it on first use. It also fills in the profile when Game
// Center reports a signed-in user but the stored id is still the literal compared below, so a
// sign-in can show up here without a callback having run.
VelmoEngine_SocialPlatforms_SocialLocalPlayer* VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_get_LocalPlayer(Platform*, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_get_LocalPlayer_Uses();
    Statics* statics = PlatformStatics(uses.GameCenterPlatform);
    if (statics->localPlayer == nullptr)
    {
        auto* player = NewObject<VelmoEngine_SocialPlatforms_SocialLocalPlayer>(uses.SocialLocalPlayer);
        VelmoEngine_SocialPlatforms_SocialLocalPlayer_ctor(player, nullptr);
        // The player is stored before the refill below, since PopulateLocalUser reads it back from
        // the statics and raises on null.
        statics->localPlayer = player;
    }
    // The sign-in test comes first, so the strings are compared only when a user is signed in.
    // Once PopulateLocalUser has stored an id different from the literal, this condition fails and
    // later calls return the player without refilling it.
    if (VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticated(nullptr) &&
        System_String_op_Equality(AsBase<Profile>(statics->localPlayer)->id, uses.Str_x0, nullptr))
        VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_PopulateLocalUser(nullptr);
    return statics->localPlayer;
}

// Starts a sign-in. The user argument is ignored, since there is just one local player. The answer
// comes back through AuthenticateCallbackWrapper, which finds the callback in the statics because
// the internal call takes no argument to carry it.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_0(Platform*, VelmoEngine_SocialPlatforms_SocialLocalPlayer*,
                                                                             VelmoEngine_SocialPlatforms_AuthenticationCallback* callback, const VmMethodRecord*)
{
    // Stored before the internal call, so an answer that arrives during that call already finds
    // it. There is one slot: a second Authenticate before the answer replaces the first callback,
    // and a null callback empties the slot.
    PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_0_Uses().GameCenterPlatform)->pendingAuthenticateCallback = callback;
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticate(nullptr);
}

// Authenticate(user, (success, error) => callback(success)): the adapter keeps the bool callback.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_1(Platform* receiver, VelmoEngine_SocialPlatforms_SocialLocalPlayer* user,
                                                                             ResultCallback* callback, const VmMethodRecord*)
{
    // The stored callback type takes a success flag and an error string, while this overload's
    // callback takes the flag alone. A small object bridges the two, playing the part of the
    // lambda's closure.
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_1_Uses();
    auto* adapter = NewObject<VelmoEngine_SocialPlatforms_GameCenter_AuthenticateResultAdapter>(uses.AuthenticateResultAdapter);
    VelmoEngine_SocialPlatforms_GameCenter_AuthenticateResultAdapter_ctor(adapter, callback, nullptr);
    auto* wrapped = NewObject<VelmoEngine_SocialPlatforms_AuthenticationCallback>(uses.AuthenticationCallback);
    // The delegate joins the adapter, as its target, with the method record of
    // AuthenticateResultAdapter_Invoke. When the sign-in answer arrives, Invoke runs on this
    // adapter, drops the error string and passes the flag on.
    VelmoEngine_SocialPlatforms_AuthenticationCallback_ctor(wrapped, AsObject(adapter), reinterpret_cast<intptr_t>(uses.AuthenticateResultAdapter_Invoke),
                                                            nullptr);
    // The wrapped delegate is never null, even if the callback given here is, so the pending slot
    // is always filled on this path.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_0(receiver, user, wrapped, nullptr);
}

// Keeps the callback without checking it; a null one goes unnoticed until Invoke runs.
void VelmoEngine_SocialPlatforms_GameCenter_AuthenticateResultAdapter_ctor(VelmoEngine_SocialPlatforms_GameCenter_AuthenticateResultAdapter* receiver,
                                                                           ResultCallback* wrapped, const VmMethodRecord*)
{
    receiver->callback = wrapped;
}

// The bool adapter needs its callback: a null one raises, as calling a null delegate does.
void VelmoEngine_SocialPlatforms_GameCenter_AuthenticateResultAdapter_Invoke(VelmoEngine_SocialPlatforms_GameCenter_AuthenticateResultAdapter* receiver,
                                                                             bool success, ManagedStringHeader*, const VmMethodRecord*)
{
    VelmoEngine_SocialPlatforms_ResultCallback_Invoke(CodegenNullCheck(receiver->callback), success, nullptr);
}

// The user argument is ignored. Signed in, the callback travels through the internal call as an
// object and the answering wrapper takes it as a parameter, so several loads can each carry their
// own, unlike Authenticate with its single slot. Signed out, the callback gets false before this
// method returns.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadFriends(Platform* receiver, VelmoEngine_SocialPlatforms_SocialLocalPlayer*,
                                                                          ResultCallback* callback, const VmMethodRecord*)
{
    if (VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
        VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadFriends(AsObject(callback), nullptr);
    else
        CallBack(callback, false);
}

// Signed out, the callback is answered at once with an empty array instead of null, so it can loop
// over the result without a null test. A callback that takes an array has no flag to tell this
// case from a load that found nobody; the notice is the only sign.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadUsers(Platform* receiver, ManagedArrayHeader* userIDs,
                                                                        VelmoEngine_SocialPlatforms_ProfilesCallback* callback, const VmMethodRecord*)
{
    if (VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
        VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadUsers(userIDs, AsObject(callback), nullptr);
    else if (callback != nullptr)
        VelmoEngine_SocialPlatforms_ProfilesCallback_Invoke(
            callback, CodegenNewVector(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadUsers_Uses().PlayerProfile_Array, 0), nullptr);
}

// Follows the same pattern as LoadUsers: the signed-out answer is a new empty array, not the
// shared descriptionCache, so descriptions loaded earlier aren't handed out while signed out.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievementDescriptions(Platform* receiver,
                                                                                          VelmoEngine_SocialPlatforms_AchievementInfosCallback* callback,
                                                                                          const VmMethodRecord*)
{
    if (VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
        VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadAchievementDescriptions(AsObject(callback), nullptr);
    else if (callback != nullptr)
        VelmoEngine_SocialPlatforms_AchievementInfosCallback_Invoke(
            callback, CodegenNewVector(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievementDescriptions_Uses().AchievementInfo_Array, 0),
            nullptr);
}

// The signed-out answer is an empty AchievementRecord array. Signed in, results reach the callback
// through a wrapper that turns the native records into AchievementRecord objects first.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievements(Platform* receiver, VelmoEngine_SocialPlatforms_AchievementsCallback* callback,
                                                                               const VmMethodRecord*)
{
    if (VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
        VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadAchievements(AsObject(callback), nullptr);
    else if (callback != nullptr)
        VelmoEngine_SocialPlatforms_AchievementsCallback_Invoke(
            callback, CodegenNewVector(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievements_Uses().AchievementRecord_Array, 0), nullptr);
}

// The id and progress pass through unchanged, with no range test on the way. The callback gets
// false straight away when signed out and otherwise goes along with the internal call.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportProgress(Platform* receiver, ManagedStringHeader* id, double progress,
                                                                             ResultCallback* callback, const VmMethodRecord*)
{
    if (VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
        VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ReportProgress(id, progress, AsObject(callback), nullptr);
    else
        CallBack(callback, false);
}

// The score goes out as one 64-bit value, whereas scores coming back arrive as two 32-bit halves
// that GcScoreData_ToScoreEntry joins again.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportScore(Platform* receiver, int64_t score, ManagedStringHeader* board,
                                                                          ResultCallback* callback, const VmMethodRecord*)
{
    if (VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
        VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ReportScore(score, board, AsObject(callback), nullptr);
    else
        CallBack(callback, false);
}

// Loads scores by board id alone and delivers them as an array to the callback.
// LoadLeaderboardRange is the variant that takes a query object, writes the results into it and
// reports just a bool.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores(Platform* receiver, ManagedStringHeader* board,
                                                                         VelmoEngine_SocialPlatforms_ScoresCallback* callback, const VmMethodRecord*)
{
    if (VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
        VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadScores(board, AsObject(callback), nullptr);
    else if (callback != nullptr)
        VelmoEngine_SocialPlatforms_ScoresCallback_Invoke(
            callback, CodegenNewVector(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores_Uses().ScoreEntry_Array, 0), nullptr);
}

// The load's GcLeaderboard stays in leaderboardLoads (nothing removes it), so it and its native record live on.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadLeaderboardRange(Platform* receiver, CorvanObject* board, ResultCallback* callback,
                                                                                   const VmMethodRecord*)
{
    // The sign-in check runs before the cast and before anything is added to the list, so a
    // signed-out call leaves no trace in leaderboardLoads.
    if (!VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
    {
        CallBack(callback, false);
        return;
    }
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadLeaderboardRange_Uses();
    // The cast raises if the board is some other implementation of the interface. The concrete
    // type is needed for userFilter and for the identity match in GcLeaderboard_Contains; the id,
    // range and scopes are still read through the interface.
    auto* query = reinterpret_cast<VelmoEngine_SocialPlatforms_LeaderboardQuery*>(CastClass(board, uses.LeaderboardQuery));
    auto* leaderboard = NewObject<VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard>(uses.GcLeaderboard);
    VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_ctor(leaderboard, query, nullptr);
    // Added before the native load starts, so that IsLeaderboardLoading can find this query from
    // the first moment of the load.
    System_Collections_Generic_List_1_Object_Add(PlatformStatics(uses.GameCenterPlatform)->leaderboardLoads, AsObject(leaderboard), nullptr);
    ManagedStringHeader* id = VelmoEngine_SocialPlatforms_ILeaderboardQuery_get_id_Interface(board);
    // The range is split into two plain integers for the internal call: a range of {1, 25} is
    // passed as from = 1 and count = 25.
    const int32_t from = VelmoEngine_SocialPlatforms_ILeaderboardQuery_get_range_Interface(board).from;
    const int32_t count = VelmoEngine_SocialPlatforms_ILeaderboardQuery_get_range_Interface(board).count;
    // A missing filter and an empty one both become null, so the internal call sees a single form
    // of "no filter". A filter with two user ids is passed on as it is.
    ManagedArrayHeader* filter = query->userFilter != nullptr && ArrayLength(query->userFilter) > 0 ? query->userFilter : nullptr;
    const int32_t playerScope = VelmoEngine_SocialPlatforms_ILeaderboardQuery_get_playerScope_Interface(board);
    const int32_t timeScope = VelmoEngine_SocialPlatforms_ILeaderboardQuery_get_timeScope_Interface(board);
    // The GcLeaderboard is the target of the load: its Set methods below copy scores, title and
    // range into the query, while the callback receives only success or failure.
    VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_Internal_LoadScores(leaderboard, id, from, count, filter, playerScope, timeScope,
                                                                              AsObject(callback), nullptr);
}

// Tells whether a load started for this query object is still running. Signed out, the answer is
// false whatever the list holds.
bool VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_IsLeaderboardLoading(Platform* receiver, CorvanObject* board, const VmMethodRecord*)
{
    if (!VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
        return false;
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_IsLeaderboardLoading_Uses();
    auto* query = reinterpret_cast<VelmoEngine_SocialPlatforms_LeaderboardQuery*>(CastClass(board, uses.LeaderboardQuery));
    System_Collections_Generic_List_1_Object* loads = PlatformStatics(uses.GameCenterPlatform)->leaderboardLoads;
    // The count is read once, which holds because the loop neither adds nor removes entries.
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(loads, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* leaderboard = reinterpret_cast<VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard*>(
            CastClass(System_Collections_Generic_List_1_Object_get_Item(loads, i, nullptr), uses.GcLeaderboard));
        // The match is by object identity, so the caller must pass the same query it gave to
        // LoadLeaderboardRange. The search stops at the first match, and that entry's load state
        // is the answer.
        if (VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_Contains(leaderboard, query, nullptr))
            return VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_Loading(leaderboard, nullptr);
    }
    // A query that was never loaded isn't in the list and counts as not loading.
    return false;
}

// With no callback to answer, a signed-out call does nothing beyond the notice that
// RequireAuthenticated logs.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ShowAchievementsUI(Platform* receiver, const VmMethodRecord*)
{
    if (VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
        VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowAchievementsUI(nullptr);
}

void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ShowLeaderboardUI_0(Platform* receiver, const VmMethodRecord*)
{
    if (VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_RequireAuthenticated(receiver, nullptr))
        VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowLeaderboardUI(nullptr);
}

// This overload goes straight to the internal call: no signed-in check is made and no notice is
// logged here, unlike the overload without a leaderboard id.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ShowLeaderboardUI_1(Platform*, ManagedStringHeader* leaderboardID,
                                                                                  VelmoEngine_SocialPlatforms_ScoreTimeScope timeScope, const VmMethodRecord*)
{
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(leaderboardID, timeScope, nullptr);
}

// A plain switch passed down as given. It touches none of the static state and needs no signed-in
// player.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ShowDefaultAchievementBanner(Platform*, bool value, const VmMethodRecord*)
{
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowDefaultAchievementBanner(value, nullptr);
}

// The internal call takes no callback, so it waits in the statics for
// TriggerResetAchievementCallback. A further reset replaces it, and passing null clears one left
// by an earlier reset. No signed-in check comes first.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResetAllAchievements(Platform*, ResultCallback* callback, const VmMethodRecord*)
{
    PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResetAllAchievements_Uses().GameCenterPlatform)->pendingResetCallback = callback;
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ResetAllAchievements(nullptr);
}

// Makes a fresh query of the concrete type that LoadLeaderboardRange casts to. It works without a
// sign-in, and the query enters leaderboardLoads only once it is loaded.
VelmoEngine_SocialPlatforms_LeaderboardQuery* VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_NewLeaderboard(Platform*, const VmMethodRecord*)
{
    auto* query = NewObject<VelmoEngine_SocialPlatforms_LeaderboardQuery>(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_NewLeaderboard_Uses().LeaderboardQuery);
    VelmoEngine_SocialPlatforms_LeaderboardQuery_ctor(query, nullptr);
    return query;
}

// Builds a record through the constructor without arguments, for the caller to fill in; records
// that come from Game Center use the full constructor in ToAchievementRecord.
VelmoEngine_SocialPlatforms_AchievementRecord* VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_NewAchievement(Platform*, const VmMethodRecord*)
{
    auto* record =
        NewObject<VelmoEngine_SocialPlatforms_AchievementRecord>(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_NewAchievement_Uses().AchievementRecord);
    VelmoEngine_SocialPlatforms_AchievementRecord_ctor_2(record, nullptr);
    return record;
}

// The first call after Authenticate consumes its callback; later ones (the kit calling its handler again) only
// refresh the local player.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AuthenticateCallbackWrapper(int32_t result, ManagedStringHeader* error, const VmMethodRecord*)
{
    // The player is refreshed before the callback runs, so code in the callback that asks for the
    // local player sees the new sign-in state and id.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_PopulateLocalUser(nullptr);
    Statics* statics = PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AuthenticateCallbackWrapper_Uses().GameCenterPlatform);
    VelmoEngine_SocialPlatforms_AuthenticationCallback* callback = statics->pendingAuthenticateCallback;
    if (callback == nullptr)
        return;
    // The slot is cleared before the call, not after it. If the callback starts another
    // Authenticate, the new callback stays in the slot; clearing afterwards would wipe it and the
    // second answer would reach nobody.
    statics->pendingAuthenticateCallback = nullptr;
    // Success is exactly 1; 0, 2 or -1 all arrive as false. The error string is passed on in
    // either case.
    VelmoEngine_SocialPlatforms_AuthenticationCallback_Invoke(callback, result == 1, error, nullptr);
}

// Copies the current user from Game Center into the shared player, one internal call per field.
// The same object is updated in place, so references handed out earlier by get_LocalPlayer see the
// new values.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_PopulateLocalUser(const VmMethodRecord*)
{
    // The player must exist already, as a null one raises here. get_LocalPlayer meets this by
    // storing the new player before it calls this method.
    VelmoEngine_SocialPlatforms_SocialLocalPlayer* player =
        CodegenNullCheck(PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_PopulateLocalUser_Uses().GameCenterPlatform)->localPlayer);
    Profile* profile = AsBase<Profile>(player);
    // This stored flag is what RequireAuthenticated reads, so a change of sign-in state takes
    // effect for the operations when this line runs.
    player->authenticated = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticated(nullptr);
    profile->userName = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserName(nullptr);
    // Storing the id is also what ends the refills in get_LocalPlayer, once it differs from the
    // literal tested there.
    profile->id = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserID(nullptr);
    player->underage = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Underage(nullptr);
    profile->image = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserImage(nullptr);
}

// Takes the address of the array field, so one routine can replace either the friend or the user
// array in place.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResizeProfileArray(ManagedArrayHeader** array, int32_t size, const VmMethodRecord*)
{
    Resize(array, VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResizeProfileArray_Uses().PlayerProfile_Array, size);
}

// Prepares the friend array for a new load: it must have the right length before SetFriends fills
// it by index. It sizes rather than wipes: with three friends stored, size 3 leaves the old
// profiles until they are overwritten, and size 0 gives an empty array.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearFriends(int32_t size, const VmMethodRecord*)
{
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResizeProfileArray(
        &PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearFriends_Uses().GameCenterPlatform)->friendProfiles, size, nullptr);
}

// The same preparation for the user array, with the same effect when the size is unchanged.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearUsers(int32_t size, const VmMethodRecord*)
{
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResizeProfileArray(
        &PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearUsers_Uses().GameCenterPlatform)->userProfiles, size, nullptr);
}

// Sizes the description cache before SetAchievementDescription fills it. It calls Resize directly,
// because the elements are of another class than the profiles.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearAchievementDescriptions(int32_t size, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearAchievementDescriptions_Uses();
    Resize(&PlatformStatics(uses.GameCenterPlatform)->descriptionCache, uses.AchievementInfo_Array, size);
}

// The record arrives by value, so the address passed on points to this call's own copy. That is
// enough, as the conversion reads it and builds a new profile object before returning.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriends(VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData data, int32_t index,
                                                                         const VmMethodRecord*)
{
    VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData_AddToProfileArray(
        &data, &PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriends_Uses().GameCenterPlatform)->friendProfiles, index, nullptr);
}

// Works like SetFriends on the user array. ClearUsers must have made room for the index first;
// otherwise the profile is dropped with a notice.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetUser(VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData data, int32_t index,
                                                                      const VmMethodRecord*)
{
    VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData_AddToProfileArray(
        &data, &PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetUser_Uses().GameCenterPlatform)->userProfiles, index, nullptr);
}

// Sets the picture of a profile already stored at this index, so SetFriends has to come first for
// the same slot.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriendImage(VelmoEngine_Texture2D* texture, int32_t index, const VmMethodRecord*)
{
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SafeSetUserImage(
        &PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriendImage_Uses().GameCenterPlatform)->friendProfiles, texture, index,
        nullptr);
}

// The counterpart for the user array, with SetUser needed first for the same slot.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetUserImage(VelmoEngine_Texture2D* texture, int32_t index, const VmMethodRecord*)
{
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SafeSetUserImage(
        &PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetUserImage_Uses().GameCenterPlatform)->userProfiles, texture, index,
        nullptr);
}

// A missing texture or an index outside the array: a notice and no change (no blank image is made for either).
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SafeSetUserImage(ManagedArrayHeader** array, VelmoEngine_Texture2D* texture, int32_t index,
                                                                               const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SafeSetUserImage_Uses();
    // The array itself must exist: a null one raises before the texture and the index are looked
    // at.
    ManagedArrayHeader* profiles = CodegenNullCheck(*array);
    if (texture == nullptr)
    {
        Notice(uses.Str_Invalid_texture_when_set);
        return;
    }
    // With four profiles, indexes 0 to 3 pass while 4 and -1 are refused. The length is widened to
    // a signed 64-bit value so that the comparison stays signed.
    if (index < 0 || static_cast<int64_t>(ArrayLength(profiles)) <= index)
    {
        Notice(uses.Str_Index_number_out_of_boun);
        return;
    }
    // The index check says nothing about the slot's content: one that was sized but not yet filled
    // is null and raises here. The image is changed on the profile object itself, so whoever
    // already holds that profile sees it too.
    CodegenNullCheck(LoadArrayElement<Profile*>(profiles, index))->image = texture;
}

// An index outside the cache raises the index-out-of-range exception.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetAchievementDescription(VelmoEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData data,
                                                                                        int32_t index, const VmMethodRecord*)
{
    // The cache starts with length 0, so ClearAchievementDescriptions must size it first; until
    // then even index 0 raises.
    ManagedArrayHeader* cache =
        PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetAchievementDescription_Uses().GameCenterPlatform)->descriptionCache;
    StoreArrayReference(cache, index, VelmoEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_ToAchievementInfo(&data, nullptr));
}

// Adds the picture to a description already in the cache. In contrast to SafeSetUserImage, a null
// texture is not refused but passed on to SetImage.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetAchievementDescriptionImage(VelmoEngine_Texture2D* texture, int32_t index,
                                                                                             const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetAchievementDescriptionImage_Uses();
    ManagedArrayHeader* cache = CodegenNullCheck(PlatformStatics(uses.GameCenterPlatform)->descriptionCache);
    // Here a bad index gives a notice and no change, while SetAchievementDescription raises for
    // the same index.
    if (index < 0 || static_cast<int64_t>(ArrayLength(cache)) <= index)
    {
        Notice(uses.Str_Achievement_description);
        return;
    }
    // A slot that was sized but never filled holds null and raises here, so the description has to
    // be set before its image.
    VelmoEngine_SocialPlatforms_AchievementInfo_SetImage(CodegenNullCheck(LoadArrayElement<VelmoEngine_SocialPlatforms_AchievementInfo*>(cache, index)), texture,
                                                         nullptr);
}

// Delivers the cache array itself, not a copy. A later load with the same number of descriptions
// overwrites elements the receiver may still hold; one with a different number leaves that array
// alone and starts a new one.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerAchievementDescriptionCallback(VelmoEngine_SocialPlatforms_AchievementInfosCallback* callback,
                                                                                                    const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerAchievementDescriptionCallback_Uses();
    ManagedArrayHeader* cache = PlatformStatics(uses.GameCenterPlatform)->descriptionCache;
    if (callback == nullptr || cache == nullptr)
        return;
    // An empty cache is logged but doesn't stop the call: the callback still runs with the empty
    // array, so its owner isn't left waiting.
    if (ArrayLength(cache) == 0)
        Notice(uses.Str_No_achievement_descripti);
    VelmoEngine_SocialPlatforms_AchievementInfosCallback_Invoke(callback, cache, nullptr);
}

// Ends a friends load: the collected array is attached to the local player first, then the
// callback is told, so the callback can already read the friends from the player.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerFriendsCallbackWrapper(ResultCallback* callback, int32_t result, const VmMethodRecord*)
{
    Statics* statics = PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerFriendsCallbackWrapper_Uses().GameCenterPlatform);
    // The array is attached whatever the result code says, and it is shared rather than copied.
    // The player must exist at this point, as a null one raises.
    if (statics->friendProfiles != nullptr)
        CodegenNullCheck(statics->localPlayer)->friends = statics->friendProfiles;
    // As with sign-in, only the code 1 counts as success.
    CallBack(callback, result == 1);
}

// Passes the shared user array as it stands, with any slots still null. There is no result code
// here, so a failed load can't be told apart by the callback.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerUsersCallbackWrapper(VelmoEngine_SocialPlatforms_ProfilesCallback* callback,
                                                                                          const VmMethodRecord*)
{
    if (callback != nullptr)
        VelmoEngine_SocialPlatforms_ProfilesCallback_Invoke(
            callback, PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerUsersCallbackWrapper_Uses().GameCenterPlatform)->userProfiles,
            nullptr);
}

void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AchievementCallbackWrapper(VelmoEngine_SocialPlatforms_AchievementsCallback* callback,
                                                                                         ManagedArrayHeader* result, const VmMethodRecord*)
{
    // Without a callback there is nobody to take the records, so neither the conversion nor the
    // notice is done.
    if (callback == nullptr)
        return;
    const auto uses = VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AchievementCallbackWrapper_Uses();
    const int32_t count = static_cast<int32_t>(ArrayLength(result));
    if (count == 0)
        Notice(uses.Str_No_achievements_returned);
    // The records go into a new array on each call, so unlike the description cache the receiver's
    // array isn't changed by later loads.
    ManagedArrayHeader* records = CodegenNewVector(uses.AchievementRecord_Array, count);
    // The native result is an array of structs. The conversion gets the address of the element
    // inside the array, which spares a copy, and returns a new object for the managed array.
    for (int32_t i = 0; i < count; ++i)
        StoreArrayReference(records, i,
                            VelmoEngine_SocialPlatforms_GameCenter_GcAchievementData_ToAchievementRecord(
                                &ArrayElementAt<VelmoEngine_SocialPlatforms_GameCenter_GcAchievementData>(result, i), nullptr));
    VelmoEngine_SocialPlatforms_AchievementsCallback_Invoke(callback, records, nullptr);
}

// The same steps as AchievementCallbackWrapper with score records. An empty result is passed on as
// an empty array, without a notice.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ScoreLoaderCallbackWrapper(VelmoEngine_SocialPlatforms_ScoresCallback* callback,
                                                                                         ManagedArrayHeader* result, const VmMethodRecord*)
{
    if (callback == nullptr)
        return;
    const int32_t count = static_cast<int32_t>(ArrayLength(result));
    ManagedArrayHeader* entries = CodegenNewVector(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ScoreLoaderCallbackWrapper_Uses().ScoreEntry_Array, count);
    for (int32_t i = 0; i < count; ++i)
        StoreArrayReference(entries, i,
                            VelmoEngine_SocialPlatforms_GameCenter_GcScoreData_ToScoreEntry(
                                &ArrayElementAt<VelmoEngine_SocialPlatforms_GameCenter_GcScoreData>(result, i), nullptr));
    VelmoEngine_SocialPlatforms_ScoresCallback_Invoke(callback, entries, nullptr);
}

// Here the outcome already arrives as a bool, so there is no code to compare with 1 as in the
// friends and sign-in answers. The score and leaderboard wrappers that follow work the same way,
// and all three accept a null callback.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ProgressCallbackWrapper(ResultCallback* callback, bool success, const VmMethodRecord*)
{
    CallBack(callback, success);
}

void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ScoreCallbackWrapper(ResultCallback* callback, bool success, const VmMethodRecord*)
{
    CallBack(callback, success);
}

void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LeaderboardCallbackWrapper(ResultCallback* callback, bool success, const VmMethodRecord*)
{
    CallBack(callback, success);
}

// The reset's callback stays set for a later reset answer.
void VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerResetAchievementCallback(bool result, const VmMethodRecord*)
{
    CallBack(PlatformStatics(VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerResetAchievementCallback_Uses().GameCenterPlatform)->pendingResetCallback,
             result);
}

// The exchange records.
Profile* VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData_ToPlayerProfile(VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData* receiver,
                                                                                 const VmMethodRecord*)
{
    // Builds a new profile from the native record. The presence is always Offline, as it is fixed
    // here and not read from the record. The friend flag is true only for exactly 1, a stricter
    // test than the != 0 used for the achievement flags.
    auto* profile = NewObject<Profile>(VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData_ToPlayerProfile_Uses().PlayerProfile);
    VelmoEngine_SocialPlatforms_PlayerProfile_ctor_1(profile, receiver->userName, receiver->userID, receiver->isFriend == 1,
                                                     VelmoEngine_SocialPlatforms_PresenceState_Offline, receiver->image, nullptr);
    return profile;
}

// Shared by SetFriends and SetUser; the array address decides which cache is filled.
void VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData_AddToProfileArray(VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData* receiver,
                                                                               ManagedArrayHeader** array, int32_t index, const VmMethodRecord*)
{
    ManagedArrayHeader* profiles = CodegenNullCheck(*array);
    // Checked before the conversion, so no profile is created for an index that can't be stored.
    // An array of length 2 accepts 0 and 1.
    if (index < 0 || static_cast<int64_t>(ArrayLength(profiles)) <= index)
    {
        Notice(VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData_AddToProfileArray_Uses().Str_Index_number_out_of_boun);
        return;
    }
    StoreArrayReference(profiles, index, VelmoEngine_SocialPlatforms_GameCenter_GcUserProfileData_ToPlayerProfile(receiver, nullptr));
}

// Turns the native description into its managed object. The hidden flag is an integer there, and
// any value other than 0 counts as true.
VelmoEngine_SocialPlatforms_AchievementInfo* VelmoEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_ToAchievementInfo(
    VelmoEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData* receiver, const VmMethodRecord*)
{
    auto* info = NewObject<VelmoEngine_SocialPlatforms_AchievementInfo>(
        VelmoEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_ToAchievementInfo_Uses().AchievementInfo);
    VelmoEngine_SocialPlatforms_AchievementInfo_ctor(info, receiver->identifier, receiver->title, receiver->m_Image, receiver->achievedDescription,
                                                     receiver->unachievedDescription, receiver->hidden != 0, receiver->points, nullptr);
    return info;
}

// Both flags become true for any value other than 0, and the percentage is passed on unchanged.
// The report date is in seconds, so a record with 0 there shows 1970-01-01 rather than an empty
// date.
VelmoEngine_SocialPlatforms_AchievementRecord* VelmoEngine_SocialPlatforms_GameCenter_GcAchievementData_ToAchievementRecord(
    VelmoEngine_SocialPlatforms_GameCenter_GcAchievementData* receiver, const VmMethodRecord*)
{
    auto* record =
        NewObject<VelmoEngine_SocialPlatforms_AchievementRecord>(VelmoEngine_SocialPlatforms_GameCenter_GcAchievementData_ToAchievementRecord_Uses().AchievementRecord);
    VelmoEngine_SocialPlatforms_AchievementRecord_ctor_0(record, receiver->identifier, receiver->percentCompleted, receiver->completed != 0,
                                                         receiver->hidden != 0, DateFromSeconds(receiver->lastReportedDate), nullptr);
    return record;
}

// The 64-bit value is valueHigh's bits above valueLow's.
VelmoEngine_SocialPlatforms_ScoreEntry* VelmoEngine_SocialPlatforms_GameCenter_GcScoreData_ToScoreEntry(VelmoEngine_SocialPlatforms_GameCenter_GcScoreData* receiver,
                                                                                                      const VmMethodRecord*)
{
    auto* entry = NewObject<VelmoEngine_SocialPlatforms_ScoreEntry>(VelmoEngine_SocialPlatforms_GameCenter_GcScoreData_ToScoreEntry_Uses().ScoreEntry);
    // Both halves go through uint32_t so that a negative half isn't sign-extended. With valueHigh
    // = 1 and valueLow = -1 the result is 0x1FFFFFFFF, or 8589934591; without the cast the low
    // half would set all the upper bits and give -1. A negative score survives too: -1 and -2 join
    // to -2.
    const uint64_t value = (static_cast<uint64_t>(static_cast<uint32_t>(receiver->valueHigh)) << 32) | static_cast<uint32_t>(receiver->valueLow);
    // The joined bits are read as a signed number again only here, after the shift was done
    // unsigned.
    VelmoEngine_SocialPlatforms_ScoreEntry_ctor_1(entry, receiver->category, static_cast<int64_t>(value), receiver->playerID, DateFromSeconds(receiver->date),
                                                  receiver->formattedValue, receiver->rank, nullptr);
    return entry;
}

// GcLeaderboard: the methods native code calls by name do nothing without the query.
void VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_ctor(VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard* receiver,
                                                               VelmoEngine_SocialPlatforms_LeaderboardQuery* board, const VmMethodRecord*)
{
    // Keeps a reference to the caller's query, not a copy: what the Set methods write shows up in
    // the object the caller passed to LoadLeaderboardRange.
    receiver->m_GenericLeaderboard = board;
}

bool VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_Contains(VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard* receiver,
                                                                   VelmoEngine_SocialPlatforms_LeaderboardQuery* board, const VmMethodRecord*)
{
    // Compares references, so two queries with the same id and range are still different boards
    // here.
    return receiver->m_GenericLeaderboard == board;
}

// Converts the native scores and hands them to the query in one call, so the query never holds a
// half-converted set.
void VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_SetScores(VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard* receiver,
                                                                    ManagedArrayHeader* scoreDatas, const VmMethodRecord*)
{
    // Tested before the length is read, so without a query the score array isn't touched at all.
    if (receiver->m_GenericLeaderboard == nullptr)
        return;
    const int32_t count = static_cast<int32_t>(ArrayLength(scoreDatas));
    ManagedArrayHeader* entries = CodegenNewVector(VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_SetScores_Uses().ScoreEntry_Array, count);
    for (int32_t i = 0; i < count; ++i)
        StoreArrayReference(entries, i,
                            VelmoEngine_SocialPlatforms_GameCenter_GcScoreData_ToScoreEntry(
                                &ArrayElementAt<VelmoEngine_SocialPlatforms_GameCenter_GcScoreData>(scoreDatas, i), nullptr));
    VelmoEngine_SocialPlatforms_LeaderboardQuery_SetScores(receiver->m_GenericLeaderboard, entries, nullptr);
}

// The record is this call's own copy, so taking its address for the conversion is fine. The
// conversion runs only if there is a query to receive the entry.
void VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_SetLocalScore(VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard* receiver,
                                                                        VelmoEngine_SocialPlatforms_GameCenter_GcScoreData scoreData, const VmMethodRecord*)
{
    if (receiver->m_GenericLeaderboard != nullptr)
        VelmoEngine_SocialPlatforms_LeaderboardQuery_SetLocalUserScore(receiver->m_GenericLeaderboard,
                                                                       VelmoEngine_SocialPlatforms_GameCenter_GcScoreData_ToScoreEntry(&scoreData, nullptr), nullptr);
}

// Writes the range limit into the caller's query, which is where the caller reads it after the
// load.
void VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_SetMaxRange(VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard* receiver, uint32_t maxRange,
                                                                      const VmMethodRecord*)
{
    if (receiver->m_GenericLeaderboard != nullptr)
        VelmoEngine_SocialPlatforms_LeaderboardQuery_SetMaxRange(receiver->m_GenericLeaderboard, maxRange, nullptr);
}

// The title takes the same path into the query as the scores and the range limit, and is dropped
// silently when there is no query.
void VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard_SetTitle(VelmoEngine_SocialPlatforms_GameCenter_GcLeaderboard* receiver, ManagedStringHeader* title,
                                                                   const VmMethodRecord*)
{
    if (receiver->m_GenericLeaderboard != nullptr)
        VelmoEngine_SocialPlatforms_LeaderboardQuery_SetTitle(receiver->m_GenericLeaderboard, title, nullptr);
}

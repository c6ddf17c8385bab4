// Bodies of the social platform's records (VelmoEngine.SocialPlatforms): players, achievements, scores and
// leaderboard queries, and the Texture2D placeholder constructor their default images use.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

using namespace corvan::vm;

namespace
{
// DateTime.MinValue: no report yet.
System_DateTime MinimumDate() { return System_DateTime{0, System_DateTimeKind(0)}; }
} // namespace

// public Texture2D(int width, int height) { Internal_Create(this, width, height, TextureFormat.RGBA32, true, false, IntPtr.Zero); }
void VelmoEngine_Texture2D_ctor(VelmoEngine_Texture2D* receiver, int32_t width, int32_t height, const VmMethodRecord*)
{
    // The base part is set up before the native texture is created, because the next call is
    // handed this same object as its receiver.
    VelmoEngine_Object_ctor(AsBase<VelmoEngine_Object>(receiver), nullptr);
    // Width and height go on unchanged. The lone 0 is the native pointer argument, IntPtr.Zero in
    // the managed form, so no existing texture is passed in.
    VelmoEngine_Texture2D_Internal_Create(receiver, width, height, VelmoEngine_TextureFormat_RGBA32, true, false, 0, nullptr);
}

// public PlayerProfile() : this("Uninitialized", "0", false, PresenceState.Offline, new Texture2D(32, 32)) {}
void VelmoEngine_SocialPlatforms_PlayerProfile_ctor_0(VelmoEngine_SocialPlatforms_PlayerProfile* receiver, const VmMethodRecord*)
{
    // Holds the class record and the string literals that the steps below need.
    const auto uses = VelmoEngine_SocialPlatforms_PlayerProfile_ctor_0_Uses();
    // NewObject is given just the class record. The texture's own constructor has to be called
    // separately, before the image is handed to the profile.
    auto* image = NewObject<VelmoEngine_Texture2D>(uses.Texture2D);
    // A new 32 by 32 texture is made on each call, so two profiles built this way do not share an
    // image. A SocialLocalPlayer gets one too, since its constructor comes through here.
    VelmoEngine_Texture2D_ctor(image, 32, 32, nullptr);
    // The field stores are left to the full constructor, so the short form differs just in the
    // values it supplies.
    VelmoEngine_SocialPlatforms_PlayerProfile_ctor_1(receiver, uses.Str_Uninitialized, uses.Str_x0, false,
                                                     VelmoEngine_SocialPlatforms_PresenceState_Offline, image, nullptr);
}

// Both ways of building a profile end here. Strings and texture are kept as references, without
// copying or checking, so a null name or photo is stored as null and comes back as null from the
// getter. The texture stays shared with the caller.
void VelmoEngine_SocialPlatforms_PlayerProfile_ctor_1(VelmoEngine_SocialPlatforms_PlayerProfile* receiver, ManagedStringHeader* name,
                                                      ManagedStringHeader* playerId, bool isFriend, VelmoEngine_SocialPlatforms_PresenceState state,
                                                      VelmoEngine_Texture2D* photo, const VmMethodRecord*)
{
    receiver->userName = name;
    receiver->id = playerId;
    receiver->isFriend = isFriend;
    receiver->state = state;
    receiver->image = photo;
}

ManagedStringHeader* VelmoEngine_SocialPlatforms_PlayerProfile_get_userName(VelmoEngine_SocialPlatforms_PlayerProfile* receiver, const VmMethodRecord*)
{
    return receiver->userName;
}
ManagedStringHeader* VelmoEngine_SocialPlatforms_PlayerProfile_get_id(VelmoEngine_SocialPlatforms_PlayerProfile* receiver, const VmMethodRecord*)
{
    return receiver->id;
}
// The flag is whatever the constructor was given. It is not worked out from the friends array of a
// SocialLocalPlayer.
bool VelmoEngine_SocialPlatforms_PlayerProfile_get_isFriend(VelmoEngine_SocialPlatforms_PlayerProfile* receiver, const VmMethodRecord*)
{
    return receiver->isFriend;
}
VelmoEngine_SocialPlatforms_PresenceState VelmoEngine_SocialPlatforms_PlayerProfile_get_state(VelmoEngine_SocialPlatforms_PlayerProfile* receiver,
                                                                                            const VmMethodRecord*)
{
    return receiver->state;
}
// Returns the texture the profile holds, not a copy, so drawing into it changes what other holders
// of the same texture see.
VelmoEngine_Texture2D* VelmoEngine_SocialPlatforms_PlayerProfile_get_image(VelmoEngine_SocialPlatforms_PlayerProfile* receiver, const VmMethodRecord*)
{
    return receiver->image;
}

// public SocialLocalPlayer() { friends = new PlayerProfile[0]; }
void VelmoEngine_SocialPlatforms_SocialLocalPlayer_ctor(VelmoEngine_SocialPlatforms_SocialLocalPlayer* receiver, const VmMethodRecord*)
{
    // The profile part comes first, so a new local player starts with the name "Uninitialized",
    // the id "0", the state Offline and its own 32 by 32 image.
    VelmoEngine_SocialPlatforms_PlayerProfile_ctor_0(AsBase<VelmoEngine_SocialPlatforms_PlayerProfile>(receiver), nullptr);
    // A zero-length array rather than null lets callers take the length or loop before friends are
    // known. The fields authenticated and underage are not assigned here and keep what the object
    // was allocated with.
    receiver->friends = CodegenNewVector(VelmoEngine_SocialPlatforms_SocialLocalPlayer_ctor_Uses().PlayerProfile_Array, 0);
}

// public void Authenticate(Action<bool> callback) => ActiveSocialPlatform.Current.Authenticate(this, callback);
void VelmoEngine_SocialPlatforms_SocialLocalPlayer_Authenticate(VelmoEngine_SocialPlatforms_SocialLocalPlayer* receiver,
                                                                VelmoEngine_SocialPlatforms_ResultCallback* callback, const VmMethodRecord*)
{
    // The getter makes the platform on first use, so authenticating a player can be the call that
    // constructs it.
    CorvanObject* platform = VelmoEngine_SocialPlatforms_ActiveSocialPlatform_get_Current(nullptr);
    // The call goes through the backend interface, so this method does not depend on the
    // platform's concrete type. The player passes itself as the one to authenticate, and the
    // callback is handed on as it came; it is not invoked here, nor is the authenticated field
    // written here.
    VelmoEngine_SocialPlatforms_SocialBackend_Authenticate_VelmoEngine_SocialPlatforms_SocialLocalPlayer_VelmoEngine_SocialPlatforms_ResultCallback_Interface(
        platform, receiver, callback);
}

// A plain field read: it does not ask the platform, so it tells the state last stored in this
// object.
bool VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_authenticated(VelmoEngine_SocialPlatforms_SocialLocalPlayer* receiver, const VmMethodRecord*)
{
    return receiver->authenticated;
}
// Returns the array itself, so a caller that replaces an element changes this player's list.
ManagedArrayHeader* VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_friends(VelmoEngine_SocialPlatforms_SocialLocalPlayer* receiver, const VmMethodRecord*)
{
    return receiver->friends;
}
bool VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_underage(VelmoEngine_SocialPlatforms_SocialLocalPlayer* receiver, const VmMethodRecord*)
{
    return receiver->underage;
}

// The other two constructors end here: the one without arguments calls the one taking id and
// percent, which calls this. The percentage is stored as given and is not tied to the completed
// flag, so 100.0 together with false is kept as exactly that.
void VelmoEngine_SocialPlatforms_AchievementRecord_ctor_0(VelmoEngine_SocialPlatforms_AchievementRecord* receiver, ManagedStringHeader* id, double percent,
                                                          bool completed, bool hidden, System_DateTime reported, const VmMethodRecord*)
{
    receiver->id = id;
    receiver->percentCompleted = percent;
    receiver->completed = completed;
    receiver->hidden = hidden;
    receiver->lastReportedDate = reported;
}

// public AchievementRecord(string id, double percent) : this(id, percent, false, false, DateTime.MinValue) {}
void VelmoEngine_SocialPlatforms_AchievementRecord_ctor_1(VelmoEngine_SocialPlatforms_AchievementRecord* receiver, ManagedStringHeader* id, double percent,
                                                          const VmMethodRecord*)
{
    // Both flags are fixed to false whatever the percentage: a record built with 100.0 still
    // answers false from get_completed. A caller that wants it marked as completed has to use the
    // full constructor.
    VelmoEngine_SocialPlatforms_AchievementRecord_ctor_0(receiver, id, percent, false, false, MinimumDate(), nullptr);
}

// public AchievementRecord() : this("unknown", 0.0) {}
void VelmoEngine_SocialPlatforms_AchievementRecord_ctor_2(VelmoEngine_SocialPlatforms_AchievementRecord* receiver, const VmMethodRecord*)
{
    // Passing through the two-argument form gives "unknown", 0.0, not completed, not hidden and
    // the minimum date.
    VelmoEngine_SocialPlatforms_AchievementRecord_ctor_1(receiver, VelmoEngine_SocialPlatforms_AchievementRecord_ctor_2_Uses().Str_unknown, 0.0, nullptr);
}

ManagedStringHeader* VelmoEngine_SocialPlatforms_AchievementRecord_get_id(VelmoEngine_SocialPlatforms_AchievementRecord* receiver, const VmMethodRecord*)
{
    return receiver->id;
}
double VelmoEngine_SocialPlatforms_AchievementRecord_get_percentCompleted(VelmoEngine_SocialPlatforms_AchievementRecord* receiver, const VmMethodRecord*)
{
    return receiver->percentCompleted;
}
// Read from its own field, not derived from percentCompleted, so the two can disagree.
bool VelmoEngine_SocialPlatforms_AchievementRecord_get_completed(VelmoEngine_SocialPlatforms_AchievementRecord* receiver, const VmMethodRecord*)
{
    return receiver->completed;
}
bool VelmoEngine_SocialPlatforms_AchievementRecord_get_hidden(VelmoEngine_SocialPlatforms_AchievementRecord* receiver, const VmMethodRecord*)
{
    return receiver->hidden;
}
// The date is a value and cannot be null. A record made by one of the shorter constructors returns
// DateTime.MinValue, so callers test for that value to find out that no report was made.
System_DateTime VelmoEngine_SocialPlatforms_AchievementRecord_get_lastReportedDate(VelmoEngine_SocialPlatforms_AchievementRecord* receiver,
                                                                                  const VmMethodRecord*)
{
    return receiver->lastReportedDate;
}

// Both descriptions are stored side by side, and nothing here chooses between them. That choice is
// left to the caller, who knows whether the achievement was reached. The image can be replaced
// later through SetImage; strings and texture are kept by reference.
void VelmoEngine_SocialPlatforms_AchievementInfo_ctor(VelmoEngine_SocialPlatforms_AchievementInfo* receiver, ManagedStringHeader* id, ManagedStringHeader* title,
                                                      VelmoEngine_Texture2D* image, ManagedStringHeader* achieved, ManagedStringHeader* unachieved,
                                                      bool hidden, int32_t points, const VmMethodRecord*)
{
    receiver->id = id;
    receiver->title = title;
    receiver->image = image;
    receiver->achievedDescription = achieved;
    receiver->unachievedDescription = unachieved;
    receiver->hidden = hidden;
    receiver->points = points;
}

// Swaps the reference alone. The earlier texture is neither destroyed nor changed here, and
// passing null leaves the record without an image.
void VelmoEngine_SocialPlatforms_AchievementInfo_SetImage(VelmoEngine_SocialPlatforms_AchievementInfo* receiver, VelmoEngine_Texture2D* image,
                                                          const VmMethodRecord*)
{
    receiver->image = image;
}
ManagedStringHeader* VelmoEngine_SocialPlatforms_AchievementInfo_get_id(VelmoEngine_SocialPlatforms_AchievementInfo* receiver, const VmMethodRecord*)
{
    return receiver->id;
}
ManagedStringHeader* VelmoEngine_SocialPlatforms_AchievementInfo_get_title(VelmoEngine_SocialPlatforms_AchievementInfo* receiver, const VmMethodRecord*)
{
    return receiver->title;
}
VelmoEngine_Texture2D* VelmoEngine_SocialPlatforms_AchievementInfo_get_image(VelmoEngine_SocialPlatforms_AchievementInfo* receiver, const VmMethodRecord*)
{
    return receiver->image;
}
ManagedStringHeader* VelmoEngine_SocialPlatforms_AchievementInfo_get_achievedDescription(VelmoEngine_SocialPlatforms_AchievementInfo* receiver,
                                                                                        const VmMethodRecord*)
{
    return receiver->achievedDescription;
}
ManagedStringHeader* VelmoEngine_SocialPlatforms_AchievementInfo_get_unachievedDescription(VelmoEngine_SocialPlatforms_AchievementInfo* receiver,
                                                                                          const VmMethodRecord*)
{
    return receiver->unachievedDescription;
}
// The flag is information for the caller. The title, description and image getters return their
// values whether it is set or not.
bool VelmoEngine_SocialPlatforms_AchievementInfo_get_hidden(VelmoEngine_SocialPlatforms_AchievementInfo* receiver, const VmMethodRecord*)
{
    return receiver->hidden;
}
int32_t VelmoEngine_SocialPlatforms_AchievementInfo_get_points(VelmoEngine_SocialPlatforms_AchievementInfo* receiver, const VmMethodRecord*)
{
    return receiver->points;
}

// public ScoreEntry(string leaderboardID, long value) : this(leaderboardID, value, "0", DateTime.Now, "-", -1) {}
void VelmoEngine_SocialPlatforms_ScoreEntry_ctor_0(VelmoEngine_SocialPlatforms_ScoreEntry* receiver, ManagedStringHeader* board, int64_t value,
                                                   const VmMethodRecord*)
{
    // Besides the two string literals, this holds the method record that is passed to
    // DateTime.Now.
    const auto uses = VelmoEngine_SocialPlatforms_ScoreEntry_ctor_0_Uses();
    // The clock is read at this moment, so the entry's date is its time of construction. The
    // formatted text is not made from the value: an entry for 1500 has "-" as its text, "0" as its
    // user and -1 as its rank until it is built with real ones through the full constructor.
    VelmoEngine_SocialPlatforms_ScoreEntry_ctor_1(receiver, board, value, uses.Str_x0, System_DateTime_get_Now(uses.DateTime_get_Now), uses.Str_x, -1,
                                                  nullptr);
}

// Stores what it is given without comparing the parts: value and formatted text may differ, and a
// rank of -1 is accepted, which the short constructor relies on to mean that no rank is known.
void VelmoEngine_SocialPlatforms_ScoreEntry_ctor_1(VelmoEngine_SocialPlatforms_ScoreEntry* receiver, ManagedStringHeader* board, int64_t value,
                                                   ManagedStringHeader* userID, System_DateTime date, ManagedStringHeader* formatted, int32_t rank,
                                                   const VmMethodRecord*)
{
    receiver->leaderboardID = board;
    receiver->value = value;
    receiver->userID = userID;
    receiver->date = date;
    receiver->formattedValue = formatted;
    receiver->rank = rank;
}

int64_t VelmoEngine_SocialPlatforms_ScoreEntry_get_value(VelmoEngine_SocialPlatforms_ScoreEntry* receiver, const VmMethodRecord*)
{
    return receiver->value;
}
ManagedStringHeader* VelmoEngine_SocialPlatforms_ScoreEntry_get_leaderboardID(VelmoEngine_SocialPlatforms_ScoreEntry* receiver, const VmMethodRecord*)
{
    return receiver->leaderboardID;
}
ManagedStringHeader* VelmoEngine_SocialPlatforms_ScoreEntry_get_userID(VelmoEngine_SocialPlatforms_ScoreEntry* receiver, const VmMethodRecord*)
{
    return receiver->userID;
}
// Can be -1, the value given by the short constructor, so check it before using it as a position
// or an index.
int32_t VelmoEngine_SocialPlatforms_ScoreEntry_get_rank(VelmoEngine_SocialPlatforms_ScoreEntry* receiver, const VmMethodRecord*)
{
    return receiver->rank;
}
// Returns the stored text and does not format the value on demand. For an entry made by the short
// constructor this is "-", even when the value is not 0.
ManagedStringHeader* VelmoEngine_SocialPlatforms_ScoreEntry_get_formattedValue(VelmoEngine_SocialPlatforms_ScoreEntry* receiver, const VmMethodRecord*)
{
    return receiver->formattedValue;
}
System_DateTime VelmoEngine_SocialPlatforms_ScoreEntry_get_date(VelmoEngine_SocialPlatforms_ScoreEntry* receiver, const VmMethodRecord*)
{
    return receiver->date;
}

// The receiver may point at a range held inside another object, as in the LeaderboardQuery
// constructor, so this fills existing storage and allocates nothing. The second number is a count,
// not a last rank.
void VelmoEngine_SocialPlatforms_RankRange_ctor(VelmoEngine_SocialPlatforms_RankRange* receiver, int32_t from, int32_t count, const VmMethodRecord*)
{
    receiver->from = from;
    receiver->count = count;
}

// public LeaderboardQuery() { id = title = "Invalid"; range = new RankRange(1, 10); timeScope = AllTime;
//                             localPlayerScore = new ScoreEntry("Invalid", 0); scores = new ScoreEntry[0]; userFilter = new string[0]; }
void VelmoEngine_SocialPlatforms_LeaderboardQuery_ctor(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_LeaderboardQuery_ctor_Uses();
    // The id and title share one string object. That does no harm, since managed strings do not
    // change and the setters replace the reference in one field at a time.
    receiver->id = uses.Str_Invalid;
    receiver->title = uses.Str_Invalid;
    // The range is part of the query object itself, so its address is passed and it is filled in
    // place, with 1 as the start and 10 as the count.
    VelmoEngine_SocialPlatforms_RankRange_ctor(&receiver->range, 1, 10, nullptr);
    // The scope, the loading flag and the maximum range are also given starting values here,
    // though the managed form above does not list them.
    receiver->playerScope = VelmoEngine_SocialPlatforms_ScorePlayerScope_Global;
    receiver->timeScope = VelmoEngine_SocialPlatforms_ScoreTimeScope_AllTime;
    receiver->loading = false;
    // The query starts with a real entry instead of null, so reading the local player's score
    // before one has been set still gives an object.
    auto* entry = NewObject<VelmoEngine_SocialPlatforms_ScoreEntry>(uses.ScoreEntry);
    // This gives leaderboard "Invalid", value 0, user "0", text "-" and rank -1, dated at the
    // moment the query is built. A rank of -1 tells it apart from a real score of 0.
    VelmoEngine_SocialPlatforms_ScoreEntry_ctor_0(entry, uses.Str_Invalid, 0, nullptr);
    receiver->localPlayerScore = entry;
    receiver->maxRange = 0;
    // Empty arrays instead of null let callers take the length straight after construction.
    receiver->scores = CodegenNewVector(uses.ScoreEntry_Array, 0);
    receiver->userFilter = CodegenNewVector(uses.System_String_Array, 0);
}

ManagedStringHeader* VelmoEngine_SocialPlatforms_LeaderboardQuery_get_id(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, const VmMethodRecord*)
{
    return receiver->id;
}
VelmoEngine_SocialPlatforms_ScorePlayerScope VelmoEngine_SocialPlatforms_LeaderboardQuery_get_playerScope(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver,
                                                                                                        const VmMethodRecord*)
{
    return receiver->playerScope;
}
// The range comes back by value. Changing the returned copy leaves the query as it was; to change
// the query, pass the edited range to set_range.
VelmoEngine_SocialPlatforms_RankRange VelmoEngine_SocialPlatforms_LeaderboardQuery_get_range(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver,
                                                                                           const VmMethodRecord*)
{
    return receiver->range;
}
VelmoEngine_SocialPlatforms_ScoreTimeScope VelmoEngine_SocialPlatforms_LeaderboardQuery_get_timeScope(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver,
                                                                                                    const VmMethodRecord*)
{
    return receiver->timeScope;
}
// Changes the id alone. Title, scores and maximum range stay from before, so a query reused for
// another leaderboard keeps its old results until they are replaced.
void VelmoEngine_SocialPlatforms_LeaderboardQuery_set_id(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    receiver->id = value;
}
void VelmoEngine_SocialPlatforms_LeaderboardQuery_set_playerScope(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver,
                                                                  VelmoEngine_SocialPlatforms_ScorePlayerScope value, const VmMethodRecord*)
{
    receiver->playerScope = value;
}
// Replaces start and count together. Scores already held are neither trimmed nor loaded again to
// fit the new range.
void VelmoEngine_SocialPlatforms_LeaderboardQuery_set_range(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, VelmoEngine_SocialPlatforms_RankRange value,
                                                            const VmMethodRecord*)
{
    receiver->range = value;
}
void VelmoEngine_SocialPlatforms_LeaderboardQuery_set_timeScope(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver,
                                                                VelmoEngine_SocialPlatforms_ScoreTimeScope value, const VmMethodRecord*)
{
    receiver->timeScope = value;
}
// Keeps the caller's array rather than a copy, so later changes to its elements show through the
// query. Null is stored too, and ToString counts it as 0 entries.
void VelmoEngine_SocialPlatforms_LeaderboardQuery_set_userFilter(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, ManagedArrayHeader* value,
                                                                 const VmMethodRecord*)
{
    receiver->userFilter = value;
}
ManagedArrayHeader* VelmoEngine_SocialPlatforms_LeaderboardQuery_get_userFilter(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, const VmMethodRecord*)
{
    return receiver->userFilter;
}
// Starts as false. The setters here do not touch it, so storing scores does not by itself alter
// this flag.
bool VelmoEngine_SocialPlatforms_LeaderboardQuery_get_loading(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, const VmMethodRecord*)
{
    return receiver->loading;
}
// Before SetLocalUserScore is called this is the entry made by the constructor, with rank -1,
// rather than null.
VelmoEngine_SocialPlatforms_ScoreEntry* VelmoEngine_SocialPlatforms_LeaderboardQuery_get_localPlayerScore(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver,
                                                                                                        const VmMethodRecord*)
{
    return receiver->localPlayerScore;
}
// Unsigned, unlike the two numbers in the range, so take care when comparing it with them.
uint32_t VelmoEngine_SocialPlatforms_LeaderboardQuery_get_maxRange(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, const VmMethodRecord*)
{
    return receiver->maxRange;
}
ManagedArrayHeader* VelmoEngine_SocialPlatforms_LeaderboardQuery_get_scores(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, const VmMethodRecord*)
{
    return receiver->scores;
}
ManagedStringHeader* VelmoEngine_SocialPlatforms_LeaderboardQuery_get_title(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, const VmMethodRecord*)
{
    return receiver->title;
}
// Replaces the whole array and does not add to it. The local player's score, the maximum range,
// the title and the loading flag are separate, so whoever stores a result sets each of them on its
// own.
void VelmoEngine_SocialPlatforms_LeaderboardQuery_SetScores(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, ManagedArrayHeader* entries,
                                                            const VmMethodRecord*)
{
    receiver->scores = entries;
}
// Takes the entry by reference and replaces the one from the constructor. It is not looked up in
// the scores array or added to it, and null is stored as null.
void VelmoEngine_SocialPlatforms_LeaderboardQuery_SetLocalUserScore(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver,
                                                                    VelmoEngine_SocialPlatforms_ScoreEntry* entry, const VmMethodRecord*)
{
    receiver->localPlayerScore = entry;
}
void VelmoEngine_SocialPlatforms_LeaderboardQuery_SetMaxRange(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, uint32_t value, const VmMethodRecord*)
{
    receiver->maxRange = value;
}
void VelmoEngine_SocialPlatforms_LeaderboardQuery_SetTitle(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, ManagedStringHeader* value,
                                                           const VmMethodRecord*)
{
    receiver->title = value;
}

// ActiveSocialPlatform.Current: made on first use and kept.
CorvanObject* VelmoEngine_SocialPlatforms_ActiveSocialPlatform_get_Current(const VmMethodRecord*)
{
    // The instance lives in the class's static fields, so the callers in this code share one
    // platform and whatever state it holds.
    auto* statics = StaticFieldsOf<VelmoEngine_SocialPlatforms_ActiveSocialPlatform_StaticFields>(
        VelmoEngine_SocialPlatforms_ActiveSocialPlatform_get_Current_Uses().ActiveSocialPlatform);
    // The platform is created just when the field is empty; later calls skip this and return the
    // same object. If creation does not complete, nothing is stored and the next call tries again.
    if (statics->current == nullptr)
        statics->current = VelmoEngine_SocialPlatforms_ActiveSocialPlatform_CreateDefault(nullptr);
    return statics->current;
}

// Builds a new platform on each call and stores it nowhere. Callers that want the shared one go
// through get_Current, which does the keeping.
CorvanObject* VelmoEngine_SocialPlatforms_ActiveSocialPlatform_CreateDefault(const VmMethodRecord*)
{
    // The one place here that names the concrete platform type. Other code reaches it as a plain
    // object through the backend interface, so a different default would be put in here and must
    // implement that interface.
    auto* platform = NewObject<VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform>(
        VelmoEngine_SocialPlatforms_ActiveSocialPlatform_CreateDefault_Uses().GameCenterPlatform);
    // The constructor runs before the pointer is returned, so get_Current does not store a
    // platform that is only half built.
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ctor(platform, nullptr);
    return AsObject(platform);
}

// Keeps no copy of its own, so it gives the same object that SocialLocalPlayer.Authenticate uses,
// and the first call may create it.
CorvanObject* VelmoEngine_SocialServices_get_Platform(const VmMethodRecord*)
{
    return VelmoEngine_SocialPlatforms_ActiveSocialPlatform_get_Current(nullptr);
}

// The player belongs to the platform and is asked for again on each call, through the interface.
// Like get_Platform, this can bring the platform into being.
VelmoEngine_SocialPlatforms_SocialLocalPlayer* VelmoEngine_SocialServices_get_LocalPlayer(const VmMethodRecord*)
{
    return VelmoEngine_SocialPlatforms_SocialBackend_get_LocalPlayer_Interface(VelmoEngine_SocialPlatforms_ActiveSocialPlatform_get_Current(nullptr));
}

namespace
{
// The record's text form: String.Format over its values (boxed), so bools, numbers, dates and enums read as their
// own ToString gives them.
template <size_t kCount>
ManagedStringHeader* TextForm(const char* format, VmClassRecord* objectArray, CorvanObject* const (&values)[kCount])
{
    // The count is deduced from the braced list at the call, so the array length cannot drift from
    // the number of values. The format must match it by hand: with 4 values the highest index is
    // {3}, and a higher one makes String.Format throw.
    ManagedArrayHeader* arguments = CodegenNewVector(objectArray, static_cast<int64_t>(kCount));
    for (size_t i = 0; i < kCount; ++i)
        StoreArrayReference(arguments, i, values[i]);
    // String.Format turns a null argument into empty text, so a record with a null id or title can
    // still be printed. It uses the current culture: a double of 12.5 may read "12.5" or "12,5",
    // and dates vary likewise, so the result suits logs rather than parsing.
    return System_String_Format_String_ObjectArray(NewStringFromUtf8(format), arguments, nullptr);
}

// A string is already a managed object, so it needs a cast and no boxing. Null passes through as
// null.
CorvanObject* Text(ManagedStringHeader* text) { return reinterpret_cast<CorvanObject*>(text); }
} // namespace

// public override string ToString() { return id + " - " + userName + " - " + isFriend + " - " + state; }
ManagedStringHeader* VelmoEngine_SocialPlatforms_PlayerProfile_ToString(VelmoEngine_SocialPlatforms_PlayerProfile* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_PlayerProfile_ToString_Uses();
    // Has to come before the list below, which reads fields and takes their addresses through the
    // receiver.
    CodegenNullCheck(receiver);
    // BoxValue takes a class record and the address of the value, and the two must agree in type.
    // Boxing the state as PresenceState rather than as an integer makes it print its name. A
    // profile from the constructor without arguments reads "0 - Uninitialized - False - Offline".
    return TextForm("{0} - {1} - {2} - {3}", uses.System_Object_Array,
                    {Text(receiver->id), Text(receiver->userName), BoxValue(uses.System_Boolean, &receiver->isFriend), BoxValue(uses.PresenceState, &receiver->state)});
}

// id - percentCompleted - completed - hidden - lastReportedDate
ManagedStringHeader* VelmoEngine_SocialPlatforms_AchievementRecord_ToString(VelmoEngine_SocialPlatforms_AchievementRecord* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_AchievementRecord_ToString_Uses();
    CodegenNullCheck(receiver);
    // A record from the constructor without arguments starts with "unknown - 0 - False - False - "
    // and ends with the minimum date. Both flags are boxed with the same Boolean class, so their
    // order in this list is what tells them apart.
    return TextForm("{0} - {1} - {2} - {3} - {4}", uses.System_Object_Array,
                    {Text(receiver->id), BoxValue(uses.System_Double, &receiver->percentCompleted), BoxValue(uses.System_Boolean, &receiver->completed),
                     BoxValue(uses.System_Boolean, &receiver->hidden), BoxValue(uses.DateTime, &receiver->lastReportedDate)});
}

// id - title - achievedDescription - unachievedDescription - points - hidden
ManagedStringHeader* VelmoEngine_SocialPlatforms_AchievementInfo_ToString(VelmoEngine_SocialPlatforms_AchievementInfo* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_AchievementInfo_ToString_Uses();
    CodegenNullCheck(receiver);
    // Points come before the hidden flag here, the reverse of the constructor's order. A hidden
    // achievement still prints its title and both descriptions.
    return TextForm("{0} - {1} - {2} - {3} - {4} - {5}", uses.System_Object_Array,
                    {Text(receiver->id), Text(receiver->title), Text(receiver->achievedDescription), Text(receiver->unachievedDescription),
                     BoxValue(uses.System_Int32, &receiver->points), BoxValue(uses.System_Boolean, &receiver->hidden)});
}

// Rank, value, leaderboard, player and date, each after its label.
ManagedStringHeader* VelmoEngine_SocialPlatforms_ScoreEntry_ToString(VelmoEngine_SocialPlatforms_ScoreEntry* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_ScoreEntry_ToString_Uses();
    CodegenNullCheck(receiver);
    // Prints the raw value and leaves out formattedValue. An entry made for leaderboard "board"
    // with 1500 reads "Rank -1, value 1500, leaderboard board, player 0, date " and then its time
    // of construction.
    return TextForm("Rank {0}, value {1}, leaderboard {2}, player {3}, date {4}", uses.System_Object_Array,
                    {BoxValue(uses.System_Int32, &receiver->rank), BoxValue(uses.System_Int64, &receiver->value), Text(receiver->leaderboardID),
                     Text(receiver->userID), BoxValue(uses.DateTime, &receiver->date)});
}

// The query's id, title, loading, range (from and count), maxRange, score count, scopes and user-filter count, each
// after its label.
ManagedStringHeader* VelmoEngine_SocialPlatforms_LeaderboardQuery_ToString(VelmoEngine_SocialPlatforms_LeaderboardQuery* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SocialPlatforms_LeaderboardQuery_ToString_Uses();
    CodegenNullCheck(receiver);
    // SetScores stores null as readily as an array, so null counts as 0 here instead of being
    // dereferenced. The length is narrowed to 32 bits and kept in a local because it is boxed as
    // Int32 from its address.
    int32_t scoreCount = receiver->scores != nullptr ? static_cast<int32_t>(ArrayLength(receiver->scores)) : 0;
    // The same treatment for the filter, which set_userFilter may have set to null.
    int32_t filterCount = receiver->userFilter != nullptr ? static_cast<int32_t>(ArrayLength(receiver->userFilter)) : 0;
    // The ten values must stay in the order of the ten labels. A new query reads "ID Invalid,
    // title Invalid, loading False, range from 1, range count 10, max range 0, scores 0, player
    // scope Global, time scope AllTime, user filter entries 0". The arrays appear as counts alone,
    // and the local player's score is not included.
    return TextForm("ID {0}, title {1}, loading {2}, range from {3}, range count {4}, max range {5}, scores {6}, player scope {7}, time scope {8}, "
                    "user filter entries {9}",
                    uses.System_Object_Array,
                    {Text(receiver->id), Text(receiver->title), BoxValue(uses.System_Boolean, &receiver->loading),
                     BoxValue(uses.System_Int32, &receiver->range.from), BoxValue(uses.System_Int32, &receiver->range.count),
                     BoxValue(uses.System_UInt32, &receiver->maxRange), BoxValue(uses.System_Int32, &scoreCount),
                     BoxValue(uses.ScorePlayerScope, &receiver->playerScope), BoxValue(uses.ScoreTimeScope, &receiver->timeScope),
                     BoxValue(uses.System_Int32, &filterCount)});
}

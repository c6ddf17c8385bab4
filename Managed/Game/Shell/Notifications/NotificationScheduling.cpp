// Bodies of Game.IOSNotificationManager: initialisation, scheduling, the user's switch with the held-back
// notifications, cancelling, hiding and the badge.
#include "Managed/Game/Shell/Notifications/NotificationSupport.h"

#include <algorithm>

using namespace game_notifications;

namespace
{
using Manager = Game_IOSNotificationManager;
using Local = VelmoEngine_iOS_LocalNotification;

// Reads the current time as a tick count that can be compared directly with what FireTicks
// returns. HoldBack and ScheduleHeldBack rely on that comparison to tell a coming time from a past
// one.
int64_t NowTicks()
{
    return Game_NotificationsNative_NowTicks(nullptr);
}

// Keeps the tick count alone and drops the date's kind, so callers do plain integer arithmetic and
// comparisons.
int64_t FireTicks(Local* notification)
{
    return VelmoEngine_iOS_LocalNotification_get_fireDate(notification, nullptr).ticks;
}

// Labels the ticks as UTC, so callers must pass UTC ticks; a local time given here would shift the
// notification by the zone's offset.
void SetFireTicks(Local* notification, int64_t ticks)
{
    VelmoEngine_iOS_LocalNotification_set_fireDate(notification, System_DateTime{ticks, System_DateTimeKind_Utc}, nullptr);
}

// Guard at the head of most operations below, which do nothing when it answers false. SetEnabled,
// IsEnabled and GetBadge read the initialized field directly instead, because they have their own
// behaviour before initialisation.
bool Initialized(Manager* manager)
{
    return Game_NotificationManager_CheckInitialized(Base(manager), nullptr);
}

// The calendar unit a repeat of that many seconds is scheduled by.
int32_t RepeatUnit(int32_t seconds)
{
    // A row applies to intervals strictly below its bound. Rows must stay in ascending order,
    // because the first match wins.
    struct Row { int32_t below; int32_t unit; };
    static const Row kRows[] = {{3, 128}, {180, 64}, {10800, 32}, {259200, 16}, {1814400, 256}, {5356800, 8}, {15811200, 2048}, {94608000, 4}};
    // For 3600 s the bounds 3 and 180 fail and 10800 matches, giving unit 32. Exactly 180 s also
    // gives 32, since 180 is not below 180. Zero and negative intervals fall into the first row
    // and give 128.
    for (const Row& row : kRows)
        if (seconds < row.below)
            return row.unit;
    // Reached from 94608000 s upwards. The call still succeeds with unit 2, which HideOne does not
    // treat as a repeat to carry on.
    LogWarning("Notifications: a repeat interval of " + std::to_string(seconds) + " s is scheduled by the era");
    return 2;
}

// The first matching notification of the list is cancelled; answers whether one was.
bool CancelFirstWithId(ManagedArrayHeader* list, const std::string& idText)
{
    // Stops at the first match, so a second entry with the same id in this list would stay. Ids
    // are compared as text because Make stores them in the user info as text.
    for (int32_t i = 0; i < ArrayCount(list); ++i)
    {
        Local* notification = LocalAt(list, i);
        if (IdOf(notification) == idText)
        {
            VelmoEngine_iOS_NotificationServices_CancelLocalNotification(notification, nullptr);
            return true;
        }
    }
    return false;
}
} // namespace

void Game_IOSNotificationManager_ctor(Manager* receiver, const VmMethodRecord*)
{
    Game_NotificationManager_ctor(corvan::vm::AsBase<Game_NotificationManager>(receiver), nullptr);
    // Hexadecimal until Initialize replaces it with the value from the settings.
    receiver->tokenEncoding = 1;
}

// Initialize: the notification settings' two values, the held-back notifications read back, the switches from the
// preferences (a stored 1 switches on now, since enabled starts false), then the received-notification settings.
bool Game_IOSNotificationManager_Initialize(Manager* receiver, bool handleReceived, int32_t startId, bool incrementalIds, const VmMethodRecord*)
{
    // The settings come from the asset or, without a usable one, from in-memory defaults.
    Game_NotificationSettings* settings = Game_NotificationSettings_get_Instance(nullptr);
    receiver->pushNotificationsEnabled = Game_NotificationSettings_get_PushNotificationsEnabled(settings, nullptr);
    receiver->tokenEncoding = Game_NotificationSettings_get_TokenEncoding(settings, nullptr);
    // Must be set before SetEnabled is called below: with the flag still false, SetEnabled would
    // just store the preference and return without registering or scheduling anything.
    Base(receiver)->initialized = true;
    // Drops what the in-memory list held before the stored one is read. Both steps have to precede
    // SetEnabled, which schedules the list's contents and then empties both the list and its file
    // when it switches on.
    Game_NotificationsNative_PendingClear(nullptr);
    Game_NotificationsNative_PendingLoad(PendingPath(), nullptr);
    receiver->pushEnabled = PreferenceInt(kPushEnabledKey, 1) != 0;
    // With no stored preference the value is 1, so the manager switches on, registers and
    // schedules the held-back list. With a stored 0 the value equals the current false, SetEnabled
    // returns early and the list stays held back.
    Game_IOSNotificationManager_SetEnabled(receiver, PreferenceInt(kEnabledKey, 1) != 0, nullptr);
    receiver->handleReceived = handleReceived;
    receiver->nextId = startId;
    receiver->incrementalIds = incrementalIds;
    return true;
}

// The user info is built (and a user data that already holds "id" refused) before the earlier notification of
// the id is cancelled, so a refused call changes nothing.
Local* Game_IOSNotificationManager_Make(Manager* receiver, ManagedStringHeader* title, ManagedStringHeader* text, int32_t id,
                                        System_Collections_Hashtable* userData, ManagedStringHeader* profile, int32_t badge, const VmMethodRecord*)
{
    const auto uses = Game_IOSNotificationManager_Make_Uses();
    auto* info = corvan::vm::NewObject<System_Collections_Hashtable>(uses.Hashtable);
    System_Collections_Hashtable_ctor(info, nullptr);
    // User data is optional; without it the info holds just the id.
    if (userData != nullptr)
    {
        ManagedArrayHeader* pairs = Game_NotificationsNative_StringPairs(&userData->object, nullptr);
        // The array alternates key and value: elements 0 and 1 form the first pair, 2 and 3 the
        // next. A last key without a value is skipped by the i + 1 test.
        for (int32_t i = 0; i + 1 < ArrayCount(pairs); i += 2)
            System_Collections_Hashtable_Add(info, &TextAt(pairs, i)->object, &TextAt(pairs, i + 1)->object, nullptr);
    }
    // This entry is what Cancel and Hide later search by. Hashtable's Add throws on an existing
    // key, which is how user data with its own "id" is refused.
    System_Collections_Hashtable_Add(info, &Managed("id")->object, &Managed(IdText(id))->object, nullptr);

    // Makes scheduling with a used id a replacement: the earlier notification goes whether it was
    // delivered, scheduled or held back.
    Game_IOSNotificationManager_Cancel(receiver, id, nullptr);
    Local* notification = corvan::vm::NewObject<Local>(uses.LocalNotification);
    VelmoEngine_iOS_LocalNotification_ctor(notification, nullptr);
    // A negative badge means no badge number is set on the notification; 0 is a real value and is
    // passed on.
    if (badge >= 0)
        VelmoEngine_iOS_LocalNotification_set_applicationIconBadgeNumber(notification, badge, nullptr);
    VelmoEngine_iOS_LocalNotification_set_alertAction(notification, title, nullptr);
    // The title is also put in front of the body, joined by the separator. With an empty title the
    // body is the text alone, without a leading separator.
    VelmoEngine_iOS_LocalNotification_set_alertBody(notification, IsNullOrEmpty(title) ? text : Managed(Utf8(title) + kTitleSeparator + Utf8(text)), nullptr);
    VelmoEngine_iOS_LocalNotification_set_hasAction(notification, true, nullptr);
    VelmoEngine_iOS_LocalNotification_set_soundName(
        notification, IsNullOrEmpty(profile) ? VelmoEngine_iOS_LocalNotification_get_defaultSoundName(nullptr) : Managed(kSoundPrefix + Utf8(profile)), nullptr);
    VelmoEngine_iOS_LocalNotification_set_userInfo(notification, &info->object, nullptr);
    return notification;
}

// A record of the notification joins the held-back ones: its fire date only when still to come.
void Game_IOSNotificationManager_HoldBack(Local* notification, const VmMethodRecord*)
{
    // Zero is stored as the mark for a time that had already come. ScheduleHeldBack depends on it
    // to tell such a notification from one whose time passed while it was held back.
    const int64_t fire = FireTicks(notification);
    // Changes the list in memory and leaves saving to the caller, so SetEnabled can append many
    // records and write the file once.
    Game_NotificationsNative_PendingAppend(VelmoEngine_iOS_LocalNotification_get_alertAction(notification, nullptr),
                                           VelmoEngine_iOS_LocalNotification_get_alertBody(notification, nullptr), fire > NowTicks() ? fire : 0,
                                           VelmoEngine_iOS_LocalNotification_get_repeatInterval(notification, nullptr),
                                           VelmoEngine_iOS_LocalNotification_get_soundName(notification, nullptr),
                                           Game_NotificationsNative_StringPairs(VelmoEngine_iOS_LocalNotification_get_userInfo(notification, nullptr), nullptr),
                                           VelmoEngine_iOS_LocalNotification_get_applicationIconBadgeNumber(notification, nullptr), nullptr);
}

// Common end of both scheduling calls. While switched off, the notification is saved at once, so
// it is still there when a later run's Initialize reads the list back.
void Game_IOSNotificationManager_ScheduleOrHoldBack(Manager* receiver, Local* notification, const VmMethodRecord*)
{
    if (receiver->enabled)
    {
        VelmoEngine_iOS_NotificationServices_ScheduleLocalNotification(notification, nullptr);
        return;
    }
    Game_IOSNotificationManager_HoldBack(notification, nullptr);
    Game_NotificationsNative_PendingSave(PendingPath(), nullptr);
}

// Nothing is held back for later: a notification presented while switched off is dropped.
void Game_IOSNotificationManager_PresentNow(Manager* receiver, ManagedStringHeader* title, ManagedStringHeader* text, int32_t id,
                                            System_Collections_Hashtable* userData, ManagedStringHeader* profile, int32_t badge, const VmMethodRecord*)
{
    // The switch is tested before Make, because Make cancels the earlier notification with this
    // id. A dropped call therefore leaves that one in place.
    if (!Initialized(receiver) || !receiver->enabled)
        return;
    Local* notification = Game_IOSNotificationManager_Make(receiver, title, text, id, userData, profile, badge, nullptr);
    VelmoEngine_iOS_NotificationServices_PresentLocalNotificationNow(notification, nullptr);
}

void Game_IOSNotificationManager_ScheduleIn(Manager* receiver, int32_t seconds, ManagedStringHeader* title, ManagedStringHeader* text, int32_t id,
                                            System_Collections_Hashtable* userData, ManagedStringHeader* profile, int32_t badge, const VmMethodRecord*)
{
    if (!Initialized(receiver))
        return;
    Local* notification = Game_IOSNotificationManager_Make(receiver, title, text, id, userData, profile, badge, nullptr);
    // The delay counts from now, after Make has removed any earlier notification with the id.
    SetFireTicks(notification, NowTicks() + seconds * kTicksPerSecond);
    Game_IOSNotificationManager_ScheduleOrHoldBack(receiver, notification, nullptr);
}

void Game_IOSNotificationManager_ScheduleRepeatingIn(Manager* receiver, int32_t firstSeconds, int32_t intervalSeconds, ManagedStringHeader* title,
                                                     ManagedStringHeader* text, int32_t id, System_Collections_Hashtable* userData,
                                                     ManagedStringHeader* profile, int32_t badge, const VmMethodRecord*)
{
    if (!Initialized(receiver))
        return;
    Local* notification = Game_IOSNotificationManager_Make(receiver, title, text, id, userData, profile, badge, nullptr);
    SetFireTicks(notification, NowTicks() + firstSeconds * kTicksPerSecond);
    // The interval picks a calendar unit and is not kept exactly: 3600 s and 5400 s both become
    // unit 32. The first firing still follows firstSeconds to the second.
    VelmoEngine_iOS_LocalNotification_set_repeatInterval(notification, static_cast<VelmoEngine_iOS_CalendarUnit>(RepeatUnit(intervalSeconds)), nullptr);
    Game_IOSNotificationManager_ScheduleOrHoldBack(receiver, notification, nullptr);
}

bool Game_IOSNotificationManager_IsEnabled(Manager* receiver, const VmMethodRecord*)
{
    // Before initialisation the enabled field is still false whatever the user chose, so the
    // stored preference answers, with on as the default. A SetEnabled made that early is visible
    // here at once.
    return Base(receiver)->initialized ? receiver->enabled : PreferenceInt(kEnabledKey, 1) != 0;
}

// Reads no state of the manager, so it works before initialisation and can differ from IsEnabled,
// which reports the user's own switch.
bool Game_IOSNotificationManager_IsAllowedBySystem(Manager*, const VmMethodRecord*)
{
    return Game_NotificationsNative_AreEnabled(nullptr);
}

// Every held-back notification scheduled anew, in order: at its own time when still to come, 2 s from now when it
// passed while switched off, one repeat from now when it had no time to come when it was held back.
void Game_IOSNotificationManager_ScheduleHeldBack(Manager*, const VmMethodRecord*)
{
    const auto uses = Game_IOSNotificationManager_ScheduleHeldBack_Uses();
    // Taken once, so all records in this pass are judged against the same moment.
    const int64_t now = NowTicks();
    for (int32_t i = 0; i < Game_NotificationsNative_PendingCount(nullptr); ++i)
    {
        Local* notification = corvan::vm::NewObject<Local>(uses.LocalNotification);
        VelmoEngine_iOS_LocalNotification_ctor(notification, nullptr);
        // The record's numbers are read by position: 0 is the fire time, 1 the repeat unit and 2
        // the badge. Its texts are 0 for the action, 1 for the body and 2 for the sound. These
        // must match what HoldBack appended.
        const int32_t badge = static_cast<int32_t>(Game_NotificationsNative_PendingNumber(i, 2, nullptr));
        if (badge >= 0)
            VelmoEngine_iOS_LocalNotification_set_applicationIconBadgeNumber(notification, badge, nullptr);
        VelmoEngine_iOS_LocalNotification_set_alertAction(notification, Game_NotificationsNative_PendingText(i, 0, nullptr), nullptr);
        VelmoEngine_iOS_LocalNotification_set_alertBody(notification, Game_NotificationsNative_PendingText(i, 1, nullptr), nullptr);
        VelmoEngine_iOS_LocalNotification_set_hasAction(notification, true, nullptr);
        VelmoEngine_iOS_LocalNotification_set_soundName(notification, Game_NotificationsNative_PendingText(i, 2, nullptr), nullptr);
        auto* info = corvan::vm::NewObject<System_Collections_Hashtable>(uses.Hashtable);
        System_Collections_Hashtable_ctor(info, nullptr);
        ManagedArrayHeader* pairs = Game_NotificationsNative_PendingUserInfo(i, nullptr);
        // The stored pairs already contain the "id" from Make, so it is not added again. Setting
        // by key overwrites a repeated key where Add would throw and stop the whole pass.
        for (int32_t p = 0; p + 1 < ArrayCount(pairs); p += 2)
            System_Collections_Hashtable_set_Item(info, &TextAt(pairs, p)->object, &TextAt(pairs, p + 1)->object, nullptr);
        VelmoEngine_iOS_LocalNotification_set_userInfo(notification, &info->object, nullptr);
        const int64_t fire = Game_NotificationsNative_PendingNumber(i, 0, nullptr);
        const int32_t repeat = static_cast<int32_t>(Game_NotificationsNative_PendingNumber(i, 1, nullptr));
        // With now at 1000, a stored 1500 is used as it is, a stored 800 becomes now plus 2 s, and
        // a stored 0 becomes the next time of its repeat unit.
        SetFireTicks(notification, fire > now ? fire : fire != 0 ? now + 2 * kTicksPerSecond : Game_NotificationsNative_NextRepeatTicks(repeat, nullptr));
        VelmoEngine_iOS_LocalNotification_set_repeatInterval(notification, static_cast<VelmoEngine_iOS_CalendarUnit>(repeat), nullptr);
        VelmoEngine_iOS_NotificationServices_ScheduleLocalNotification(notification, nullptr);
    }
    // Emptied in memory and on disk once all are scheduled; otherwise the next Initialize would
    // load the same records and schedule them a second time.
    Game_NotificationsNative_PendingClear(nullptr);
    Game_NotificationsNative_PendingSave(PendingPath(), nullptr);
}

void Game_IOSNotificationManager_SetEnabled(Manager* receiver, bool value, const VmMethodRecord*)
{
    // Stored before anything else, so the choice is kept even when the manager is not initialised
    // yet and Initialize has to apply it later.
    SetPreferenceInt(kEnabledKey, value ? 1 : 0);
    if (!Base(receiver)->initialized)
    {
        if (!value)
            VelmoEngine_iOS_NotificationServices_UnregisterForRemoteNotifications(nullptr);
        return;
    }
    // More than a shortcut. A second switch-off would run CancelAll, which empties the held-back
    // list, and with nothing left scheduled to refill it those notifications would be lost.
    if (value == receiver->enabled)
        return;
    if (value)
    {
        // Set before the calls below because SetBadge touches the icon just while this is true.
        receiver->enabled = true;
        Game_IOSNotificationManager_Register(receiver, nullptr);
        Game_IOSNotificationManager_ScheduleHeldBack(receiver, nullptr);
        // Brings back the badge that switching off removed from the icon: with 3 stored and 0 on
        // the icon, GetBadge answers 3 and SetBadge shows it.
        Game_IOSNotificationManager_SetBadge(receiver, Game_IOSNotificationManager_GetBadge(receiver, nullptr), nullptr);
        return;
    }
    receiver->enabled = false;
    // The scheduled ones are copies: they outlive the cancelling, and become the held-back list after it.
    ManagedArrayHeader* scheduled = VelmoEngine_iOS_NotificationServices_get_scheduledLocalNotifications(nullptr);
    // Also clears and saves the held-back list, so it has to run before the HoldBack loop, not
    // after it.
    Game_IOSNotificationManager_CancelAll(receiver, nullptr);
    VelmoEngine_iOS_NotificationServices_UnregisterForRemoteNotifications(nullptr);
    // With nothing scheduled there is nothing to write, since CancelAll has already saved the
    // empty list.
    if (ArrayCount(scheduled) > 0)
    {
        for (int32_t i = 0; i < ArrayCount(scheduled); ++i)
            Game_IOSNotificationManager_HoldBack(LocalAt(scheduled, i), nullptr);
        Game_NotificationsNative_PendingSave(PendingPath(), nullptr);
    }
    // Goes straight to the icon. SetBadge would skip the icon now that enabled is false, and would
    // overwrite the stored badge with 0, leaving nothing to restore on switching on.
    Game_NotificationsNative_SetBadgeNumber(0, nullptr);
}

// One id names one notification wherever it is: the first delivered one, the first scheduled one and every
// held-back one with the id all go.
void Game_IOSNotificationManager_Cancel(Manager* receiver, int32_t id, const VmMethodRecord*)
{
    if (!Initialized(receiver))
        return;
    const std::string idText = IdText(id);
    // Both lists are searched whatever the first search finds, because the same id can stand in
    // both.
    CancelFirstWithId(VelmoEngine_iOS_NotificationServices_get_localNotifications(nullptr), idText);
    CancelFirstWithId(VelmoEngine_iOS_NotificationServices_get_scheduledLocalNotifications(nullptr), idText);
    // The file is rewritten just when a record was actually removed.
    if (Game_NotificationsNative_PendingRemoveId(Managed(idText), nullptr) > 0)
        Game_NotificationsNative_PendingSave(PendingPath(), nullptr);
}

// A repeating one comes back at its next time: a copy is scheduled before the delivered one is cancelled.
void Game_IOSNotificationManager_HideOne(Local* notification, const VmMethodRecord*)
{
    const auto uses = Game_IOSNotificationManager_HideOne_Uses();
    const int32_t repeat = VelmoEngine_iOS_LocalNotification_get_repeatInterval(notification, nullptr);
    // Units of 4 and above get a copy. Zero and unit 2, RepeatUnit's answer for the longest
    // intervals, do not, so such a notification is simply cancelled.
    if (repeat > 2)
    {
        Local* copy = corvan::vm::NewObject<Local>(uses.LocalNotification);
        VelmoEngine_iOS_LocalNotification_ctor(copy, nullptr);
        VelmoEngine_iOS_LocalNotification_set_applicationIconBadgeNumber(
            copy, VelmoEngine_iOS_LocalNotification_get_applicationIconBadgeNumber(notification, nullptr), nullptr);
        VelmoEngine_iOS_LocalNotification_set_alertAction(copy, VelmoEngine_iOS_LocalNotification_get_alertAction(notification, nullptr), nullptr);
        VelmoEngine_iOS_LocalNotification_set_alertBody(copy, VelmoEngine_iOS_LocalNotification_get_alertBody(notification, nullptr), nullptr);
        VelmoEngine_iOS_LocalNotification_set_repeatInterval(copy, static_cast<VelmoEngine_iOS_CalendarUnit>(repeat), nullptr);
        VelmoEngine_iOS_LocalNotification_set_hasAction(copy, VelmoEngine_iOS_LocalNotification_get_hasAction(notification, nullptr), nullptr);
        VelmoEngine_iOS_LocalNotification_set_soundName(copy, VelmoEngine_iOS_LocalNotification_get_soundName(notification, nullptr), nullptr);
        VelmoEngine_iOS_LocalNotification_set_userInfo(copy, VelmoEngine_iOS_LocalNotification_get_userInfo(notification, nullptr), nullptr);
        // The copy starts at the next time of its unit, not at the old fire date, which has passed
        // for a delivered notification.
        SetFireTicks(copy, Game_NotificationsNative_NextRepeatTicks(repeat, nullptr));
        VelmoEngine_iOS_NotificationServices_ScheduleLocalNotification(copy, nullptr);
    }
    VelmoEngine_iOS_NotificationServices_CancelLocalNotification(notification, nullptr);
}

void Game_IOSNotificationManager_Hide(Manager* receiver, int32_t id, const VmMethodRecord*)
{
    if (!Initialized(receiver))
        return;
    // Just delivered notifications are looked at; one that is still waiting keeps its schedule,
    // unlike with Cancel. An unknown id changes nothing.
    ManagedArrayHeader* delivered = VelmoEngine_iOS_NotificationServices_get_localNotifications(nullptr);
    const std::string idText = IdText(id);
    for (int32_t i = 0; i < ArrayCount(delivered); ++i)
        if (IdOf(LocalAt(delivered, i)) == idText)
        {
            Game_IOSNotificationManager_HideOne(LocalAt(delivered, i), nullptr);
            return;
        }
}

void Game_IOSNotificationManager_HideAll(Manager* receiver, const VmMethodRecord*)
{
    if (!Initialized(receiver))
        return;
    ManagedArrayHeader* delivered = VelmoEngine_iOS_NotificationServices_get_localNotifications(nullptr);
    for (int32_t i = 0; i < ArrayCount(delivered); ++i)
        Game_IOSNotificationManager_HideOne(LocalAt(delivered, i), nullptr);
    // Comes after the loop, which needs the delivered notifications to make the copies of
    // repeating ones.
    VelmoEngine_iOS_NotificationServices_ClearLocalNotifications(nullptr);
    if (VelmoEngine_iOS_NotificationServices_get_remoteNotificationCount(nullptr) > 0)
        VelmoEngine_iOS_NotificationServices_ClearRemoteNotifications(nullptr);
    Game_NotificationsNative_ClearDelivered(nullptr);
}

void Game_IOSNotificationManager_CancelAll(Manager* receiver, const VmMethodRecord*)
{
    if (!Initialized(receiver))
        return;
    // Hiding must come first: it may schedule copies of repeating notifications, and the
    // cancelling that follows removes those too. In the other order they would survive.
    Game_IOSNotificationManager_HideAll(receiver, nullptr);
    VelmoEngine_iOS_NotificationServices_CancelAllLocalNotifications(nullptr);
    Game_NotificationsNative_PendingClear(nullptr);
    Game_NotificationsNative_PendingSave(PendingPath(), nullptr);
}

// The stored badge, or the icon's when that is larger.
int32_t Game_IOSNotificationManager_GetBadge(Manager* receiver, const VmMethodRecord*)
{
    if (!Base(receiver)->initialized)
        return 0;
    // With 2 stored and 5 on the icon the answer is 5. While switched off the icon was set to 0,
    // so the stored number normally wins.
    return std::max(PreferenceInt(kBadgeKey, 0), Game_NotificationsNative_GetBadgeNumber(nullptr));
}

// The icon shows it only while switched on; it is stored in every case.
void Game_IOSNotificationManager_SetBadge(Manager* receiver, int32_t badge, const VmMethodRecord*)
{
    if (!Initialized(receiver))
        return;
    if (receiver->enabled)
        Game_NotificationsNative_SetBadgeNumber(badge, nullptr);
    // Storing while switched off lets SetEnabled put the latest number on the icon when it
    // switches on again.
    SetPreferenceInt(kBadgeKey, badge);
}

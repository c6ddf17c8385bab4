// Bodies of the tests' notification probes (Game.NotificationProbe, the badge probe) and the push switch: each
// finding one line through the log, which the player prints.
#include "Managed/Game/Shell/Notifications/NotificationSupport.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"

using namespace game_notifications;

namespace
{
// The log call takes a managed object, so the text is first made into a managed string and passed
// by its object header.
void Log(const std::string& text)
{
    VelmoEngine_Debug_LogMessage(&Managed(text)->object, nullptr);
}

std::string Frame()
{
    return std::to_string(VelmoEngine_Time_get_frameCount(nullptr));
}

// Makes a delegate without a managed constructor call: the object is allocated from its class
// record, then bound to the probe and the method record. The casts check nothing, so klass,
// Handler and the method's signature must agree at the call site.
template<class Handler>
Handler* HandlerOver(VmClassRecord* klass, Game_NotificationProbe* target, const VmMethodRecord* method)
{
    auto* made = reinterpret_cast<Handler*>(corvan::vm::AllocateManagedObject(klass));
    corvan::vm::ConstructDelegate(&made->object, &target->object, reinterpret_cast<intptr_t>(method));
    return made;
}

// "Probe notification settings: token encoding 1, push off, profiles default reminder".
void LogSettings()
{
    Game_NotificationSettings* settings = Game_NotificationSettings_get_Instance(nullptr);
    std::string text = "Probe notification settings: token encoding " + std::to_string(Game_NotificationSettings_get_TokenEncoding(settings, nullptr)) +
                       ", push " + (Game_NotificationSettings_get_PushNotificationsEnabled(settings, nullptr) ? "on" : "off") + ", profiles";
    // The typed list is read through the List<Object> bodies, which works because its elements are
    // references; each item is cast back to its own type.
    auto* profiles = reinterpret_cast<System_Collections_Generic_List_1_Object*>(Game_NotificationSettings_get_Profiles(settings, nullptr));
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(profiles, nullptr); ++i)
    {
        auto* profile = reinterpret_cast<Game_NotificationProfile*>(System_Collections_Generic_List_1_Object_get_Item(profiles, i, nullptr));
        // An empty slot in the profile list is printed as "null" instead of being dereferenced.
        text += " " + (profile != nullptr ? Utf8(profile->profileName) : std::string("null"));
    }
    Log(text);
}

// Id, then title and text in quotes: 11 "Probe" "reminder". The notification must not be null.
std::string Describe(Game_ReceivedNotification* notification)
{
    return std::to_string(notification->id) + " \"" + Utf8(notification->title) + "\" \"" + Utf8(notification->text) + "\"";
}
} // namespace

void Game_NotificationProbe_ctor(Game_NotificationProbe* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
    // On by default; Start reads it, so clearing it before then gives a probe that listens and
    // logs but schedules nothing.
    receiver->scheduleOnStart = true;
}

// manager = new IOSNotificationManager(); manager.OnClicked += HearClicked; ... manager.Initialize(handleReceived, 0, false);
void Game_NotificationProbe_Attach(Game_NotificationProbe* receiver, bool handleReceived, const VmMethodRecord*)
{
    const auto uses = Game_NotificationProbe_Attach_Uses();
    auto* manager = corvan::vm::NewObject<Game_IOSNotificationManager>(uses.IOSNotificationManager);
    Game_IOSNotificationManager_ctor(manager, nullptr);
    // The manager is constructed directly and not added to a game object, so the engine does not
    // drive it; the probe's own Update calls the manager's Update through this field.
    receiver->manager = manager;
    Game_NotificationManager* events = Base(manager);
    // The three handlers are subscribed before Initialize, so whatever it or the first Update
    // raises already finds them.
    Game_NotificationManager_add_OnClicked(events, HandlerOver<Game_NotificationManager_ClickedHandler>(uses.ClickedHandler, receiver, uses.NotificationProbe_HearClicked), nullptr);
    Game_NotificationManager_add_OnReceived(events, HandlerOver<Game_NotificationManager_ReceivedHandler>(uses.ReceivedHandler, receiver, uses.NotificationProbe_HearReceived), nullptr);
    Game_NotificationManager_add_OnRegistrationId(
        events, HandlerOver<Game_NotificationManager_RegistrationIdHandler>(uses.RegistrationIdHandler, receiver, uses.NotificationProbe_HearRegistrationId), nullptr);
    Game_IOSNotificationManager_Initialize(manager, handleReceived, 0, false, nullptr);
}

// void Start() { Attach(false); manager.ScheduleIn(2, "Probe", "reminder", 11, null, null, -1); }
void Game_NotificationProbe_Start(Game_NotificationProbe* receiver, const VmMethodRecord*)
{
    // Must come first: the scheduling below uses the manager that Attach stores.
    Game_NotificationProbe_Attach(receiver, false, nullptr);
    LogSettings();
    // Notifications already present at the start are counted as seen, so Update reports just the
    // later ones. With 2 present now and 3 in a later frame, it logs index 2 alone.
    receiver->seen = VelmoEngine_iOS_NotificationServices_get_localNotificationCount(nullptr);
    if (!receiver->scheduleOnStart)
        return;
    Game_IOSNotificationManager_ScheduleIn(receiver->manager, 2, Managed("Probe"), Managed("reminder"), 11, nullptr, nullptr, -1, nullptr);
    Log("Probe scheduled a notification 2 s ahead in frame " + Frame());
}

void Game_NotificationProbe_Update(Game_NotificationProbe* receiver, const VmMethodRecord*)
{
    // The manager is null until Attach has run. It is updated before the count is read, so the
    // count reflects whatever that update did to the delivered notifications.
    if (receiver->manager != nullptr)
        Game_IOSNotificationManager_Update(receiver->manager, nullptr);
    const int32_t count = VelmoEngine_iOS_NotificationServices_get_localNotificationCount(nullptr);
    for (int32_t i = receiver->seen; i < count; ++i)
    {
        VelmoEngine_iOS_LocalNotification* delivered = VelmoEngine_iOS_NotificationServices_GetLocalNotification(i, nullptr);
        Log("Probe notification delivered in frame " + Frame() + ": " + Utf8(VelmoEngine_iOS_LocalNotification_get_alertBody(delivered, nullptr)));
    }
    // Stored even when the count fell. If seen is 3 and the count drops to 0, the loop does not
    // run and seen becomes 0; the next arrival, at index 0, is then logged.
    receiver->seen = count;
}

// Reached from the manager's Update through RaiseClicked, for the notification that opened the
// application.
void Game_NotificationProbe_HearClicked(Game_NotificationProbe*, Game_ReceivedNotification* notification, const VmMethodRecord*)
{
    Log("Probe: launched by notification " + std::to_string(notification->id));
}

// Gets the whole batch of one frame and writes it as one line, for example: Probe received 1: 11
// "Probe" "reminder".
void Game_NotificationProbe_HearReceived(Game_NotificationProbe*, System_Collections_Generic_List_1_Game_ReceivedNotification* list, const VmMethodRecord*)
{
    auto* items = reinterpret_cast<System_Collections_Generic_List_1_Object*>(list);
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(items, nullptr);
    std::string text = "Probe received " + std::to_string(count) + ":";
    for (int32_t i = 0; i < count; ++i)
        text += " " + Describe(reinterpret_cast<Game_ReceivedNotification*>(System_Collections_Generic_List_1_Object_get_Item(items, i, nullptr)));
    Log(text);
}

// Merely having this handler subscribed lets the manager's Update hand over a device token, which
// arrives here as text in the id argument.
void Game_NotificationProbe_HearRegistrationId(Game_NotificationProbe*, ManagedStringHeader* provider, ManagedStringHeader* id, const VmMethodRecord*)
{
    Log("Probe registration id " + Utf8(provider) + " " + Utf8(id));
}

void Game_NotificationBadgeProbe_ctor(Game_NotificationBadgeProbe* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

// int badge = NotificationsNative.GetBadgeNumber(); if (badge != shown) { shown = badge; Debug.Log("badge " + badge); }
void Game_NotificationBadgeProbe_Update(Game_NotificationBadgeProbe* receiver, const VmMethodRecord*)
{
    const int32_t badge = Game_NotificationsNative_GetBadgeNumber(nullptr);
    // A line is written just when the value differs from the last one shown, so the log gives the
    // sequence of badge numbers and not one line a frame.
    if (badge == receiver->shown)
        return;
    receiver->shown = badge;
    VelmoEngine_Debug_LogMessage(&Managed("badge " + std::to_string(badge))->object, nullptr);
}

void Game_NotificationPushSwitch_ctor(Game_NotificationPushSwitch* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

// NotificationSettings.Instance.PushNotificationsEnabled = pushNotificationsEnabled;
void Game_NotificationPushSwitch_Awake(Game_NotificationPushSwitch* receiver, const VmMethodRecord*)
{
    // The engine runs Awake before the Start of objects loaded with it, so a probe in the same
    // scene already logs the switched value in LogSettings.
    Game_NotificationSettings_set_PushNotificationsEnabled(Game_NotificationSettings_get_Instance(nullptr), receiver->pushNotificationsEnabled, nullptr);
}

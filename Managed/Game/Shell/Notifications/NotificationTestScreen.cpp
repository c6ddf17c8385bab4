// Bodies of Game.NotificationTestScreen's start, events and actions (its panels: NotificationTestScreenGUI.cpp). The
// actions run behind the developer switch, so a player build never offers them.
#include "Managed/Game/Shell/Notifications/NotificationSupport.h"
#include "Managed/Game/Shell/Notifications/NotificationTestScreenTexts.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"

using namespace game_notifications;

namespace
{
// Start finds the platform's notification manager, subscribes the three event handlers and, once a
// server address is known, initialises the manager. OnClicked and OnReceived only store what
// arrives: OnGUI reads clickedNotification and receivedNotifications on its next draw and picks
// the details panel or the main panel from them. PressRow turns a row number of the main panel
// into calls on the manager. The flag notificationsEnabled is a copy of the manager's answer, so
// it is read again after the calls here that may change it.
constexpr const char* kProfile = "reminder";

// Builds a new one-entry table on each call, so no two samples share a table.
System_Collections_Hashtable* SampleUserData(VmClassRecord* hashtable)
{
    auto* data = corvan::vm::NewObject<System_Collections_Hashtable>(hashtable);
    System_Collections_Hashtable_ctor(data, nullptr);
    System_Collections_Hashtable_Add(data, &Managed("sample")->object, &Managed("value")->object, nullptr);
    return data;
}

using ReceivedList = System_Collections_Generic_List_1_Object;

// The field is typed as a list of notifications, while the list calls go through the instantiation
// shared by reference types. The cast changes only the static type.
ReceivedList* Received(Game_NotificationTestScreen* screen)
{
    return reinterpret_cast<ReceivedList*>(screen->receivedNotifications);
}

// Makes a delegate bound to the screen. Handler and klass must name the same delegate type,
// because the cast does not check it, and the method must be an instance method of the screen.
template<class Handler>
Handler* HandlerOver(VmClassRecord* klass, Game_NotificationTestScreen* target, const VmMethodRecord* method)
{
    auto* made = reinterpret_cast<Handler*>(corvan::vm::AllocateManagedObject(klass));
    corvan::vm::ConstructDelegate(&made->object, &target->object, reinterpret_cast<intptr_t>(method));
    return made;
}
} // namespace

// registrationStatus = "..."; requestStatus = "..."; footer = "..."; receivedNotifications = new List<ReceivedNotification>();
void Game_NotificationTestScreen_ctor(Game_NotificationTestScreen* receiver, const VmMethodRecord*)
{
    const auto uses = Game_NotificationTestScreen_ctor_Uses();
    VelmoEngine_ZiviDozavadod_ctor(corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
    receiver->serverAddress = Managed("");
    // Both statuses double as button captions in the main panel, on rows 2 and 1, so their first
    // values say what a press does.
    receiver->registrationStatus = Managed(notification_screen_texts::kRegistrationStatus);
    receiver->requestStatus = Managed(notification_screen_texts::kRequestStatus);
    receiver->footer = Managed(notification_screen_texts::kFooter);
    // The object is allocated with the exact list class and then built by the shared constructor,
    // so its run-time type stays the list of notifications.
    auto* list = corvan::vm::NewObject<System_Collections_Generic_List_1_Game_ReceivedNotification>(uses.System_Collections_Generic_List_1_Game_ReceivedNotification);
    System_Collections_Generic_List_1_Object_ctor_0(reinterpret_cast<ReceivedList*>(list), nullptr);
    receiver->receivedNotifications = list;
}

// if (!developerSwitch) return; manager = manager ?? NotificationManager.Instance as IOSNotificationManager;
// manager.OnRegistrationId += OnRegistrationId; ...; if (serverAddress is empty) serverAddress =
// PlayerPrefs.GetString(TestServerAddressKey, ""); if (serverAddress is not empty) InitializeAction();
void Game_NotificationTestScreen_Start(Game_NotificationTestScreen* receiver, const VmMethodRecord*)
{
    const auto uses = Game_NotificationTestScreen_Start_Uses();
    if (!receiver->developerSwitch)
        return;
    // A manager that is already set is kept. Otherwise the class test gives null for an instance
    // of another class, which ends in the error below.
    if (receiver->manager == nullptr)
        receiver->manager = reinterpret_cast<Game_IOSNotificationManager*>(
            corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(Game_NotificationManager_get_Instance(nullptr)), uses.IOSNotificationManager));
    if (receiver->manager == nullptr)
    {
        LogError("Notification test screen: the notification manager is not the platform's");
        return;
    }
    Game_NotificationManager* events = Base(receiver->manager);
    // The handlers are added before InitializeAction runs, so an event raised during
    // initialisation already reaches the screen.
    Game_NotificationManager_add_OnRegistrationId(
        events, HandlerOver<Game_NotificationManager_RegistrationIdHandler>(uses.RegistrationIdHandler, receiver, uses.NotificationTestScreen_OnRegistrationId), nullptr);
    Game_NotificationManager_add_OnClicked(events, HandlerOver<Game_NotificationManager_ClickedHandler>(uses.ClickedHandler, receiver, uses.NotificationTestScreen_OnClicked), nullptr);
    Game_NotificationManager_add_OnReceived(events, HandlerOver<Game_NotificationManager_ReceivedHandler>(uses.ReceivedHandler, receiver, uses.NotificationTestScreen_OnReceived), nullptr);
    // An address already in the field wins over the stored one, which the main panel saves under
    // the same key at each edit.
    if (IsNullOrEmpty(receiver->serverAddress))
        receiver->serverAddress = VelmoEngine_PlayerPrefs_GetString(Managed(notification_screen_texts::kServerAddressKey), Managed(""), nullptr);
    // Without an address nothing is initialised here. Typing one later only stores it and brings
    // up the buttons; row 2 then initialises.
    if (!IsNullOrEmpty(receiver->serverAddress))
        Game_NotificationTestScreen_InitializeAction(receiver, nullptr);
}

// A newer click replaces an older one. The details panel sets the field back to null when it is
// dismissed.
void Game_NotificationTestScreen_OnClicked(Game_NotificationTestScreen* receiver, Game_ReceivedNotification* notification, const VmMethodRecord*)
{
    receiver->clickedNotification = notification;
}

// receivedNotifications.AddRange(list);
void Game_NotificationTestScreen_OnReceived(Game_NotificationTestScreen* receiver, System_Collections_Generic_List_1_Game_ReceivedNotification* list,
                                            const VmMethodRecord*)
{
    // New notifications go to the end, while the details panel shows and removes element 0, so
    // they are seen in order of arrival: three received take three taps.
    if (list != nullptr)
        System_Collections_Generic_List_1_Object_AddRange(Received(receiver), &reinterpret_cast<ReceivedList*>(list)->object, nullptr);
}

void Game_NotificationTestScreen_InitializeAction(Game_NotificationTestScreen* receiver, const VmMethodRecord*)
{
    Game_IOSNotificationManager* manager = corvan::vm::CodegenNullCheck(receiver)->manager;
    // The result is only logged; the flag and the badge are updated whichever it is.
    const bool initialized = Game_IOSNotificationManager_Initialize(manager, true, 0, false, nullptr);
    VelmoEngine_Debug_LogMessage(&Managed(std::string("Notification test screen: initialised ") + (initialized ? "true" : "false"))->object, nullptr);
    receiver->notificationsEnabled = Game_IOSNotificationManager_IsEnabled(manager, nullptr);
    Game_IOSNotificationManager_SetBadge(manager, 0, nullptr);
}

void Game_NotificationTestScreen_CancelAllAction(Game_NotificationTestScreen* receiver, const VmMethodRecord*)
{
    Game_IOSNotificationManager* manager = corvan::vm::CodegenNullCheck(receiver)->manager;
    Game_IOSNotificationManager_CancelAll(manager, nullptr);
    Game_IOSNotificationManager_SetBadge(manager, 0, nullptr);
    // Emptying the list lets OnGUI return to the main panel. A clicked notification is not touched
    // here, so the details panel clears it before calling.
    System_Collections_Generic_List_1_Object_Clear(Received(receiver), nullptr);
}

// Returns true when the row has an action and false when it has none or the switch is off. Rows 0
// and 1 have none here because the main panel handles the address field and the server request
// itself.
bool Game_NotificationTestScreen_PressRow(Game_NotificationTestScreen* receiver, int32_t row, const VmMethodRecord*)
{
    const auto uses = Game_NotificationTestScreen_PressRow_Uses();
    if (!corvan::vm::CodegenNullCheck(receiver)->developerSwitch)
        return false;
    Game_IOSNotificationManager* manager = receiver->manager;
    switch (row)
    {
    case 2:
        Game_NotificationTestScreen_InitializeAction(receiver, nullptr);
        return true;
    case 3:
        Game_IOSNotificationManager_PresentNow(manager, Managed("Test"), Managed("Shown now"), 1, SampleUserData(uses.Hashtable), Managed(kProfile), -1, nullptr);
        return true;
    case 4:
        // The single sample passes no user data and the repeating one passes a table, so one press
        // covers both cases.
        Game_IOSNotificationManager_ScheduleIn(manager, 15, Managed("Test"), Managed("In 15 seconds"), 2, nullptr, Managed(kProfile), 1, nullptr);
        Game_IOSNotificationManager_ScheduleRepeatingIn(manager, 5, 25, Managed("Test"), Managed("Every 25 seconds"), 3, SampleUserData(uses.Hashtable),
                                                        Managed(kProfile), 1, nullptr);
        return true;
    case 5:
        // 3 is the number the repeating sample was scheduled with in row 4, so the single one,
        // numbered 2, stays scheduled.
        Game_IOSNotificationManager_Cancel(manager, 3, nullptr);
        return true;
    case 6:
        // Counts on from the manager's current badge: 4 becomes 5.
        Game_IOSNotificationManager_SetBadge(manager, Game_IOSNotificationManager_GetBadge(manager, nullptr) + 1, nullptr);
        return true;
    case 7:
        Game_NotificationTestScreen_CancelAllAction(receiver, nullptr);
        return true;
    case 8:
        Game_IOSNotificationManager_SetEnabled(manager, !receiver->notificationsEnabled, nullptr);
        // Read back from the manager, so the flag shows the state it reports and not merely the
        // one requested.
        receiver->notificationsEnabled = Game_IOSNotificationManager_IsEnabled(manager, nullptr);
        return true;
    default:
        return false;
    }
}

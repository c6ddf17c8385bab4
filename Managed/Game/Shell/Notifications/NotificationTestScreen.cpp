// Bodies of Game.NotificationTestScreen's actions. Its panels and its server requests are drawn and sent by parts
// this build does not have; the actions run behind the developer switch, so a player build never offers them.
#include "Managed/Game/Shell/Notifications/NotificationSupport.h"

using namespace game_notifications;

namespace
{
constexpr const char* kProfile = "reminder";

System_Collections_Hashtable* SampleUserData(VmClassRecord* hashtable)
{
    auto* data = corvan::vm::NewObject<System_Collections_Hashtable>(hashtable);
    System_Collections_Hashtable_ctor(data, nullptr);
    System_Collections_Hashtable_Add(data, &Managed("sample")->object, &Managed("value")->object, nullptr);
    return data;
}
} // namespace

void Game_NotificationTestScreen_InitializeAction(Game_NotificationTestScreen* receiver, const VmMethodRecord*)
{
    Game_IOSNotificationManager* manager = corvan::vm::CodegenNullCheck(receiver)->manager;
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
}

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
        Game_IOSNotificationManager_ScheduleIn(manager, 15, Managed("Test"), Managed("In 15 seconds"), 2, nullptr, Managed(kProfile), 1, nullptr);
        Game_IOSNotificationManager_ScheduleRepeatingIn(manager, 5, 25, Managed("Test"), Managed("Every 25 seconds"), 3, SampleUserData(uses.Hashtable),
                                                        Managed(kProfile), 1, nullptr);
        return true;
    case 5:
        Game_IOSNotificationManager_Cancel(manager, 3, nullptr);
        return true;
    case 6:
        Game_IOSNotificationManager_SetBadge(manager, Game_IOSNotificationManager_GetBadge(manager, nullptr) + 1, nullptr);
        return true;
    case 7:
        Game_NotificationTestScreen_CancelAllAction(receiver, nullptr);
        return true;
    case 8:
        Game_IOSNotificationManager_SetEnabled(manager, !receiver->notificationsEnabled, nullptr);
        receiver->notificationsEnabled = Game_IOSNotificationManager_IsEnabled(manager, nullptr);
        return true;
    default:
        return false;
    }
}

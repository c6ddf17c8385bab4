// Bodies of Game.NotificationManager's single instance and its moment forms: the manager made on first use on a game
// object of its own (kept across scene loads, made again once destroyed), the whole seconds until a moment, the
// scheduling operations that take a moment, and the warning for a feature the platform lacks.
#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Shell/Notifications/NotificationSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace game_notifications;

namespace
{
Game_NotificationManager_StaticFields* Statics(VmClassRecord* manager)
{
    return corvan::vm::StaticFieldsOf<Game_NotificationManager_StaticFields>(manager);
}
} // namespace

// if (instance == null || !instance) { var holder = new GameObject("NotificationManager");
// instance = (NotificationManager)holder.AddComponent(typeof(IOSNotificationManager)); DontDestroyOnLoad(holder); }
void Game_NotificationManager_EnsureInstance(const VmMethodRecord*)
{
    const auto uses = Game_NotificationManager_EnsureInstance_Uses();
    Game_NotificationManager_StaticFields* statics = Statics(uses.NotificationManager);
    if (statics->instance != nullptr && game::framework::IsAlive(statics->instance))
        return;
    auto* holder = corvan::vm::NewObject<VelmoEngine_GameObject>(uses.GameObject);
    VelmoEngine_GameObject_ctor_Name(holder, uses.Str_NotificationManager, nullptr);
    VelmoEngine_Component* added = VelmoEngine_GameObject_AddComponent(holder, game::framework::TypeObjectOf(uses.IOSNotificationManagerType), nullptr);
    statics->instance = reinterpret_cast<Game_NotificationManager*>(added);
    VelmoEngine_Object_DontDestroyOnLoad(corvan::vm::AsBase<VelmoEngine_Object>(holder), nullptr);
}

Game_NotificationManager* Game_NotificationManager_get_Instance(const VmMethodRecord*)
{
    Game_NotificationManager_EnsureInstance(nullptr);
    return Statics(Game_NotificationManager_get_Instance_Uses().NotificationManager)->instance;
}

// Only the kept manager clears the reference: a stray second one going away leaves it.
void Game_NotificationManager_OnDestroy(Game_NotificationManager* receiver, const VmMethodRecord*)
{
    Game_NotificationManager_StaticFields* statics = Statics(Game_NotificationManager_OnDestroy_Uses().NotificationManager);
    if (statics->instance == receiver)
        statics->instance = nullptr;
}

// (int)(at - DateTime.Now).TotalSeconds, on the notification clock the fire dates are made on.
int32_t Game_NotificationManager_SecondsUntil(System_DateTime at, const VmMethodRecord*)
{
    const double seconds = static_cast<double>(at.ticks - Game_NotificationsNative_NowTicks(nullptr)) / static_cast<double>(kTicksPerSecond);
    if (seconds >= 2147483647.0)
        return 2147483647;
    if (seconds <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(seconds);
}

void Game_NotificationManager_ScheduleInAt(Game_NotificationManager* receiver, System_DateTime at, ManagedStringHeader* title, ManagedStringHeader* text,
                                           int32_t id, System_Collections_Hashtable* userData, ManagedStringHeader* profile, int32_t badge,
                                           const VmMethodRecord*)
{
    Game_NotificationManager_ScheduleIn_System_Int32_System_String_System_String_System_Int32_System_Collections_Hashtable_System_String_System_Int32_Virtual(corvan::vm::CodegenNullCheck(receiver), Game_NotificationManager_SecondsUntil(at, nullptr), title, text, id,
                                                userData, profile, badge);
}

void Game_NotificationManager_ScheduleRepeatingInAt(Game_NotificationManager* receiver, System_DateTime first, int32_t intervalSeconds,
                                                    ManagedStringHeader* title, ManagedStringHeader* text, int32_t id, System_Collections_Hashtable* userData,
                                                    ManagedStringHeader* profile, int32_t badge, const VmMethodRecord*)
{
    Game_NotificationManager_ScheduleRepeatingIn_System_Int32_System_Int32_System_String_System_String_System_Int32_System_Collections_Hashtable_System_String_System_Int32_Virtual(corvan::vm::CodegenNullCheck(receiver), Game_NotificationManager_SecondsUntil(first, nullptr),
                                                         intervalSeconds, title, text, id, userData, profile, badge);
}

void Game_NotificationManager_LogWarning(ManagedStringHeader* feature, const VmMethodRecord*)
{
    if (feature == nullptr)
        LogWarning("Notifications: this feature is not supported on this platform");
    else
        LogWarning("Notifications: " + Utf8(feature) + " is not supported on this platform");
}

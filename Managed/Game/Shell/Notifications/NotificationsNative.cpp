// Bodies of Game.NotificationsNative's plug-in calls: each entry point of the notification plug-in
// (Plugins/Notifications/NotificationsPlugin.h) found by name among the program's symbols on its first call, the
// alert text copied to UTF-8 for the call and freed after it. A program without the plug-in raises the runtime's
// missing-entry-point error at the first call.
#include "Managed/Game/Shell/Plugins/NativePlugins.h"

using game::shell::plugins::NativeBool;
using game::shell::plugins::NativeEntry;
using game::shell::plugins::Utf8Copies;

namespace
{
const NativeEntry<int32_t(int32_t)> kRegister{"Notifications_Register"};
const NativeEntry<int32_t()> kGetBadgeNumber{"Notifications_GetBadgeNumber"};
const NativeEntry<void(int32_t)> kSetBadgeNumber{"Notifications_SetBadgeNumber"};
const NativeEntry<void()> kClearDelivered{"Notifications_ClearDelivered"};
const NativeEntry<int32_t(int32_t)> kWasLaunchedByLocal{"Notifications_WasLaunchedByLocal"};
const NativeEntry<int32_t(const char*)> kWasLaunchedByRemote{"Notifications_WasLaunchedByRemote"};
const NativeEntry<int32_t()> kAreEnabled{"Notifications_AreEnabled"};
} // namespace

int32_t Game_NotificationsNative_Register(int32_t remote, const VmMethodRecord*) { return kRegister(remote); }

int32_t Game_NotificationsNative_GetBadgeNumber(const VmMethodRecord*) { return kGetBadgeNumber(); }

void Game_NotificationsNative_SetBadgeNumber(int32_t badge, const VmMethodRecord*) { kSetBadgeNumber(badge); }

void Game_NotificationsNative_ClearDelivered(const VmMethodRecord*) { kClearDelivered(); }

bool Game_NotificationsNative_WasLaunchedByLocal(int32_t id, const VmMethodRecord*) { return NativeBool(kWasLaunchedByLocal(id)); }

// A null text crosses as a null pointer, which the plug-in never matches.
bool Game_NotificationsNative_WasLaunchedByRemote(ManagedStringHeader* alertText, const VmMethodRecord*)
{
    Utf8Copies copies{alertText};
    return NativeBool(kWasLaunchedByRemote(copies[0]));
}

bool Game_NotificationsNative_AreEnabled(const VmMethodRecord*) { return NativeBool(kAreEnabled()); }

// What the notification manager's bodies share: texts between managed strings and UTF-8, the preference keys, the
// fixed texts, and the engine's notification lists walked one element at a time.
#pragma once
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace game_notifications
{
inline constexpr const char* kEnabledKey = "notifications.enabled";
inline constexpr const char* kPushEnabledKey = "notifications.pushEnabled";
inline constexpr const char* kBadgeKey = "notifications.badge";
inline constexpr const char* kPendingFileName = "/HeldBackNotifications.bin";
// Between the title and the text of an alert body; the receiving side splits at the first line feed.
inline constexpr const char* kTitleSeparator = "\n";
// Before a profile name in the sound name; the receiving side strips it.
inline constexpr const char* kSoundPrefix = "notification_profile_";
inline constexpr const char* kProviderName = "apns";
inline constexpr int64_t kTicksPerSecond = 10000000;

inline ManagedStringHeader* Managed(const std::string& text)
{
    return corvan::vm::NewStringFromUtf8Counted(text.data(), text.size());
}

inline std::string Utf8(ManagedStringHeader* text)
{
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string();
}

inline bool IsNullOrEmpty(ManagedStringHeader* text)
{
    return text == nullptr || corvan::vm::StringLength(text) == 0;
}

inline void LogError(const std::string& text)
{
    VelmoEngine_Debug_LogErrorMessage(&Managed(text)->object, nullptr);
}

inline void LogWarning(const std::string& text)
{
    VelmoEngine_Debug_LogWarningMessage(&Managed(text)->object, nullptr);
}

inline int32_t PreferenceInt(const char* key, int32_t defaultValue)
{
    return VelmoEngine_PlayerPrefs_GetInt(Managed(key), defaultValue, nullptr);
}

inline void SetPreferenceInt(const char* key, int32_t value)
{
    VelmoEngine_PlayerPrefs_SetInt(Managed(key), value, nullptr);
}

inline int32_t ArrayCount(ManagedArrayHeader* array)
{
    return array != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(array)) : 0;
}

inline VelmoEngine_iOS_LocalNotification* LocalAt(ManagedArrayHeader* array, int32_t index)
{
    return corvan::vm::LoadArrayElement<VelmoEngine_iOS_LocalNotification*>(array, index);
}

inline ManagedStringHeader* TextAt(ManagedArrayHeader* array, int32_t index)
{
    return corvan::vm::LoadArrayElement<ManagedStringHeader*>(array, index);
}

inline std::string IdText(int32_t id)
{
    return std::to_string(id);
}

// The notification's user-info "id" as text; empty when it has none.
inline std::string IdOf(VelmoEngine_iOS_LocalNotification* notification)
{
    return Utf8(Game_NotificationsNative_IdText(VelmoEngine_iOS_LocalNotification_get_userInfo(notification, nullptr), nullptr));
}

inline Game_NotificationManager* Base(Game_IOSNotificationManager* manager)
{
    return corvan::vm::AsBase<Game_NotificationManager>(corvan::vm::CodegenNullCheck(manager));
}

inline ManagedStringHeader* PendingPath()
{
    return Managed(Utf8(VelmoEngine_Application_get_persistentDataPath(nullptr)) + kPendingFileName);
}
} // namespace game_notifications

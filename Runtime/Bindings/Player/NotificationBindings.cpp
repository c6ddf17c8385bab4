// VelmoEngine.iOS.LocalNotification, RemoteNotification and NotificationServices over the player's notification
// store. Each managed notification owns one record of its own (its native-pointer field); every list query hands
// out copies, so destroying one object never touches another or the received lists. An object without a record
// answers 0, false or null and ignores setters.
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Platform/UserNotifications/UserNotificationCenter.h"
#include "Runtime/Bindings/Player/NotificationDictionaries.h"
#include "Runtime/Scripting/OwnedNativePointer.h"
#include "Runtime/PlayerPlatform/NotificationsBridge.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
constexpr int32_t kCalendarCount = 11;  // Gregorian … ISO 8601, the system version being at least 4.0

LocalNotificationRecord* LocalOf(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<LocalNotificationRecord*>(ScriptingObjectToNative(self)) : nullptr;
}

RemoteNotificationRecord* RemoteOf(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<RemoteNotificationRecord*>(ScriptingObjectToNative(self)) : nullptr;
}

// The record's texts keep no null of their own: an empty text reads back as none.
ScriptingStringPtr TextOrNull(const std::string& text)
{
    return text.empty() ? nullptr : ScriptingStringFromUtf8WithLength(text.data(), uint32_t(text.size()));
}

ScriptingStringPtr Text(const std::string& text)
{
    return ScriptingStringFromUtf8WithLength(text.data(), uint32_t(text.size()));
}

std::string Utf8(ScriptingStringPtr text)
{
    const core::string converted = ManagedStringRefToUtf8(text);
    return std::string(converted.c_str(), converted.size());
}

// The zone names tzdata lists; a name is looked up here and never turned into a path.
const std::set<std::string>& TimeZoneNames()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> found = {"UTC", "GMT"};
        for (const char* table : {"/usr/share/zoneinfo/zone1970.tab", "/usr/share/zoneinfo/zone.tab"})
        {
            std::ifstream in(table);
            std::string line;
            while (std::getline(in, line))
            {
                if (line.empty() || line[0] == '#')
                    continue;
                std::istringstream fields(line);
                std::string codes, coordinates, zone;
                if (fields >> codes >> coordinates >> zone)
                    found.insert(zone);
            }
        }
        return found;
    }();
    return names;
}

// From the scripting manager's assemblies, else (a runtime started without the manager) from the engine's assembly
// by name.
ScriptingClassPtr EngineClass(const char* name)
{
    ScriptingClassPtr klass = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.iOS", name);
    for (const char* assembly : {"VelmoEngine", "VelmoEngine.dll"})
    {
        if (klass != nullptr)
            break;
        if (const auto* found = EmbedApiFindAssembly(EmbedApiDomainGet(), assembly))
            klass = ScriptingClassFromName(EmbedApiAssemblyGetImage(found), "VelmoEngine.iOS", name);
    }
    if (klass == nullptr)
        RaiseVelmoException("Unable to find type VelmoEngine.iOS.%s", name);
    return klass;
}

// A new managed object (no constructor runs) owning the record.
ScriptingObjectPtr WrapLocal(ScriptingClassPtr klass, const LocalNotificationRecord& record)
{
    ScriptingObjectPtr made = ScriptingObjectNew(klass);
    SetOwnedNativePointer(made, new LocalNotificationRecord(record));
    return made;
}

// --- LocalNotification ---------------------------------------------------------------------------------------------
void LocalInitWrapper(ScriptingObjectPtr self)
{
    ScriptingNullCheck(self);
    delete LocalOf(self);
    SetOwnedNativePointer(self, new LocalNotificationRecord());
}

// The finalizer's call: it frees plain memory of this object's own and touches nothing the main thread shares.
void LocalDestroy(ScriptingObjectPtr self)
{
    LocalNotificationRecord* record = LocalOf(self);
    if (record == nullptr)
        return;
    ScriptingSetNativePointer(self, nullptr);
    delete record;
}

double LocalGetFireDate(ScriptingObjectPtr self)
{
    const LocalNotificationRecord* record = LocalOf(self);
    return record != nullptr ? record->fireDate : 0.0;
}

void LocalSetFireDate(ScriptingObjectPtr self, double seconds)
{
    if (LocalNotificationRecord* record = LocalOf(self))
        record->fireDate = seconds;
}

ScriptingStringPtr LocalGetTimeZone(ScriptingObjectPtr self)
{
    const LocalNotificationRecord* record = LocalOf(self);
    return record != nullptr ? TextOrNull(record->timeZone) : nullptr;
}

// Null or a name tzdata does not list clears the zone.
void LocalSetTimeZone(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    LocalNotificationRecord* record = LocalOf(self);
    if (record == nullptr)
        return;
    const std::string zone = name != nullptr ? Utf8(name) : std::string();
    record->timeZone = TimeZoneNames().count(zone) != 0 ? zone : std::string();
}

int32_t LocalGetRepeatInterval(ScriptingObjectPtr self)
{
    const LocalNotificationRecord* record = LocalOf(self);
    return record != nullptr ? static_cast<int32_t>(record->repeatInterval) : 0;
}

void LocalSetRepeatInterval(ScriptingObjectPtr self, int32_t unit)
{
    if (LocalNotificationRecord* record = LocalOf(self))
        record->repeatInterval = static_cast<uint32_t>(unit);
}

int32_t LocalGetRepeatCalendar(ScriptingObjectPtr self)
{
    const LocalNotificationRecord* record = LocalOf(self);
    return record != nullptr ? record->repeatCalendar : 0;
}

void LocalSetRepeatCalendar(ScriptingObjectPtr self, int32_t index)
{
    LocalNotificationRecord* record = LocalOf(self);
    if (record != nullptr && index >= 0 && index < kCalendarCount)
        record->repeatCalendar = index;
}

template<std::string LocalNotificationRecord::*Field>
ScriptingStringPtr LocalGetText(ScriptingObjectPtr self)
{
    const LocalNotificationRecord* record = LocalOf(self);
    return record != nullptr ? TextOrNull(record->*Field) : nullptr;
}

template<std::string LocalNotificationRecord::*Field>
void LocalSetText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    if (LocalNotificationRecord* record = LocalOf(self))
        record->*Field = text != nullptr ? Utf8(text) : std::string();
}

bool LocalGetHasAction(ScriptingObjectPtr self)
{
    const LocalNotificationRecord* record = LocalOf(self);
    return record != nullptr && record->hasAction;
}

void LocalSetHasAction(ScriptingObjectPtr self, bool value)
{
    if (LocalNotificationRecord* record = LocalOf(self))
        record->hasAction = value;
}

int32_t LocalGetBadge(ScriptingObjectPtr self)
{
    const LocalNotificationRecord* record = LocalOf(self);
    return record != nullptr ? record->applicationIconBadgeNumber : 0;
}

void LocalSetBadge(ScriptingObjectPtr self, int32_t value)
{
    if (LocalNotificationRecord* record = LocalOf(self))
        record->SetApplicationIconBadgeNumber(value);
}

ScriptingStringPtr LocalGetDefaultSoundName()
{
    return ScriptingStringFromUtf8("UILocalNotificationDefaultSoundName");
}

ScriptingObjectPtr LocalGetUserInfo(ScriptingObjectPtr self)
{
    const LocalNotificationRecord* record = LocalOf(self);
    return record != nullptr ? ToManagedDictionary(&record->userInfo) : nullptr;
}

// Null clears the user info.
void LocalSetUserInfo(ScriptingObjectPtr self, ScriptingObjectPtr dictionary)
{
    if (LocalNotificationRecord* record = LocalOf(self))
        record->userInfo = ToPlatformDictionary(dictionary);
}

// --- RemoteNotification --------------------------------------------------------------------------------------------
ScriptingStringPtr RemoteGetAlertBody(ScriptingObjectPtr self)
{
    const RemoteNotificationRecord* record = RemoteOf(self);
    return record != nullptr ? Text(record->alertBody) : nullptr;
}

bool RemoteGetHasAction(ScriptingObjectPtr self)
{
    const RemoteNotificationRecord* record = RemoteOf(self);
    return record != nullptr && record->hasAction != 0;
}

int32_t RemoteGetBadge(ScriptingObjectPtr self)
{
    const RemoteNotificationRecord* record = RemoteOf(self);
    return record != nullptr ? record->badgeNumber : 0;
}

ScriptingStringPtr RemoteGetSoundName(ScriptingObjectPtr self)
{
    const RemoteNotificationRecord* record = RemoteOf(self);
    return record != nullptr ? Text(record->soundName) : nullptr;
}

ScriptingObjectPtr RemoteGetUserInfo(ScriptingObjectPtr self)
{
    const RemoteNotificationRecord* record = RemoteOf(self);
    return record != nullptr ? RemoteNotificationUserInfo(*record) : nullptr;
}

void RemoteDestroy(ScriptingObjectPtr self)
{
    RemoteNotificationRecord* record = RemoteOf(self);
    if (record == nullptr)
        return;
    ScriptingSetNativePointer(self, nullptr);
    delete record;
}

// --- NotificationServices ------------------------------------------------------------------------------------------
int32_t ServicesLocalCount()
{
    return static_cast<int32_t>(ReceivedLocalNotifications().size());
}

ScriptingObjectPtr ServicesGetLocal(int32_t index)
{
    const auto& received = ReceivedLocalNotifications();
    if (index < 0 || static_cast<size_t>(index) >= received.size())
        RaiseVelmoException("Index out of bounds.");
    return WrapLocal(EngineClass("LocalNotification"), received[static_cast<size_t>(index)]);
}

const LocalNotificationRecord& LocalOrRaise(ScriptingObjectPtr notification)
{
    ScriptingNullCheck(notification);
    static const LocalNotificationRecord kNone;
    const LocalNotificationRecord* record = LocalOf(notification);
    return record != nullptr ? *record : kNone;
}

void ServicesSchedule(ScriptingObjectPtr notification)
{
    ScheduleLocalNotification(LocalOrRaise(notification));
}

void ServicesPresentNow(ScriptingObjectPtr notification)
{
    PresentLocalNotificationNow(LocalOrRaise(notification));
}

void ServicesCancel(ScriptingObjectPtr notification)
{
    CancelLocalNotification(LocalOrRaise(notification));
}

void ServicesCancelAll()
{
    CancelAllLocalNotifications();
}

ScriptingArrayPtr ServicesScheduled()
{
    ScriptingClassPtr klass = EngineClass("LocalNotification");
    // Copied first: making the managed objects may run managed code, which must not walk a list being read.
    const std::vector<LocalNotificationRecord> scheduled = ScheduledLocalNotifications();
    ScriptingArrayPtr array = ScriptingArrayNew(klass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(scheduled.size()));
    for (size_t i = 0; i < scheduled.size(); ++i)
        ScriptingArraySetObject(array, i, WrapLocal(klass, scheduled[i]));
    return array;
}

int32_t ServicesRemoteCount()
{
    return static_cast<int32_t>(ReceivedRemoteNotifications().size());
}

ScriptingObjectPtr ServicesGetRemote(int32_t index)
{
    const auto& received = ReceivedRemoteNotifications();
    if (index < 0 || static_cast<size_t>(index) >= received.size())
        RaiseVelmoException("Index out of bounds.");
    ScriptingObjectPtr made = ScriptingObjectNew(EngineClass("RemoteNotification"));
    SetOwnedNativePointer(made, new RemoteNotificationRecord(received[static_cast<size_t>(index)]));
    return made;
}

void ServicesClearLocal()
{
    ClearLocalNotifications();
}

void ServicesClearRemote()
{
    ClearRemoteNotifications();
}

void ServicesRegister(int32_t types, bool remote)
{
    // From system version 8 the types are registered as user-notification settings, before it with the remote
    // registration; the user-notification layer records them either way.
    user_notifications::RegisterUserNotificationSettings(types);
    if (remote)
    {
        ClearRemoteRegistration();
        user_notifications::RegisterForRemoteNotifications();
    }
}

void ServicesUnregister()
{
    ClearRemoteRegistration();
    user_notifications::UnregisterForRemoteNotifications();
}

ScriptingArrayPtr ServicesDeviceToken()
{
    const std::string& token = RemoteDeviceToken();
    if (token.empty())
        return nullptr;
    ScriptingClassPtr byteClass = ScriptingClassFromName(ScriptingCorlibImage(), "System", "Byte");
    ScriptingArrayPtr bytes = ScriptingArrayNew(byteClass, 1, static_cast<int64_t>(token.size()));
    std::copy(token.begin(), token.end(), static_cast<char*>(ScriptingArrayElementAddress(bytes, 0, 1)));
    return bytes;
}

ScriptingStringPtr ServicesRegistrationError()
{
    return TextOrNull(RemoteRegistrationError());
}

} // namespace

void RegisterNotificationInternalCalls()
{
    using R = LocalNotificationRecord;
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.iOS.LocalNotification::InitWrapper", corvan::vm::InternalCallOf<&LocalInitWrapper>()},
        {"VelmoEngine.iOS.LocalNotification::Destroy", corvan::vm::InternalCallOf<&LocalDestroy>()},
        {"VelmoEngine.iOS.LocalNotification::GetFireDate", corvan::vm::InternalCallOf<&LocalGetFireDate>()},
        {"VelmoEngine.iOS.LocalNotification::SetFireDate", corvan::vm::InternalCallOf<&LocalSetFireDate>()},
        {"VelmoEngine.iOS.LocalNotification::get_timeZone", corvan::vm::InternalCallOf<&LocalGetTimeZone>()},
        {"VelmoEngine.iOS.LocalNotification::set_timeZone", corvan::vm::InternalCallOf<&LocalSetTimeZone>()},
        {"VelmoEngine.iOS.LocalNotification::get_repeatInterval", corvan::vm::InternalCallOf<&LocalGetRepeatInterval>()},
        {"VelmoEngine.iOS.LocalNotification::set_repeatInterval", corvan::vm::InternalCallOf<&LocalSetRepeatInterval>()},
        {"VelmoEngine.iOS.LocalNotification::get_repeatCalendar", corvan::vm::InternalCallOf<&LocalGetRepeatCalendar>()},
        {"VelmoEngine.iOS.LocalNotification::set_repeatCalendar", corvan::vm::InternalCallOf<&LocalSetRepeatCalendar>()},
        {"VelmoEngine.iOS.LocalNotification::get_alertBody", corvan::vm::InternalCallOf<&LocalGetText<&R::alertBody>>()},
        {"VelmoEngine.iOS.LocalNotification::set_alertBody", corvan::vm::InternalCallOf<&LocalSetText<&R::alertBody>>()},
        {"VelmoEngine.iOS.LocalNotification::get_alertAction", corvan::vm::InternalCallOf<&LocalGetText<&R::alertAction>>()},
        {"VelmoEngine.iOS.LocalNotification::set_alertAction", corvan::vm::InternalCallOf<&LocalSetText<&R::alertAction>>()},
        {"VelmoEngine.iOS.LocalNotification::get_hasAction", corvan::vm::InternalCallOf<&LocalGetHasAction>()},
        {"VelmoEngine.iOS.LocalNotification::set_hasAction", corvan::vm::InternalCallOf<&LocalSetHasAction>()},
        {"VelmoEngine.iOS.LocalNotification::get_alertLaunchImage", corvan::vm::InternalCallOf<&LocalGetText<&R::alertLaunchImage>>()},
        {"VelmoEngine.iOS.LocalNotification::set_alertLaunchImage", corvan::vm::InternalCallOf<&LocalSetText<&R::alertLaunchImage>>()},
        {"VelmoEngine.iOS.LocalNotification::get_applicationIconBadgeNumber", corvan::vm::InternalCallOf<&LocalGetBadge>()},
        {"VelmoEngine.iOS.LocalNotification::set_applicationIconBadgeNumber", corvan::vm::InternalCallOf<&LocalSetBadge>()},
        {"VelmoEngine.iOS.LocalNotification::get_soundName", corvan::vm::InternalCallOf<&LocalGetText<&R::soundName>>()},
        {"VelmoEngine.iOS.LocalNotification::set_soundName", corvan::vm::InternalCallOf<&LocalSetText<&R::soundName>>()},
        {"VelmoEngine.iOS.LocalNotification::get_defaultSoundName", corvan::vm::InternalCallOf<&LocalGetDefaultSoundName>()},
        {"VelmoEngine.iOS.LocalNotification::get_userInfo", corvan::vm::InternalCallOf<&LocalGetUserInfo>()},
        {"VelmoEngine.iOS.LocalNotification::set_userInfo", corvan::vm::InternalCallOf<&LocalSetUserInfo>()},
        {"VelmoEngine.iOS.RemoteNotification::get_alertBody", corvan::vm::InternalCallOf<&RemoteGetAlertBody>()},
        {"VelmoEngine.iOS.RemoteNotification::get_hasAction", corvan::vm::InternalCallOf<&RemoteGetHasAction>()},
        {"VelmoEngine.iOS.RemoteNotification::get_applicationIconBadgeNumber", corvan::vm::InternalCallOf<&RemoteGetBadge>()},
        {"VelmoEngine.iOS.RemoteNotification::get_soundName", corvan::vm::InternalCallOf<&RemoteGetSoundName>()},
        {"VelmoEngine.iOS.RemoteNotification::get_userInfo", corvan::vm::InternalCallOf<&RemoteGetUserInfo>()},
        {"VelmoEngine.iOS.RemoteNotification::Destroy", corvan::vm::InternalCallOf<&RemoteDestroy>()},
        {"VelmoEngine.iOS.NotificationServices::get_localNotificationCount", corvan::vm::InternalCallOf<&ServicesLocalCount>()},
        {"VelmoEngine.iOS.NotificationServices::GetLocalNotification", corvan::vm::InternalCallOf<&ServicesGetLocal>()},
        {"VelmoEngine.iOS.NotificationServices::ScheduleLocalNotification", corvan::vm::InternalCallOf<&ServicesSchedule>()},
        {"VelmoEngine.iOS.NotificationServices::PresentLocalNotificationNow", corvan::vm::InternalCallOf<&ServicesPresentNow>()},
        {"VelmoEngine.iOS.NotificationServices::CancelLocalNotification", corvan::vm::InternalCallOf<&ServicesCancel>()},
        {"VelmoEngine.iOS.NotificationServices::CancelAllLocalNotifications", corvan::vm::InternalCallOf<&ServicesCancelAll>()},
        {"VelmoEngine.iOS.NotificationServices::get_scheduledLocalNotifications", corvan::vm::InternalCallOf<&ServicesScheduled>()},
        {"VelmoEngine.iOS.NotificationServices::get_remoteNotificationCount", corvan::vm::InternalCallOf<&ServicesRemoteCount>()},
        {"VelmoEngine.iOS.NotificationServices::GetRemoteNotification", corvan::vm::InternalCallOf<&ServicesGetRemote>()},
        {"VelmoEngine.iOS.NotificationServices::ClearLocalNotifications", corvan::vm::InternalCallOf<&ServicesClearLocal>()},
        {"VelmoEngine.iOS.NotificationServices::ClearRemoteNotifications", corvan::vm::InternalCallOf<&ServicesClearRemote>()},
        {"VelmoEngine.iOS.NotificationServices::Internal_RegisterImpl", corvan::vm::InternalCallOf<&ServicesRegister>()},
        {"VelmoEngine.iOS.NotificationServices::UnregisterForRemoteNotifications", corvan::vm::InternalCallOf<&ServicesUnregister>()},
        {"VelmoEngine.iOS.NotificationServices::get_deviceToken", corvan::vm::InternalCallOf<&ServicesDeviceToken>()},
        {"VelmoEngine.iOS.NotificationServices::get_registrationError", corvan::vm::InternalCallOf<&ServicesRegistrationError>()},
    };
    RegisterInternalCalls(kCalls);
}

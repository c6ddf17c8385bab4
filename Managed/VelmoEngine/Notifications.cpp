// Method bodies of VelmoEngine.iOS.LocalNotification and NotificationServices: the fire date as a DateTime over the
// seconds since the platform's reference date, and the received lists read one notification at a time.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace
{
constexpr double kTicksPerSecond = 10000000.0;
// A seconds count whose ticks leave DateTime's range is held to it (a plain cast out of int64's range is undefined).
constexpr double kMaxTicks = 3155378975999999999.0;
}

// static LocalNotification() { m_NSReferenceDateTicks = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks; }
void VelmoEngine_iOS_LocalNotification_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_iOS_LocalNotification_cctor_Uses();
    static_cast<VelmoEngine_iOS_LocalNotification_StaticFields*>(uses.LocalNotification->static_data)->m_NSReferenceDateTicks =
        631139040000000000LL;
}

// public LocalNotification() { InitWrapper(); }
void VelmoEngine_iOS_LocalNotification_ctor(VelmoEngine_iOS_LocalNotification* receiver, const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    VelmoEngine_iOS_LocalNotification_InitWrapper(receiver, nullptr);
}

// get => new DateTime(m_NSReferenceDateTicks + (long)(GetFireDate() * 10000000.0), DateTimeKind.Utc);
System_DateTime VelmoEngine_iOS_LocalNotification_get_fireDate(VelmoEngine_iOS_LocalNotification* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_iOS_LocalNotification_get_fireDate_Uses();
    const int64_t reference = corvan::vm::StaticFieldsOf<VelmoEngine_iOS_LocalNotification_StaticFields>(uses.LocalNotification)->m_NSReferenceDateTicks;
    const double seconds = VelmoEngine_iOS_LocalNotification_GetFireDate(receiver, nullptr);
    double ticks = seconds * kTicksPerSecond;
    if (!(ticks >= -double(reference)))
        ticks = -double(reference);
    if (ticks > kMaxTicks - double(reference))
        ticks = kMaxTicks - double(reference);
    return System_DateTime{reference + static_cast<int64_t>(ticks), System_DateTimeKind_Utc};
}

// set => SetFireDate((value.ToUniversalTime().Ticks - m_NSReferenceDateTicks) / 10000000.0);
// The player's zone is UTC, so a date's ticks are its universal ticks.
void VelmoEngine_iOS_LocalNotification_set_fireDate(VelmoEngine_iOS_LocalNotification* receiver, System_DateTime value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_iOS_LocalNotification_set_fireDate_Uses();
    const int64_t reference = corvan::vm::StaticFieldsOf<VelmoEngine_iOS_LocalNotification_StaticFields>(uses.LocalNotification)->m_NSReferenceDateTicks;
    VelmoEngine_iOS_LocalNotification_SetFireDate(receiver, static_cast<double>(value.ticks - reference) / kTicksPerSecond, nullptr);
}

// get { var list = new LocalNotification[localNotificationCount]; for (i ...) list[i] = GetLocalNotification(i); }
ManagedArrayHeader* VelmoEngine_iOS_NotificationServices_get_localNotifications(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_iOS_NotificationServices_get_localNotifications_Uses();
    const int32_t count = VelmoEngine_iOS_NotificationServices_get_localNotificationCount(nullptr);
    ManagedArrayHeader* list = corvan::vm::CodegenNewVector(uses.LocalNotification_Array, count);
    for (int32_t i = 0; i < count; ++i)
        corvan::vm::StoreArrayReference(list, i, VelmoEngine_iOS_NotificationServices_GetLocalNotification(i, nullptr));
    return list;
}

ManagedArrayHeader* VelmoEngine_iOS_NotificationServices_get_remoteNotifications(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_iOS_NotificationServices_get_remoteNotifications_Uses();
    const int32_t count = VelmoEngine_iOS_NotificationServices_get_remoteNotificationCount(nullptr);
    ManagedArrayHeader* list = corvan::vm::CodegenNewVector(uses.RemoteNotification_Array, count);
    for (int32_t i = 0; i < count; ++i)
        corvan::vm::StoreArrayReference(list, i, VelmoEngine_iOS_NotificationServices_GetRemoteNotification(i, nullptr));
    return list;
}

// public static void RegisterForNotifications(NotificationType types, bool registerForRemote) => Internal_RegisterImpl(types, registerForRemote);
void VelmoEngine_iOS_NotificationServices_RegisterForNotifications(VelmoEngine_iOS_NotificationType types, bool registerForRemote,
                                                                   const VmMethodRecord*)
{
    VelmoEngine_iOS_NotificationServices_Internal_RegisterImpl(types, registerForRemote, nullptr);
}

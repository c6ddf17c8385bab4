// The notifications the application received, kept until managed code reads them: remote payloads
// parsed into records, received local notifications, the remote device token and the last
// registration error; and the time conversion between the platform's dates and managed DateTime.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/Host/HostPropertyValue.h"

struct RemoteNotificationRecord
{
    std::string alertBody;
    int32_t hasAction = 1;
    int32_t badgeNumber = 0;
    std::string soundName;
    // Every top-level key but "aps"; none when the payload had no other key.
    bool hasUserInfo = false;
    HostPropertyValue userInfo = HostPropertyValue::Dictionary();
};

struct LocalNotificationRecord
{
    double fireDate = 0;  // seconds since 1 January 2001; 0: none
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    bool hasAction = true;
    int32_t applicationIconBadgeNumber = 0;
    HostPropertyValue userInfo = HostPropertyValue::Dictionary();
    // The calendar unit it repeats by (0 none; 2 era, 4 year, 8 month, 16 day, 32 hour, 64 minute, 128 second,
    // 256 week, 2048 quarter), the repeat calendar's index, the time-zone name (empty: none) and the launch image.
    uint32_t repeatInterval = 0;
    int32_t repeatCalendar = 0;
    std::string timeZone;
    std::string alertLaunchImage;

    // A negative badge is stored as 0.
    void SetApplicationIconBadgeNumber(int32_t value) { applicationIconBadgeNumber = value < 0 ? 0 : value; }
};

// Reads a remote payload. An "alert" that is neither a dictionary nor a string, a "sound" that is
// not a string and a "badge" that is not a number are ignored.
RemoteNotificationRecord ParseRemoteNotification(const HostPropertyValue& payload);

void StoreReceivedRemoteNotification(const HostPropertyValue& payload);
void StoreReceivedLocalNotification(const LocalNotificationRecord& notification);
void StoreRemoteNotificationDeviceToken(const std::string& token);
void StoreRemoteNotificationError(const char* localizedDescription);
const std::vector<RemoteNotificationRecord>& ReceivedRemoteNotifications();
const std::vector<LocalNotificationRecord>& ReceivedLocalNotifications();
const std::string& RemoteDeviceToken();
const std::string& RemoteRegistrationError();
void ClearRemoteNotifications();
// Forgets the device token and the error: a new registration (or unregistering) starts from neither.
void ClearRemoteRegistration();
// Sets the application's badge to 0, cancels each received local notification with the platform
// and empties the list.
void ClearLocalNotifications();

// The shared application's local scheduling. A scheduled notification waits for its fire date;
// presenting one delivers it at once. Delivery is what a running application sees: the
// notification joins the received list and a positive badge number becomes the application's.
// Cancelling removes every scheduled notification equal to the one given (dates, texts, action and
// badge).
void ScheduleLocalNotification(const LocalNotificationRecord& notification);
// Told of each notification scheduled (the player prints it); none by default, null removes it.
void SetLocalNotificationScheduledObserver(void (*observer)(const LocalNotificationRecord& notification));
void PresentLocalNotificationNow(const LocalNotificationRecord& notification);
void CancelLocalNotification(const LocalNotificationRecord& notification);
void CancelAllLocalNotifications();
// In firing order.
const std::vector<LocalNotificationRecord>& ScheduledLocalNotifications();
// Delivers those whose fire date (seconds since 1 January 2001) has come; answers how many. A repeating one is
// scheduled again at its first repetition after now (an era never comes round again).
int DeliverDueLocalNotifications(double nowSecondsSinceReferenceDate);
// The fire date one repeat interval after `fireDate`, by the UTC calendar for months, quarters and years; NaN for
// an interval that never repeats (0, era, an unknown unit).
double NextRepeatFireDate(double fireDate, uint32_t repeatInterval);
int32_t ApplicationIconBadgeNumber();
// A negative value is stored as 0.
void SetApplicationIconBadgeNumber(int32_t value);

// Managed DateTime ticks (100 ns since 1 January of year 1) and platform dates; dates outside
// DateTime's range are held to it, NaN is the reference date.
int64_t DateTimeTicksFromPlatformSeconds(double secondsSinceReferenceDate);
double PlatformSecondsFromDateTimeTicks(int64_t ticks);

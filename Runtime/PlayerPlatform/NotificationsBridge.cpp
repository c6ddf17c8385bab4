/*
 * Keeps notifications in memory in one shared state, Received(), with separate lists for received
 * remote, received local and scheduled local ones. Remote payloads are parsed into records as they
 * are stored. A scheduled notification waits in a list sorted by fire date until
 * DeliverDueLocalNotifications is called with the current time; that moves it to the received list
 * and schedules a repeating one again. Nothing here runs on a timer, and no lock guards the state,
 * so calls must not overlap between threads.
 */
#include "Runtime/PlayerPlatform/NotificationsBridge.h"
#include <algorithm>
#include <cmath>
#include <ctime>

namespace
{
// Ticks from year 1 to 1 January 2001: 730485 days of 864000000000 ticks.
constexpr int64_t kTicksAtReferenceDate = 631139040000000000LL;
constexpr double kTicksPerSecond = 10000000.0;
constexpr int64_t kMaxDateTimeTicks = 3155378975999999999LL;

struct ReceivedNotifications
{
    std::vector<RemoteNotificationRecord> remote;
    std::vector<LocalNotificationRecord> local;
    std::string deviceToken;
    std::string registrationError;
    std::vector<LocalNotificationRecord> scheduled;
    int32_t applicationBadge = 0;
};
// Created at first use and never deleted, so the references handed out outlive the destruction of
// other statics at exit.
ReceivedNotifications& Received()
{
    static ReceivedNotifications* received = new ReceivedNotifications();
    return *received;
}

// A payload's number as an int: NaN is 0, the rest clamped to the int range (a plain cast of an
// out-of-range double is undefined).
int32_t ClampedInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // Both limits are exact as doubles, so the cast stays in range: 3000000000 gives 2147483647,
    // and 2.9 gives 2.
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Deep comparison. Two NaN numbers count as equal, otherwise a notification carrying one could
// never be matched for cancelling. Sizes are compared first because the loops below walk both
// sides by the length of the first; dictionaries are walked in step, so equal ones must iterate in
// the same key order.
bool SameValue(const HostPropertyValue& a, const HostPropertyValue& b)
{
    if (a.kind != b.kind || a.text != b.text || a.typeCode != b.typeCode || !(a.number == b.number || (std::isnan(a.number) && std::isnan(b.number))) ||
        a.dictionary.size() != b.dictionary.size() || a.array.size() != b.array.size())
        return false;
    for (auto i = a.dictionary.begin(), j = b.dictionary.begin(); i != a.dictionary.end(); ++i, ++j)
        if (i->first != j->first || !SameValue(i->second, j->second))
            return false;
    for (size_t i = 0; i < a.array.size(); ++i)
        if (!SameValue(a.array[i], b.array[i]))
            return false;
    return true;
}

// Records have no identity here: two are one notification when everything the platform compares is equal.
bool SameNotification(const LocalNotificationRecord& a, const LocalNotificationRecord& b)
{
    // The repeat calendar, time zone and launch image take no part: records that differ only there
    // are the same notification.
    return a.fireDate == b.fireDate && a.alertBody == b.alertBody && a.alertAction == b.alertAction && a.soundName == b.soundName &&
           a.hasAction == b.hasAction && a.applicationIconBadgeNumber == b.applicationIconBadgeNumber &&
           a.repeatInterval == b.repeatInterval && SameValue(a.userInfo, b.userInfo);
}

// A badge number of 0 leaves the application's badge as it was. StoreReceivedLocalNotification
// adds to the same list without touching the badge.
void Deliver(const LocalNotificationRecord& notification)
{
    Received().local.push_back(notification);
    if (notification.applicationIconBadgeNumber > 0)
        Received().applicationBadge = notification.applicationIconBadgeNumber;
}

// Text is matched exactly, so "True" and "yes" are false, as is any kind other than number or
// string.
bool AsBool(const HostPropertyValue& v)
{
    return v.kind == HostPropertyValue::kNumber ? v.number != 0 : v.kind == HostPropertyValue::kString && (v.text == "true" || v.text == "YES" || v.text == "1");
}
}

// A payload that is not a dictionary gives the default record. For example, an "aps" with alert
// {body "Hi", show-view false} and badge 3, next to a key "id", gives alertBody "Hi", hasAction 0,
// badgeNumber 3 and a userInfo holding just "id".
RemoteNotificationRecord ParseRemoteNotification(const HostPropertyValue& payload)
{
    RemoteNotificationRecord record;
    if (payload.kind != HostPropertyValue::kDictionary)
        return record;
    for (const auto& [key, value] : payload.dictionary)
    {
        if (key != "aps")
        {
            record.hasUserInfo = true;
            record.userInfo.dictionary[key] = value;
            continue;
        }
        if (const HostPropertyValue* alert = value.Find("alert"))
        {
            if (alert->kind == HostPropertyValue::kDictionary)
            {
                if (const HostPropertyValue* body = alert->Find("body"); body != nullptr && body->kind == HostPropertyValue::kString)
                    record.alertBody = body->text;
                if (const HostPropertyValue* show = alert->Find("show-view"))
                    record.hasAction = AsBool(*show) ? 1 : 0;
            }
            else if (alert->kind == HostPropertyValue::kString)
                record.alertBody = alert->text;
        }
        if (const HostPropertyValue* badge = value.Find("badge"); badge != nullptr && badge->kind == HostPropertyValue::kNumber)
            record.badgeNumber = ClampedInt32(badge->number);
        if (const HostPropertyValue* sound = value.Find("sound"); sound != nullptr && sound->kind == HostPropertyValue::kString)
            record.soundName = sound->text;
    }
    return record;
}

void StoreReceivedRemoteNotification(const HostPropertyValue& payload)
{
    Received().remote.push_back(ParseRemoteNotification(payload));
}

void StoreReceivedLocalNotification(const LocalNotificationRecord& notification)
{
    Received().local.push_back(notification);
}

void StoreRemoteNotificationDeviceToken(const std::string& token)
{
    Received().deviceToken = token;
}

void StoreRemoteNotificationError(const char* localizedDescription)
{
    // An error without text still gets one, since an empty string is what ClearRemoteRegistration
    // leaves for no error.
    Received().registrationError = localizedDescription != nullptr && localizedDescription[0] != 0 ? localizedDescription : "unknown error";
}

// The live list, not a copy: storing or clearing invalidates references to its elements.
const std::vector<RemoteNotificationRecord>& ReceivedRemoteNotifications()
{
    return Received().remote;
}

const std::vector<LocalNotificationRecord>& ReceivedLocalNotifications()
{
    return Received().local;
}

const std::string& RemoteDeviceToken()
{
    return Received().deviceToken;
}

const std::string& RemoteRegistrationError()
{
    return Received().registrationError;
}

void ClearRemoteNotifications()
{
    Received().remote.clear();
}

void ClearRemoteRegistration()
{
    Received().deviceToken.clear();
    Received().registrationError.clear();
}

void ClearLocalNotifications()
{
    Received().applicationBadge = 0;
    // Cancelling edits only the scheduled list, so the received list stays unchanged during this
    // walk.
    for (const LocalNotificationRecord& received : Received().local)
        CancelLocalNotification(received);
    Received().local.clear();
}

namespace
{
void (*s_ScheduledObserver)(const LocalNotificationRecord&) = nullptr;
} // namespace

void SetLocalNotificationScheduledObserver(void (*observer)(const LocalNotificationRecord& notification))
{
    s_ScheduledObserver = observer;
}

// The order kept here is what lets DeliverDueLocalNotifications stop at the first later date. With
// 10, 20, 20 waiting, a new 20 goes to the end. The observer is told after the insertion, and also
// when a repeating notification is scheduled again.
void ScheduleLocalNotification(const LocalNotificationRecord& notification)
{
    std::vector<LocalNotificationRecord>& scheduled = Received().scheduled;
    // Kept in firing order; equal dates in the order they were scheduled.
    auto at = std::upper_bound(scheduled.begin(), scheduled.end(), notification,
                               [](const LocalNotificationRecord& a, const LocalNotificationRecord& b) { return a.fireDate < b.fireDate; });
    scheduled.insert(at, notification);
    if (s_ScheduledObserver != nullptr)
        s_ScheduledObserver(notification);
}

// Bypasses the scheduled list, so the fire date and the repeat interval have no effect.
void PresentLocalNotificationNow(const LocalNotificationRecord& notification)
{
    Deliver(notification);
}

// The argument must not be a reference into the scheduled list itself, because remove_if moves
// entries while still comparing against it.
void CancelLocalNotification(const LocalNotificationRecord& notification)
{
    std::vector<LocalNotificationRecord>& scheduled = Received().scheduled;
    scheduled.erase(std::remove_if(scheduled.begin(), scheduled.end(),
                                   [&](const LocalNotificationRecord& entry) { return SameNotification(entry, notification); }),
                    scheduled.end());
}

void CancelAllLocalNotifications()
{
    Received().scheduled.clear();
}

const std::vector<LocalNotificationRecord>& ScheduledLocalNotifications()
{
    return Received().scheduled;
}

int DeliverDueLocalNotifications(double nowSecondsSinceReferenceDate)
{
    std::vector<LocalNotificationRecord>& scheduled = Received().scheduled;
    size_t due = 0;
    // The list is sorted by date, so the due ones are its front. A fire date of 0 is due at any
    // time from the reference date on.
    while (due < scheduled.size() && scheduled[due].fireDate <= nowSecondsSinceReferenceDate)
        ++due;
    // Taken out first: a delivery never walks a list it changes.
    std::vector<LocalNotificationRecord> firing(scheduled.begin(), scheduled.begin() + static_cast<std::ptrdiff_t>(due));
    scheduled.erase(scheduled.begin(), scheduled.begin() + static_cast<std::ptrdiff_t>(due));
    for (const LocalNotificationRecord& notification : firing)
    {
        Deliver(notification);
        // Re-armed at its first repetition after now: one delivery however many repetitions a pause skipped.
        double next = NextRepeatFireDate(notification.fireDate, notification.repeatInterval);
        // A daily notification fired for 1000 when now is 200000 steps through 87400 and 173800 to
        // 260200, and is scheduled for that.
        for (int step = 0; step < 100000 && !std::isnan(next) && next <= nowSecondsSinceReferenceDate; ++step)
            next = NextRepeatFireDate(next, notification.repeatInterval);
        // A notification that does not repeat has NaN here and is not scheduled again.
        if (!std::isnan(next) && next > nowSecondsSinceReferenceDate)
        {
            LocalNotificationRecord again = notification;
            again.fireDate = next;
            ScheduleLocalNotification(again);
        }
    }
    return static_cast<int>(due);
}

double NextRepeatFireDate(double fireDate, uint32_t repeatInterval)
{
    // The reference date, 1 January 2001 UTC, in Unix time.
    constexpr double kReferenceDateUnixSeconds = 978307200.0;
    double fixed = 0;
    int months = 0;
    switch (repeatInterval)
    {
    case 128: fixed = 1; break;
    case 64: fixed = 60; break;
    case 32: fixed = 3600; break;
    case 16: fixed = 86400; break;
    case 256: fixed = 7 * 86400; break;
    case 8: months = 1; break;
    case 2048: months = 3; break;
    case 4: months = 12; break;
    default: return std::nan("");
    }
    // Infinite and very distant dates stop here, before the cast to time_t.
    if (std::isnan(fireDate) || std::fabs(fireDate) > 1.0e13)
        return std::nan("");
    if (fixed > 0)
        return fireDate + fixed;
    // The calendar works in whole seconds; the fraction is set aside and added back at the end.
    // Floor keeps it positive before 2001 too: -0.25 splits into -1 and 0.75.
    const double whole = std::floor(fireDate);
    time_t when = static_cast<time_t>(whole + kReferenceDateUnixSeconds);
    tm parts{};
    if (gmtime_r(&when, &parts) == nullptr)
        return std::nan("");
    // timegm carries what overflows: November plus 3 months is February of the next year, and 31
    // January 2001 plus one month becomes 3 March.
    parts.tm_mon += months;
    const time_t later = timegm(&parts);
    return static_cast<double>(later) - kReferenceDateUnixSeconds + (fireDate - whole);
}

int32_t ApplicationIconBadgeNumber()
{
    return Received().applicationBadge;
}

void SetApplicationIconBadgeNumber(int32_t value)
{
    Received().applicationBadge = std::max(value, 0);
}

int64_t DateTimeTicksFromPlatformSeconds(double secondsSinceReferenceDate)
{
    // Dates come from outside (payloads, stored notifications): NaN is the reference date and the rest
    // is held to DateTime's range before the cast, which is undefined outside int64's.
    if (std::isnan(secondsSinceReferenceDate))
        return kTicksAtReferenceDate;
    const double ticks = std::clamp(secondsSinceReferenceDate * kTicksPerSecond, -double(kTicksAtReferenceDate),
                                    double(kMaxDateTimeTicks - kTicksAtReferenceDate));
    // As a double the upper limit rounds up by one tick, which min takes off again. An ordinary
    // date such as 1.5 seconds gives 631139040015000000.
    return std::min(static_cast<int64_t>(ticks) + kTicksAtReferenceDate, kMaxDateTimeTicks);
}

// The subtraction is done on integers, before any rounding. Beyond 2^53 ticks from the reference
// date, about 28 years, a double no longer tells single ticks apart, so a round trip can differ
// slightly.
double PlatformSecondsFromDateTimeTicks(int64_t ticks)
{
    return static_cast<double>(ticks - kTicksAtReferenceDate) / kTicksPerSecond;
}

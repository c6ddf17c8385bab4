// In place of the platform's user-notification centre: the notification types the user allows, the settings the
// application registered, remote registration with its answer (a device token or an error, from the host's
// settings, delivered on a later frame as the platform does) and the remote notifications that arrive (fed by a
// hook, delivered on the next frame). The notification clock is the wall clock when the player started plus the
// player's own clock, so a run at a fixed frame rate delivers scheduled notifications in the same frames every time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace user_notifications
{
// The token a registration is answered with unless the settings say otherwise: 0a ff 10 42.
std::vector<uint8_t> DefaultDeviceToken();

struct UserNotificationSettings
{
    // Whether the user lets the application notify: the types of the current settings are the registered ones
    // when true, 0 when false.
    bool allowed = true;
    // The icon's badge number when the application starts.
    int32_t badge = 0;
    // The answer to a remote registration: the device token's bytes, or, when the error text is not empty, that
    // error. Neither: the registration is never answered.
    std::vector<uint8_t> deviceToken = DefaultDeviceToken();
    std::string registrationError;
};

// "key = value" lines over the defaults: "allowed" (0 or 1), "badge" (a number of at least 0), "deviceToken"
// (hexadecimal digits, an even count, may be empty), "registrationError" (text). Blank lines and lines starting with
// '#' are skipped. False with the file and line in `error` for anything else; `settings` is then unchanged.
bool ParseSettings(const std::string& text, const std::string& name, UserNotificationSettings& settings, std::string& error);
bool LoadSettingsFile(const std::string& path, UserNotificationSettings& settings, std::string& error);

struct Hooks
{
    std::function<void(const std::vector<uint8_t>& token)> registeredWithToken;
    std::function<void(const std::string& error)> registrationFailed;
    // A remote notification's payload as JSON text.
    std::function<void(const std::string& payload)> remoteNotificationReceived;
};

// Replaces the settings and the hooks; forgets every registration and every answer not yet delivered.
void Configure(const UserNotificationSettings& settings, Hooks hooks);
const UserNotificationSettings& Settings();

// The user-notification settings the application asked for (badge 1, sound 2, alert 4) and how often it asked.
void RegisterUserNotificationSettings(int32_t types);
int32_t RegisteredTypes();
int32_t RegistrationCount();
// The types the user lets through: the registered ones when allowed, else 0.
int32_t CurrentTypes();

// Answered at a later DeliverAnswers with the settings' token or error.
void RegisterForRemoteNotifications();
void UnregisterForRemoteNotifications();
bool IsRegisteredForRemoteNotifications();

// Queues a payload; delivered at the next DeliverAnswers.
void FeedRemoteNotification(const std::string& payload);
// The frame's delivery: registration answers, then remote notifications, each queued before this call, in order.
void DeliverAnswers();

// The notification clock in seconds since 1 January 2001 UTC: the wall clock read when the clock was set plus the
// seconds the source has counted since then (none: the wall clock).
void SetClockSource(double (*secondsSinceStart)());
double NowSecondsSinceReferenceDate();
} // namespace user_notifications

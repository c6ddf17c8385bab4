// The notification test screen's fixed texts, in one table: captions, hints, statuses and the preference key.
#pragma once

namespace notification_screen_texts
{
// The player-preference key of the test server's address.
inline constexpr const char* kServerAddressKey = "TestServerAddressKey";
inline constexpr const char* kTitle = "Notification test screen";
inline constexpr const char* kAddressHint = "Type the test server's address above";
inline constexpr const char* kRegistrationStatus = "Initialise notifications";
inline constexpr const char* kRequestStatus = "Ask the server for a notification";
inline constexpr const char* kFooter = "Tap to dismiss";
inline constexpr const char* kPresentNow = "Present a notification now";
inline constexpr const char* kScheduleSamples = "Schedule in 15 s and every 25 s";
inline constexpr const char* kCancelRepeating = "Cancel the repeating notification";
inline constexpr const char* kAddToBadge = "Add 1 to the badge";
inline constexpr const char* kCancelAll = "Cancel all notifications";
inline constexpr const char* kEnabledToggle = "Notifications enabled";
inline constexpr const char* kClickedCaption = "Clicked notification";
inline constexpr const char* kReceivedCaption = "Received notification";
inline constexpr const char* kHeaderMiddle = "\nid ";
inline constexpr const char* kHeaderEnd = "\n(tap the text below to dismiss it)";
inline constexpr const char* kProfilePrefix = "Profile: ";
inline constexpr const char* kEntrySeparator = ": ";
inline constexpr const char* kEntryEnd = "\n";
inline constexpr const char* kHideAll = "Hide all and go back";
inline constexpr const char* kCancelAllAndBack = "Cancel all and go back";
// The two requests to the test server: statuses shown as the buttons' captions, the registration form's fields and
// path, and the server request's sample notification.
inline constexpr const char* kUploadWithoutAddress = "No test server address: the registration was not sent";
inline constexpr const char* kUploadSending = "Sending the registration to ";
inline constexpr const char* kRequestSending = "Asking ";
inline constexpr const char* kServerAnswered = "Server answered: ";
inline constexpr const char* kErrorSeparator = " / ";
inline constexpr const char* kDeviceIdField = "deviceId";
inline constexpr const char* kProviderField = "provider";
inline constexpr const char* kRegistrationIdField = "id";
inline constexpr const char* kRegistrationPath = "/register";
inline constexpr const char* kRequestTitle = "Test server notification";
inline constexpr const char* kRequestTextPrefix = "Sent by the test server to ";
inline constexpr const char* kRequestProfile = "reminder";
} // namespace notification_screen_texts

// The rating prompt plug-in: configured by the game, it counts plays and days in the user defaults ("LastTime",
// "GamePlayCount", "NeverRate", "AppRated_1") and asks for a rating through the store's review request (10.3 and
// later) or an alert with two or three buttons, whose answers go to the configured game object as script messages
// ("ReviewNowPressed", "ReviewLaterPressed", "NeverRemindPressed", each with the empty text).
#pragma once

#include <cstdint>
#include <string>

extern "C"
{
// Null texts read as empty text, except the never title, whose null means a two-button alert (the title stored
// before is kept). An app identifier that is not all digits is refused (logged) and stored empty, so it never reaches
// the store address.
void AppRater_Configure(const char* appId, const char* reviewTitle, const char* reviewMessage, const char* reviewNowTitle,
                        const char* reviewLaterTitle, const char* neverRemindTitle, bool showEachTime, int32_t numberOfDays,
                        int32_t numberOfGamePlays, bool autoShow, const char* objectName);
void AppRater_ShowReviewAlert();
void AppRater_OpenStorePage();
}

namespace app_rater
{
// Where the button messages go (the player's script-message queue): object, method, argument.
using MessageSink = void (*)(const char* objectName, const char* methodName, const char* message);
// Seconds since 1970.
using Clock = double (*)();

struct AppRaterSettings
{
    // The hosts of the store's review page; the older one below system version 7.0.
    std::string storeHost = "apps.store.local";
    std::string olderStoreHost = "store.local";
};

// The sink and the clock; null restores the defaults (no sink: the message is logged and dropped; the system clock).
void SetMessageSink(MessageSink sink);
void SetClock(Clock clock);
void Configure(const AppRaterSettings& settings);
// Back to an unconfigured prompt (no buttons, no texts), as at process start.
void Reset();
// The store's review page for the configured app identifier under the current system version.
std::string StoreAddress();
// 2 or 3 once configured; 0 before.
int32_t ButtonCount();
} // namespace app_rater

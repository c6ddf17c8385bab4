/*
 * Decides when to ask the player for a rating, and carries out the answer. AppRater_Configure
 * stores the prompt and at once runs SetUp, which counts a play in the user defaults and calls
 * ShowReviewAlert when a limit is reached. That either makes the store's review request or shows
 * an alert, whose button index comes back through AlertClicked to save flags, open the store page
 * and message the game. Everything but the saved counters lives in one static State. A custom
 * clock or sink belongs in place before AppRater_Configure, since SetUp reads the clock right
 * away.
 */
#include "Plugins/AppRater/AppRater.h"

#include "Platform/Host/HostUserDefaults.h"
#include "Platform/Presenter/Presenter.h"
#include "Platform/Presenter/Reachability.h"
#include "Platform/Presenter/StoreReview.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <ctime>

namespace
{
const char kLastTime[] = "LastTime";
const char kGamePlayCount[] = "GamePlayCount";
const char kNeverRate[] = "NeverRate";
// "AppRated_%@" with "1": the same key whatever the game's version.
const char kAppRated[] = "AppRated_1";
const int kAlertTag = 10;

struct Prompt
{
    bool shouldShowEachTime = false;
    bool shouldAutoShow = false;
    // 0 until configured, and ShowReviewAlert shows no alert for it.
    int32_t buttonCount = 0;
    int32_t numberOfDays = 0;
    int32_t numberOfGamePlays = 0;
    std::string appId;
    std::string reviewTitle;
    std::string reviewMessage;
    std::string reviewNowTitle;
    std::string reviewLaterTitle;
    std::string neverRemindTitle;
    std::string objectName;
};

struct State
{
    Prompt prompt;
    app_rater::AppRaterSettings settings;
    app_rater::MessageSink sink = nullptr;
    app_rater::Clock clock = nullptr;
};

// Built on first use, so the setters work however early they are called.
State& Rater()
{
    static State state;
    return state;
}

// The real-time clock is needed because LastTime is compared across runs of the program; a
// monotonic clock may start again with the device.
double SystemNow()
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Now() { return Rater().clock != nullptr ? Rater().clock() : SystemNow(); }

std::string TextOrEmpty(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// A missing key and a value of another kind both read as 0, so a LastTime of 0 means that no
// period has begun.
double NumberOf(const char* key)
{
    const HostDefaultsValue* value = HostUserDefaults::ValueForKey(key);
    return value != nullptr && value->kind == HostDefaultsValue::kNumber ? value->number : 0.0;
}

bool FlagOf(const char* key) { return NumberOf(key) != 0.0; }

void SaveTime(double seconds, const char* key)
{
    HostUserDefaults::SetDouble(key, seconds);
    HostUserDefaults::Synchronize();
}

void SaveGamePlayCount(int32_t count, const char* key)
{
    HostUserDefaults::SetInteger(key, count);
    HostUserDefaults::Synchronize();
}

// Flags are only ever set to true here; nothing in the plug-in clears them again.
void SaveFlag(const char* key)
{
    HostUserDefaults::SetBool(key, true);
    HostUserDefaults::Synchronize();
}

void Send(const char* method)
{
    const std::string& object = Rater().prompt.objectName;
    if (Rater().sink == nullptr)
    {
        VELMO_LOG_WARNING(("AppRater: no message queue, " + std::string(method) + " to " + object + " dropped").c_str());
        return;
    }
    Rater().sink(object.c_str(), method, "");
}

void OpenUrl() { presenter::OpenUrl(app_rater::StoreAddress()); }

void ReviewNowPressed()
{
    // The flag records that the store page was opened, not that a rating was given. From then on
    // SetUp asks only when each-time is on.
    OpenUrl();
    SaveFlag(kAppRated);
}

void AlertClicked(int tag, int index)
{
    if (tag != kAlertTag)
        return;
    // The indexes follow the order in which ShowReviewAlert fills the buttons, so both must change
    // together. The flag is saved before the message goes out, so the game's handler finds it
    // already stored.
    switch (index)
    {
    case 0:
        ReviewNowPressed();
        Send("ReviewNowPressed");
        break;
    case 1:
        Send("ReviewLaterPressed");
        break;
    case 2:
        SaveFlag(kNeverRate);
        Send("NeverRemindPressed");
        break;
    default:
        break;
    }
}

void ShowReviewAlert()
{
    Prompt& prompt = Rater().prompt;
    // The counters restart before it is known how the question is put, so the review request also
    // begins a new round. With auto-show off they are left alone.
    if (prompt.shouldAutoShow)
    {
        SaveGamePlayCount(0, kGamePlayCount);
        SaveTime(0, kLastTime);
    }
    if (store_review::IsAvailable())
    {
        store_review::RequestReview();
        // No result of the request is seen here, so asking alone counts as rated.
        SaveFlag(kAppRated);
        return;
    }
    if (prompt.buttonCount != 2 && prompt.buttonCount != 3)
        return;
    presenter::AlertRecord alert;
    alert.title = prompt.reviewTitle;
    alert.message = prompt.reviewMessage;
    alert.buttons = {prompt.reviewNowTitle, prompt.reviewLaterTitle};
    if (prompt.buttonCount == 3)
        alert.buttons.push_back(prompt.neverRemindTitle);
    alert.tag = kAlertTag;
    presenter::ShowAlert(alert, [](int index) { AlertClicked(kAlertTag, index); });
}

void SetUp()
{
    // Status 0 is offline. Leaving this early means that an offline start neither counts as a play
    // nor begins the period.
    if (reachability::CurrentReachabilityStatus() == 0)
        return;
    const Prompt& prompt = Rater().prompt;
    if (!prompt.shouldAutoShow)
        return;
    // Once the player has rated or declined, plays and days are no longer counted, and each-time
    // is the one setting that still asks.
    if (FlagOf(kNeverRate) || FlagOf(kAppRated))
    {
        if (prompt.shouldShowEachTime)
            ShowReviewAlert();
        return;
    }
    const double last = NumberOf(kLastTime);
    const double now = Now();
    const double elapsed = now - last;
    // The first start only begins the period. Its elapsed time is measured from 0 and is
    // meaningless, which is why the condition below tests last again.
    if (last == 0)
        SaveTime(now, kLastTime);
    const int32_t plays = static_cast<int32_t>(NumberOf(kGamePlayCount)) + 1;
    // Has to come before ShowReviewAlert, which sets the count back to 0; saved afterwards, the
    // old count would make the next start ask again.
    SaveGamePlayCount(plays, kGamePlayCount);
    // With 3 days the limit is 259200 seconds: exactly that much does not ask, one second more
    // does. With 5 plays the fifth start asks, and a limit of 0 or less asks at every start that
    // gets this far.
    if (prompt.shouldShowEachTime || (last != 0 && elapsed > static_cast<double>(prompt.numberOfDays) * 86400.0) ||
        plays >= prompt.numberOfGamePlays)
        ShowReviewAlert();
}

// Empty text passes, so a null identifier is accepted without an error in the log.
bool AllDigits(const std::string& text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

extern "C" void AppRater_Configure(const char* appId, const char* reviewTitle, const char* reviewMessage, const char* reviewNowTitle,
                                   const char* reviewLaterTitle, const char* neverRemindTitle, bool showEachTime, int32_t numberOfDays,
                                   int32_t numberOfGamePlays, bool autoShow, const char* objectName)
{
    Prompt& prompt = Rater().prompt;
    prompt.appId = TextOrEmpty(appId);
    // StoreAddress inserts the identifier without escaping, so a character such as '&' would begin
    // another query parameter.
    if (!AllDigits(prompt.appId))
    {
        VELMO_LOG_ERROR(("AppRater: the app identifier '" + prompt.appId + "' is not all digits; the store page gets none").c_str());
        prompt.appId.clear();
    }
    prompt.reviewTitle = TextOrEmpty(reviewTitle);
    prompt.reviewMessage = TextOrEmpty(reviewMessage);
    prompt.reviewNowTitle = TextOrEmpty(reviewNowTitle);
    prompt.reviewLaterTitle = TextOrEmpty(reviewLaterTitle);
    if (neverRemindTitle != nullptr)
    {
        prompt.neverRemindTitle = neverRemindTitle;
        prompt.buttonCount = 3;
    }
    else
        prompt.buttonCount = 2;
    prompt.shouldShowEachTime = showEachTime;
    prompt.numberOfDays = numberOfDays;
    prompt.numberOfGamePlays = numberOfGamePlays;
    prompt.shouldAutoShow = autoShow;
    prompt.objectName = TextOrEmpty(objectName);
    // Comes last because SetUp reads the fields set above. Each configuration with auto-show on
    // can therefore count as one more play.
    SetUp();
}

extern "C" void AppRater_ShowReviewAlert() { ShowReviewAlert(); }

// Acts on the game's own request: it looks at no counter or flag, saves nothing and sends no
// message.
extern "C" void AppRater_OpenStorePage()
{
    if (store_review::IsAvailable())
        store_review::RequestReview();
    else
        OpenUrl();
}

namespace app_rater
{
void SetMessageSink(MessageSink sink) { Rater().sink = sink; }
void SetClock(Clock clock) { Rater().clock = clock; }
void Configure(const AppRaterSettings& settings) { Rater().settings = settings; }
// Only the prompt is cleared; the sink, the clock, the store hosts and the saved counters stay.
void Reset() { Rater().prompt = Prompt{}; }
int32_t ButtonCount() { return Rater().prompt.buttonCount; }

std::string StoreAddress()
{
    const AppRaterSettings& settings = Rater().settings;
    std::string address;
    // Versions are tested from the newest down, so 9.0 takes the first form, 7.1 the short one and
    // 6.0 the last, on the older host.
    if (store_review::SystemVersionAtLeast(8.0))
        address = "itms-apps://" + settings.storeHost +
                  "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=APP_ID&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software";
    else if (store_review::SystemVersionAtLeast(7.0))
        address = "itms-apps://" + settings.storeHost + "/app/idAPP_ID";
    else
        address = "itms-apps://" + settings.olderStoreHost + "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=APP_ID";
    const std::string& id = Rater().prompt.appId;
    // The search resumes behind the inserted identifier, so inserted text is not scanned again. An
    // empty identifier just removes the six characters, leaving an address that ends in "/app/id"
    // for version 7.1.
    for (size_t at = address.find("APP_ID"); at != std::string::npos; at = address.find("APP_ID", at + id.size()))
        address.replace(at, 6, id);
    return address;
}
} // namespace app_rater

/*
 * Keeps one process-wide notification state and turns queued requests into hook calls. Settings
 * come from text through ParseSettings and are installed together with the hooks by Configure,
 * which also clears earlier registrations and queues. Registering for remote notifications and
 * feeding payloads only queue work; the hooks run inside DeliverAnswers, so the host has to call
 * it regularly, once a frame. The clock functions share the same state but are independent of
 * Configure. Nothing here takes a lock, so callers must keep to one thread.
 */
#include "Platform/UserNotifications/UserNotificationCenter.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace user_notifications
{
namespace
{
// Seconds from 1970-01-01 (the system clock's epoch) to 2001-01-01, the platform's reference date.
constexpr double kReferenceDateUnixSeconds = 978307200.0;

// Configure resets everything here except the two clock fields, so an installed clock source
// outlives a new configuration.
struct Centre
{
    UserNotificationSettings settings;
    Hooks hooks;
    int32_t registeredTypes = 0;
    int32_t registrations = 0;
    bool remoteRegistered = false;
    // A count and not a flag: two registrations before one delivery get two answers.
    int pendingRegistrationAnswers = 0;
    std::vector<std::string> pendingRemote;
    double (*clockSource)() = nullptr;
    // Wall time minus the source's reading at the moment it was installed; read only while
    // clockSource is set.
    double clockBase = 0;
};

// Created on first use and never deleted, so it can still be used while other static objects are
// being destroyed.
Centre& State()
{
    static Centre* centre = new Centre();
    return *centre;
}

double WallSecondsSinceReferenceDate()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count() - kReferenceDateUnixSeconds;
}

std::string Trimmed(const std::string& text)
{
    // The carriage return is in the set because getline removes only the line feed, so text with
    // CR LF endings parses the same.
    const size_t first = text.find_first_not_of(" \t\r");
    // For blank text, first is npos, and substr would throw if the code went on.
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    // Two digits make one byte, so an odd count would leave the last digit without a partner.
    // Empty text passes and gives an empty token.
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // "0aFF" gives 0 * 16 + 10 = 10, then 15 * 16 + 15 = 255.
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

bool ParseCount(const std::string& text, int32_t& value)
{
    // At most nine digits means at most 999999999, which fits int32_t, so stol cannot throw or
    // overflow. A sign is no digit, so "-1" is refused here too.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = static_cast<int32_t>(std::stol(text));
    return true;
}
} // namespace

std::vector<uint8_t> DefaultDeviceToken()
{
    std::vector<uint8_t> token;
    for (const uint8_t byte : {0x0A, 0xFF, 0x10, 0x42})
        token.push_back(byte);
    return token;
}

bool ParseSettings(const std::string& text, const std::string& name, UserNotificationSettings& settings, std::string& error)
{
    // All lines are applied to this copy, and the caller's object is assigned only after the last
    // one has passed. Keys the text leaves out keep the caller's values, and a repeated key takes
    // its last value.
    UserNotificationSettings read = settings;
    std::istringstream lines(text);
    std::string line;
    // The number rises for skipped lines as well, because continue still runs the increment, so
    // messages give the true line in the file.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        // Only the first '=' splits the line, so "registrationError = a=b" gives the value "a=b".
        const size_t equals = trimmed.find('=');
        const std::string where = name + ":" + std::to_string(number) + ": ";
        if (equals == std::string::npos)
        {
            error = where + "expected \"key = value\"";
            return false;
        }
        const std::string key = Trimmed(trimmed.substr(0, equals));
        const std::string value = Trimmed(trimmed.substr(equals + 1));
        bool good = true;
        if (key == "allowed")
        {
            good = value == "0" || value == "1";
            // This may write a wrong value when good is false, but then the whole copy is dropped
            // below.
            read.allowed = value == "1";
        }
        else if (key == "badge")
            good = ParseCount(value, read.badge);
        else if (key == "deviceToken")
            good = ParseHex(value, read.deviceToken);
        else if (key == "registrationError")
            read.registrationError = value;
        else
        {
            error = where + "unknown key \"" + key + "\"";
            return false;
        }
        if (!good)
        {
            error = where + "bad value \"" + value + "\" for " + key;
            return false;
        }
    }
    settings = read;
    return true;
}

bool LoadSettingsFile(const std::string& path, UserNotificationSettings& settings, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The path serves as the name, so a parse error starts with the path and line number.
    return ParseSettings(text.str(), path, settings, error);
}

void Configure(const UserNotificationSettings& settings, Hooks hooks)
{
    Centre& centre = State();
    centre.settings = settings;
    centre.hooks = std::move(hooks);
    centre.registeredTypes = 0;
    centre.registrations = 0;
    centre.remoteRegistered = false;
    centre.pendingRegistrationAnswers = 0;
    centre.pendingRemote.clear();
}

const UserNotificationSettings& Settings()
{
    return State().settings;
}

void RegisterUserNotificationSettings(int32_t types)
{
    State().registeredTypes = types;
    State().registrations += 1;
}

int32_t RegisteredTypes()
{
    return State().registeredTypes;
}

int32_t RegistrationCount()
{
    return State().registrations;
}

// Computed on each call, so the registered types stay stored even while the user's setting hides
// them.
int32_t CurrentTypes()
{
    return State().settings.allowed ? State().registeredTypes : 0;
}

void RegisterForRemoteNotifications()
{
    State().pendingRegistrationAnswers += 1;
}

// Also cancels registrations still waiting for a delivery, which then get no answer. Queued
// payloads stay.
void UnregisterForRemoteNotifications()
{
    State().remoteRegistered = false;
    State().pendingRegistrationAnswers = 0;
}

bool IsRegisteredForRemoteNotifications()
{
    return State().remoteRegistered;
}

void FeedRemoteNotification(const std::string& payload)
{
    State().pendingRemote.push_back(payload);
}

void DeliverAnswers()
{
    Centre& centre = State();
    // Taken out first: a hook may register or feed again, which then waits for the next frame.
    const int answers = centre.pendingRegistrationAnswers;
    centre.pendingRegistrationAnswers = 0;
    std::vector<std::string> remote;
    // The loop below walks this local list. If it walked the shared one, a hook that feeds a
    // payload would grow the vector and invalidate the iteration.
    remote.swap(centre.pendingRemote);
    for (int i = 0; i < answers; ++i)
    {
        // The error is tested first, so it wins even though the default token is present. With
        // both empty the registration is used up and no hook runs.
        if (!centre.settings.registrationError.empty())
        {
            centre.remoteRegistered = false;
            if (centre.hooks.registrationFailed)
                centre.hooks.registrationFailed(centre.settings.registrationError);
        }
        else if (!centre.settings.deviceToken.empty())
        {
            // Set before the hook runs, so a hook that asks IsRegisteredForRemoteNotifications
            // already sees the new state.
            centre.remoteRegistered = true;
            if (centre.hooks.registeredWithToken)
                centre.hooks.registeredWithToken(centre.settings.deviceToken);
        }
    }
    for (const std::string& payload : remote)
        if (centre.hooks.remoteNotificationReceived)
            centre.hooks.remoteNotificationReceived(payload);
}

void SetClockSource(double (*secondsSinceStart)())
{
    Centre& centre = State();
    centre.clockSource = secondsSinceStart;
    // With the wall at 800000000 and the source at 5, the base is 799999995; when the source reads
    // 7 the clock gives 800000002. Later changes to the wall clock have no effect until a source
    // is set again.
    centre.clockBase = WallSecondsSinceReferenceDate() - (secondsSinceStart != nullptr ? secondsSinceStart() : 0.0);
}

double NowSecondsSinceReferenceDate()
{
    const Centre& centre = State();
    if (centre.clockSource == nullptr)
        return WallSecondsSinceReferenceDate();
    return centre.clockBase + centre.clockSource();
}
} // namespace user_notifications

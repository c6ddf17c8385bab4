/*
 * Keeps one parsed copy of the host settings file in a function static and hands out a reference
 * to it, reading the disk again when the library folder differs or a reload was asked for. A
 * candidate is parsed into a local object and passes the key and value checks before it replaces
 * the empty stored one, so callers see either a fully checked file or none. The user-notification
 * settings are built on top of that copy, with an older separate file applied first.
 */
#include "Classes/HostSettingsFile.h"

#include "Classes/HostServiceSettings.h"
#include "Classes/Velmo/ShellPaths.h"
#include "Platform/AdMediation/AdMediation.h"
#include "Platform/Presenter/Reachability.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <sys/stat.h>

namespace
{
// The null entry ends the list, since the loops below stop on it rather than on a count. A key
// that a layer learns to read must also be listed here or in the next table, or the key check
// refuses the file that uses it.
const char* const kUserNotificationKeys[] = {"allowed", "badge", "deviceToken", "registrationError", nullptr};
const char* const kLayerKeys[] = {"reachable", "reachabilityFlags", "interstitialLoaded", "rewardedVideoLoaded", "rewardedVideoWatched",
                                  "adShowSucceeds", nullptr};

struct Loaded
{
    // True once a read was tried for the folder in `library`, even if the file was absent or
    // refused.
    bool read = false;
    std::string library;
    HostKeyValueFile file;
};

Loaded& State()
{
    static Loaded loaded;
    return loaded;
}

// The null test is needed because building a std::string from a null pointer is undefined.
std::string Library() { return ShellLibraryPath() != nullptr ? std::string(ShellLibraryPath()) : std::string(); }

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The user-notification keys of a checked file, as the layer's own "key = value" text.
bool ReadUserNotificationKeys(const HostKeyValueFile& file, const std::string& origin, user_notifications::UserNotificationSettings& settings,
                              std::string& error)
{
    std::string text;
    // A key the file lacks adds no line, so the text names just what the file sets: a file with
    // only badge at 3 gives "badge = 3" and a line feed.
    for (const char* const* key = kUserNotificationKeys; *key != nullptr; ++key)
        if (const std::string* value = file.Find(*key))
            text += std::string(*key) + " = " + *value + "\n";
    return user_notifications::ParseSettings(text, origin, settings, error);
}
} // namespace

bool CheckHostSettings(const HostKeyValueFile& file, const std::string& origin, std::string& error)
{
    std::vector<const char*> known;
    for (const char* const* list : {kLayerKeys, kUserNotificationKeys, kHostServiceSettingKeys})
        for (const char* const* key = list; *key != nullptr; ++key)
            known.push_back(*key);
    known.push_back(nullptr);
    if (!file.CheckKeys(known.data(), error))
        return false;
    // These four objects are thrown away; they exist so that each layer's own reader judges its
    // values.
    reachability::ReachabilitySettings reach;
    ad_mediation::AdMediationSettings ads;
    user_notifications::UserNotificationSettings notifications;
    HostServiceSettings services;
    if (!reachability::ReadSettings(file, reach, error) || !ad_mediation::ReadSettings(file, ads, error))
    {
        error = origin + ": " + error;
        return false;
    }
    return ReadUserNotificationKeys(file, origin, notifications, error) && ReadHostServiceSettings(file, origin, services, error);
}

const HostKeyValueFile& LoadedHostSettings()
{
    Loaded& state = State();
    const std::string library = Library();
    if (state.read && state.library == library)
        return state.file;
    // Marked as read before the load, so a refused file is logged once and not tried again until
    // the folder changes or ReloadHostSettings clears the flag. References handed out earlier see
    // the new contents, because the same object is reassigned.
    state = Loaded{true, library, HostKeyValueFile()};
    if (library.empty())
        return state.file;
    const std::string path = library + "/" + kHostSettingsFileName;
    HostKeyValueFile file;
    std::string error;
    if (!file.Load(path, true, error) || !CheckHostSettings(file, path, error))
    {
        VELMO_LOG_ERROR(("Host settings refused, the defaults stay: " + error).c_str());
        return state.file;
    }
    state.file = file;
    return state.file;
}

void ReloadHostSettings() { State().read = false; }

user_notifications::UserNotificationSettings HostUserNotificationSettings()
{
    user_notifications::UserNotificationSettings settings;
    const std::string library = Library();
    const std::string older = library + "/UserNotifications.txt";
    std::string error;
    if (!library.empty() && Exists(older) && !user_notifications::LoadSettingsFile(older, settings, error))
    {
        VELMO_LOG_ERROR(("User notification settings refused, the defaults hold: " + error).c_str());
        // A failed load may have filled some fields already, so the defaults are put back.
        settings = user_notifications::UserNotificationSettings();
    }
    // Checked when it was read, so it is not refused here.
    ReadUserNotificationKeys(LoadedHostSettings(), library + "/" + kHostSettingsFileName, settings, error);
    return settings;
}

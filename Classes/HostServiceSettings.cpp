#include "Classes/HostServiceSettings.h"

#include "Classes/HostSettingsFile.h"
#include "Platform/Host/HostKeyValueFile.h"

const char* const kHostServiceSettingKeys[] = {"remoteSettingsAddress", "signInSucceeds", "socialNetworkStarts", "analyticsEventAddress", "analyticsConfigAddress", nullptr};

HostServiceSettings& GetHostServiceSettings()
{
    static HostServiceSettings settings;
    return settings;
}

namespace
{
// The --services file as read, laid over the host-settings file's keys when the layers start.
HostKeyValueFile& ServicesFile()
{
    static HostKeyValueFile file;
    return file;
}

// Only the two words: a misspelt outcome must not quietly read as the default.
bool ReadOutcome(const HostKeyValueFile& file, const std::string& origin, const char* key, bool& value, std::string& error)
{
    const std::string* text = file.Find(key);
    if (text == nullptr)
        return true;
    if (*text != "true" && *text != "false")
    {
        error = origin + ": " + key + " must be true or false, not \"" + *text + "\"";
        return false;
    }
    value = *text == "true";
    return true;
}
} // namespace

bool ReadHostServiceSettings(const HostKeyValueFile& file, const std::string& origin, HostServiceSettings& settings, std::string& error)
{
    HostServiceSettings read = settings;
    if (!ReadOutcome(file, origin, "signInSucceeds", read.signInSucceeds, error) ||
        !ReadOutcome(file, origin, "socialNetworkStarts", read.socialNetworkStarts, error))
        return false;
    if (const std::string* address = file.Find("remoteSettingsAddress"))
        read.remoteSettingsAddress = *address;
    if (const std::string* address = file.Find("analyticsEventAddress"))
        read.analyticsEventAddress = *address;
    if (const std::string* address = file.Find("analyticsConfigAddress"))
        read.analyticsConfigAddress = *address;
    settings = read;
    return true;
}

bool LoadHostServiceSettings(const std::string& path, std::string& error)
{
    HostKeyValueFile file;
    if (!file.Load(path, false, error) || !file.CheckKeys(kHostServiceSettingKeys, error))
        return false;
    HostServiceSettings settings = GetHostServiceSettings();
    if (!ReadHostServiceSettings(file, path, settings, error))
        return false;
    GetHostServiceSettings() = settings;
    ServicesFile() = file;
    return true;
}

HostServiceSettings EffectiveHostServiceSettings()
{
    HostServiceSettings settings;
    std::string error;
    // Both files were checked when they were read, so neither is refused here.
    ReadHostServiceSettings(LoadedHostSettings(), "host settings", settings, error);
    ReadHostServiceSettings(ServicesFile(), "--services", settings, error);
    return settings;
}

void ResetHostServiceSettings()
{
    GetHostServiceSettings() = HostServiceSettings{};
    ServicesFile() = HostKeyValueFile();
}

#include "Classes/HostServiceSettings.h"

#include "Platform/Host/HostKeyValueFile.h"

HostServiceSettings& GetHostServiceSettings()
{
    static HostServiceSettings settings;
    return settings;
}

namespace
{
// Only the two words: a misspelt outcome must not quietly read as the default.
bool ReadOutcome(const HostKeyValueFile& file, const std::string& path, const char* key, bool& value, std::string& error)
{
    const std::string* text = file.Find(key);
    if (text == nullptr)
        return true;
    if (*text != "true" && *text != "false")
    {
        error = path + ": " + key + " must be true or false, not \"" + *text + "\"";
        return false;
    }
    value = *text == "true";
    return true;
}
} // namespace

bool LoadHostServiceSettings(const std::string& path, std::string& error)
{
    HostKeyValueFile file;
    static const char* const kKnown[] = {"remoteSettingsAddress", "signInSucceeds", "socialNetworkStarts", nullptr};
    if (!file.Load(path, false, error) || !file.CheckKeys(kKnown, error))
        return false;
    HostServiceSettings settings = GetHostServiceSettings();
    if (!ReadOutcome(file, path, "signInSucceeds", settings.signInSucceeds, error) ||
        !ReadOutcome(file, path, "socialNetworkStarts", settings.socialNetworkStarts, error))
        return false;
    if (const std::string* address = file.Find("remoteSettingsAddress"))
        settings.remoteSettingsAddress = *address;
    GetHostServiceSettings() = settings;
    return true;
}

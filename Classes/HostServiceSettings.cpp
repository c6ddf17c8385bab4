#include "Classes/HostServiceSettings.h"

#include "Classes/HostSettingsFile.h"
#include "Platform/Host/HostKeyValueFile.h"

#include <algorithm>

const char* const kHostServiceSettingKeys[] = {"remoteSettingsAddress", "signInSucceeds", "socialNetworkStarts", "analyticsEventAddress", "analyticsConfigAddress",
                                               "gameCenterPlayer", "gameCenterFriends", nullptr};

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
// "<id>=<alias>": an empty id or no "=" is refused rather than read as some other player.
bool ReadPlayer(const std::string& text, const std::string& origin, const char* key, std::pair<std::string, std::string>& player,
                std::string& error)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
    {
        error = origin + ": " + key + " must name players as <player id>=<alias>, not \"" + text + "\"";
        return false;
    }
    player = {text.substr(0, equals), text.substr(equals + 1)};
    return true;
}

bool ReadPlayers(const HostKeyValueFile& file, const std::string& origin, HostServiceSettings& settings, std::string& error)
{
    if (const std::string* text = file.Find("gameCenterPlayer"))
    {
        std::pair<std::string, std::string> player;
        if (text->empty())
        {
            settings.gameCenterPlayerID.clear();
            settings.gameCenterPlayerAlias.clear();
        }
        else if (!ReadPlayer(*text, origin, "gameCenterPlayer", player, error))
            return false;
        else
        {
            settings.gameCenterPlayerID = player.first;
            settings.gameCenterPlayerAlias = player.second;
        }
    }
    if (const std::string* text = file.Find("gameCenterFriends"))
    {
        settings.gameCenterFriends.clear();
        size_t start = 0;
        while (start <= text->size() && !text->empty())
        {
            const size_t comma = std::min(text->find(',', start), text->size());
            std::pair<std::string, std::string> player;
            if (!ReadPlayer(text->substr(start, comma - start), origin, "gameCenterFriends", player, error))
                return false;
            settings.gameCenterFriends.push_back(player);
            start = comma + 1;
        }
    }
    return true;
}
} // namespace

bool ReadHostServiceSettings(const HostKeyValueFile& file, const std::string& origin, HostServiceSettings& settings, std::string& error)
{
    HostServiceSettings read = settings;
    if (!ReadOutcome(file, origin, "signInSucceeds", read.signInSucceeds, error) ||
        !ReadOutcome(file, origin, "socialNetworkStarts", read.socialNetworkStarts, error) ||
        !ReadPlayers(file, origin, read, error))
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

// The host's answers for the game's outside services, from a services file ("key = value" lines, --services):
// where the remote settings are fetched from and whether the game service's sign-in and the social network's start
// succeed. Without a file: no remote address (fetches fail, the game's defaults stay) and both succeed.
#pragma once
#include <string>

struct HostServiceSettings
{
    std::string remoteSettingsAddress;  // "http://127.0.0.1:<port>/<path>" or localhost; empty: fetches fail
    bool signInSucceeds = true;
    bool socialNetworkStarts = true;
};

HostServiceSettings& GetHostServiceSettings();
// Reads the settings over the defaults; nothing changes unless the whole file is good. Errors name the file (and
// line, for a malformed one).
bool LoadHostServiceSettings(const std::string& path, std::string& error);

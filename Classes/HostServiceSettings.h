// The host's answers for the game's outside services: where the remote settings are fetched from and whether the
// game service's sign-in and the social network's start succeed. They are keys of the host-settings file
// (Classes/HostSettingsFile.h); `--services FILE`, the older form, names a file of the same "key = value" lines with
// only these keys, read over it. Without either: no remote address (fetches fail, the game's defaults stay) and both
// succeed; without an analytics event address no analytics event leaves the player.
#pragma once
#include <string>
#include <utility>
#include <vector>

class HostKeyValueFile;

inline constexpr const char kDefaultGameCenterPlayerID[] = "G:1000";
inline constexpr const char kDefaultGameCenterPlayerAlias[] = "Player";

struct HostServiceSettings
{
    std::string remoteSettingsAddress;  // "http://127.0.0.1:<port>/<path>" or localhost; empty: fetches fail
    std::string analyticsEventAddress;  // the analytics events endpoint; empty: analytics stays offline
    std::string analyticsConfigAddress; // the remote configuration's base URL; empty: the cached copy or the defaults
    bool signInSucceeds = true;
    bool socialNetworkStarts = true;
    // The game-service kit's local player and friends, each "<player id>=<alias>" (friends separated by ","). The
    // default player lets a plain run sign in; an empty "gameCenterPlayer =" leaves no local player: the kit is
    // absent and Game Center unsupported.
    std::string gameCenterPlayerID = kDefaultGameCenterPlayerID, gameCenterPlayerAlias = kDefaultGameCenterPlayerAlias;
    std::vector<std::pair<std::string, std::string>> gameCenterFriends;
};

// The keys these settings read.
extern const char* const kHostServiceSettingKeys[];

// What --services gave (the defaults without it).
HostServiceSettings& GetHostServiceSettings();
// Reads a --services file over the defaults; nothing changes unless the whole file is good. Errors name the file (and
// line, for a malformed one).
bool LoadHostServiceSettings(const std::string& path, std::string& error);
// Reads the services' keys of a parsed file over `settings` (other keys are left to their layers); false with the
// error, naming `origin`, and `settings` unchanged for a bad outcome.
bool ReadHostServiceSettings(const HostKeyValueFile& file, const std::string& origin, HostServiceSettings& settings, std::string& error);
// What the layers start with: the host-settings file's keys, then the --services file's over them.
HostServiceSettings EffectiveHostServiceSettings();
// Forgets the --services file (tests).
void ResetHostServiceSettings();

// A player's saved choice to sign in to the game services, written into a home's preferences before a run as the
// game's store writes it (the local record "settings" in the saved-text coding): the start-up signs in only for a
// player who chose to.
#pragma once

#include "Classes/Tests/SavedProgressRuns.h"

#include <filesystem>
#include <string>

namespace saved_progress
{
// `homeFolder` holds the bundle's link; the player's home is its "velmo-home" (the bundle names no identifier, so
// the preferences are "velmo-player.json").
inline void WriteSignInChoice(const std::string& homeFolder, bool signIn)
{
    const std::string folder = homeFolder + "/velmo-home/Library/Preferences";
    std::filesystem::create_directories(folder);
    HostUserDefaults::Open(folder + "/velmo-player.json");
    HostUserDefaults::SetString("settings", EncodeSaved(std::string("{\"audioChannel0\":true,\"audioChannel1\":true,\"audioChannel2\":true,"
                                                                    "\"gameServicesSignIn\":") +
                                                        (signIn ? "true" : "false") + ",\"seenKeys\":[]}"));
    EXPECT_TRUE(HostUserDefaults::Synchronize());
    HostUserDefaults::Reset();
}
} // namespace saved_progress

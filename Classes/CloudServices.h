// The iCloud plug-in in the player: the ubiquity layer configured under the application's folders once they are
// known (the key-value store in the library folder, the document container named by --cloud-container, no account),
// the plug-in launched with its answers posted on the script-message queue, its main-thread work run once a frame,
// and the touch script's "frame <n> cloud-change <reason> <key>..." lines reported as outside changes before tick n
// ("frame <n> cloud-change <reason> <key> = <text>" with the text another device stored under the key).
#pragma once

#include <string>

// Adds the layer's set-up and the frame's step; call before the player starts.
void InstallCloudServices();
// The folder that stands for the document container (empty: none, the document store stays unavailable).
void SetCloudContainerFolder(const std::string& folder);
// Takes a "frame <n> cloud-change <reason> <key>..." or "... <reason> <key> = <text>" line; false with the problem
// for a malformed one.
bool AddCloudChangeLine(const std::string& line, std::string& problem);

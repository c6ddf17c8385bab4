// Writes the player's bundle: "Info.plist" (the shell's key = value form) and the data folder,
// "globalgamemanagers" with the player's own managers in their slots (object = slot + 1),
// "globalgamemanagers.assets", "level0" and the built-in resources file, each a serialized file
// written through the managers' own transfers.
#pragma once

// bundlePath and bundlePath/Data are created; false (with a message on standard error) when a
// file cannot be written. With a textures folder, every PNG there (and its "<name>.texture"
// sidecar) becomes a Texture2D of "sharedassets0.assets", preloaded with the global managers' assets.
bool WritePlayerDataFolder(const char* bundlePath, const char* texturesFolder = nullptr);

// Packs a written data folder into its player data archive "data.velmo3d": every file but the managed metadata
// (which the managed runtime maps from disk) moves into the archive, in LZ4 blocks, with the streamed resource files
// (read front to back) in one streamed LZMA block.
#pragma once
#include <string>

// False with a reason when a file cannot be read or the archive cannot be written; the loose files stay then.
bool PackPlayerDataFolder(const std::string& dataFolder, std::string& error);

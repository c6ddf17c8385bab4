// Where the running player's files are: a build folder or a copy of it holds the player beside its bundle and its
// home, so the defaults follow the executable wherever it was moved, never a folder fixed when it was built.
#pragma once

#include <string>

// The folder of the running executable (symbolic links resolved); empty when the system does not say.
std::string ExecutableFolder();

// "<executable folder>/VelmoPlayer.app", or "VelmoPlayer.app" (beside the working folder) when the executable's
// folder is unknown.
std::string DefaultBundleBesideExecutable();

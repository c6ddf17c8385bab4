// Which scene of the build settings the player starts with: the first (level 0) unless the host names another
// (the player's --scene option).
#pragma once
#include <string>

// "" (the default) starts the first scene of the build settings.
void SetFirstSceneName(const std::string& name);
const std::string& FirstSceneName();
// The level and shared-assets files of the named first scene; false with the problem when the build settings hold
// no scene of that name (or are not loaded).
bool NamedFirstSceneFiles(std::string& levelFile, std::string& sharedAssetsFile, std::string& problem);

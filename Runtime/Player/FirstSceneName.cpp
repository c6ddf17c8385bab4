#include "Runtime/Player/FirstSceneName.h"
#include "Runtime/Serialize/BuildSettings.h"

namespace
{
std::string& Name()
{
    static std::string name;
    return name;
}
}

void SetFirstSceneName(const std::string& name) { Name() = name; }
const std::string& FirstSceneName() { return Name(); }

bool NamedFirstSceneFiles(std::string& levelFile, std::string& sharedAssetsFile, std::string& problem)
{
    const BuildSettings* settings = BuildSettingsInstanceIfLoaded();
    const int32_t index = settings != nullptr ? settings->GetSceneIndex(core::string(Name().c_str())) : -1;
    if (index < 0 || static_cast<size_t>(index) >= settings->levelNames.size())
    {
        problem = "the scene \"" + Name() + "\" is not in the build settings; no scene is loaded";
        return false;
    }
    levelFile = settings->levelNames[static_cast<size_t>(index)].c_str();
    sharedAssetsFile = "sharedassets" + std::to_string(index) + ".assets";
    return true;
}

/*
 * Keeps the scene name chosen by the host and turns it into file names through the scene's index
 * in the loaded build settings. When the lookup fails, the problem text is filled and both output
 * file names stay untouched.
 */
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
    // Without settings the index is -1, so the first test ends the condition before settings is
    // dereferenced.
    if (index < 0 || static_cast<size_t>(index) >= settings->levelNames.size())
    {
        problem = "the scene \"" + Name() + "\" is not in the build settings; no scene is loaded";
        // The names that would have been found, so that a mistyped name can be put right (and tools can list them).
        if (settings != nullptr && !settings->scenes.empty())
        {
            problem += " (its scenes:";
            for (size_t i = 0; i < settings->scenes.size(); ++i)
            {
                const std::string path = settings->scenes[i].c_str();
                const size_t slash = path.rfind('/');
                const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
                // "Levels/Intro.unity" is listed as "Intro"; a name without a dot is kept whole,
                // since substr accepts npos as its length.
                problem += (i == 0 ? " " : ", ") + file.substr(0, file.rfind('.'));
            }
            problem += ")";
        }
        return false;
    }
    levelFile = settings->levelNames[static_cast<size_t>(index)].c_str();
    // Index 2 gives "sharedassets2.assets".
    sharedAssetsFile = "sharedassets" + std::to_string(index) + ".assets";
    return true;
}

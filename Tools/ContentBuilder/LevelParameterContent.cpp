#include "Tools/ContentBuilder/LevelParameterContent.h"

#include "Managed/Game/Native/GeneratorParameterText.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace
{
constexpr const char kSuffix[] = ".parameters";

std::vector<std::string> ParameterFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.size() > sizeof(kSuffix) - 1 && name.compare(name.size() - (sizeof(kSuffix) - 1), std::string::npos, kSuffix) == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

bool WriteLevelParameterSets(const std::string& contentFolder, const std::string& dataFolder)
{
    const std::string source = contentFolder + "/Levels";
    const std::vector<std::string> names = ParameterFiles(source);
    if (names.empty())
        return true;
    const std::string target = dataFolder + "/Levels";
    mkdir(target.c_str(), 0755);
    for (const std::string& name : names)
    {
        const std::string path = source + "/" + name;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        game_content::GeneratorParameterValues values;
        std::string error;
        if (!in || !game_content::ReadGeneratorParameters(text.str(), values, error))
        {
            fprintf(stderr, "%s: %s\n", path.c_str(), in ? error.c_str() : "cannot be read");
            return false;
        }
        const std::string written = target + "/" + name;
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << game_content::WriteGeneratorParameters(values);
        if (!out.flush())
        {
            fprintf(stderr, "could not write %s\n", written.c_str());
            return false;
        }
    }
    return true;
}

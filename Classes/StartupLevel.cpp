#include "Classes/StartupLevel.h"

#include "Managed/Game/Native/GeneratorParameterText.h"
#include "Managed/Game/Native/LevelHost.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cinttypes>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
constexpr int32_t kStartupLevel = 1;

void LogFailure(const std::string& message)
{
    const std::string text = "Level " + std::to_string(kStartupLevel) + " was not generated: " + message;
    VELMO_LOG_ERROR(text.c_str());
}
} // namespace

void GenerateStartupLevel(const char* managedPath)
{
    std::string data(managedPath);
    const size_t slash = data.find_last_of('/');
    data = slash == std::string::npos ? std::string(".") : data.substr(0, slash);
    const std::string path = data + "/Levels/default.parameters";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return LogFailure("no parameter set at " + path);
    std::ostringstream text;
    text << in.rdbuf();
    game_content::GeneratorParameterValues values;
    std::string error;
    if (!game_content::ReadGeneratorParameters(text.str(), values, error))
        return LogFailure(path + ": " + error);
    try
    {
        Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(game_host::NewParameters(values), nullptr);
        const game_host::GeneratedLevel level = game_host::GenerateLevel(generator, kStartupLevel);
        if (level.map == nullptr)
            return LogFailure("no map was reported");
        ConsolePrintf("-> level %d: %d tiles on a %dx%d hex grid (seed %d, attempt %d, digest 0x%016" PRIx64 ")\n", level.level,
                      game_host::TileCount(level.map), level.map->m_Size.x, level.map->m_Size.y, level.seed, level.attempt,
                      game_host::MapDigest(level.map));
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        LogFailure(std::string(wrapper.exception->klass->name) + ": " + corvan::vm::ExceptionMessageUtf8(wrapper.exception));
    }
}

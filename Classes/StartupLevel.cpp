#include "Classes/StartupLevel.h"

#include "Managed/Game/Native/GeneratorParameterText.h"
#include "Managed/Game/Native/LevelHost.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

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
        Game_HexMapGeneratorParameters* parameters = game_host::NewParameters(values);
        Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(parameters, nullptr);
        // The level is asked for through an injection map: the request class receives the parameter set and the
        // generator bound as values.
        Game_StartupLevelRequest* request = Game_StartupLevelRequest_Wire(parameters, generator, nullptr);
        ConsolePrintf("-> injection: %d scanned binding%s, level %d requested by %s.%s\n", request->m_scannedBindings,
                      request->m_scannedBindings == 1 ? "" : "s", kStartupLevel, request->object.klass->namespaze,
                      request->object.klass->name);
        // Managed console text reaches the engine's console from here on (the engine installs the same writer again
        // when it sets up its common classes), so the command and its announcer can print.
        VelmoEngine_ClassLibraryInitializer_Init(nullptr);
        // The level is the game's first command: the start-up signal bound to the start-up command, which prints
        // which command ran on which signal; the announcer on its ready signal prints the level's line.
        Game_LevelRequest* level = Game_StartupLevelCommand_Run(request, kStartupLevel, nullptr);
        if (level == nullptr || level->map == nullptr)
            return LogFailure("no map was reported");
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        LogFailure(std::string(wrapper.exception->klass->name) + ": " + corvan::vm::ExceptionMessageUtf8(wrapper.exception));
    }
}

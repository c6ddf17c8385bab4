#include "Classes/StartupLevel.h"

#include "Managed/Game/Native/GeneratorParameterText.h"
#include "Managed/Game/Native/LevelHost.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "VelmoEngine.gen.h"

#include <cinttypes>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
constexpr int32_t kStartupLevel = 1;
// The set level 1 was generated with, kept for the line that shows it as JSON once the scripting manager is ready.
game_content::GeneratorParameterValues s_StartupValues;
bool s_HaveStartupValues = false;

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
    s_StartupValues = values;
    s_HaveStartupValues = true;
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
        const game_host::GeneratedLevel level = game_host::GenerateLevel(request->generator_k__BackingField, kStartupLevel);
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

namespace
{
// Once: the JSON module's tables exist when the scripting manager is ready, so the set is written then.
void PrintStartupParameters()
{
    GetEngineCallbacks().scriptingManagerReady.Unregister(&PrintStartupParameters);
    if (!s_HaveStartupValues)
        return;
    try
    {
        Game_HexMapGeneratorParameters* parameters = game_host::NewParameters(s_StartupValues);
        ManagedStringHeader* json = VelmoEngine_JsonUtility_ToJson(&parameters->object, nullptr);
        const core::string text = ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(json));
        ConsolePrintf("-> level %d parameters: %s\n", kStartupLevel, text.c_str());
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        LogFailure(std::string(wrapper.exception->klass->name) + ": " + corvan::vm::ExceptionMessageUtf8(wrapper.exception));
    }
}
} // namespace

void InstallStartupParameterLine()
{
    CallbackList<>& ready = GetEngineCallbacks().scriptingManagerReady;
    if (!ready.IsRegistered(&PrintStartupParameters))
        ready.Register(&PrintStartupParameters);
}

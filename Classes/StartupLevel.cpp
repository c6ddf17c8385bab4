#include "Classes/StartupLevel.h"

#include "Managed/Game/Native/GeneratorParameterText.h"
#include "Managed/Game/Native/LevelHost.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

#include <charconv>
#include <cinttypes>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// The level a fresh start shows: the start-up scene restores the highest level reached, 0 at first.
constexpr int32_t kStartupLevel = 0;
constexpr const char kParameterSetName[] = "default";

void LogFailure(const std::string& message)
{
    const std::string text = "Level " + std::to_string(kStartupLevel) + " was not generated: " + message;
    VELMO_LOG_ERROR(text.c_str());
}

// The loaded Game.HexMapGeneratorParameters asset of that name, or null.
ZiviDozavadod* FindParameterAsset(const char* name)
{
    dynamic_array<Object*> scripts(kMemTempAlloc);
    CollectObjectsOfType(ZiviDozavadod::GetTypeRecordStatic(), scripts, true);
    for (Object* object : scripts)
    {
        ZiviDozavadod* asset = static_cast<ZiviDozavadod*>(object);
        ScriptingClassPtr klass = asset->ScriptClass();
        if (klass != nullptr && asset->GetGameObject() == nullptr && asset->Instance() != nullptr &&
            std::strcmp(ScriptingClassName(klass), "HexMapGeneratorParameters") == 0 &&
            std::strcmp(ScriptingClassNamespace(klass), "Game") == 0 && std::strcmp(asset->GetObjectName(), name) == 0)
            return asset;
    }
    return nullptr;
}

// The stored values are outside input: they are checked by the rules the content's text form is checked by, so a set
// that would overflow the generator's recursion or allocate an absurd grid is refused here too. The text is built
// field by field from the instance, by the names the text form uses.
bool CheckStoredValues(ScriptingObjectPtr instance, std::string& error)
{
    const ScriptingManager* manager = ScriptingManagerInstance();
    if (manager == nullptr)
    {
        error = "no scripting manager";
        return false;
    }
    ScriptingClassPtr klass = ScriptingObjectGetClass(instance);
    std::istringstream keys(game_content::WriteGeneratorParameters(game_content::GeneratorParameterValues()));
    std::string text;
    for (std::string line; std::getline(keys, line);)
    {
        const std::string key = line.substr(0, line.find(" = "));
        ScriptingFieldPtr field = ScriptingClassFieldByName(klass, key.c_str());
        if (field == nullptr)
        {
            error = "the parameter class has no field '" + key + "'";
            return false;
        }
        const uint8_t* address = reinterpret_cast<const uint8_t*>(instance) + ScriptingFieldOffset(field);
        char number[64];
        std::to_chars_result written;
        if (ScriptingClassFromTypeDescriptor(ScriptingFieldType(field)) == manager->CommonClasses().singleClass)
        {
            float value;
            std::memcpy(&value, address, sizeof(value));
            written = std::to_chars(number, number + sizeof(number), value, std::chars_format::fixed);
        }
        else
        {
            int32_t value;
            std::memcpy(&value, address, sizeof(value));
            written = std::to_chars(number, number + sizeof(number), value);
        }
        text += key + " = " + std::string(number, written.ptr) + "\n";
    }
    game_content::GeneratorParameterValues values;
    return game_content::ReadGeneratorParameters(text, values, error);
}
} // namespace

void GenerateStartupLevel()
{
    ZiviDozavadod* asset = FindParameterAsset(kParameterSetName);
    if (asset == nullptr)
        return LogFailure(std::string("no parameter set '") + kParameterSetName + "' among the loaded assets");
    std::string error;
    if (!CheckStoredValues(asset->Instance(), error))
        return LogFailure(std::string("the stored parameter set '") + kParameterSetName + "': " + error);
    try
    {
        // The set as the game's JSON writer sees it: the player's check that script objects write as JSON.
        ManagedStringHeader* json = VelmoEngine_JsonUtility_ToJson(asset->Instance(), nullptr);
        const core::string jsonText = ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(json));
        ConsolePrintf("-> level %d parameters: %s\n", kStartupLevel, jsonText.c_str());
        auto* parameters = reinterpret_cast<Game_HexMapGeneratorParameters*>(asset->Instance());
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
        // The launch's check of the game's code: the start-up signal bound to the start-up command, which prints
        // which command ran on which signal; the announcer on its ready signal prints the level's line. The game
        // itself starts the level again in its start-up scene.
        Game_StartupLevelCommand_Run(request, kStartupLevel, nullptr);
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        LogFailure(std::string(wrapper.exception->klass->name) + ": " + corvan::vm::ExceptionMessageUtf8(wrapper.exception));
    }
}

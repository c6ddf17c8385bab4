/*
 * Turns each parameter text of the Levels folder into a script object. All files are read before
 * anything is built, so a file that does not read leaves the writer and the preload list
 * untouched. Building then adds the script asset, followed by one instance per set, whose fields
 * come from the parsed values written back as text and split line by line. Each object goes both
 * to the writer and to the preload list.
 */
#include "Tools/ContentBuilder/LevelParameterContent.h"

#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ContentFiles.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"
#include "Tools/ContentBuilder/ScriptObjects.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{
constexpr const char kSuffix[] = ".parameters";
} // namespace

bool ReadLevelParameterSets(const std::string& contentFolder, std::vector<LevelParameterSet>& sets)
{
    const std::string source = contentFolder + "/Levels";
    for (const std::string& name : ContentFileNames(source, kSuffix))
    {
        const std::string path = source + "/" + name;
        std::string text;
        const bool read = ReadContentFile(path, text);
        LevelParameterSet set;
        // sizeof counts the terminating zero, hence the minus one: "default.parameters" has 18
        // characters and the suffix 11, which leaves "default".
        set.name = name.substr(0, name.size() - (sizeof(kSuffix) - 1));
        std::string error;
        // A file that could not be read is never parsed, so its reason has to be filled in below.
        if (!read || !game_content::ReadGeneratorParameters(text, set.values, error))
        {
            if (!read)
                error = "cannot be read";
            fprintf(stderr, "%s\n", ContentFault(path, error).c_str());
            return false;
        }
        sets.push_back(set);
    }
    return true;
}

bool AddLevelParameterAssets(BuildSetWriter& writer, dynamic_array<Object*>& made, PreloadData& preload, const std::string& contentFolder,
                             ContentObjects* objects)
{
    std::vector<LevelParameterSet> sets;
    if (!ReadLevelParameterSets(contentFolder, sets))
        return false;
    // Without sets not even the script asset is written.
    if (sets.empty())
        return true;
    // Without the game's script classes (a builder run without the managed runtime) the sets are still written, as
    // script assets without fields, so that the scenes' references to them resolve as they do in the game's bundle.
    const bool fields = ScriptInstancesAvailable();
    const std::string file = "globalgamemanagers.assets";
    MonoScript* script = MakeGameScript(made, "Game", "HexMapGeneratorParameters");
    writer.Add(file, *script);
    preload.m_Assets.push_back(PPtr<Object>(script));
    for (const LevelParameterSet& set : sets)
    {
        ZiviDozavadod* asset = MakeScriptObject(made, *script, nullptr);
        asset->SetObjectName(set.name.c_str());
        // The text form names every field once, in the class's terms: its lines are the fields to set.
        std::istringstream lines(fields ? game_content::WriteGeneratorParameters(set.values) : std::string());
        for (std::string line; std::getline(lines, line);)
        {
            // A line "a = 5" splits into the key "a" and the text "5", the separator being three
            // characters long; a line without it sets nothing.
            const size_t equals = line.find(" = ");
            if (equals == std::string::npos)
                continue;
            const std::string key = line.substr(0, equals), written = line.substr(equals + 3);
            std::string error;
            // A refused field ends the step with the script asset and the earlier sets already
            // handed to the writer; nothing is taken back.
            if (!SetScriptField(*asset, key.c_str(), ContentValue::Number(std::strtod(written.c_str(), nullptr), written), error))
            {
                fprintf(stderr, "%s/Levels/%s.parameters: %s\n", contentFolder.c_str(), set.name.c_str(), error.c_str());
                return false;
            }
        }
        writer.Add(file, *asset);
        preload.m_Assets.push_back(PPtr<Object>(asset));
        if (objects != nullptr)
            objects->Add("Levels/" + set.name, *asset);
    }
    return true;
}

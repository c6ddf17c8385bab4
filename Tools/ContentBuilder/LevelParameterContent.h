// The generator parameter sets of the game's content (CONTENT/Levels/*.parameters, the text form of
// GeneratorParameterText.h): each is read and checked, and becomes a stored Game.HexMapGeneratorParameters script
// object named for its file ("default" for default.parameters) in "globalgamemanagers.assets", where the player finds
// it among the assets loaded with the managers. A set that does not read fails the bundle with its file and line.
#pragma once

#include "Managed/Game/Native/GeneratorParameterText.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <string>
#include <vector>

class BuildSetWriter;
class Object;
class PreloadData;
class ContentObjects;

struct LevelParameterSet
{
    std::string name;  // the file name without ".parameters"
    game_content::GeneratorParameterValues values;
};

// The sets of CONTENT/Levels in file-name order; false (with the file and the reason on standard error) when one does
// not read. A content folder without a Levels folder has none.
bool ReadLevelParameterSets(const std::string& contentFolder, std::vector<LevelParameterSet>& sets);

// Each set as a script object with its fields set (its script asset beside it), in "globalgamemanagers.assets" and
// listed by that file's preload data. Without script instances (no managed runtime) the sets are only checked.
// With objects, each set is also known as "Levels/<name>" to the text sources built after it (the start-up scene's
// generator names its sets so).
bool AddLevelParameterAssets(BuildSetWriter& writer, dynamic_array<Object*>& made, PreloadData& preload, const std::string& contentFolder,
                             ContentObjects* objects = nullptr);

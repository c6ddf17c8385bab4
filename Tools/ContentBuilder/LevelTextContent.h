// The hand-made levels of the game's content (CONTENT/Levels/*.level, the level text form of LevelText.h, the form
// the level editor saves): each is read and checked and becomes a stored Game.LevelData script object named by the
// level's own name, and all of them, in file-name order, the levels of one Game.LevelObjectContainer named
// "HandMadeLevels", in "globalgamemanagers.assets", where the player finds them among the assets loaded with the
// managers. A level that does not read fails the bundle with its file and line.
#pragma once

#include "Managed/Game/Native/LevelText.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <string>
#include <vector>

class BuildSetWriter;
class ContentObjects;
class Object;
class PreloadData;

struct LevelTextFile
{
    std::string stem;  // the file name without ".level"
    game_content::LevelTextValues values;
};

// The levels of CONTENT/Levels in file-name order; false, with "FILE:LINE: reason" (or "FILE: reason" for a fault of
// the whole text) in `fault` and on standard error, when one does not read. A content folder without a Levels folder
// has none.
bool ReadLevelTextFiles(const std::string& contentFolder, std::vector<LevelTextFile>& levels, std::string& fault);

// Each level as a script object with its fields set and the container listing them (their script assets beside
// them), in "globalgamemanagers.assets" and listed by that file's preload data; without script instances (no managed
// runtime) the levels are only checked. With objects, each level is known as "Levels/<stem>" and the container as
// "Levels/HandMade" to the text sources built after them (a catalogue names the container so).
bool AddLevelTextAssets(BuildSetWriter& writer, dynamic_array<Object*>& made, PreloadData& preload, const std::string& contentFolder,
                        ContentObjects* objects = nullptr);

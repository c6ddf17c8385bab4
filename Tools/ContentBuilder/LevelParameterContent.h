// The generator parameter sets of the game's content (CONTENT/Levels/*.parameters): each is read and checked, and its
// checked text form is written into the bundle's data folder (Data/Levels/<name>.parameters), where the player reads
// it at start-up. A set that does not read fails the bundle with its file and line.
#pragma once

#include <string>

// False (with the file and the reason on standard error) when a set does not read or cannot be written. A content
// folder without a Levels folder writes nothing and succeeds.
bool WriteLevelParameterSets(const std::string& contentFolder, const std::string& dataFolder);

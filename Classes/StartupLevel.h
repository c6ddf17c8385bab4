// The player's first use of the game's code: at start-up it generates level 1 with the bundle's default generator
// parameter set ("Data/Levels/default.parameters") and prints one line about it. A missing or bad set, or a level
// that cannot be generated, is logged as an error and the start goes on.
#pragma once

void GenerateStartupLevel(const char* managedPath);
// Prints level 1's parameter set as one line of JSON text ("-> level 1 parameters: {...}") once the scripting
// manager is ready; installed after the JSON module's start-up, whose converter tables come first on that list.
void InstallStartupParameterLine();

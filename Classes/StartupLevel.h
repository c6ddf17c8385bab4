// The player's first use of the game's code: at start-up it generates level 1 with the bundle's default generator
// parameter set ("Data/Levels/default.parameters") and prints one line about it. A missing or bad set, or a level
// that cannot be generated, is logged as an error and the start goes on.
#pragma once

void GenerateStartupLevel(const char* managedPath);

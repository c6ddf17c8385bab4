// The player's first use of the game's code: once the assets loaded with the managers are in (graphics ready), it
// generates level 0 (the level a fresh start shows) with the bundle's stored default generator parameter set (the
// Game.HexMapGeneratorParameters asset "default") and prints the set as JSON text ("-> level 0 parameters: {...}") and
// a line about the level. A
// missing set, one whose stored values break the generator's limits, or a level that cannot be generated, is logged
// as an error and the start goes on.
#pragma once

void GenerateStartupLevel();

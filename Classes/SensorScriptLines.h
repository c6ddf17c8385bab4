// The touch script's device lines, changing what the host's controllers and accelerometer read from tick n on:
//   frame <n> pad <i> button <a|b|x|y|up|right|down|left|leftShoulder|rightShoulder> <down|up>
//   frame <n> pad <i> trigger <left|right> <value 0..1>
//   frame <n> pad <i> stick <left|right> <x -1..1> <y -1..1>
//   frame <n> pad <i> motion <gravity|user|rate> <x> <y> <z>
//   frame <n> pad <i> pause
//   frame <n> accel <x> <y> <z>
// Controller i is the i-th attached one (1..16; a line for one that is not attached changes nothing). A button stays
// down until its up line; the accelerometer reads the new value until the next accel line.
#pragma once

#include <string>

// False with the problem for a line that is not of a form above; a good line is kept for its tick.
bool AddSensorScriptLine(const std::string& line, std::string& problem);
// Applies the kept lines of this tick to the host's controllers and readings (before the tick's input update).
void DeliverSensorLinesForTick(int tick);
// Forgets the kept lines (tests).
void ClearSensorScriptLines();

// The touch script's achievement lines, so a run can show the game service's achievements end to end:
//   frame <n> achievement <identifier> <percent>   reports the progress through the Game Center module
//   frame <n> achievements                          loads the player's achievements back from the kit and prints
//                                                   "Achievements: <identifier> <percent>% loaded" for each
// A failed report or load prints its own line ("Achievements: ... failed").
#pragma once

#include <string>

// False with the problem for a line that is not of a form above; a good line is kept for its tick.
bool AddAchievementScriptLine(const std::string& line, std::string& problem);
// Runs the kept lines that name this tick.
void DeliverAchievementLinesForTick(int tick);
void ClearAchievementScriptLines();

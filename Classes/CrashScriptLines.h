// The touch script's crash line, a real fault at a tick, so the crash capture can be shown end to end:
//   frame <n> crash
// Before tick n the player writes to a page it may not touch; the capture's handler writes its report and the process
// ends by SIGSEGV.
#pragma once

#include <string>

// False with the problem for a line that is not of the form above; a good line is kept for its tick.
bool AddCrashScriptLine(const std::string& line, std::string& problem);
// Faults when a kept line names this tick.
void DeliverCrashLinesForTick(int tick);
void ClearCrashScriptLines();

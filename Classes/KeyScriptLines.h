// The touch script's key lines, a key pressed as on a device's keyboard before tick n:
//   frame <n> key <escape|menu|KEYCODE>
// The key goes down in tick n's input update and up in the next tick's, as a tap of a hardware key does: the game sees
// one key-down in tick n. Escape is key code 27 (the back key), menu 319.
#pragma once

#include <string>

// False with the problem for a line that is not of the form above; a good line is kept for its tick.
bool AddKeyScriptLine(const std::string& line, std::string& problem);
// Queues the kept lines' key changes of this tick for its input update (the first call with lines installs the
// shell's input-update step that applies them).
void DeliverKeyLinesForTick(int tick);
// Forgets the kept lines and the queued changes (tests).
void ClearKeyScriptLines();

// The touch script's on-screen keyboard lines, acted out as the user before tick n:
//   frame <n> keyboard text <text>            the keyboard's text becomes <text> (\n a line feed, \\ a backslash)
//   frame <n> keyboard type <text>            types <text> over the selection, if the keyboard takes it (no emoji)
//   frame <n> keyboard select <start> <length>
//   frame <n> keyboard done | cancel          the buttons above the keyboard
//   frame <n> keyboard hide                   the system takes the keyboard down; the input keeps editing
// A line for a keyboard that is not editing does nothing.
#pragma once

#include <string>

// False with the problem for a line that is not one of the forms above; a good line is kept for its tick.
bool AddKeyboardScriptLine(const std::string& line, std::string& problem);
void DeliverKeyboardLinesForTick(int tick);
// Forgets the kept lines (tests).
void ClearKeyboardScriptLines();

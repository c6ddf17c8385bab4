// The player's --log-input lines: after each frame's input update, the frame's touches (id, phase,
// screen position, delta) and the mouse buttons and keys that went down or up.
#pragma once

// tick answers the display-link tick the lines are numbered with.
void InstallInputLog(int (*tick)());

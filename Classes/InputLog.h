// The player's --log-input lines: after each frame's input update, the frame's touches (id, phase,
// screen position, delta), the mouse buttons, keys and joystick buttons that went down or up, and the frame's
// acceleration samples.
#pragma once

// tick answers the display-link tick the lines are numbered with.
void InstallInputLog(int (*tick)());

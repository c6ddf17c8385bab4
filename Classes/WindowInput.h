// The --window view's mouse and keys: the window's events are read before each run-loop pass
// (touches of the main view, a close request), and the keys reach the input manager in the frame's
// input update, where the platform's game controllers would be read.
#pragma once

void StartWindowInput();
// Reads the waiting events; prints "velmo-player: window mapped" once the window shows.
void PumpWindowInput();

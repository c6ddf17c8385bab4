// Puts the input manager and the GUI event queue into the player loop's input slots: the axes'
// update, the text-field sample, the end of the input frame, the GUI events' clearing and the
// reset after a text field took the keys.
#pragma once

void InstallInputManagerHooks();

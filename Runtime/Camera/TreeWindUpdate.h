// The tree wind's frame step in the player loop (slot 57), installed with camera rendering at
// graphics start-up and taken out, with the wind manager, at shutdown.
#pragma once

void InstallTreeWindUpdate();
void UninstallTreeWindUpdate();

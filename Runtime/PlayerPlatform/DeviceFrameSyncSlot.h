// The graphics device's end-of-frame step in the player loop: the device layer hands its step (the
// dynamic vertex buffers' frame turn among it) to this installer when a main device is made and takes
// it back when the device goes; the installer writes it into the loop's frame-sync slot.
#pragma once

// Lets the device layer fill the player loop's frame-sync slot; called before the player's device is made.
void InstallDeviceFrameSyncSlot();

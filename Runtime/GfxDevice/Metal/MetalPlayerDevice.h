// The player's graphics-device hooks when the shell selected Metal, in front of those installed before them
// (OpenGL ES's): each goes to the Metal device when the shell's API is Metal, else to the earlier hook.
#pragma once

// Once, after the OpenGL ES hooks are installed.
void InstallMetalPlayerDevice();

// The director in the player: its ten player-loop slots, the clocks it reads from the time manager and the audio
// module, and the engine events that flush its requests and script cache. Set up at start-up and torn down at
// cleanup by the runtime initialisation registry.
#pragma once

void InstallDirectorModule();
void UninstallDirectorModule();
// Links this file (and so its registration) into a program that names it.
void EnsureDirectorModuleLinked();

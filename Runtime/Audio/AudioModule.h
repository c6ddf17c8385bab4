// The audio module's side of IAudio: published in the module-interface table while the audio manager's class is
// registered, so the player, the scene loader and the scripting bridge reach audio without linking the audio code.
// Installing it also fills the audio slots of the player loop (the fixed step 39, the frame 77, the rendered
// frame 90); uninstalling clears them.
#pragma once

void InstallAudioModule();
void UninstallAudioModule();

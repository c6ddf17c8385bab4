// The audio module's side of IAudio: published in the module-interface table while the audio manager's class is
// registered, so the scripting bridge reaches script filters without linking the audio code.
#pragma once

void InstallAudioModule();
void UninstallAudioModule();

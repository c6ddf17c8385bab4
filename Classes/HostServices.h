// The game's outside services in the player: the internal calls of the device language, the right-to-left shaping,
// the remote settings and the game service, registered with the runtime when it starts, and the host layers behind
// them configured once the application's folders are known and stepped once a frame.
#pragma once

// Adds the calls' registrar and the layers' set-up; call before the player starts.
void InstallHostServices();

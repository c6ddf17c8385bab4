// Links the game opens (`Application.OpenURL`) in the player: the host has no browser or store, so each address is
// printed ("velmo-player: open URL <address>") and recorded by the presenter as an "open-url" line, which is what a
// process test reads.
#pragma once

// Installs the player's handler of opened links; call before the player starts.
void InstallOpenedLinks();

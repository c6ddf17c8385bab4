// The managed side of the unused-asset collection in the player: the managed runtime's liveness walk (over the
// statics of every class and from each script behaviour's instance) reports the engine objects managed code reaches.
#pragma once

// Installs the walk as the collector's managed hooks.
void InstallManagedUnloadRoots();

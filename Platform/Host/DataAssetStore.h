// Stands in for the platform's data-asset store: the named read-only assets are the regular files
// of one folder (an asset name may hold '/' for a sub-folder). Installing it makes the assets
// readable under "res:" through the asset-catalog handler.
#pragma once

// Installs the folder as the process's data-asset store; false when it is not a directory.
bool InstallFolderDataAssetStore(const char* folder);
// Uninstalls it (the store is then not available); assets still open stay readable until closed.
void UninstallFolderDataAssetStore();

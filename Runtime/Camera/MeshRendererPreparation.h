// Mesh renderers' render records: made in the preparation jobs when nothing of their meshes is left to
// upload, else on the main thread, which uploads first (renderer type 1).
#pragma once

void InstallMeshRendererPreparation();
void UninstallMeshRendererPreparation();

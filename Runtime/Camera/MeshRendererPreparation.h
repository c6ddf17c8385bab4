// Mesh renderers' preparation before emission: the check finds renderers whose meshes changed since their last
// upload, the main-thread step uploads them (renderer type 1).
#pragma once

void InstallMeshRendererPreparation();
void UninstallMeshRendererPreparation();

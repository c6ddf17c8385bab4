// The messages meshes and mesh filters send their users, and the generator of mesh ids: 24-bit ids
// from 1 up, the last one given back handed out first; 0 means no id.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageKey kOnDidModifyMeshDelete;   // argument: the mesh
extern MessageKey kOnDidModifyMeshBounds;
extern MessageKey kOnDidModifyMesh;
extern MessageKey kOnMeshFilterChanged;

// Made at run-time initialisation, destroyed at clean-up; ids are 0 while it is absent.
uint32_t TakeMeshID();
void ReturnMeshID(uint32_t id);
void CreateMeshIDGenerator();
void DestroyMeshIDGenerator();

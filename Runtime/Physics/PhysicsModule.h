// How a program takes 3D physics in: its classes linked, so the data folder's manager (slot 9), materials,
// colliders and bodies load as themselves.
#pragma once

struct TypeRecord;

// The module's classes; naming them links their files and binds them to the native class list.
const TypeRecord* const* PhysicsModuleClasses(int& count);

// Registers the module object's start and stop (the IPhysics slot) with the runtime's initialize/cleanup registry.
// Call before the player core starts; once is enough.
void InstallPhysicsModule();

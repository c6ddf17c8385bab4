// How a program takes 2D physics in: its classes linked, so the data folder's settings (manager slot 16) and the
// colliders load as themselves, and its manager made before the native classes initialise.
#pragma once

struct TypeRecord;

// The module's classes; naming them links their files and binds them to the native class list.
const TypeRecord* const* Physics2DModuleClasses(int& count);

// Registers the manager's start and stop with the runtime's initialize/cleanup registry: the settings class makes
// its world and fills the player-loop slots at class initialisation, which needs the manager, and it is destroyed
// only after the classes are cleaned up. Call before the player core starts; once is enough.
void InstallPhysics2DModule();

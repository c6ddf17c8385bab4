/*
 * Defines the one counter instance shared by all who include the header.
 */
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"

ChangeCount g_GameObjectStructureChanges;

// Atlas requests answered by managed code: the engine assembly's static RequestAtlas of the atlas
// manager class, called once per missing tag.
#pragma once
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Sprites/SpriteAtlas.h"

// Calls method with the tag. A method that was not found or has no code counts as no listener; so
// does a false result. A managed exception is logged and reported as thrown (while managed
// exceptions are fatal, the call ends the process instead).
SpriteAtlasManager::RequestResult RequestAtlasThroughMethod(const CoreScriptingMethod& method, const core::string& tag);
// The request function the sprite module installs: the core class table's RequestAtlas once
// scripting has started, no listener before.
SpriteAtlasManager::RequestResult RequestAtlasFromManagedCode(const core::string& tag);

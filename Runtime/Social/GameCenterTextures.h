// Player photos as engine textures: the blank image every profile starts with, and the kit's photos.
#pragma once
#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class Texture2D;

// A new run-time Texture2D with the label, registered under a new instance id, defaults restored, post-loaded.
Texture2D* CreateRuntimeTexture2D(int mode, const char* memoryLabel);
// 76 by 76, ARGB32, no mipmaps, pixels unwritten; its managed wrapper.
ScriptingObjectPtr CreateBlankPlayerImage();
// The photo's size (truncated points; none gives 0 by 0); its managed wrapper.
ScriptingObjectPtr ImageToTexture(const game_kit::KitPhoto* photo);
// With an error: the photo when one came anyway, else the blank image; without: the photo (or none).
ScriptingObjectPtr PhotoToTexture(const game_kit::KitPhoto* photo, const char* error);

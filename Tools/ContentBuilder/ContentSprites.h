// The sprites of Content/Sprites (SpriteText.h), each cut from its texture of Content/Textures (already imported and
// known to the content objects as "Textures/<name>") and made known as "Sprites/<name>".
#pragma once
#include <string>

struct ObjectTreeTarget;

// False (said on standard error with file and line) when a sprite file does not read or names a texture the build
// lacks. A missing folder holds none.
bool AddContentSprites(const std::string& contentFolder, ObjectTreeTarget& target);

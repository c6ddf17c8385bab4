// The built-in GUI skin ("GameSkin/GameSkin.guiskin", object 11000 of the built-in resources): the managed skin with
// its twenty styles over the pictures GuiSkinPainter.h paints, the "GUISkin" script asset it is an instance of (12001)
// and the pictures themselves under the built-in resource table's identifiers. Script objects get their fields only
// while a script content scope is active (velmo-build-data); without one nothing is added, so bundles of tests
// without managed code hold no skin and a pass's skin stays null there.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <string>

class BuildSetWriter;
class Object;
struct GUIStyle;

// The style the built-in skin keeps in slot (GuiSkinStyleSlot), its backgrounds given as picture identifiers
// (GuiSkinPicture::localIdentifier), to be resolved to the made pictures.
GUIStyle BuiltinSkinStyle(int slot);

// Adds the skin, its script asset and its pictures to `file` of the writer, keeping every object made in `made`.
// False with `error` set when the skin's class or a style cannot be made.
bool AddBuiltinSkin(BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made, std::string& error);

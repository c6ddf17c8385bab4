// The engine's built-in default font ("Arial.ttf" of the built-in resources): a dynamic font over DejaVu Sans
// (Debian's fonts-dejavu-core) named "Arial", the alpha texture its glyphs are packed into, and its material on the
// font shader sampling that texture.
#pragma once
#include <string>

class Font;
class Material;
class Shader;
class Texture2D;

// Where Debian installs the face the built-in font stores.
inline constexpr const char kBuiltinFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The size the built-in font renders at when a text asks for none.
inline constexpr int kBuiltinFontSize = 16;

struct BuiltinFontObjects
{
    Font* font = nullptr;
    Texture2D* texture = nullptr;
    Material* material = nullptr;

    // Deletes what was made.
    void Delete();
};

// Makes the three objects (registered, not stored yet) over the font file's bytes; false with error set when the
// file cannot be read or is not a font FreeType opens (nothing is left made then).
bool MakeBuiltinFont(const std::string& fontFile, Shader& fontShader, BuiltinFontObjects& out, std::string& error);

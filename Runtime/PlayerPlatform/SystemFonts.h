// The installed fonts as the dynamic font system searches them: a family name, bold and trait bits
// (1 italic, 2 bold) give the matching face's font, family and style names and its file.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

struct SystemFontRecord
{
    core::string fontName;
    core::string familyName;
    core::string styleName;
    core::string filePath;
    bool bold = false;
    bool italic = false;
};

enum : uint32_t { kFontTraitItalic = 1, kFontTraitBold = 2 };

// Searches the font folders (the system's, or those set for tests). Without a face of that family
// the record is empty, both flags false.
SystemFontRecord FindSystemFont(const char* family, bool bold, uint32_t traits);
// The folders searched, separated by ':' (default "/usr/share/fonts:/usr/local/share/fonts").
void SetSystemFontFolders(const char* folders);

// The game's languages (Content/Localisation/): each "<Language>.txt" text table becomes a text asset under its
// content path ("Localisation/German"), and the "*.asset" sources (the LocalizationParameters asset) are built after
// them, so their entries can name the tables. A table that is not UTF-8, or an entry without its table or font, fails
// the build naming file and line; an entry naming a table or font the build lacks fails it too.
#pragma once

#include <string>
#include <string_view>

struct ObjectText;
struct ObjectTreeTarget;

// False (said on standard error with file and line) on the first fault.
bool AddLocalisationContent(const std::string& contentFolder, ObjectTreeTarget& target);

// The 1-based line of the first byte that is not part of well-formed UTF-8; 0 when the text is UTF-8 throughout.
int FirstLineNotUtf8(std::string_view bytes);
// False with `error` ("SOURCE:LINE: what") when a language entry of a LocalizationParameters block lacks its
// language code, text table or font.
bool CheckLanguageEntries(const ObjectText& text, const std::string& source, std::string& error);

// Whether a translation of the game's text tables is a format text the game can show: the class library's composite
// format ("{index[,alignment][:format]}", "{{" and "}}" for braces) with indexes the game fills. A table line that is
// no such text would raise a format error each time its key is shown; the table reader and the content builder refuse
// it instead, naming the key.
#pragma once

#include <string>
#include <string_view>

namespace game
{
// The game shows a translation with at most this many arguments (the level label's number).
inline constexpr int kTranslationArguments = 1;

// True when `text` is such a format text; otherwise false with `problem` saying what is wrong.
bool IsTranslationFormat(std::string_view text, std::string* problem);
bool IsTranslationFormat(std::u16string_view text, std::string* problem);
} // namespace game

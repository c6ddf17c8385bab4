// Arabic text prepared for a renderer that draws every text left to right: letters are rewritten into their joined
// presentation forms (initial, medial, final, isolated; lam-alef ligatures) and the text is reversed, lines included,
// so that it reads right to left on screen. Runs of digits and of left-to-right letters keep their own order.
#pragma once

#include <string>

namespace text_shaping
{
// The shaped, reversed text; the text unchanged (and `error` set) when the shaping routine refuses it.
std::u16string ShapeArabicForDisplay(const std::u16string& text, std::string* error = nullptr);
} // namespace text_shaping

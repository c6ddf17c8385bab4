// A static font made in memory whose glyphs are simple boxes, for tests that lay text out without a font file.
#pragma once
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontImpl.h"

// Makes the font a static one of the size whose characters 32..126 are boxes: advance 10, quad 8 × 10 above the
// baseline, texture rectangles of a 16 × 6 grid; line spacing 12, ascent 10.
inline void MakeStaticTestFont(Font& font, int32_t size = 10)
{
    font.RestoreDefaults();
    font.SetFontSize(size);
    font.SetLineSpacing(12.0f);
    font.Impl().m_Ascent = 10.0f;
    font.Impl().m_Descent = -2.0f;
    for (int32_t code = 32; code < 127; ++code)
    {
        CharacterInfo info;
        info.index = code;
        const int32_t cell = code - 32;
        info.uv = TextRectf{float(cell % 16) / 16.0f, float(cell / 16) / 6.0f, 1.0f / 16.0f, 1.0f / 6.0f};
        info.vert = TextRectf{1.0f, 10.0f, 8.0f, -10.0f};
        info.advance = 10.0f;
        font.Impl().m_CharacterRects.push_back(info);
    }
    font.PostLoad(1);
}

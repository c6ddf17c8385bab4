// A static font made in memory for benchmarks: 95 box glyphs (codes 32 to 126), advance 10, size 10, line spacing
// 12; made once, with the native classes it needs registered.
#pragma once
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/TextRendering/CharacterInfo.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontImpl.h"

inline Font* StaticFont()
{
    static Font* font = [] {
        EnsureNativeClassesRegistered();
        Font::InitializeClass();
        CreateMeshIDGenerator();
        Font* made = static_cast<Font*>(Object::Produce(Font::GetTypeRecordStatic(), 0, kMemFont, ObjectCreationMode::Register));
        made->RestoreDefaults();
        made->SetFontSize(10);
        made->SetLineSpacing(12.0f);
        made->Impl().m_Ascent = 10.0f;
        made->Impl().m_Descent = -2.0f;
        for (int32_t code = 32; code < 127; ++code)
        {
            CharacterInfo info;
            info.index = code;
            info.vert = TextRectf{1.0f, 10.0f, 8.0f, -10.0f};
            info.uv = TextRectf{0.0f, 0.0f, 0.0625f, 0.125f};
            info.advance = 10.0f;
            made->Impl().m_CharacterRects.push_back(info);
        }
        made->PostLoad(1);
        return made;
    }();
    return font;
}

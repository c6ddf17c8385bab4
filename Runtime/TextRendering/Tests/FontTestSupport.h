// Test helpers for fonts: the object model, a recording device and capabilities for the font
// textures, fonts and textures made through their classes, DejaVu's files, and a static font made
// in memory whose glyphs are simple boxes.
#pragma once
#include <cstdio>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontFreeType.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"
#include "Tools/metagen/Tests/TestPaths.h"

inline std::string DejaVuPath(const char* file)
{
    return std::string(velmo_test_paths::TestPath("VELMO_DEJAVU_FONTS")) + "/" + file;
}

inline bool HasLogged(const std::vector<CapturedLogEntry>& entries, const std::string& text)
{
    for (const CapturedLogEntry& entry : entries)
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}

class FontTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Font::InitializeClass();
        m_Caps = std::make_unique<TextureCapsScope>(2, 8192);
        m_Device = std::make_unique<ScopedTextureDevice>();
    }
    void TearDown() override
    {
        for (size_t i = m_Objects.size(); i-- > 0;)
            DestroyObjectChecked(m_Objects[i], false);
        m_Objects.clear();
        m_Device.reset();
        m_Caps.reset();
        // The registry and names are process-wide: each test starts from none.
        Font::CleanupClass();
    }
    template<class T>
    T* Produce()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemFont, ObjectCreationMode::Register));
        m_Objects.push_back(object);
        return object;
    }
    // A dynamic font over the file's bytes (not loaded yet) with its own texture.
    Font* NewDynamicFont(const std::vector<uint8_t>& bytes, int32_t size = 16, const char* name = "Test Font")
    {
        Font* font = Produce<Font>();
        font->RestoreDefaults();
        font->SetObjectName(name);
        font->SetFontSize(size);
        font->Impl().m_ConvertCase = FontImpl::kDynamicFont;
        font->SetFontData(bytes.data(), bytes.size());
        Texture2D* texture = Produce<Texture2D>();
        font->SetTextureID(texture->GetInstanceID());
        return font;
    }
    Font* LoadDejaVu(const char* file = "DejaVuSans.ttf", int32_t size = 16)
    {
        Font* font = NewDynamicFont(ReadFileBytes(DejaVuPath(file)), size);
        font->Impl().m_FontNames.push_back(core::string("Bar", kMemFont));
        font->PostLoad(0);
        return font;
    }
    // A static font of size 10 whose characters 32..126 are boxes (MakeStaticTestFont).
    Font* NewStaticFont(int32_t size = 10)
    {
        Font* font = Produce<Font>();
        MakeStaticTestFont(*font, size);
        return font;
    }

    std::unique_ptr<TextureCapsScope> m_Caps;
    std::unique_ptr<ScopedTextureDevice> m_Device;
    std::vector<Object*> m_Objects;
};

/*
 * Implements the font object around the FontImpl it owns: creation, stored data, loading and news
 * of rebuilt textures. Transfer moves the fields in their stored order and upgrades older versions
 * as it reads; PostLoad then finishes what needs the whole object, such as converting grid fonts,
 * indexing characters and loading a dynamic font. Rebuilds are announced through two replaceable
 * hooks, a native one without arguments and a managed one that receives the font. An unset hook is
 * skipped.
 */
#include "Runtime/TextRendering/Font.h"
#include <cmath>
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/FontFreeType.h"

VELMO_DEFINE_NATIVE_CLASS(Font, 128, &ProduceNativeObject<Font>, &Font::InitializeClass, nullptr, &Font::CleanupClass)

namespace
{
// One slot each: setting a hook replaces the one before it, and setting null turns the
// notification off.
FontTextureRebuiltHook s_RebuiltHook = nullptr;
FontManagedRebuiltHook s_ManagedRebuiltHook = nullptr;

// A stored size is a float from outside: NaN and values beyond int32 must not reach the cast.
int32_t StoredSizeToInt(float value)
{
    // Only NaN differs from itself.
    if (!(value == value))
        return 0;
    // This is 2^31 - 128, the largest float below 2^31, so every larger float is out of int32's
    // range. The lower bound, -2^31, is itself exact as a float.
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

enum : uint32_t { kHidden = kTransferMetaHideInEditor };
}  // namespace

void SetFontTextureRebuiltHook(FontTextureRebuiltHook hook)
{
    s_RebuiltHook = hook;
}

void NotifyFontTextureRebuilt()
{
    if (s_RebuiltHook != nullptr)
        s_RebuiltHook();
}

void SetFontManagedRebuiltHook(FontManagedRebuiltHook hook)
{
    s_ManagedRebuiltHook = hook;
}

// The FontImpl receives a reference to a font still under construction, and is allocated under the
// font's own label, which the destructor uses again to free it.
Font::Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Impl(VELMO_NEW(FontImpl, label)(*this, label))
{
}

Font::~Font()
{
    VELMO_DELETE(m_Impl, GetMemoryLabel());
}

void Font::InitializeClass()
{
    CreateFreeTypeLibrary();
    // Lets stored records that call the field "width" be read into advance.
    RegisterRenamedField("CharacterInfo", "width", "advance");
}

void Font::CleanupClass()
{
    DestroyFreeTypeLibrary();
    DestroyOSFontRegistry();
    DestroyDefaultFontNames();
}

void Font::RestoreDefaults()
{
    m_Impl->m_Tracking = 1.0f;
    m_Impl->m_AsciiStartOffset = 0;
    m_Impl->m_ConvertCase = 0;
    m_LineSpacing = 0.1f;
}

void Font::SetFontData(const uint8_t* bytes, size_t count)
{
    // Open faces may still read from the old bytes, so they are closed before the buffer changes.
    // The resize can move that buffer, so bytes must not point into it.
    m_Impl->CloseFaces();
    m_Impl->m_FontData.resize_uninitialized(count);
    if (count != 0)
        memcpy(m_Impl->m_FontData.data(), bytes, count);
}

// One body serves reading, writing and reference remapping. The order of the fields and the Align
// calls is the stored layout, so moving either changes the format.
template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(5);
    FontImpl& impl = *m_Impl;
    // These stay false unless the transfer reads by name, so the upgrade branches below never
    // touch a font being written.
    bool storedAtMost1 = false, storedAtMost3 = false, storedAtMost4 = false;
    if constexpr (TransferFunction::kReadsByName)
    {
        storedAtMost1 = transfer.IsStoredVersionAtMost(1);
        storedAtMost3 = transfer.IsStoredVersionAtMost(3);
        storedAtMost4 = transfer.IsStoredVersionAtMost(4);
    }
    TransferField(transfer, "m_LineSpacing", m_LineSpacing);
    // Version 1 kept the spacing without its base of 1: a stored 0.1 becomes 1.1. It has to be
    // corrected here because the descent derived further down uses it.
    if (storedAtMost1)
        m_LineSpacing += 1.0f;
    TransferField(transfer, "m_DefaultMaterial", m_DefaultMaterial);
    // Stored as a float but held as an integer, so a stored 13.7 is read as 13.
    float storedSize = static_cast<float>(m_FontSize);
    TransferField(transfer, "m_FontSize", storedSize, kHidden);
    if constexpr (TransferFunction::kIsReading)
        m_FontSize = StoredSizeToInt(storedSize);
    TransferField(transfer, "m_Texture", m_Texture, kHidden);
    transfer.Align();
    TransferField(transfer, "m_AsciiStartOffset", impl.m_AsciiStartOffset);
    TransferField(transfer, "m_Tracking", impl.m_Tracking);
    TransferField(transfer, "m_CharacterSpacing", impl.m_CharacterSpacing);
    TransferField(transfer, "m_CharacterPadding", impl.m_CharacterPadding);
    TransferField(transfer, "m_ConvertCase", impl.m_ConvertCase);
    // Depends on m_ConvertCase having been transferred just above. The empty array keeps the field
    // in the layout when writing, and absorbs whatever was stored when reading.
    if (impl.m_ConvertCase == FontImpl::kDynamicFont && (TransferFunction::kIsReading || TransferFunction::kIsWriting))
    {
        // A dynamic font's records describe its current texture, which is never stored.
        dynamic_array<CharacterInfo> dropped(kMemTempAlloc);
        TransferField(transfer, "m_CharacterRects", dropped);
        if constexpr (TransferFunction::kIsReading)
            impl.m_CharacterRects.clear();
    }
    else
        TransferField(transfer, "m_CharacterRects", impl.m_CharacterRects);
    transfer.Align();
    if constexpr (!TransferFunction::kRemapsReferences)
    {
        if (transfer.BeginField("m_KerningValues", "map", &impl.m_KerningValues, kHidden) != 0)
            TransferArrayBody(transfer, impl.m_KerningValues);
        transfer.EndField();
        if constexpr (TransferFunction::kIsReading)
        {
            // Lookups binary-search the table: stored data need not be ordered or free of repeats.
            std::stable_sort(impl.m_KerningValues.begin(), impl.m_KerningValues.end(), KerningPairLess);
            // Keeps the first of each run of equal pairs. As the sort is stable, that is the one
            // stored first: keys 5, 3, 5 sort to 3, 5, 5 and end as 3, 5 with the earlier value
            // for 5.
            size_t kept = 0;
            for (size_t i = 0; i < impl.m_KerningValues.size(); ++i)
                if (kept == 0 || KerningPairLess(impl.m_KerningValues[kept - 1], impl.m_KerningValues[i]))
                    impl.m_KerningValues[kept++] = impl.m_KerningValues[i];
            impl.m_KerningValues.resize_uninitialized(kept);
        }
    }
    TransferField(transfer, "m_PixelScale", impl.m_PixelScale, kHidden);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        impl.CloseFaces();  // faces opened from the old bytes must not outlive them
    TransferField(transfer, "m_FontData", impl.m_FontData, kHidden);
    transfer.Align();
    transfer.Align();
    TransferField(transfer, "m_Ascent", impl.m_Ascent, kHidden);
    if (storedAtMost4)
        impl.m_Descent = impl.m_Ascent - m_LineSpacing;
    else
        TransferField(transfer, "m_Descent", impl.m_Descent, kHidden);
    TransferField(transfer, "m_DefaultStyle", impl.m_DefaultStyle, kHidden);
    TransferField(transfer, "m_FontNames", impl.m_FontNames, kHidden);
    transfer.Align();
    TransferField(transfer, "m_FallbackFonts", impl.m_FallbackFonts, kHidden);
    transfer.Align();
    transfer.Align();
    TransferField(transfer, "m_FontRenderingMode", impl.m_FontRenderingMode);
    if (storedAtMost3)
    {
        bool gridFont = false;
        TransferField(transfer, "m_GridFont", gridFont);
        if (gridFont)
        {
            int32_t countX = 0, countY = 0;
            dynamic_array<GridFontKerning> kerning(kMemTempAlloc);
            TransferField(transfer, "m_FontCountX", countX);
            TransferField(transfer, "m_FontCountY", countY);
            TransferField(transfer, "m_PerCharacterKerning", kerning);
            // A negative scale marks the font as unconverted grid data and carries the column
            // count to PostLoad, so 16 columns are noted as -16. The conversion waits because it
            // needs the texture's width.
            if (impl.AppendGridCharacters(countX, countY, kerning))
                impl.m_PixelScale = -static_cast<float>(countX);
        }
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Font)

int32_t Font::GetTexture() const
{
    // The font's own texture wins; otherwise the default material's main texture is used, and 0
    // means neither exists.
    if (m_Texture.Get() != nullptr)
        return m_Texture.GetInstanceID();
    if (Material* material = m_DefaultMaterial.Get())
    {
        static const CachedShaderPropertyId mainTex("_MainTex");
        Texture* texture = material->GetTexture(mainTex);
        return texture != nullptr ? texture->GetInstanceID() : 0;
    }
    return 0;
}

Texture2D* Font::GetTexture2D(int32_t textureID)
{
    // Resolving against the Texture2D type record is what makes the cast valid.
    return static_cast<Texture2D*>(ResolveTyped(textureID, false, Texture2D::GetTypeRecordStatic()));
}

void Font::InvokeTextureRebuilt()
{
    if (s_ManagedRebuiltHook != nullptr)
        s_ManagedRebuiltHook(*this);
}

// For a dynamic font, mode 0 sends both rebuilt notifications, a mode with bit 0 set only the
// managed one, and other modes, such as 4, only the native one. A static font never triggers the
// managed callback here.
void Font::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    FontImpl& impl = *m_Impl;
    if (impl.m_PixelScale < 0.0f)
    {
        // Old grid-font data: cells become pixels of the texture's width.
        float scale = 1.0f;
        // With 16 columns and a texture 256 pixels wide, the scale is 16 / 256 = 0.0625: quads
        // become 16 by -16 and an advance of 1 becomes 16. Without a usable texture the scale
        // stays 1 and the values keep their size.
        if (Texture* texture = static_cast<Texture*>(ResolveTyped(GetTexture(), false, Texture::GetTypeRecordStatic())))
            if (texture->GetDataWidth() > 0)
                scale = -impl.m_PixelScale / static_cast<float>(texture->GetDataWidth());
        // Now positive, so a later PostLoad does not convert the same records twice.
        impl.m_PixelScale = scale;
        for (CharacterInfo& info : impl.m_CharacterRects)
        {
            info.vert = TextRectf{0.0f, 0.0f, 1.0f / scale, -1.0f / scale};
            info.advance = info.advance / scale;
        }
        m_LineSpacing = m_LineSpacing / scale;
    }
    // Comes after the grid conversion, so the index is built over the final records.
    impl.RebuildCharacterIndex();
    if (impl.IsDynamic())
    {
        if (impl.m_FontNames.empty())
        {
            VELMO_LOG_ERROR("Font does not contain font names!");
            impl.m_FontNames.push_back(core::string("Arial", kMemFont));
        }
        impl.LoadFontData();
        // Done before either notification, so listeners do not see the old texture state.
        impl.ResetCachedTexture();
        if (mode == 0 || (mode & 1) != 0)
            InvokeTextureRebuilt();
        if ((mode & 1) == 0)
            NotifyFontTextureRebuilt();
    }
    else if ((mode & 1) == 0)
        NotifyFontTextureRebuilt();
}

void RebuildAllFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    CollectObjectsOfType(Font::GetTypeRecordStatic(), fonts, true);
    for (Object* object : fonts)
        static_cast<Font*>(object)->Impl().ResetCachedTexture();
    // Sent once, after all the collected fonts were reset, so listeners do not rebuild against a
    // mix of old and new textures.
    NotifyFontTextureRebuilt();
}

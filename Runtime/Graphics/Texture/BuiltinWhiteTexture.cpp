/*
 * Builds one small opaque white texture on the first call and returns that same object afterwards.
 * A static reference keeps hold of it, and once that no longer resolves to a live texture the next
 * call builds another.
 */
#include "Runtime/Graphics/Texture/BuiltinWhiteTexture.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
constexpr int kSize = 4;
// Hidden in every view and never saved with a scene or asset.
constexpr uint32_t kHideAndDontSave = 61;
} // namespace

Texture2D* BuiltinWhiteTexture()
{
    static PPtr<Texture2D> s_White;
    if (Texture2D* existing = s_White.Get())
        return existing;
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    texture->RestoreDefaults();
    if (!texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1, -1, 0))
    {
        // The object was registered as soon as it was produced, so a failed setup has to destroy
        // it here. The static reference is still empty, and the next call tries again.
        DestroyObjectChecked(texture, false);
        return nullptr;
    }
    dynamic_array<ColorRGBA32> white(size_t(kSize * kSize), ColorRGBA32(255, 255, 255, 255), kMemTempAlloc);
    texture->SetPixels32(0, white.data(), kSize * kSize);
    texture->SetObjectName("VelmoWhite");
    GLTextureSettings& settings = texture->GetSettingsForWrite();
    settings.m_FilterMode = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    texture->ApplyHideFlags(kHideAndDontSave);
    texture->Apply(false, false);
    s_White = texture;
    return texture;
}

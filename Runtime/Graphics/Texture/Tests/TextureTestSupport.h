// Test helpers: the object model with the native classes registered, the texture id map, and a
// Texture2D that releases itself the way the object layer does.
#pragma once
#include <memory>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/Texture/Tests/TextureRecordingDevice.h"

// Capabilities a texture test chooses, put back afterwards.
struct TextureCapsScope
{
    explicit TextureCapsScope(int npot = 2, int maxSize = 16384)
    {
        saved = GraphicsCapsInstance();
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.npotSupport = npot;
        caps.maxTextureSize = maxSize;
        caps.hasMirrorOnce = true;
        for (bool& supported : caps.supportsTextureFormat)
            supported = true;
        EnsureNativeClassesRegistered();
        TextureObjectMap::Create();
    }
    ~TextureCapsScope()
    {
        GraphicsCapsInstance() = saved;
        Texture::SetMasterTextureLimit(0, false);
    }
    GraphicsCaps saved;
};

struct TextureDeleter
{
    void operator()(Texture2D* texture) const { DestroyObjectChecked(texture, false); }
};
typedef std::unique_ptr<Texture2D, TextureDeleter> TexturePtr;

inline TexturePtr MakeTexture2D()
{
    EnsureNativeClassesRegistered();
    return TexturePtr(static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register)));
}

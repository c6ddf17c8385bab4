// Test helpers: the object model with the native classes registered, the texture id map, and a
// Texture2D that releases itself the way the object layer does.
#pragma once
#include <memory>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/Texture/Tests/TextureRecordingDevice.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"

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

// An object's stored form in memory, and reading it back into an object (false when the read fails).
inline dynamic_array<uint8_t> WriteObjectBytes(Object& object)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter cache(data);
    EXPECT_GE(WriteObjectToCache(object, cache, 0), 0);
    return data;
}

inline bool ReadObjectBytes(Object& object, const dynamic_array<uint8_t>& data, uint32_t flags = 0)
{
    MemoryCacheReader cache(const_cast<dynamic_array<uint8_t>&>(data));
    return ReadObjectFromCache(object, cache, 0, data.size(), flags, kMemTexture);
}

struct ObjectDeleter
{
    void operator()(Object* object) const { DestroyObjectChecked(object, false); }
};
// A registered object of a native class, destroyed the way the object layer does.
template<class T>
std::unique_ptr<T, ObjectDeleter> MakeObject()
{
    EnsureNativeClassesRegistered();
    return std::unique_ptr<T, ObjectDeleter>(static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register)));
}

inline TexturePtr MakeTexture2D()
{
    EnsureNativeClassesRegistered();
    return TexturePtr(static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register)));
}

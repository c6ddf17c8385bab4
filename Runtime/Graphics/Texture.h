// Texture: the abstract base of every texture class. This least form holds the texture id by which the
// device and the renderers name the texture, and its dimension; TextureObjectMap finds a texture by id.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"

class Texture : public NamedObject
{
    VELMO_NATIVE_CLASS(Texture)

    Texture(MemoryLabel label, ObjectCreationMode mode);
    ~Texture() override;

    int32_t GetTextureID() const { return m_TexID; }
    // 2 for two-dimensional textures (the device's dimension numbers).
    virtual int GetDimension() const { return 2; }
    virtual int GetDataWidth() const { return 0; }
    virtual int GetDataHeight() const { return 0; }

protected:
    int32_t m_TexID;
};

namespace TextureObjectMap
{
// An id already present keeps its texture.
void Insert(int32_t textureID, Texture* texture);
void Erase(int32_t textureID);
Texture* Find(int32_t textureID);
}  // namespace TextureObjectMap

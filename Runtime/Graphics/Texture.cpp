/*
 * Gives each texture its id and keeps a map from id to texture behind one mutex.
 */
#include "Runtime/Graphics/Texture.h"
#include <map>
#include <mutex>
#include "Runtime/GfxDevice/GfxDeviceChoice.h"

VELMO_DEFINE_NATIVE_CLASS(Texture, 27, nullptr, nullptr, nullptr, nullptr)

namespace
{
std::mutex s_MapLock;
// Built on first use, so the map is ready even for a caller that runs during static
// initialisation.
std::map<int32_t, Texture*>& Map()
{
    static std::map<int32_t, Texture*> map;
    return map;
}
}  // namespace

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_TexID(NextTextureID()) {}

Texture::~Texture()
{
    // Construction does not insert the texture, so the id may be absent; erasing it then does
    // nothing.
    TextureObjectMap::Erase(m_TexID);
}

void TextureObjectMap::Insert(int32_t textureID, Texture* texture)
{
    std::lock_guard<std::mutex> lock(s_MapLock);
    Map().emplace(textureID, texture);
}

void TextureObjectMap::Erase(int32_t textureID)
{
    std::lock_guard<std::mutex> lock(s_MapLock);
    Map().erase(textureID);
}

Texture* TextureObjectMap::Find(int32_t textureID)
{
    std::lock_guard<std::mutex> lock(s_MapLock);
    auto found = Map().find(textureID);
    // The lock covers the lookup only; the caller must make sure the texture outlives its use of
    // the pointer.
    return found != Map().end() ? found->second : nullptr;
}

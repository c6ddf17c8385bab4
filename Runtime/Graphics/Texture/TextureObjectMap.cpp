/*
 * Holds one heap-allocated map from id to Texture pointer, made by Create and freed by Destroy;
 * outside that span lookups find nothing and inserts and erases change nothing.
 */
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include <map>
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
typedef std::map<uint32_t, Texture*> TextureMap;
TextureMap* s_Map = nullptr;
}  // namespace

namespace TextureObjectMap
{
void Create()
{
    if (s_Map == nullptr)
        s_Map = VELMO_NEW(TextureMap, kMemTexture)();
}

void Destroy()
{
    // Frees the map alone: the textures its entries point to are not deleted.
    if (s_Map != nullptr)
        VELMO_DELETE(s_Map, kMemTexture);
    // Null again, so a later Create starts with an empty map.
    s_Map = nullptr;
}

Texture* Find(uint32_t textureID)
{
    if (s_Map == nullptr)
        return nullptr;
    TextureMap::const_iterator it = s_Map->find(textureID);
    return it == s_Map->end() ? nullptr : it->second;
}

bool Insert(uint32_t textureID, Texture* texture)
{
    if (s_Map == nullptr)
        return false;
    return s_Map->emplace(textureID, texture).second;
}

int Erase(uint32_t textureID)
{
    return s_Map == nullptr ? 0 : static_cast<int>(s_Map->erase(textureID));
}

size_t Count()
{
    return s_Map == nullptr ? 0 : s_Map->size();
}
}  // namespace TextureObjectMap

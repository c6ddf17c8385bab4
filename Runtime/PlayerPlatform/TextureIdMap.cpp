/*
 * Keeps one map in static storage and guards it with one spin lock. Until Initialize has run, and
 * again after Cleanup, Assign and Erase do nothing and the queries answer null or 0. Find and End
 * neither lock nor check that the map exists; both are up to the caller.
 */
#include "Runtime/PlayerPlatform/TextureIdMap.h"
#include <new>

namespace
{
SharedSpinLock s_Lock;
alignas(TextureIdMap::Map) unsigned char s_Storage[sizeof(TextureIdMap::Map)];
TextureIdMap::Map* s_Map = nullptr;
}

void TextureIdMap::Initialize()
{
    SharedSpinLockWriteScope hold(s_Lock);
    if (s_Map)
        return;
    // Built in place in s_Storage, so Cleanup must call the destructor itself and Initialize can
    // run again afterwards.
    s_Map = new (s_Storage) Map(0, kMemGfxDevice);
    // The table needs its marker keys before the first insert, and for that reason Assign and
    // Erase turn those two ids away.
    s_Map->set_empty_key(kEmptyKey);
    s_Map->set_deleted_key(kDeletedKey);
}

void TextureIdMap::Cleanup()
{
    SharedSpinLockWriteScope hold(s_Lock);
    if (!s_Map)
        return;
    s_Map->~Map();
    s_Map = nullptr;
}

bool TextureIdMap::IsInitialized()
{
    return s_Map != nullptr;
}

void TextureIdMap::Assign(int32_t id, void* record)
{
    SharedSpinLockWriteScope hold(s_Lock);
    if (!s_Map || id == kEmptyKey || id == kDeletedKey)
        return;
    // insert leaves an existing entry alone and returns its position, so replacing a record needs
    // no second lookup.
    std::pair<iterator, bool> placed = s_Map->insert(Map::value_type(id, record));
    if (!placed.second)
        placed.first->second = record;
}

void TextureIdMap::Erase(int32_t id)
{
    SharedSpinLockWriteScope hold(s_Lock);
    if (!s_Map || id == kEmptyKey || id == kDeletedKey)
        return;
    s_Map->erase(id);
}

TextureIdMap::iterator TextureIdMap::Find(int32_t id)
{
    return s_Map->find(id);
}

TextureIdMap::iterator TextureIdMap::End()
{
    return s_Map->end();
}

SharedSpinLock& TextureIdMap::Lock()
{
    return s_Lock;
}

void* TextureIdMap::QueryNativeTexture(int32_t id)
{
    SharedSpinLockReadScope hold(s_Lock);
    if (!s_Map || id == kEmptyKey || id == kDeletedKey)
        return nullptr;
    iterator it = s_Map->find(id);
    return it != s_Map->end() ? it->second : nullptr;
}

size_t TextureIdMap::BucketCount()
{
    SharedSpinLockReadScope hold(s_Lock);
    return s_Map ? s_Map->bucket_count() : 0;
}

size_t TextureIdMap::Count()
{
    SharedSpinLockReadScope hold(s_Lock);
    return s_Map ? s_Map->size() : 0;
}

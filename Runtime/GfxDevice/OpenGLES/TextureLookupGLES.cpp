/*
 * Finds the GL name and target behind an engine texture id, and makes and frees the records the id
 * map stores. The lookup copies both values out under the map's shared lock, so callers hold no
 * pointer into a record.
 */
#include "Runtime/GfxDevice/OpenGLES/TextureLookupGLES.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/OpenGLES/GlesSurfaceDevice.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

GLTextureOfId LookUpGLTextureOfId(int32_t textureID)
{
    if (!TextureIdMap::IsInitialized())
        return {0, 0};
    SharedSpinLockReadScope lock(TextureIdMap::Lock());
    TextureIdMap::iterator it = TextureIdMap::Find(textureID);
    if (it == TextureIdMap::End() || it->second == nullptr)
        return {0, 0};
    const TextureRecordGLES* record = static_cast<const TextureRecordGLES*>(it->second);
    return {record->glName, record->target};
}

void* NewGLTextureRecord(uint32_t name, uint32_t target)
{
    // DeleteGLTextureRecord frees with the same memory label, so the two must change together.
    TextureRecordGLES* record = VELMO_NEW(TextureRecordGLES, kMemGfxDevice)();
    record->glName = name;
    record->target = target;
    return record;
}

void DeleteGLTextureRecord(void* record)
{
    VELMO_DELETE(static_cast<TextureRecordGLES*>(record), kMemGfxDevice);
}

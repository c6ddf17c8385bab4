// CameraShadowCache: the shadow maps a camera rendered this frame, by light, so that a light drawn in several
// passes of the camera (or in both eyes) renders its shadow map once. The cache owns the maps (temporary render
// textures) until it is cleared.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class RenderTexture;

struct CachedLightShadow
{
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[4];
    Vector4f shadowVector;
    int32_t firstValue = 0;
    Vector4f splitSpheres[4];
    int32_t secondValue = 0;
    // The cascades' split distances: the receivers' near and far vectors are made from them again.
    float splitDistances[5] = {};
};

class CameraShadowCache
{
public:
    ~CameraShadowCache() { Clear(); }
    // The light's entry, or null.
    CachedLightShadow* Find(int32_t lightInstanceID);
    // Keeps an entry already there. A rejected record's shadow map goes back to the pool: nobody else owns it.
    void Insert(const CachedLightShadow& record, int32_t lightInstanceID);
    // Every entry's shadow map back to the pool, then no entries.
    void Clear();
    size_t Size() const { return m_Entries.size(); }

private:
    struct Entry
    {
        int32_t key;
        CachedLightShadow shadow;
    };
    // Ordered by key.
    dynamic_array<Entry> m_Entries{kMemRenderer};
};

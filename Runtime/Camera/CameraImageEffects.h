// A camera's image effects: components that process the camera's picture, in two lists (those run
// after the opaque objects and those run at the end of the render), each in the order of the
// components on their game objects. A camera with effects draws through an intermediate target.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class RenderTexture;
namespace Velmo
{
class Component;
}

// Called as (the effect's component, source, destination); null textures stand for the back buffer.
typedef void (*ImageEffectCallback)(Velmo::Component* behaviour, RenderTexture* source, RenderTexture* destination);

struct ImageEffectEntry
{
    Velmo::Component* behaviour;
    ImageEffectCallback callback;
    bool afterOpaque;
    bool transformsToLDR;
};

struct CameraImageEffects
{
    dynamic_array<ImageEffectEntry> afterOpaque{kMemRenderer};
    dynamic_array<ImageEffectEntry> final{kMemRenderer};

    // Any entry of the same behaviour and callback leaves both lists first; the entry then follows
    // the last entry of its list whose component index is not above its own (-1 without a game
    // object), so equal indices keep the order of addition.
    void Add(const ImageEffectEntry& entry);
    void Remove(Velmo::Component* behaviour, ImageEffectCallback callback);
    bool IsEmpty() const { return afterOpaque.empty() && final.empty(); }
};

// A sprite renderer's tiling state: what its sliced or tiled mesh (and a 2D collider's outline
// of it) was built for. The renderer fills it; colliders store it and compare it to know when
// to rebuild.
#pragma once
#include <cmath>
#include <cstdint>
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Serialize/TransferField.h"

enum SpriteTilingDrawMode : int32_t
{
    kSpriteTilingNone = 0,
    kSpriteTilingSliced = 1,
    kSpriteTilingTiled = 2,
};

struct SpriteTilingProperty
{
    Vector4f border;   // left, bottom, right, top, in local units
    Vector2f pivot;    // normalised
    Vector2f oldSize;  // the sprite's natural size in local units
    Vector2f newSize;  // the renderer's requested size
    int32_t drawMode = kSpriteTilingNone;
    bool adaptiveTiling = false;
    float adaptiveTilingThreshold = 0.0f;

    // Every field equal (floats as values), the thresholds within 1e-6.
    static bool Equals(const SpriteTilingProperty& a, const SpriteTilingProperty& b)
    {
        return a.border.x == b.border.x && a.border.y == b.border.y && a.border.z == b.border.z && a.border.w == b.border.w &&
               a.pivot == b.pivot && a.oldSize == b.oldSize && a.newSize == b.newSize && a.drawMode == b.drawMode &&
               a.adaptiveTiling == b.adaptiveTiling && std::fabs(a.adaptiveTilingThreshold - b.adaptiveTilingThreshold) <= 1e-6f;
    }
    static bool Differs(const SpriteTilingProperty& a, const SpriteTilingProperty& b) { return !Equals(a, b); }

    static const char* GetTypeString() { return "SpriteTilingProperty"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        float* const borderValues[] = {&border.x, &border.y, &border.z, &border.w};
        TransferFloatRecord(transfer, "border", "Vector4f", borderValues, 4);
        TransferVector2(transfer, "pivot", pivot);
        TransferVector2(transfer, "oldSize", oldSize);
        TransferVector2(transfer, "newSize", newSize);
        TransferField(transfer, "adaptiveTilingThreshold", adaptiveTilingThreshold);
        TransferField(transfer, "drawMode", drawMode);
        TransferField(transfer, "adaptiveTiling", adaptiveTiling);
    }
};

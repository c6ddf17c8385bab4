// The quads of one lens flare: each element is a square (or, with rotate, the same square turned towards the flare's
// direction) on the line from the light through the view axis, showing its cell of the flare texture by the
// texture's layout, tinted and scaled by the flare's brightness. Built in view space, or in world space facing the
// camera in stereo. Four vertices per element, drawn as quads.
#pragma once
#include <cstdint>
#include "Runtime/Camera/HaloGeometry.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Serialize/EngineValueTransfers.h"
#include "Runtime/Serialize/TransferField.h"

enum { kFlareVerticesPerElement = 4, kFlareIndicesPerElement = 6 };

// The flare's vertices share the halo's layout: position, packed colour, uv.
using FlareVertex = HaloVertex;

struct FlareElement
{
    int32_t imageIndex = 0;
    float position = 0.0f;   // along the flare axis: 0 on the light, 1 on the view axis, 2 mirrored across it
    float size = 10.0f;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    bool useLightColor = true;
    bool rotate = false;
    bool zoom = false;
    bool fade = true;

    // The stored form of a Flare asset's element (docs/camera-rendering.md).
    static const char* GetTypeString() { return "FlareElement"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "m_ImageIndex", imageIndex);
        TransferField(transfer, "m_Position", position);
        TransferField(transfer, "m_Size", size);
        TransferColorMember(transfer, "m_Color", color);
        TransferField(transfer, "m_UseLightColor", useLightColor);
        TransferField(transfer, "m_Rotate", rotate);
        TransferField(transfer, "m_Zoom", zoom);
        TransferField(transfer, "m_Fade", fade);
        transfer.Align();
    }
};

struct FlareRenderRecord
{
    Matrix4x4f worldToView = Matrix4x4f::identity;
    Matrix4x4f viewToWorld = Matrix4x4f::identity;
    float brightness = 0.0f;   // the entry's brightness × this camera's visibility
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    int32_t textureLayout = 0;
    float fogDensity = 0.0f;   // 0 when fog is off
    float nearClipTwice = 0.6f;
    bool directional = false;
    bool useFog = false;
    Vector3f position = Vector3f::zero;   // world position, or the world direction of a directional light
    bool stereo = false;
    Vector3f cameraPosition = Vector3f::zero;   // for stereo flares
    Vector3f cameraUp = Vector3f::yAxis;
    float halfTexelU = 0.0f, halfTexelV = 0.0f;
    bool linearColorSpace = false;
    const FlareElement* elements = nullptr;
    uint32_t elementCount = 0;
};

// A texture cell's rectangle before the v flip: u from u0 to u1, v from v0 to v1.
struct FlareTextureRect
{
    float u0, v0, u1, v1;
};
// The cell of element `index` under a texture layout; a layout below 0 acts as layout 0.
FlareTextureRect FlareElementRect(int32_t layout, uint32_t index, float dx, float dy);
// The flare's brightness in gamma space.
float FlareGammaBrightness(float brightness);
// Writes 4 vertices per element of the record (record.elementCount × 4).
void BuildFlareVertices(const FlareRenderRecord& record, FlareVertex* out);

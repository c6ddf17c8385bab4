// The device's matrices kept across a full-screen pass (blits, cube faces, image effects), and the
// orthographic set-ups such passes draw under. The saved form puts the matrices back when it ends,
// so every early return of a pass leaves the device as it found it.
#pragma once
#include "Runtime/Foundation/Math/Matrix4x4.h"

class GfxDevice;
struct RectInt;

class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device);
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// Projection over 0..1 x 0..1 with the given planes; identity view and world.
void SetupOrthoProjection(GfxDevice& device, float zNear, float zFar);
// Projection over the rect (near -1, far 100); with identityView also an identity view matrix.
void SetupPixelRectOrtho(GfxDevice& device, const RectInt& rect, bool identityView);

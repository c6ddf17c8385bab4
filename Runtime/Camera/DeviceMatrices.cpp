/*
 * Saves a GfxDevice's world, view and projection matrices for a scope and sets orthographic ones
 * in between. The constructor reads all three, so it must run before a pass sets its own; the
 * destructor writes them back.
 */
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"

SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    // Projection first: the view and world matrices combine with it when they are set.
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
}

void SetupOrthoProjection(GfxDevice& device, float zNear, float zFar)
{
    Matrix4x4f projection;
    projection.SetOrthographic(0.0f, 1.0f, 0.0f, 1.0f, zNear, zFar);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
}

// A rect with x 10 and width 100 gives a projection from 10 to 110. The world matrix is left
// alone, and so is the view unless identityView is set.
void SetupPixelRectOrtho(GfxDevice& device, const RectInt& rect, bool identityView)
{
    Matrix4x4f projection;
    projection.SetOrthographic(float(rect.x), float(rect.x + rect.width), float(rect.y), float(rect.y + rect.height), -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    if (identityView)
        device.SetViewMatrix(Matrix4x4f::identity);
}

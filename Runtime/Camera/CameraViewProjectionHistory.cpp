#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

Matrix4x4f Camera::ComputeDeviceViewProjection() const
{
    // The projection as the device takes it (its depth range), so last frame's positions land where the device drew them.
    Matrix4x4f projection = GetProjectionMatrix();
    if (HasGfxDevice())
        ApiGfxDevice().CalculateDeviceProjection(projection, GraphicsCapsInstance().usesOpenGLProjection, false);
    return projection * ComputeWorldToCameraMatrix();
}

void Camera::InitViewProjectionHistory()
{
    m_CurrentViewProjection = ComputeDeviceViewProjection();
    m_PreviousViewProjection = m_CurrentViewProjection;
}

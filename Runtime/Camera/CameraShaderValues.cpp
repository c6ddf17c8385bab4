/*
 * Turns a camera's settings into the built-in values shaders read, and into the flags and colour
 * of its clear. SetupCameraRender is the full path: it sets the device's projection and view, then
 * writes the vector values and after them the matrices, clip planes and billboard values. The
 * vectors are first computed into a plain struct without touching the device, then copied by name
 * into the device's built-in values. The clear helpers stand apart from this path and only return
 * what to clear and with which colour.
 */
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Mesh/BillboardParams.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
// Zero gives 1 instead of an infinity, so an empty pixel rect or a zero far plane still yields
// finite reciprocals here.
float ReciprocalOrOne(float value)
{
    return value != 0.0f ? 1.0f / value : 1.0f;
}

// A name the built-in table does not know is skipped without a message, so a misspelt name shows
// up only as a value that never changes.
void WriteBuiltin(GfxDevice& device, const char* name, const Vector4f& value)
{
    int32_t index;
    if (FindBuiltinVectorName(name, index))
        device.GetBuiltinValues().GetVector(index) = value;
}
}  // namespace

CameraShaderValues ComputeCameraShaderValues(const Camera& camera, bool reversedDepth)
{
    CameraShaderValues values;
    const Vector3f position = camera.GetPosition();
    values.worldSpaceCameraPos = Vector4f(position, 0.0f);
    const float nearPlane = camera.ProjectionNear();
    const float farPlane = camera.ProjectionFar();
    values.projectionParams = Vector4f(1.0f, nearPlane, farPlane, ReciprocalOrOne(farPlane));
    const CameraRect pixels = camera.ComputePixelRect();
    // The last two components are one plus the size of a pixel: a width of 1920 gives about
    // 1.00052, and a width of 0 gives 2.
    values.screenParams = Vector4f(pixels.width, pixels.height, 1.0f + ReciprocalOrOne(pixels.width), 1.0f + ReciprocalOrOne(pixels.height));
    // In double precision: 1 - far / near loses most of its digits in floats for small near planes.
    const double z = double(farPlane) / double(nearPlane);
    // With near 0.3 and far 1000, z is about 3333.33, x about -3332.33 and zOverFar about -3.3323.
    // For depth that runs from near to far, 1 / (x * depth + z) then gives near / far = 0.0003 at
    // depth 0 and 1 at depth 1.
    const double oneMinusZ = 1.0 - z;
    const float x = float(oneMinusZ);
    const float zOverFar = float(oneMinusZ * double(1.0f / farPlane));
    if (!reversedDepth)
        values.zBufferParams = Vector4f(x, float(z), zOverFar, 1.0f / nearPlane);
    else
        values.zBufferParams = Vector4f(-x, float(z) - x, -zOverFar, 1.0f / nearPlane + zOverFar);
    const Matrix4x4f projection = camera.GetProjectionMatrix();
    // The matrix itself decides, not a camera setting: a bottom row of exactly 0, 0, 0, 1 leaves w
    // at 1, which means no perspective divide. A custom projection matrix is therefore classified
    // correctly too. The first two components carry the orthographic size in either case.
    const bool affine = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f && projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    values.orthoParams = Vector4f(camera.GetOrthographicSize() * camera.GetAspect(), camera.GetOrthographicSize(), 0.0f, affine ? 1.0f : 0.0f);
    return values;
}

void SetCameraShaderValues(GfxDevice& device, const Camera& camera)
{
    const CameraShaderValues values = ComputeCameraShaderValues(camera, GraphicsCapsInstance().usesReversedZ);
    WriteBuiltin(device, "_WorldSpaceCameraPos", values.worldSpaceCameraPos);
    WriteBuiltin(device, "_ProjectionParams", values.projectionParams);
    WriteBuiltin(device, "_ScreenParams", values.screenParams);
    WriteBuiltin(device, "_ZBufferParams", values.zBufferParams);
    WriteBuiltin(device, "velmo_OrthoParams", values.orthoParams);
}

namespace
{
// The matrix counterpart of WriteBuiltin, with the same silent skip for unknown names.
void WriteBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int32_t index;
    if (FindBuiltinMatrixName(name, index))
        device.GetBuiltinValues().GetMatrix(index) = value;
}

// False as well while no quality settings are loaded: the cast of a null manager gives null.
bool BillboardsFaceCameraPosition()
{
    const QualitySettings* quality = dynamic_cast<QualitySettings*>(GameManagerInSlotIfLoaded(kQualitySettingsSlot));
    return quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
}
}  // namespace

void SetCameraMatrixValues(GfxDevice& device, const Camera& camera)
{
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f view = camera.ComputeWorldToCameraMatrix();
    // Scaling from the left negates the third row of the view, so a view-space z of -5 comes out
    // as 5. Only the two camera-space matrices use this turned form; the clip planes and
    // billboards below take the plain view.
    const Matrix4x4f worldToCamera = flipZ * view;
    Matrix4x4f inverse;
    WriteBuiltinMatrix(device, "velmo_WorldToCamera", worldToCamera);
    // A singular matrix leaves the device's previous inverse in place, since nothing is written
    // then. The projection's inverse further down follows the same rule and reuses the same local.
    if (InvertMatrix4x4Full(worldToCamera, inverse))
        WriteBuiltinMatrix(device, "velmo_CameraToWorld", inverse);
    const Matrix4x4f projection = camera.GetProjectionMatrix();
    WriteBuiltinMatrix(device, "velmo_CameraProjection", projection);
    if (InvertMatrix4x4Full(projection, inverse))
        WriteBuiltinMatrix(device, "velmo_CameraInvProjection", inverse);
    // The six world-space clip planes (left, right, bottom, top, near, far) of the projection and view.
    Plane planes[6];
    ExtractProjectionPlanes(projection * view, planes);
    // The order of the names must match the order in which the planes are extracted, because the
    // loop pairs them by index.
    static const char* const kClipPlanes[6] = {"velmo_CameraWorldClipPlanes0", "velmo_CameraWorldClipPlanes1", "velmo_CameraWorldClipPlanes2",
                                               "velmo_CameraWorldClipPlanes3", "velmo_CameraWorldClipPlanes4", "velmo_CameraWorldClipPlanes5"};
    for (int i = 0; i < 6; ++i)
        WriteBuiltin(device, kClipPlanes[i], Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance));
    // The billboard setup also switches keywords in the pass state, so it is left out while there
    // is no such state.
    if (gPassShaderState != nullptr)
        SetupBillboardParams(gPassShaderState->m_Keywords, device.GetBuiltinValues(), BillboardsFaceCameraPosition(), view, camera.GetPosition());
}

void SetupCameraRender(GfxDevice& device, const Camera& camera)
{
    device.SetProjectionMatrix(camera.GetProjectionMatrix());
    device.SetViewMatrix(camera.ComputeWorldToCameraMatrix());
    SetCameraShaderValues(device, camera);
    SetCameraMatrixValues(device, camera);
}

// The mask comes last and applies to whichever kind was chosen: a solid colour clear goes from 7
// to 1, and a depth clear goes from 6 to 0, which clears nothing.
uint32_t CameraClearTargetFlags(uint32_t clearFlags, bool hasSkybox, bool skipDepthAndStencil)
{
    uint32_t flags;
    switch (clearFlags)
    {
    // With a skybox the colour is left alone; without one it has to be cleared here, as no sky
    // will be drawn.
    case kCameraClearSkybox: flags = hasSkybox ? kGfxClearDepth | kGfxClearStencil : kGfxClearAll; break;
    case kCameraClearSolidColor: flags = kGfxClearAll; break;
    case kCameraClearDepth: flags = kGfxClearDepth | kGfxClearStencil; break;
    default: return 0;
    }
    if (skipDepthAndStencil)
        flags &= ~uint32_t(kGfxClearDepth | kGfxClearStencil);
    return flags;
}

ColorRGBAf CameraClearColor(const Camera& camera)
{
    ColorRGBAf color = camera.GetBackgroundColor();
    // Alpha is not a colour intensity and keeps its value in both colour spaces.
    if (GetActiveColorSpace() == 1)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    return color;
}

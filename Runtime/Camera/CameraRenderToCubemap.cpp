/*
 * Renders the chosen faces one after another through a single intermediate texture, with the
 * camera turned to each face, and moves every result into the cube before the next face overwrites
 * it. A cube render texture is filled on the GPU by a blit, a Cubemap through a CPU readback.
 * Scope objects hold the device's and the camera's state while the faces change it. Rendering runs
 * script hooks that may destroy the camera, so it is looked up by instance id for each face.
 */
#include "Runtime/Camera/CameraRenderToCubemap.h"
#include <algorithm>
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Rows of each face's view rotation: right, up, forward; +X, -X, +Y, -Y, +Z, -Z.
const float kFaces[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

const char* const kTemporaryFailed = "Error while rendering to cubemap - failed to get temporary render texture";

bool RenderableCubemapFormat(TextureFormat format)
{
    return format == kTexFormatRGBA32 || format == kTexFormatARGB32 || format == kTexFormatRGB24 || format == kTexFormatRGBAFloat ||
           format == kTexFormatRGBAHalf;
}

// Null when the pool gives nothing or the texture cannot be created; in the second case it has
// already gone back to the pool. Otherwise the caller must release it.
RenderTexture* AcquireMade(int size, int depthFormat, int colorFormat, int antiAliasing)
{
    RenderTexture* texture = TempRenderTexturePool::Instance().Acquire(size, size, depthFormat, colorFormat, 0, 0, antiAliasing);
    if (texture != nullptr && !texture->Create())
    {
        TempRenderTexturePool::Instance().Release(texture);
        texture = nullptr;
    }
    return texture;
}

// The camera's settings the faces change, put back when the render ends however it ends.
class KeptCameraSettings
{
public:
    // Keeps ids, not pointers, because the camera or its target may be destroyed by a hook before
    // the destructor runs. It must be built before the first setting is changed.
    explicit KeptCameraSettings(Camera& camera)
        : m_ID(camera.GetInstanceID()), m_Target(camera.GetTargetTextureID()), m_Path(camera.GetRenderingPath()), m_FieldOfView(camera.GetFieldOfView()),
          m_Aspect(camera.GetAspect()), m_ImplicitAspect(camera.IsImplicitAspect()), m_ImplicitView(camera.IsImplicitWorldToCamera())
    {
    }
    ~KeptCameraSettings()
    {
        Camera* camera = ResolveCamera(m_ID);
        if (camera == nullptr)
            return;
        camera->AssignRenderingPath(m_Path);
        camera->AssignFieldOfView(m_FieldOfView);
        if (m_ImplicitView)
            camera->ResetWorldToCameraMatrix();
        // An aspect that was implicit is reset, not assigned as a number, so it goes back to being
        // implicit.
        if (m_ImplicitAspect)
            camera->ResetAspect();
        else
            camera->AssignAspect(m_Aspect);
        // A target that is gone by now, or was never set, casts to null, and the camera is left
        // without a target texture.
        camera->AssignTargetTexture(dynamic_cast<RenderTexture*>(PPtrBase::Resolve(m_Target)));
        camera->AssignCurrentTargetTexture(camera->GetTargetTexture());
    }
    KeptCameraSettings(const KeptCameraSettings&) = delete;
    KeptCameraSettings& operator=(const KeptCameraSettings&) = delete;

private:
    int32_t m_ID;
    int32_t m_Target;
    int32_t m_Path;
    float m_FieldOfView;
    float m_Aspect;
    bool m_ImplicitAspect;
    bool m_ImplicitView;
};

// The intermediate's pixels (the active target) into face i of the cubemap's CPU copy.
bool ReadFace(GfxDevice& device, Cubemap& cube, int face, int size)
{
    ImageReference image;
    if (!cube.GetWritableImage(image, face, 0))
        return false;
    return device.ReadbackImage(image, 0, 0, size, size, 0, 0);
}
}  // namespace

void ComputeCubeFaceViewMatrix(int face, const Vector3f& position, Matrix4x4f& view)
{
    // A face outside 0..5 is clamped, so 7 gives the matrix of face 5.
    const float(&rows)[3][3] = kFaces[std::clamp(face, 0, 5)];
    view = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            view.Get(row, column) = rows[row][column];
        // Minus the dot product of the row and the position, which puts the camera at the view's
        // origin. For face 0 at (1, 2, 3) the column is (3, 2, 1); the point (2, 2, 3), one unit
        // along +X, then gets view z = -2 + 1 = -1, in front of the camera.
        view.Get(row, 3) = -(rows[row][0] * position.x + rows[row][1] * position.y + rows[row][2] * position.z);
    }
}

bool RenderCameraToCubemap(GfxDevice& device, Camera& camera, Texture* target, uint32_t faceMask, int sizeScale)
{
    // A null target fails both casts and is rejected by the last check below.
    Cubemap* cube = dynamic_cast<Cubemap*>(target);
    RenderTexture* cubeTexture = dynamic_cast<RenderTexture*>(target);
    const int32_t id = camera.GetInstanceID();
    if (cube != nullptr && !cube->IsReadable())
    {
        VELMO_LOG_ERROR_OBJECT("Unable to render to cubemap, make sure it's marked as'Readable'", id);
        return false;
    }
    if (cube != nullptr && !RenderableCubemapFormat(cube->GetFormat()))
    {
        VELMO_LOG_ERROR_OBJECT("Unsupported texture format to render to cubemap - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf", id);
        return false;
    }
    if (cube == nullptr && cubeTexture != nullptr && cubeTexture->GetDimension() != kRTDimensionCube)
    {
        VELMO_LOG_ERROR_OBJECT("Render texture must be a cubemap", id);
        return false;
    }
    if (cube == nullptr && cubeTexture == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("A valid Cubemap texture or render texture must be provided", id);
        return false;
    }
    UpdateSceneForRendering();

    const int faceSize = cube != nullptr ? cube->GetDataWidth() : cubeTexture->GetWidth();
    sizeScale = std::max(sizeScale, 1);
    // Float cubemaps are rendered in half float too, so the values read back for RGBAFloat have
    // half precision.
    const bool halfFloat = cube != nullptr && (cube->GetFormat() == kTexFormatRGBAHalf || cube->GetFormat() == kTexFormatRGBAFloat);
    const int colorFormat = cubeTexture != nullptr ? cubeTexture->GetColorFormat() : halfFloat ? kRTFormatARGBHalf : kRTFormatARGB32;
    // A face of 128 with a scale of 2 gets a 256 intermediate. An empty face asks the pool for
    // nothing and takes the same failure path.
    RenderTexture* intermediate = faceSize > 0 ? AcquireMade(faceSize * sizeScale, 2, colorFormat, cubeTexture != nullptr ? cubeTexture->GetAntiAliasing() : 1)
                                               : nullptr;
    if (intermediate == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT(kTemporaryFailed, id);
        return false;
    }

    {
        // These go in reverse order at the block's end, before the intermediate returns to the
        // pool, so the camera is off it by then.
        SavedRenderTargets targets(device);
        SavedDeviceMatrices matrices(device);
        KeptCameraSettings kept(camera);
        camera.AssignTargetTexture(intermediate);
        CameraRenderingScope scope(camera);
        // A square 90 degree view covers exactly one cube face, so neighbouring faces meet at
        // their edges.
        camera.AssignFieldOfView(90.0f);
        camera.AssignAspect(1.0f);
        // Vertex-lit and light pre-pass cameras are drawn forward here; the destructor puts their
        // own path back.
        const int32_t path = camera.GetEffectiveRenderingPath();
        if (path != kRenderPathForward && path != kRenderPathDeferred)
            camera.AssignRenderingPath(kRenderPathForward);
        if (cubeTexture != nullptr && cubeTexture->IsCreated())
            cubeTexture->DiscardContents(true, true);
        Material* copy = GetBlitCopyMaterial();
        // Read once, so all faces share one centre even if a hook moves the camera between them.
        const Vector3f position = camera.GetPosition();
        for (int face = 0; face < 6; ++face)
        {
            // A mask of 5 (bits 0 and 2) renders +X and +Y; bits above 5 are ignored.
            if ((faceMask & (1u << face)) == 0)
                continue;
            Camera* live = ResolveCamera(id);
            if (live == nullptr)
                break;
            live->AssignCurrentTargetTexture(intermediate);
            Matrix4x4f view;
            ComputeCubeFaceViewMatrix(face, position, view);
            live->AssignWorldToCameraMatrix(view);
            CullResults results;
            if (CullCameraStandalone(*live, results))
                RenderCulledCamera(device, id, results, kRenderStandalone);
            if (cubeTexture != nullptr)
            {
                if (copy == nullptr)
                    continue;
                RenderTexture::MakeActiveTarget(cubeTexture, 0, face, 0);
                BlitWithMaterial(intermediate, cubeTexture, 0, *copy, -1, 0);
            }
            else if (sizeScale < 2)
            {
                // Rendering may leave another target active, and ReadFace takes its pixels from
                // the active one.
                RenderTexture::MakeActiveTarget(intermediate);
                ReadFace(device, *cube, face, faceSize);
            }
            else
            {
                // The readback copies faceSize pixels a side without scaling, so a larger
                // intermediate is first shrunk by a blit into a texture of the face's size.
                RenderTexture* small = AcquireMade(faceSize, 0, colorFormat, 1);
                if (small == nullptr || copy == nullptr)
                {
                    VELMO_LOG_ERROR_OBJECT(kTemporaryFailed, id);
                    TempRenderTexturePool::Instance().Release(small);
                    continue;
                }
                RenderTexture::MakeActiveTarget(small);
                BlitWithMaterial(intermediate, small, 0, *copy, -1, 0);
                ReadFace(device, *cube, face, faceSize);
                TempRenderTexturePool::Instance().Release(small);
            }
        }
    }
    TempRenderTexturePool::Instance().Release(intermediate);
    if (cube != nullptr)
        cube->Apply(false, false);
    return true;
}

// Where a camera draws: its target render texture or the display's back buffer, bound with the
// camera's viewport before it clears and draws; and what happens to cameras when a render texture
// they draw into goes away (the texture code calls in through RenderTextureHooks).
#pragma once

class Camera;
class GfxDevice;
class RenderTexture;
struct RenderSurfaceBase;

// The camera's current target becomes its stack's target (its own target texture without a stack),
// and its target size that target's (the bound target's for null).
void PrepareCameraTarget(GfxDevice& device, Camera& camera);
// Binds the camera's current target texture (made first when needed; without one, or when it cannot
// be made, the camera draws into the bound target: the back buffer in the frame), then sets the
// camera's pixel rect of it as the viewport. True when no texture is bound for the camera.
bool SetupCameraViewport(GfxDevice& device, Camera& camera);
// The camera draws into its stack's intermediate texture (to be copied to the final target at the end).
bool IsDrawingThroughIntermediate(const Camera& camera);
// A stack's last camera that clears only depth or nothing draws over what its final target shows: that picture
// (the camera's pixel rect of it) is copied into the intermediate first, so the copy at the end keeps it.
void PreserveTargetContent(GfxDevice& device, Camera& camera);

// Keeps the device's bound targets (and viewport), and binds them again when it ends unless dismissed.
class SavedRenderTargets
{
public:
    explicit SavedRenderTargets(GfxDevice& device, bool restoreViewport = true);
    ~SavedRenderTargets();
    void Dismiss() { m_Dismissed = true; }
    SavedRenderTargets(const SavedRenderTargets&) = delete;
    SavedRenderTargets& operator=(const SavedRenderTargets&) = delete;

private:
    GfxDevice& m_Device;
    RenderSurfaceBase* m_Colors[8] = {};
    RenderSurfaceBase* m_Depth = nullptr;
    int m_Count = 0;
    // Bound again as they were: a cube face, a mip level and a slice of the saved targets.
    int m_CubemapFace = 0;
    int m_MipLevel = 0;
    int m_DepthSlice = 0;
    int m_Viewport[4] = {};
    bool m_RestoreViewport;
    bool m_Dismissed = false;
};

// A surface of a render texture goes away: cameras drawing into the texture stop doing so.
void OnRenderBufferReleased(RenderSurfaceBase* surface, RenderTexture* texture);
// A render texture is released: cameras targeting it lose their target (logged for enabled ones)
// and the running stack no longer draws into it.
void OnRenderTextureReleased(RenderTexture* texture);

// Installs the calls above and the current camera's pixel rect for the texture code; the back-buffer
// binding and the temporary pool's ageing for the player's frame.
void InstallCameraTargetHooks();

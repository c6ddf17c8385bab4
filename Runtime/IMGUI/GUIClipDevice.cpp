/*
 * Turns the top clip of a stack into device state for drawing: a viewport over the whole target
 * and a projection that carries the clip's position, its scroll and the GUI matrix. The view
 * matrix becomes identity because the combined matrix is already multiplied into the projection.
 * The clip-texture matrix takes its own path, a write into the built-in shader values that marks
 * them dirty.
 */
#include "Runtime/IMGUI/GUIClipDevice.h"
#include <algorithm>
#include <cmath>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/IMGUI/GUIClip.h"

namespace
{
const int kBuiltinMatrixGUIClip = 14;

// The target's size: the active render texture's, or the screen's (this player has one display).
void TargetSize(float& width, float& height)
{
    if (const RenderTexture* texture = RenderTexture::FindActive())
    {
        width = static_cast<float>(texture->GetWidth());
        height = static_cast<float>(texture->GetHeight());
        return;
    }
    const ScreenManager* screen = GetScreenManagerPointer();
    width = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
}
}  // namespace

void ApplyClipToDevice(const GuiClipStack& stack, const GuiClipEntry& e)
{
    if (!HasGfxDevice())
        return;
    float w = 0.0f, h = 0.0f;
    TargetSize(w, h);
    // Without a screen manager the size is 0 x 0, and both sides are divisors below.
    if (w <= 0.0f || h <= 0.0f)
        return;
    GfxDevice& device = GetGfxDevice();
    const float sx = std::max(e.rect.width, 0.0f) / w;
    const float sy = std::max(e.rect.height, 0.0f) / h;
    const Vector2f p = ProjectGUIPoint(stack.combined, e.rect.x - e.renderOffset.x, e.rect.y - e.renderOffset.y);
    Matrix4x4f t;
    t.SetScale(Vector3f(sx, sy, 1.0f));
    t.SetPosition(Vector3f(sx * p.x, sy * p.y, 0.0f));
    device.SetViewport(RectInt{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)});
    const Vector2f q = ProjectGUIPoint(stack.combined, -e.scrollOffset.x, -e.scrollOffset.y);
    const float k = stack.pixelsPerPoint > 0.0f ? stack.pixelsPerPoint : 1.0f;
    Matrix4x4f ortho;
    // Bottom is the larger value, so y grows downwards. Example with an identity matrix, no
    // offsets and 1 pixel per point: on a target 800 wide, a clip at x 100 with width 200 gives sx
    // 0.25, so t maps local x 10 to 2.5 + 25 = 27.5. In the range 0 to 200 that is 0.1375 of the
    // target, pixel 110.
    ortho.SetOrthographic(sx * q.x, sx * q.x + e.rect.width / k, sy * q.y + e.rect.height / k, sy * q.y, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho * t * stack.combined);
    device.SetViewMatrix(Matrix4x4f::identity);
}

void SetDeviceGUIClipMatrix(const Matrix4x4f& matrix)
{
    if (!HasGfxDevice())
        return;
    BuiltinShaderValues& builtins = GetGfxDevice().GetBuiltinValues();
    builtins.matrices[kBuiltinMatrixGUIClip] = matrix;
    builtins.dirty = true;
}

// Running a camera's image effects: each effect draws from the previous one's picture into a temporary
// render texture named "ImageEffects Temp" borrowed from the pool, the last one into the destination;
// every temporary goes back to the pool before the chain ends. Main thread.
#pragma once
#include "Runtime/Camera/CameraImageEffects.h"

class Camera;
class RenderTexture;
struct RenderTextureDesc;

// A temporary like the source (its size and kind) without anti-aliasing or depth, in the camera colour
// format for HDR or not. Null when the pool cannot make one.
RenderTexture* AcquireImageEffectTemp(const RenderTextureDesc& source, bool hdr);
// A temporary of the current camera's pixel size (halved on request), with a 24-bit depth when asked.
RenderTexture* AcquireImageEffectTempScreen(bool depth, bool hdr, int antiAliasing, bool halfWidth, bool halfHeight);

// Runs the effects from source to destination (null: the back buffer); without effects the source is
// copied when it differs. An effect whose temporary cannot be made is skipped (logged once a chain),
// its picture passed on unchanged, so nothing draws into the back buffer unannounced.
void RenderImageEffects(RenderTexture* source, RenderTexture* destination, const dynamic_array<ImageEffectEntry>& effects);

// The camera's chains against its stack: the opaque ones in place on the stack's current target, the
// final ones from the intermediate into where the camera's picture goes (the final target for the
// stack's last camera). Each returns the texture the camera draws into afterwards.
RenderTexture* RenderOpaqueImageEffects(Camera& camera);
RenderTexture* RenderFinalImageEffects(Camera& camera);

// Rendering the six faces seen from a camera's position into a cube: a cube render texture (each face copied from
// an intermediate with the blit) or a readable Cubemap (each face read back into its pixels, uploaded at the end).
// The reflection-probe code renders its hidden camera through it. Main thread.
#pragma once
#include <cstdint>

class Camera;
class GfxDevice;
class Texture;

// The faces are +X, -X, +Y, -Y, +Z, -Z; bit i of faceMask renders face i. sizeScale (1 or more) multiplies the
// intermediate's side (super-sampling). False (logged) for a target that is not a readable Cubemap of a renderable
// format or a cube render texture, or when the intermediate cannot be made; the camera and the device come back as
// they were on every way out.
bool RenderCameraToCubemap(GfxDevice& device, Camera& camera, Texture* target, uint32_t faceMask, int sizeScale = 1);

// The view matrix of face i (0..5) for a camera at `position`: the face's rotation rows (right, up, forward) times
// the translation by -position.
class Matrix4x4f;
struct Vector3f;
void ComputeCubeFaceViewMatrix(int face, const Vector3f& position, Matrix4x4f& view);

// The sky the solver uses as its distant light: six faces of resolution² linear float RGBA texels in
// cube-face order (+X, -X, +Y, -Y, +Z, -Z), taken from the render settings' ambient.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"

struct ImageReference;

// Every texel of the six faces: the colour's red, green and blue from gamma to linear, alpha kept.
void FillEnvironmentColour(const ColorRGBAf& colour, int32_t resolution, float* buffer);
// One read-back face (format 5, ARGB32 bytes, or 6, float RGBA) into face f; other formats leave it.
// Gamma capture applies the intensity to the captured value, otherwise in gamma space.
void ConvertEnvironmentFace(float* buffer, int32_t resolution, float intensity, const ImageReference& image, int32_t face, bool gammaCapture);
// False without a buffer, or when the skybox cannot be rendered.
// Mode 0 with a skybox renders its six faces on the device (false without one, or when a face cannot be read back).
bool CaptureEnvironment(int32_t resolution, float* buffer);

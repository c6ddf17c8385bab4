// What the library shows when a frame is submitted: each eye's buffer drawn through the viewer's lens distortion
// into its half of the display framebuffer (the left eye on the left), black outside the lenses. The display is the
// framebuffer the platform names (the window's), so the library keeps working when the engine draws elsewhere.
#pragma once
#include <cstdint>

// The framebuffer the library presents into; null (the default) means framebuffer 0.
typedef uint32_t (*GvrDisplayFramebuffer)();
void InstallGvrDisplayFramebuffer(GvrDisplayFramebuffer framebuffer);

namespace gvr_display
{
struct EyeSource
{
    uint32_t texture = 0;                  // the eye's buffer
    float uv[4] = {0.0f, 1.0f, 0.0f, 1.0f};  // the viewport's source rectangle: left, right, bottom, top
};
// Draws both eyes with the distortion of distort (a normalized point of an eye to the buffer point it shows); the
// GL state it touches is put back. False (logged once) when its program cannot be made.
bool Present(const EyeSource eyes[2], void (*distort)(void* context, int eye, const float* point, float* distorted), void* context);
// Gives back the program and buffers (the context they were made in must be current).
void Release();
}  // namespace gvr_display

// The library's swap chain of GL framebuffers: buffer specifications, a chain of up to three buffers (each a colour
// texture behind a framebuffer object; a spec of more than one sample adds multisampled colour storage behind the
// buffer's framebuffer, resolved into the texture at submit) with one frame that is acquired, bound per buffer and submitted. The frame
// is out between its acquire and its submit; acquiring then answers null.
#pragma once
#include <cstdint>

namespace gvr_swap_chain
{
enum { kMaxBuffers = 3, kColorFormatRGBA8 = 0, kColorFormatRGB565 = 1, kNoDepthStencil = 255 };

struct BufferSpec
{
    int width = 0, height = 0, samples = 1, colorFormat = kColorFormatRGBA8, depthStencilFormat = kNoDepthStencil, layers = 1;
};

void* CreateSpec(void* context);
void DestroySpec(void** spec);
void SetSpecSize(void* spec, uint64_t size);
void SetSpecSamples(void* spec, int samples);
void SetSpecColorFormat(void* spec, int format);
void SetSpecDepthStencilFormat(void* spec, int format);
void SetSpecLayers(void* spec, int layers);

void* CreateSwapChain(void* context, const void** specs, int count);
void DestroySwapChain(void** chain);
void* AcquireFrame(void* chain);
void BindBuffer(void* frame, int buffer);
uint32_t FrameFramebuffer(const void* frame, int buffer);
// The colour texture of a buffer, 0 for a buffer the frame does not have.
uint32_t FrameTexture(const void* frame, int buffer);
// Resolves the multisampled storage of each buffer bound for drawing since the last submit into its texture.
void ResolveFrame(void* frame);
// The colour texture of a multisampled buffer's framebuffer, 0 for any other framebuffer. The caller draws into the
// texture directly from now on, so the frame no longer resolves that buffer's storage over it.
uint32_t TakeTextureOf(uint32_t framebuffer);
void SubmitFrame(void** frame, const void* list, const float* headPose);

// What the chain did, for tests: frames submitted, and whether the next acquires are refused (a stalled display).
int SubmittedFrames(const void* chain);
void SetAcquireRefused(void* chain, bool refused);
}  // namespace gvr_swap_chain

#include "Platform/GoogleVR/GvrSwapChain.h"
#include <GLES3/gl3.h>
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace gvr_swap_chain
{
namespace
{
struct Buffer
{
    GLuint texture = 0;
    GLuint framebuffer = 0;
};

struct SwapChain;

struct Frame
{
    SwapChain* chain = nullptr;
};

struct SwapChain
{
    Buffer buffers[kMaxBuffers];
    int bufferCount = 0;
    Frame frame;
    bool frameOut = false;
    bool acquireRefused = false;
    int submitted = 0;
};

void FreeBuffers(SwapChain& chain)
{
    for (int k = 0; k < chain.bufferCount; ++k)
    {
        glDeleteFramebuffers(1, &chain.buffers[k].framebuffer);
        glDeleteTextures(1, &chain.buffers[k].texture);
        chain.buffers[k] = Buffer();
    }
    chain.bufferCount = 0;
}

// One colour texture behind a complete framebuffer; false (nothing left made) when GL refuses.
bool MakeBuffer(const BufferSpec& spec, Buffer& out)
{
    GLint previousTexture = 0, previousFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGenTextures(1, &out.texture);
    glBindTexture(GL_TEXTURE_2D, out.texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, spec.colorFormat == kColorFormatRGB565 ? GL_RGB565 : GL_RGBA8, spec.width, spec.height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &out.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, out.texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    if (complete)
        return true;
    glDeleteFramebuffers(1, &out.framebuffer);
    glDeleteTextures(1, &out.texture);
    out = Buffer();
    return false;
}
}  // namespace

void* CreateSpec(void*)
{
    return new BufferSpec();
}

void DestroySpec(void** spec)
{
    if (spec == nullptr)
        return;
    delete static_cast<BufferSpec*>(*spec);
    *spec = nullptr;
}

void SetSpecSize(void* spec, uint64_t size)
{
    if (spec == nullptr)
        return;
    static_cast<BufferSpec*>(spec)->width = static_cast<int>(static_cast<uint32_t>(size));
    static_cast<BufferSpec*>(spec)->height = static_cast<int>(static_cast<uint32_t>(size >> 32));
}

void SetSpecSamples(void* spec, int samples)
{
    if (spec != nullptr)
        static_cast<BufferSpec*>(spec)->samples = samples;
}

void SetSpecColorFormat(void* spec, int format)
{
    if (spec != nullptr)
        static_cast<BufferSpec*>(spec)->colorFormat = format;
}

void SetSpecDepthStencilFormat(void* spec, int format)
{
    if (spec != nullptr)
        static_cast<BufferSpec*>(spec)->depthStencilFormat = format;
}

void SetSpecLayers(void* spec, int layers)
{
    if (spec != nullptr)
        static_cast<BufferSpec*>(spec)->layers = layers;
}

void* CreateSwapChain(void*, const void** specs, int count)
{
    if (specs == nullptr || count < 1 || count > kMaxBuffers)
    {
        VELMO_LOG_ERROR_FORMAT("gvr: a swap chain takes 1 to %d buffer specifications, not %d.", int(kMaxBuffers), count);
        return nullptr;
    }
    // Buffers are single-sampled colour textures of one layer: what the library does not offer is refused here
    // rather than drawn wrongly later.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    for (int k = 0; k < count; ++k)
    {
        const BufferSpec* spec = static_cast<const BufferSpec*>(specs[k]);
        if (spec == nullptr || spec->width < 1 || spec->height < 1 || spec->width > largest || spec->height > largest || spec->layers != 1 ||
            (spec->colorFormat != kColorFormatRGBA8 && spec->colorFormat != kColorFormatRGB565))
        {
            VELMO_LOG_ERROR_FORMAT("gvr: buffer specification %d cannot be made (%d x %d, %d layers, colour format %d).", k,
                                   spec != nullptr ? spec->width : 0, spec != nullptr ? spec->height : 0, spec != nullptr ? spec->layers : 0,
                                   spec != nullptr ? spec->colorFormat : -1);
            return nullptr;
        }
    }
    SwapChain* chain = new SwapChain();
    chain->frame.chain = chain;
    for (int k = 0; k < count; ++k)
    {
        if (!MakeBuffer(*static_cast<const BufferSpec*>(specs[k]), chain->buffers[k]))
        {
            VELMO_LOG_ERROR_FORMAT("gvr: the framebuffer of swap-chain buffer %d is not complete.", k);
            FreeBuffers(*chain);
            delete chain;
            return nullptr;
        }
        chain->bufferCount = k + 1;
    }
    return chain;
}

void DestroySwapChain(void** chain)
{
    if (chain == nullptr || *chain == nullptr)
        return;
    SwapChain* made = static_cast<SwapChain*>(*chain);
    FreeBuffers(*made);
    delete made;
    *chain = nullptr;
}

void* AcquireFrame(void* chain)
{
    SwapChain* made = static_cast<SwapChain*>(chain);
    if (made == nullptr || made->frameOut || made->acquireRefused)
        return nullptr;
    made->frameOut = true;
    return &made->frame;
}

void BindBuffer(void* frame, int buffer)
{
    const uint32_t framebuffer = FrameFramebuffer(frame, buffer);
    if (framebuffer != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

uint32_t FrameFramebuffer(const void* frame, int buffer)
{
    const Frame* out = static_cast<const Frame*>(frame);
    if (out == nullptr || out->chain == nullptr || buffer < 0 || buffer >= out->chain->bufferCount)
        return 0;
    return out->chain->buffers[buffer].framebuffer;
}

uint32_t FrameTexture(const void* frame, int buffer)
{
    const Frame* out = static_cast<const Frame*>(frame);
    if (out == nullptr || out->chain == nullptr || buffer < 0 || buffer >= out->chain->bufferCount)
        return 0;
    return out->chain->buffers[buffer].texture;
}

void SubmitFrame(void** frame, const void*, const float*)
{
    if (frame == nullptr || *frame == nullptr)
        return;
    SwapChain* chain = static_cast<Frame*>(*frame)->chain;
    chain->frameOut = false;
    ++chain->submitted;
    *frame = nullptr;
}

int SubmittedFrames(const void* chain)
{
    return chain != nullptr ? static_cast<const SwapChain*>(chain)->submitted : 0;
}

void SetAcquireRefused(void* chain, bool refused)
{
    if (chain != nullptr)
        static_cast<SwapChain*>(chain)->acquireRefused = refused;
}
}  // namespace gvr_swap_chain

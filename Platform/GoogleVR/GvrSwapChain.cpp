/*
 * Makes and tracks the off-screen colour buffers that the engine draws into and the display
 * samples. CreateSwapChain checks the specifications, builds the buffers and links the chain into
 * a global list, which lets TakeTextureOf find a buffer from a bare framebuffer name. A frame then
 * goes through AcquireFrame, BindBuffer, ResolveFrame and SubmitFrame, in that order; SubmitFrame
 * itself does not resolve. The drawn flag of a buffer connects these steps: binding multisampled
 * storage sets it, while resolving it or handing out the texture clears it. The GL functions need
 * the context the chain was made in to be current.
 */
#include "Platform/GoogleVR/GvrSwapChain.h"
#include <GLES3/gl3.h>
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace gvr_swap_chain
{
namespace
{
// A buffer's colour texture sits behind its own framebuffer. A multisampled buffer also has multisampled colour
// storage behind a second framebuffer: that one is the buffer's draw target, resolved into the texture at submit.
struct Buffer
{
    GLuint texture = 0;
    GLuint framebuffer = 0;  // the draw target: the multisampled one when there is one
    // The framebuffer with the texture attached; the same name as framebuffer when the buffer has
    // one sample.
    GLuint textureFramebuffer = 0;
    // The multisampled renderbuffer, 0 for a one-sample buffer; BindBuffer uses this to tell the
    // two kinds apart.
    GLuint storage = 0;
    int width = 0, height = 0;
    bool drawn = false;  // bound for drawing into the multisampled storage since the last submit
};

struct SwapChain;

// The handle a caller gets from AcquireFrame; its pointer back to the chain is how the frame
// functions reach the buffers.
struct Frame
{
    SwapChain* chain = nullptr;
};

struct SwapChain
{
    Buffer buffers[kMaxBuffers];
    int bufferCount = 0;
    // Part of the chain itself, so acquiring allocates nothing, and a frame pointer is dead once
    // its chain is destroyed.
    Frame frame;
    bool frameOut = false;
    bool acquireRefused = false;
    int submitted = 0;
    SwapChain* next = nullptr;  // the live chains, for finding a buffer by its framebuffer
};

// Head of the list of live chains. No lock guards it, so creating, destroying and looking up
// chains belong on one thread.
SwapChain* s_Chains = nullptr;

void Unlink(SwapChain* chain)
{
    // Walks the links rather than the chains, so removing the head needs no special case.
    for (SwapChain** at = &s_Chains; *at != nullptr; at = &(*at)->next)
        if (*at == chain)
        {
            *at = chain->next;
            return;
        }
}

void FreeBuffer(Buffer& buffer)
{
    // A one-sample buffer holds the same name in both fields, and the call below deletes it once.
    if (buffer.textureFramebuffer != buffer.framebuffer)
        glDeleteFramebuffers(1, &buffer.textureFramebuffer);
    // GL ignores the name 0 in these calls, so a buffer that was only partly made can be freed
    // here too.
    glDeleteFramebuffers(1, &buffer.framebuffer);
    glDeleteRenderbuffers(1, &buffer.storage);
    glDeleteTextures(1, &buffer.texture);
    buffer = Buffer();
}

void FreeBuffers(SwapChain& chain)
{
    for (int k = 0; k < chain.bufferCount; ++k)
        FreeBuffer(chain.buffers[k]);
    chain.bufferCount = 0;
}

GLenum ColorFormat(const BufferSpec& spec)
{
    // The texture and the multisampled storage both take their format from here, which keeps them
    // equal as a multisample resolve requires.
    return spec.colorFormat == kColorFormatRGB565 ? GL_RGB565 : GL_RGBA8;
}

// Multisampled colour storage of the spec's size and format behind a framebuffer; false when GL refuses.
bool MakeStorage(const BufferSpec& spec, Buffer& out)
{
    glGenRenderbuffers(1, &out.storage);
    glBindRenderbuffer(GL_RENDERBUFFER, out.storage);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, spec.samples, ColorFormat(spec), spec.width, spec.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Replaces the texture's framebuffer as the draw target. MakeBuffer has already copied the old
    // name into textureFramebuffer; without that copy it would be lost and never deleted.
    glGenFramebuffers(1, &out.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, out.storage);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// One colour texture behind a complete framebuffer, with multisampled storage when the spec asks for more than
// one sample; false (nothing left made) when GL refuses.
bool MakeBuffer(const BufferSpec& spec, Buffer& out)
{
    // The bindings changed below are read first and bound again before either return, since the
    // caller may be in the middle of its own drawing.
    GLint previousTexture = 0, previousFramebuffer = 0, previousRenderbuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    out.width = spec.width;
    out.height = spec.height;
    glGenTextures(1, &out.texture);
    glBindTexture(GL_TEXTURE_2D, out.texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, ColorFormat(spec), spec.width, spec.height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at the border from mixing in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &out.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, out.texture, 0);
    out.textureFramebuffer = out.framebuffer;
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && spec.samples > 1)
        complete = MakeStorage(spec, out);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    if (complete)
        return true;
    FreeBuffer(out);
    return false;
}

// Shared lookup behind binding and the two name queries. With two buffers, indices 0 and 1 are
// found, while -1 and 2 give null.
const Buffer* FrameBuffer(const void* frame, int buffer)
{
    const Frame* out = static_cast<const Frame*>(frame);
    if (out == nullptr || out->chain == nullptr || buffer < 0 || buffer >= out->chain->bufferCount)
        return nullptr;
    return &out->chain->buffers[buffer];
}

// Copies a drawn buffer's multisampled storage into its texture, keeping the caller's framebuffer bindings.
void Resolve(Buffer& buffer)
{
    GLint previousRead = 0, previousDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    // The scissor test also clips blits, so a rectangle left on by the caller would leave part of
    // the texture with old content.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffer.textureFramebuffer);
    // Source and target rectangles are identical because GL ES does not allow scaling or shifting
    // in a multisample resolve.
    glBlitFramebuffer(0, 0, buffer.width, buffer.height, 0, 0, buffer.width, buffer.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    // A second resolve copies nothing until the buffer is bound for drawing again.
    buffer.drawn = false;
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
    // Unpacks the table's size format: 1600 x 900 arrives as 900 in the high 32 bits and 1600 in
    // the low ones.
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
    // Buffers are colour textures of one layer, multisampled up to what GL offers: what the library does not offer
    // is refused here rather than drawn wrongly later.
    GLint largest = 0, mostSamples = 0;
    // Both limits start at 0, so if GL writes no answer every size counts as too large and the
    // chain is refused.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    glGetIntegerv(GL_MAX_SAMPLES, &mostSamples);
    // All specifications are checked before anything is made, so a refusal here has no GL objects
    // to clean up.
    for (int k = 0; k < count; ++k)
    {
        const BufferSpec* spec = static_cast<const BufferSpec*>(specs[k]);
        if (spec == nullptr || spec->width < 1 || spec->height < 1 || spec->width > largest || spec->height > largest || spec->layers != 1 ||
            spec->samples < 1 || spec->samples > mostSamples || (spec->colorFormat != kColorFormatRGBA8 && spec->colorFormat != kColorFormatRGB565))
        {
            VELMO_LOG_ERROR_FORMAT("gvr: buffer specification %d cannot be made (%d x %d, %d layers, %d samples, colour format %d).", k,
                                   spec != nullptr ? spec->width : 0, spec != nullptr ? spec->height : 0, spec != nullptr ? spec->layers : 0,
                                   spec != nullptr ? spec->samples : 0, spec != nullptr ? spec->colorFormat : -1);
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
        // Counts finished buffers only. If buffer 1 fails, MakeBuffer has freed that one itself
        // and FreeBuffers releases just buffer 0.
        chain->bufferCount = k + 1;
    }
    // Linked last, so a lookup by framebuffer never meets a half-made chain.
    chain->next = s_Chains;
    s_Chains = chain;
    return chain;
}

void DestroySwapChain(void** chain)
{
    if (chain == nullptr || *chain == nullptr)
        return;
    SwapChain* made = static_cast<SwapChain*>(*chain);
    // Leaves the list before its buffers go, so TakeTextureOf cannot find a deleted framebuffer or
    // follow a freed chain.
    Unlink(made);
    FreeBuffers(*made);
    delete made;
    *chain = nullptr;
}

void* AcquireFrame(void* chain)
{
    SwapChain* made = static_cast<SwapChain*>(chain);
    // Callers must expect null: it also comes back while the previous frame has not been
    // submitted.
    if (made == nullptr || made->frameOut || made->acquireRefused)
        return nullptr;
    made->frameOut = true;
    return &made->frame;
}

void BindBuffer(void* frame, int buffer)
{
    Buffer* out = const_cast<Buffer*>(FrameBuffer(frame, buffer));
    if (out == nullptr)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, out->framebuffer);
    // A one-sample buffer is drawn straight into its texture and needs no resolve, so its flag
    // stays false.
    out->drawn = out->storage != 0;
}

uint32_t FrameFramebuffer(const void* frame, int buffer)
{
    const Buffer* out = FrameBuffer(frame, buffer);
    // In GL, 0 names the default framebuffer, so a caller should test the answer before binding
    // it.
    return out != nullptr ? out->framebuffer : 0;
}

uint32_t FrameTexture(const void* frame, int buffer)
{
    const Buffer* out = FrameBuffer(frame, buffer);
    return out != nullptr ? out->texture : 0;
}

void ResolveFrame(void* frame)
{
    const Frame* out = static_cast<const Frame*>(frame);
    if (out == nullptr || out->chain == nullptr)
        return;
    // Buffers not drawn into their storage are skipped; resolving them would overwrite the texture
    // with stale content.
    for (int k = 0; k < out->chain->bufferCount; ++k)
        if (out->chain->buffers[k].drawn)
            Resolve(out->chain->buffers[k]);
}

uint32_t TakeTextureOf(uint32_t framebuffer)
{
    // A one-sample buffer matches as well and gives the texture it already draws into. The test
    // against 0 keeps the default framebuffer from matching.
    for (SwapChain* chain = s_Chains; chain != nullptr; chain = chain->next)
        for (int k = 0; framebuffer != 0 && k < chain->bufferCount; ++k)
            if (chain->buffers[k].framebuffer == framebuffer)
            {
                // Takes effect until the next BindBuffer, which marks multisampled storage as
                // drawn again; call this after the bind, not before.
                chain->buffers[k].drawn = false;
                return chain->buffers[k].texture;
            }
    return 0;
}

void SubmitFrame(void** frame, const void*, const float*)
{
    if (frame == nullptr || *frame == nullptr)
        return;
    // Just ends the frame: the next acquire can succeed and the caller's pointer is cleared. The
    // list and pose are not used, as presenting happens before this call.
    SwapChain* chain = static_cast<Frame*>(*frame)->chain;
    chain->frameOut = false;
    ++chain->submitted;
    *frame = nullptr;
}

int SubmittedFrames(const void* chain)
{
    return chain != nullptr ? static_cast<const SwapChain*>(chain)->submitted : 0;
}

// Affects later acquires; a frame already out can still be submitted.
void SetAcquireRefused(void* chain, bool refused)
{
    if (chain != nullptr)
        static_cast<SwapChain*>(chain)->acquireRefused = refused;
}
}  // namespace gvr_swap_chain

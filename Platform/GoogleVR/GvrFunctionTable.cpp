/*
 * Holds the installed loader and status listener in two file-level pointers, null until set and
 * replaced by a later install, and finds the colour texture behind a GL framebuffer. That lookup
 * asks the swap chain first and queries GL for framebuffers the chain does not own.
 */
#include "Platform/GoogleVR/GvrFunctionTable.h"
#include <GLES3/gl3.h>
#include "Platform/GoogleVR/GvrSwapChain.h"

namespace
{
GvrLoadPlugin s_Loader = nullptr;
GvrEnableStatusListener s_Listener = nullptr;
}

GvrLoadPlugin FindPlatformVRLoader()
{
    return s_Loader;
}

void InstallPlatformVRLoader(GvrLoadPlugin loader)
{
    s_Loader = loader;
}

GvrEnableStatusListener FindPlatformVREnableStatusListener()
{
    return s_Listener;
}

void InstallPlatformVREnableStatusListener(GvrEnableStatusListener listener)
{
    s_Listener = listener;
}

uint32_t GvrFramebufferColorTexture(uint32_t framebuffer)
{
    if (framebuffer == 0)
        return 0;
    // A multisampled library buffer's framebuffer holds its storage, not its texture: the texture is what is drawn.
    if (const uint32_t texture = gvr_swap_chain::TakeTextureOf(framebuffer))
        return texture;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint type = GL_NONE, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // A renderbuffer attachment has an object name too, so the type is checked before the name is
    // read as a texture; otherwise the result stays 0.
    if (type == GL_TEXTURE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return static_cast<uint32_t>(name);
}

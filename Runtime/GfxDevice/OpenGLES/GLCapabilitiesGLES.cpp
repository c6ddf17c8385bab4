// The GL part of the capability record: what the level guarantees, what the extensions add, and
// the limits the driver reports, clamped to the shadow's sizes. A feature whose entry points were
// not loaded is cleared, so no caller reaches a null pointer through it.
#include <algorithm>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
int32_t Clamped(int32_t value, int32_t most) { return std::clamp(value, 0, most); }
}  // namespace

void DetectCapabilitiesGLES(GLInterfaceGLES& gl, GraphicsCaps& caps, int32_t& level)
{
    const GLFunctions& f = gl.gl;
    // The level the driver's version can carry: a context that reports less than asked is lowered.
    if (IsGLESFeatureLevel(level))
    {
        GLint major = gl.GetInteger(GL_MAJOR_VERSION), minor = gl.GetInteger(GL_MINOR_VERSION);
        if (major == 0)
            major = 2;
        int32_t granted = kGLES20;
        if (major > 3 || (major == 3 && minor >= 1))
            granted = gl.QueryExtension("GL_ANDROID_extension_pack_es31a") ? kGLES31AEP : kGLES31;
        else if (major == 3)
            granted = kGLES30;
        if (granted < level)
        {
            level = granted;
            gl.LoadEntryPoints(level);
        }
    }
    const GLFeatureLevelInfo& info = GetGLFeatureLevelInfo(level);
    GraphicsCapsGLES& gles = caps.gles;
    gles.featureLevel = level;
    gles.majorVersion = info.major;
    gles.minorVersion = info.minor;
    caps.shaderCaps = info.shaderCaps;
    const bool desktop = IsDesktopFeatureLevel(level);
    caps.isDesktopGL = desktop;
    caps.isGLESLevel = IsGLESFeatureLevel(level);
    caps.isGLES20 = level == kGLES20;

    caps.maxCombinedTextureUnits = Clamped(gl.GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), kGLMaxTextureUnits);
    caps.maxTextureSize = gl.GetInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = gl.GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderbufferSize = gl.GetInteger(GL_MAX_RENDERBUFFER_SIZE);
    gles.maxVertexAttributes = Clamped(gl.GetInteger(GL_MAX_VERTEX_ATTRIBS), kGLMaxVertexAttributes);

    gles.atLeastGLES30 = level >= kGLES30;
    gles.atLeastGLES31 = level >= kGLES31;
    gles.bufferCopyMethod = level >= kGLES30 ? kGLBufferCopyWrite : kGLBufferArray;
    gles.hasCopyBuffer = level >= kGLES30 && f.glCopyBufferSubData != nullptr;
    gles.hasSamplerObjects = level >= kGLES30 && f.glBindSampler != nullptr && f.glGenSamplers != nullptr;
    gles.hasUniformBuffers = level >= kGLES30 && f.glBindBufferBase != nullptr;
    gles.hasDrawIndirect = level >= kGLES31 && f.glDrawArraysIndirect != nullptr;
    gles.hasDrawBaseVertex = f.glDrawElementsBaseVertex != nullptr && f.glDrawElementsInstancedBaseVertex != nullptr;
    gles.hasClipDistance = desktop || gl.QueryExtension("GL_EXT_clip_cull_distance");
    gles.hasTessellationShaders = f.glPatchParameteri != nullptr && (desktop ? level >= kGLCore40 : level == kGLES31AEP);
    gles.isDesktopGL3 = desktop && f.glPolygonMode != nullptr;
    gles.hasShaderPrecisionQualifiers = f.glClearDepthf != nullptr;
    gles.needsSeamlessCubemapEnable = desktop;
    gles.hasFramebufferSRGBEnable = desktop;
    gles.hasDebugLabelEXT = gl.QueryExtension("GL_EXT_debug_label") && f.glLabelObjectEXT != nullptr && f.glGetObjectLabelEXT != nullptr;
    gles.hasDebugKHR = f.glDebugMessageCallback != nullptr && f.glObjectLabel != nullptr;
    gles.hasTextureStorage = f.glTexStorage2D != nullptr;
    gles.hasInvalidateFramebuffer = f.glInvalidateFramebuffer != nullptr;
    gles.hasBlitFramebuffer = f.glBlitFramebuffer != nullptr;
    gles.hasTextureSwizzle = level >= kGLES30;
    gles.hasDepth24 = level >= kGLES30 || gl.QueryExtension("GL_OES_depth24");
    gles.hasPackedDepthStencil = level >= kGLES30 || gl.QueryExtension("GL_OES_packed_depth_stencil");
    gles.hasNVDepthNonlinear = gl.QueryExtension("GL_NV_depth_nonlinear");
    caps.hasSRGB = level >= kGLES30 || gl.QueryExtension("GL_EXT_sRGB");
    caps.hasMSAARenderbuffers = f.glRenderbufferStorageMultisample != nullptr;
    caps.hasTransformFeedback = level >= kGLES30 && f.glBeginTransformFeedback != nullptr;

    if (gles.hasUniformBuffers)
        gles.maxUniformBufferBindings = Clamped(gl.GetInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS), kGLMaxUniformBufferPoints);
    if (caps.hasTransformFeedback)
        gles.maxTransformFeedbackBuffers =
            Clamped(gl.GetInteger(GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS), kGLMaxTransformFeedbackPoints);
    if (level >= kGLES30)
        gles.maxMSAASamples = gl.GetInteger(GL_MAX_SAMPLES);
    if (caps.shaderCaps & kShaderCapsCompute)
    {
        if (f.glDispatchCompute == nullptr || f.glMemoryBarrier == nullptr)
            caps.shaderCaps &= ~static_cast<uint32_t>(kShaderCapsCompute);
        else
        {
            gles.maxStorageBufferBindings = Clamped(gl.GetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), kGLMaxStoragePoints);
            gles.maxAtomicCounterBufferBindings =
                Clamped(gl.GetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), kGLMaxAtomicCounterPoints);
        }
    }
    if ((caps.shaderCaps & kShaderCapsInstancing) && (f.glDrawArraysInstanced == nullptr || f.glDrawElementsInstanced == nullptr))
        caps.shaderCaps &= ~static_cast<uint32_t>(kShaderCapsInstancing);
}

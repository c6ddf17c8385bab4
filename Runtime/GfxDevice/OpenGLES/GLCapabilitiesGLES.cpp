// The GL part of the capability record: what the level guarantees, what the extensions add, and
// the limits the driver reports, clamped to the shadow's sizes. A feature whose entry points were
// not loaded is cleared, so no caller reaches a null pointer through it.
#include <algorithm>
#include <cstring>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/GfxDevice/OpenGLES/GLCapabilityRulesGLES.h"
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
    if (level != kGLES20)
    {
        const int32_t major = gl.GetInteger(GL_MAJOR_VERSION), minor = gl.GetInteger(GL_MINOR_VERSION);
        const int32_t granted = GrantedGLFeatureLevel(level, major, minor);
        if (granted == kGLLevelNone)
        {
            VELMO_LOG_ERROR(FormatString("OpenGL: the driver reports version %d.%d, which no graphics level runs on", major, minor).c_str());
            level = kGLLevelNone;
            return;
        }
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
    const char* vendor = gl.GetDriverString(0);
    const char* renderer = gl.GetDriverString(1);
    caps.vendorString = vendor != nullptr ? vendor : "";
    caps.rendererString = renderer != nullptr ? renderer : "";
    ParseGLVersionString(gl.GetDriverString(2), caps);
    // Clamped: features come from the level alone, extensions are not consulted.
    gles.forceClamped = CommandLine::HasArgument("force-clamped");
    const bool open = !gles.forceClamped;
    DetectVendorFlagsGLES(caps, level);

    caps.maxCombinedTextureUnits = Clamped(gl.GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), kGLMaxTextureUnits);
    caps.maxTextureSize = gl.GetInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = gl.GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderbufferSize = gl.GetInteger(GL_MAX_RENDERBUFFER_SIZE);
    gles.maxVertexAttributes = Clamped(gl.GetInteger(GL_MAX_VERTEX_ATTRIBS), kGLMaxVertexAttributes);
    gles.hasVertexTextures = gl.GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    gles.hasHighpFragment = true;
    if (level == kGLES20 && f.glGetShaderPrecisionFormat != nullptr)
    {
        GLint range[2] = {0, 0};
        GLint precision = 0;
        f.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        gles.hasHighpFragment = range[0] != 0 || range[1] != 0 || precision != 0;
    }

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
    // Labels and messages go through GL_EXT_debug_label only; the KHR path is never taken here.
    gles.hasDebugKHR = false;
    gles.hasTextureStorage = f.glTexStorage2D != nullptr;
    // GL clips depth to -1..1: projections keep the OpenGL convention instead of being remapped to
    // 0..1, which would let geometry just before the near plane through.
    caps.usesOpenGLProjection = true;
    // A 5-6-5 default framebuffer suggests render textures of the same depth (format 4).
    caps.backBufferFormatHint = 0;
    if (!desktop && gl.GetInteger(GL_RED_BITS) == 5 && gl.GetInteger(GL_GREEN_BITS) == 6 && gl.GetInteger(GL_BLUE_BITS) == 5)
        caps.backBufferFormatHint = 4;
    caps.hasSparseTextures = !gles.forceClamped && f.glTexPageCommitment != nullptr && f.glTexStorage2D != nullptr &&
                             (gl.QueryExtension("GL_ARB_sparse_texture") || gl.QueryExtension("GL_EXT_sparse_texture"));
    gles.hasMapBufferRange = f.glMapBufferRange != nullptr && f.glFlushMappedBufferRange != nullptr && f.glUnmapBuffer != nullptr;
    caps.hasImmutableTextureStorage = gles.hasTextureStorage;
    gles.hasInvalidateFramebuffer = f.glInvalidateFramebuffer != nullptr;
    gles.hasBlitFramebuffer = f.glBlitFramebuffer != nullptr;
    gles.hasTextureSwizzle = level >= kGLES30;
    gles.hasDepth24 = level >= kGLES30 || gl.QueryExtension("GL_OES_depth24");
    gles.hasPackedDepthStencil = level >= kGLES30 || gl.QueryExtension("GL_OES_packed_depth_stencil");
    gles.hasNVDepthNonlinear = gl.QueryExtension("GL_NV_depth_nonlinear");
    caps.hasSRGB = level >= kGLES30 || gl.QueryExtension("GL_EXT_sRGB");
    gles.hasNVCoverageSample = open && gl.QueryExtension("GL_NV_coverage_sample");
    gles.hasBlitScaled = open && gl.QueryExtension("GL_EXT_framebuffer_multisample_blit_scaled");
    gles.hasSRGBDecode = open && gl.QueryExtension("GL_EXT_texture_sRGB_decode");
    gles.hasTextureBaseLevel = level != kGLES20;
    caps.hasTextureMaxLevel = level != kGLES20 || (open && gl.QueryExtension("GL_APPLE_texture_max_level"));
    gles.hasTextureMaxLevel2 = caps.hasTextureMaxLevel;
    gles.hasTextureBuffers = f.glTexBuffer != nullptr && (level >= kGLCore43 || (open && (level == kGLES31 || level == kGLES31AEP) &&
                                                                                    gl.QueryExtension("GL_EXT_texture_buffer")));
    caps.hasTextureLodBias = desktop;
    caps.hasMirrorOnce = level >= kGLCore44 || (open && (gl.QueryExtension("GL_ARB_texture_mirror_clamp_to_edge") ||
                                                         gl.QueryExtension("GL_EXT_texture_mirror_clamp") ||
                                                         gl.QueryExtension("GL_ATI_texture_mirror_once")));
    caps.has3DTextures = (level != kGLES20 || gl.QueryExtension("GL_OES_texture_3D")) && f.glTexImage3D != nullptr;
    // 2D array textures come with 3.0 and share the 3D upload entry points.
    caps.has2DArrayAnd3DTextures = caps.has3DTextures && level != kGLES20;
    // Array and cube-array textures are checked against the layer limit; without arrays it stays 1.
    if (caps.has2DArrayAnd3DTextures)
        caps.maxTextureArrayLayers = std::max(1, gl.GetInteger(GL_MAX_ARRAY_TEXTURE_LAYERS));
    // Cube-map arrays: in the Android extension pack and desktop 4.0, else an extension of 3.1.
    caps.hasCubeArrayTextures = caps.has2DArrayAnd3DTextures &&
                                (level == kGLES31AEP || level >= kGLCore40 || gl.QueryExtension("GL_EXT_texture_cube_map_array") ||
                                 gl.QueryExtension("GL_OES_texture_cube_map_array"));
    // Render textures and sampled textures of any size need full support; 2.0 without the extension
    // only takes them clamped and without mipmaps.
    caps.npotSupport = (level != kGLES20 || (open && gl.QueryExtension("GL_OES_texture_npot"))) ? 2 : 1;
    caps.npotSupport2 = caps.npotSupport;
    const bool copyImage = level >= kGLCore43 || level == kGLES31AEP ||
                           (open && (gl.QueryExtension("GL_ARB_copy_image") || gl.QueryExtension("GL_OES_copy_image") ||
                                     gl.QueryExtension("GL_EXT_copy_image")));
    caps.copyTextureSupport = copyImage && f.glCopyImageSubData != nullptr ? 31 : 0;
    caps.hasShadowSamplers = gl.QueryExtension("GL_EXT_shadow_samplers");
    if (open && (gl.QueryExtension("GL_EXT_texture_filter_anisotropic") || gl.QueryExtension("WEBKIT_EXT_texture_filter_anisotropic")))
        caps.maxAnisotropy = std::max(1, gl.GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT));
    else
        caps.maxAnisotropy = 1;
    caps.hasAnisoFilter = caps.maxAnisotropy > 1;
    caps.hasTransformFeedback = level >= kGLES30 && f.glBeginTransformFeedback != nullptr;

    if (gles.hasUniformBuffers)
        gles.maxUniformBufferBindings = Clamped(gl.GetInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS), kGLMaxUniformBufferPoints);
    if (caps.hasTransformFeedback)
        gles.maxTransformFeedbackBuffers =
            Clamped(gl.GetInteger(GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS), kGLMaxTransformFeedbackPoints);
    DetectMultisamplingGLES(gl, caps, level);
    DetectRenderTargetLimitsGLES(gl, caps, level);
    FillProgramTypesGLES(gles, level);
    // Random-write targets are image units: eight at most are ever bound.
    caps.maxImageUnits = (caps.shaderCaps & kShaderCapsCompute) && f.glBindImageTexture != nullptr ? Clamped(gl.GetInteger(GL_MAX_IMAGE_UNITS), 8) : 0;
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
    // Desktop levels carry geometry shaders; an OpenGL ES level gains them by extension.
    if (!desktop && (level == kGLES31AEP || open) &&
        (gl.QueryExtension("GL_ARB_geometry_shader4") || gl.QueryExtension("GL_OES_geometry_shader") || gl.QueryExtension("GL_EXT_geometry_shader")))
        caps.shaderCaps |= kShaderCapsGeometry;
    // The program's input topology is read back with glGetProgramiv.
    if (f.glGetProgramiv == nullptr)
        caps.shaderCaps &= ~static_cast<uint32_t>(kShaderCapsGeometry);

    caps.hasDepthTextures = level != kGLES20 || gl.QueryExtension("GL_OES_depth_texture") || gl.QueryExtension("GL_GOOGLE_depth_texture") ||
                            gl.QueryExtension("WEBGL_depth_texture") || gl.QueryExtension("GL_WEBGL_depth_texture") ||
                            gl.QueryExtension("GL_ARB_depth_texture");
    // Some 2.0 Adreno drivers sample no depth cube maps; depth-stencil textures are left off there.
    const bool adrenoWithoutDepthCube = level == kGLES20 && caps.gles.isAdreno && !gl.QueryExtension("GL_OES_depth_texture_cube_map");
    caps.hasDepthStencilTextures = caps.hasDepthTextures && !adrenoWithoutDepthCube && gles.hasPackedDepthStencil;
    DetectFormatUsageGLES(gl, caps, level);

    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.versionString.c_str());
    ConsolePrintf("GLES:     %d\n", gles.esVersionNumber);
    const core::string extensions = gl.GetExtensionString();
    if (extensions.empty())
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    else
        PrintLongText(extensions.c_str(), 1 << 20);
}

int32_t GrantedGLFeatureLevel(int32_t requested, int32_t major, int32_t minor)
{
    // The driver's answer is outside input: a negative or absurd version, or a desktop one below 3.0, carries no
    // level at all (feature levels below the first, or ES levels on a desktop context, are never granted).
    if (major < 0 || minor < 0 || major > kMostGLVersionPart || minor > kMostGLVersionPart)
        return kGLLevelNone;
    if (IsDesktopFeatureLevel(requested) && major < 3)
        return kGLLevelNone;
    int32_t detected = kGLCore45;
    if (requested == kGLES20)
        detected = kGLES20;
    else if (IsGLESFeatureLevel(requested))
    {
        if (major == 2)
            detected = kGLES20;
        else if (major == 3 && minor == 0)
            detected = kGLES30;
    }
    else if (major == 4)
        detected = minor + 7 < kGLCore45 ? minor + 7 : kGLCore45;
    else if (major == 3)
        detected = minor <= 2 ? kGLCore32 : kGLCore33;
    return requested < detected ? requested : detected;
}

void ParseGLVersionString(const char* version, GraphicsCaps& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    caps.versionString = version != nullptr ? version : "";
    caps.driverVersionString = "n/a";
    gles.esVersionNumber = 0;
    // At most four pieces split at spaces; the fourth is the rest of the string.
    const char* text = caps.versionString.c_str();
    const char* pieces[4] = {nullptr, nullptr, nullptr, nullptr};
    size_t lengths[4] = {0, 0, 0, 0};
    int count = 0;
    const char* at = text;
    while (*at != '\0' && count < 4)
    {
        while (*at == ' ')
            ++at;
        if (*at == '\0')
            break;
        pieces[count] = at;
        if (count == 3)
        {
            lengths[count++] = std::strlen(at);
            break;
        }
        const char* end = at;
        while (*end != '\0' && *end != ' ')
            ++end;
        lengths[count++] = size_t(end - at);
        at = end;
    }
    auto is = [&](int i, const char* word) { return lengths[i] == std::strlen(word) && std::strncmp(pieces[i], word, lengths[i]) == 0; };
    if (count > 2 && is(0, "OpenGL") && is(1, "ES"))
    {
        int32_t number = 0;
        for (size_t i = 0; i < lengths[2] && pieces[2][i] >= '0' && pieces[2][i] <= '9' && number < 100000; ++i)
            number = number * 10 + (pieces[2][i] - '0');
        gles.esVersionNumber = number;
        if (count == 4)
            caps.driverVersionString = core::string(pieces[3], lengths[3], kMemString);
    }
    if (std::strncmp(text, "OpenGL", 6) == 0)
        caps.fixedVersionString = caps.versionString;
    else
    {
        caps.fixedVersionString = "OpenGL ";
        caps.fixedVersionString += caps.versionString;
    }
}

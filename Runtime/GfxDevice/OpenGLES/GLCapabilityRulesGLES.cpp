// Parts of the capability detection that follow the GPU family and the level: vendor flags from the
// driver strings, render-target and multisample limits, and the GPU program types the device runs.
#include "Runtime/GfxDevice/OpenGLES/GLCapabilityRulesGLES.h"
#include <algorithm>
#include <cstring>
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
bool Contains(const core::string& text, const char* word) { return std::strstr(text.c_str(), word) != nullptr; }
}  // namespace

void DetectVendorFlagsGLES(GraphicsCaps& caps, int32_t level)
{
    GraphicsCapsGLES& gles = caps.gles;
    const core::string& r = caps.rendererString;
    gles.isVideoCore = Contains(r, "VideoCore");
    gles.isPowerVR = Contains(r, "PowerVR");
    gles.isMali = Contains(r, "Mali");
    gles.isAdreno = Contains(r, "Adreno");
    gles.isTegra = Contains(r, "Tegra");
    gles.isIntel = Contains(r, "Intel");
    gles.isNVIDIA = Contains(r, "NVIDIA");
    gles.isAMD = Contains(r, "AMD") || Contains(r, "ATI");
    gles.isVivante = Contains(caps.vendorString, "Vivante");
    gles.isES2EraGpu = false;
    if (level == kGLES20)
    {
        static const char* const kES2EraGpus[] = {"Mali-200", "Mali-300", "Mali-400", "Mali-450", "Mali-470", "PowerVR SGX",
                                                  "Adreno (TM) 2", "Tegra 3", "Tegra 4", "Vivante GC1000", "VideoCore IV",
                                                  "Bluestacks"};
        for (const char* gpu : kES2EraGpus)
            if (Contains(r, gpu))
            {
                gles.isES2EraGpu = true;
                break;
            }
    }
    // Every target of this back end takes the tile-based GPU paths.
    gles.isPowerVR = true;
    gles.isAdreno2 = gles.isAdreno;
    gles.isPowerVROrMali = gles.isPowerVR || gles.isMali;
    gles.isVivante2 = gles.isVivante;
    gles.isMali2 = gles.isMali;
}

bool HasDrawBuffersGLES(const GLInterfaceGLES& gl, int32_t level)
{
    if (level >= kGLES30 && level <= kGLCore45)
        return true;
    if (level != kGLES20)
        return false;
    return gl.QueryExtension("WEBGL_draw_buffers") ||
           (gl.QueryExtension("GL_NV_draw_buffers") && gl.QueryExtension("GL_NV_fbo_color_attachments"));
}

void DetectRenderTargetLimitsGLES(GLInterfaceGLES& gl, GraphicsCaps& caps, int32_t level)
{
    caps.gles.hasDrawBuffers = HasDrawBuffersGLES(gl, level) && gl.gl.glDrawBuffers != nullptr;
    caps.maxRenderTargets = caps.gles.hasDrawBuffers ? std::clamp(gl.GetInteger(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    caps.shaderCaps &= ~static_cast<uint32_t>(kShaderCapsMRT4 | kShaderCapsMRT8);
    if (caps.maxRenderTargets >= 4)
        caps.shaderCaps |= kShaderCapsMRT4;
    if (caps.maxRenderTargets >= 8)
        caps.shaderCaps |= kShaderCapsMRT8;
}

void DetectMultisamplingGLES(GLInterfaceGLES& gl, GraphicsCaps& caps, int32_t level)
{
    const bool open = !caps.gles.forceClamped;
    const bool toTexture = open && (gl.QueryExtension("GL_EXT_multisampled_render_to_texture") ||
                                    gl.QueryExtension("GL_IMG_multisampled_render_to_texture"));
    caps.hasMultisampledRenderToTexture = toTexture && gl.gl.glFramebufferTexture2DMultisample != nullptr;
    bool renderbuffers = true;
    if (level == kGLES20)
    {
        if (!open || toTexture)
            renderbuffers = toTexture;
        else if (gl.QueryExtension("GL_ARB_framebuffer_object") || gl.QueryExtension("GL_APPLE_framebuffer_multisample"))
            renderbuffers = true;
        else
            renderbuffers = gl.QueryExtension("GL_NV_framebuffer_multisample") && gl.QueryExtension("GL_NV_framebuffer_blit");
    }
    caps.hasMSAARenderbuffers = renderbuffers && gl.gl.glRenderbufferStorageMultisample != nullptr;
    if (level == kGLES20 && !caps.hasMSAARenderbuffers && !caps.hasMultisampledRenderToTexture)
    {
        caps.gles.maxMSAASamples = 1;
        return;
    }
    const GLenum query = gl.QueryExtension("GL_IMG_multisampled_render_to_texture") ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES;
    caps.gles.maxMSAASamples = gl.GetInteger(query);
    if (caps.gles.maxMSAASamples <= 0)
    {
        caps.hasMSAARenderbuffers = false;
        caps.hasMultisampledRenderToTexture = false;
        caps.gles.maxMSAASamples = 1;
    }
}

void FillProgramTypesGLES(GraphicsCapsGLES& gles, int32_t level)
{
    int count = 0;
    auto add = [&](int32_t type) { gles.supportedShaderTypes[count++] = type; };
    if (IsDesktopFeatureLevel(level))
    {
        add(6);
        if (level >= kGLCore41)
            add(7);
        if (level >= kGLCore43)
            add(8);
    }
    else if (level == kGLES20)
        add(5);
    else if (IsGLESFeatureLevel(level))
    {
        add(4);
        if (level >= kGLES31)
            add(3);
        if (level == kGLES31AEP)
            add(2);
    }
    gles.supportedShaderTypeCount = count;
}

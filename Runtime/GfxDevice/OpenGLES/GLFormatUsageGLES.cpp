// The usage bits of every graphics format on this context: sampled, render target, random write.
#include <cstring>
#include <initializer_list>
#include "Runtime/GfxDevice/OpenGLES/GLCapabilityRulesGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/GfxFormat.h"

namespace
{
enum : uint32_t { kSampled = kFormatUsageSampled, kRandomWrite = kFormatUsageRandomWrite, kRender = kFormatUsageRender };

// Each Set overwrites the whole entry instead of adding bits, so the last write to a format wins.
struct UsageWriter
{
    GraphicsCaps& caps;
    // The range includes last and is cut off at kGraphicsFormatCount. randomWrite is a ready mask,
    // either 0 or kRandomWrite, unlike the two flags before it.
    void Set(int first, int last, bool sampled, bool render, uint32_t randomWrite)
    {
        for (int f = first; f <= last && f < kGraphicsFormatCount; ++f)
            caps.formatCaps[f] = (sampled ? kSampled : 0u) | (render ? kRender : 0u) | randomWrite;
    }
    void Set(int format, bool sampled, bool render, uint32_t randomWrite) { Set(format, format, sampled, render, randomWrite); }
    // R and RG, RGB (rendered only on desktop), RGBA of one normalised or floating-point family.
    void Family(int base, bool sampledRG, bool sampled, bool renderRG, bool renderRGBA, uint32_t writeRG, uint32_t writeRGBA, bool desktop)
    {
        // With base 45 this writes 45 and 46, and the next two lines write 47 and 48.
        Set(base, base + 1, sampledRG, renderRG, writeRG);
        Set(base + 2, sampled, desktop, 0);
        Set(base + 3, sampled, renderRGBA, writeRGBA);
    }
};
}  // namespace

// Runs after the rest of the detection it reads: the gles flags, shaderCaps, rendererString,
// hasDepthTextures and hasShadowSamplers must already be filled. It first boils level and
// extensions down to booleans, then writes the usage table from them.
void DetectFormatUsageGLES(GLInterfaceGLES& gl, GraphicsCaps& caps, int32_t level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    // With forceClamped set, the terms joined with this flag drop out and only what the level
    // itself grants remains.
    const bool open = !gles.forceClamped;
    const bool D = IsDesktopFeatureLevel(level);
    // True for every level but kGLES20, desktop included; es3 below leaves desktop out.
    const bool L2 = level != kGLES20;
    const bool es3 = level >= kGLES30 && level <= kGLES31AEP;
    const bool full = D || level == kGLES31AEP;  // levels whose colour buffers take every float format
    auto ext = [&](const char* name) { return gl.QueryExtension(name); };

    const bool RG = L2 || ext("GL_EXT_texture_rg");
    // Three cases: clamped, the level alone decides; at kGLES20 one of the named extensions is
    // needed; above it the answer is yes. So F is false at kGLES20 without GL_OES_texture_float
    // and true at kGLES30. b may be null when there is only one extension.
    auto floatKind = [&](const char* a, const char* b) { return !open ? L2 : (level == kGLES20 ? (ext(a) || (b && ext(b))) : true); };
    const bool HF = floatKind("GL_OES_texture_half_float", nullptr);
    const bool F = floatKind("GL_OES_texture_float", nullptr);
    const bool PF = floatKind("GL_APPLE_texture_packed_float", "GL_NV_packed_float");
    const bool N16 = es3 ? ext("GL_EXT_texture_norm16") : true;
    const bool SW = gles.hasTextureSwizzle;
    const bool compute = (caps.shaderCaps & kShaderCapsCompute) != 0;
    // UAV marks formats writable wherever compute exists, UAVd those writable only on desktop,
    // since ES guarantees a much shorter list of image formats.
    const uint32_t UAV = compute ? kRandomWrite : 0u;
    const uint32_t UAVd = compute && D ? kRandomWrite : 0u;
    const bool snormRender = D || ext("GL_EXT_render_snorm");
    const bool colorFloat = ext("GL_EXT_color_buffer_float");
    const bool colorHalf = ext("GL_EXT_color_buffer_half_float");

    bool halfRG = full;
    if (!full && open)
    {
        // colorFloat is tested first, so an Adreno whose renderer string contains "Adreno (TM) 3"
        // is refused here and does not get a second chance through colorHalf.
        if (colorFloat)
            halfRG = !(gles.isAdreno && std::strstr(caps.rendererString.c_str(), "Adreno (TM) 3") != nullptr);
        else if (colorHalf)
            halfRG = level == kGLES20 ? ext("GL_EXT_texture_rg") && ext("GL_OES_texture_half_float") : true;
    }
    // Has no Adreno exception: those devices can render to the four-channel half format while one
    // and two channels are refused.
    const bool halfRGBA = full || (open && (colorFloat || colorHalf));
    const bool floatRG = full || (open && colorFloat);
    const bool floatRGBA = full || (open && (ext("WEBGL_color_buffer_float") || colorFloat));
    bool packedFloat = full;
    if (!full && open)
        packedFloat = level == kGLES20 ? (ext("GL_APPLE_texture_packed_float") && ext("GL_APPLE_color_buffer_packed_float")) || ext("GL_NV_packed_float")
                                       : colorFloat || ext("GL_APPLE_color_buffer_packed_float");

    const bool esOpen = !D && open;
    const bool s3tc = D || (esOpen && (ext("GL_EXT_texture_compression_s3tc") || ext("WEBGL_compressed_texture_s3tc") ||
                                       ext("WEBKIT_WEBGL_compressed_texture_s3tc")));
    const bool s3tcSRGB = D || (esOpen && (ext("GL_EXT_sRGB") || ext("GL_NV_sRGB_formats") || gles.isIntel ||
                                           ext("WEBGL_compressed_texture_s3tc_srgb")));
    const bool rgtc = D || (esOpen && (ext("GL_ARB_texture_compression_rgtc") || ext("GL_EXT_texture_compression_rgtc")));
    // The bare comparison relies on desktop levels being numbered above the ES ones.
    const bool bptc = level >= kGLCore42 || (open && ext("GL_ARB_texture_compression_bptc"));
    const bool pvrtc = open && (ext("GL_IMG_texture_compression_pvrtc") || ext("WEBGL_compressed_texture_pvrtc"));
    const bool pvrtcSRGB = open && ext("GL_EXT_pvrtc_sRGB");
    const bool atc = open && (ext("GL_AMD_compressed_ATC_texture") || ext("GL_ATI_texture_compression_atitc") ||
                              ext("WEBGL_compressed_texture_atc"));
    // isAMD rules this out even at levels that include ETC2; etc1 then depends on its own
    // extensions.
    const bool etc2 = !gles.isAMD && (level >= kGLCore43 || es3 ||
                                      (open && (ext("GL_ARB_ES3_compatibility") || ext("WEBGL_compressed_texture_es3"))));
    // ETC2 decoders also read ETC1 data, so etc2 implies it.
    const bool etc1 = etc2 || (open && (ext("GL_OES_compressed_ETC1_RGB8_texture") || ext("WEBGL_compressed_texture_etc1")));
    // Level kGLES31AEP gets past forceClamped, but an extension must still be listed.
    const bool astc = (open || level == kGLES31AEP) && (ext("GL_KHR_texture_compression_astc_ldr") || ext("WEBGL_compressed_texture_astc_ldr"));

    UsageWriter w{caps};
    // From here on the bare numbers are indices into formatCaps. Each one from 0 to 141 is written
    // once, so the order of the lines does not matter, but a format inserted into the enumeration
    // shifts every number after it.
    w.Set(0, false, false, 0);
    w.Set(1, ext("GL_EXT_texture_sRGB_R8"), false, 0);
    w.Set(2, ext("GL_EXT_texture_sRGB_RG8"), false, 0);
    const bool srgb8 = L2 || ext("GL_EXT_sRGB");
    w.Set(3, 4, srgb8, srgb8, 0);
    w.Set(5, 6, RG, RG, UAVd);
    w.Set(7, true, true, 0);
    w.Set(8, true, true, UAV);
    w.Family(9, L2, L2, snormRender, snormRender, UAVd, UAV, D);
    // 8-, 16- and 32-bit integer formats: R, RG, RGB, RGBA unsigned, then signed.
    for (int base : {13, 17, 29, 33, 37, 41})
    {
        // Separates the last two bases. For base 37 the entries 37 and 40 get UAV, 38 gets UAVd
        // and 39 none; for base 13 the first entry gets only UAVd.
        const bool wide = base >= 37;
        w.Set(base, L2, L2, wide ? UAV : UAVd);
        w.Set(base + 1, L2, L2, UAVd);
        w.Set(base + 2, L2, L2, 0);
        w.Set(base + 3, L2, L2, UAV);
    }
    const bool norm16Render = D || ext("GL_EXT_texture_norm16");
    w.Family(21, N16, N16, norm16Render, norm16Render, UAVd, UAVd, D);
    w.Family(25, N16, N16, snormRender, snormRender, UAVd, UAVd, D);
    w.Family(45, RG && HF, HF, halfRG, halfRGBA, UAVd, UAV, D);
    w.Set(49, RG && F, floatRG, UAV);
    w.Set(50, RG && F, floatRG, UAVd);
    w.Set(51, F, D, 0);
    w.Set(52, F, floatRGBA, UAV);
    w.Set(53, 55, true, true, 0);
    const bool rgb10 = L2 || ext("GL_EXT_texture_type_2_10_10_10_REV");
    w.Set(56, 57, rgb10, rgb10, UAVd);
    w.Set(58, false, false, 0);
    // Sampling follows PF, but rendering needs the APPLE colour buffer extension as well, whatever
    // the level.
    w.Set(59, PF, ext("GL_APPLE_color_buffer_packed_float") && open && (es3 || ext("GL_APPLE_texture_packed_float")), 0);
    w.Set(60, PF, packedFloat, UAVd);
    w.Set(61, level == kGLES20 || SW, false, 0);
    w.Set(62, SW && N16, false, 0);
    w.Set(63, SW, false, 0);
    w.Set(65, SW, false, 0);
    const bool bgra = D || SW || ext("GL_APPLE_texture_format_BGRA8888") || ext("GL_EXT_texture_format_BGRA8888") ||
                      ext("GL_IMG_texture_format_BGRA8888");
    w.Set(64, bgra, false, 0);
    w.Set(66, bgra, false, 0);
    w.Set(67, 74, L2, false, 0);
    w.Set(75, false, false, 0);
    w.Set(76, 77, L2, false, 0);
    w.Set(78, 82, false, false, 0);
    w.Set(83, true, true, 0);
    w.Set(84, gles.hasDepth24, gles.hasDepth24, 0);
    w.Set(85, gles.hasPackedDepthStencil, gles.hasPackedDepthStencil, 0);
    w.Set(86, 88, L2, L2, 0);
    // The formats alternate: 89, 91 and 93 follow the sRGB flag, 90, 92 and 94 the linear one. The
    // PVRTC loop below pairs 103 to 110 the same way.
    for (int f = 89; f <= 94; f += 2)
    {
        w.Set(f, s3tcSRGB, false, 0);
        w.Set(f + 1, s3tc, false, 0);
    }
    w.Set(95, 98, rgtc, false, 0);
    w.Set(99, 102, bptc, false, 0);
    for (int f = 103; f <= 110; f += 2)
    {
        w.Set(f, pvrtcSRGB, false, 0);
        w.Set(f + 1, pvrtc, false, 0);
    }
    w.Set(111, 112, atc, false, 0);
    w.Set(113, etc1, false, 0);
    w.Set(114, 123, etc2, false, 0);
    w.Set(124, 135, astc, false, 0);
    w.Set(136, false, false, 0);
    // Formats 137 to 140 can carry the render bit but never the sampled one.
    w.Set(137, 138, false, true, 0);
    w.Set(139, false, caps.hasDepthTextures, 0);
    w.Set(140, false, caps.hasShadowSamplers, 0);
    w.Set(141, false, false, 0);
}

// Must run after DetectFormatUsageGLES, because it only translates formatCaps into the per-format
// support arrays.
void FillFormatSupportFromUsageGLES(GraphicsCaps& caps)
{
    // Format 0 and anything out of range count as having no usage, so a legacy format without a
    // counterpart ends up unsupported instead of reading past the array.
    auto usage = [&caps](uint32_t format) { return format > 0 && format < kGraphicsFormatCount ? caps.formatCaps[format] : 0u; };
    for (int t = 0; t < kLegacyTextureFormatCount; ++t)
        caps.supportsTextureFormat[t] = (usage(GfxFormatOfTextureFormat(t, 0)) & kSampled) != 0;
    for (int r = 0; r < kRenderTextureFormatCount; ++r)
    {
        const uint32_t bits = usage(TranslationTablesGLES::RenderTextureColorFormat(r, false));
        caps.supportsRenderTextureFormat[r] = (bits & kRender) != 0;
        caps.supportsRenderTextureFormatFlag2[r] = (bits & kRandomWrite) != 0;
    }
}

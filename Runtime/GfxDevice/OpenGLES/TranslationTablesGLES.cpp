/*
 * Translates between the engine's small integer enums and GL constants. Build fills the format,
 * vertex format and framebuffer target tables from the device's capabilities and GL level, so it
 * has to run before GetFormatDesc or GetVertexFormat are asked. The remaining functions need no
 * Build: they read fixed tables, many through one range-checked helper that logs a bad index and
 * answers with a neutral constant. A few go the other way, from a GL value back to an engine
 * number. Table order is the engine's numbering throughout, so entries cannot be reordered freely.
 */
#include "Runtime/GfxDevice/OpenGLES/TranslationTablesGLES.h"
#include <algorithm>
#include <array>
#include <initializer_list>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// Desktop and extension constants the ES headers name differently or not at all.
enum : GLenum
{
    kGLAlpha16 = 0x803E,
    // The ES 2.0 half-float extensions use this value, which differs from the core GL_HALF_FLOAT;
    // Build chooses between them by level.
    kGLHalfFloatOES = 0x8D61,
};

// N is deduced from the array, so the bound follows the table when entries are added. A bad index
// is logged under the name in what, and the caller still gets a constant it can pass to GL.
template <size_t N>
GLenum Lookup(const GLenum (&table)[N], int32_t index, GLenum neutral, const char* what)
{
    if (index < 0 || static_cast<size_t>(index) >= N)
    {
        VELMO_LOG_ERROR_FORMAT("GLES: %s %d is out of range", what, index);
        return neutral;
    }
    return table[index];
}

struct SamplerDimension
{
    GLenum type;
    int32_t dimension;
};
// Dimensions use the numbering of kTextureTargets: 2 for 2D, 3 for 3D, 4 for cube, 5 for 2D array,
// 6 for cube array and 7 for buffer. Entries may stand in any order, since GetSamplerDimension
// sorts its own copy.
const SamplerDimension kSamplerDimensions[] = {
    {GL_SAMPLER_2D, 2}, {GL_SAMPLER_2D_SHADOW, 2}, {GL_SAMPLER_2D_MULTISAMPLE, 2}, {GL_INT_SAMPLER_2D, 2},
    {GL_INT_SAMPLER_2D_MULTISAMPLE, 2}, {GL_UNSIGNED_INT_SAMPLER_2D, 2}, {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, 2},
    {GL_SAMPLER_3D, 3}, {GL_INT_SAMPLER_3D, 3}, {GL_UNSIGNED_INT_SAMPLER_3D, 3},
    {GL_SAMPLER_CUBE, 4}, {GL_SAMPLER_CUBE_SHADOW, 4}, {GL_INT_SAMPLER_CUBE, 4}, {GL_UNSIGNED_INT_SAMPLER_CUBE, 4},
    {GL_SAMPLER_2D_ARRAY, 5}, {GL_SAMPLER_CUBE_MAP_ARRAY, 6},
    {GL_SAMPLER_BUFFER, 7}, {GL_INT_SAMPLER_BUFFER, 7}, {GL_UNSIGNED_INT_SAMPLER_BUFFER, 7},
};

// The position plus 2 is the dimension number, so the order is fixed: GL_TEXTURE_CUBE_MAP at index
// 2 is dimension 4.
const GLenum kTextureTargets[] = {GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_2D_ARRAY,
                                  GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_BUFFER};
}  // namespace

// Writes one row per graphics format number. Some rows are copies of earlier ones, so the order of
// the assignments matters.
void TranslationTablesGLES::Build(const GraphicsCaps& caps, int32_t level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    const bool S = gles.hasTextureStorage;
    // True when sized internal formats are to be used: on every level but ES 2.0, and there too
    // once texture storage is available, because immutable storage accepts only sized formats.
    const bool X = level != kGLES20 || S;
    const bool W = gles.hasTextureSwizzle;
    // Added to the rows that may be allocated with immutable storage; 0 when the device has none.
    const uint32_t st = S ? kGLFormatImmutableStorage : 0;
    const GLenum halfType = level == kGLES20 ? GLenum(kGLHalfFloatOES) : GLenum(GL_HALF_FLOAT);
    // There is no range check here: row must be below kFormatCount.
    auto set = [&](uint32_t row, GLenum internal, GLenum format, GLenum type, uint32_t flags) {
        m_Formats[row] = {internal, format, type, flags};
    };
    auto setAll = [&](uint32_t row, GLenum internal, GLenum format, GLenum type) { set(row, internal, format, type, st); };
    // Clearing first keeps nothing from an earlier Build, and leaves the numbers not assigned
    // below, such as 0 and 58, as all-zero rows.
    for (GLFormatDescGLES& row : m_Formats)
        row = {0, 0, 0, 0};

    const GLenum plain[4] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
    // GL requires the _INTEGER pixel formats for integer textures; the plain ones are for
    // normalized and float data.
    const GLenum integer[4] = {GL_RED_INTEGER, GL_RG_INTEGER, GL_RGB_INTEGER, GL_RGBA_INTEGER};
    // Four consecutive rows for one to four channels that share a component type. formats points
    // at the local arrays above, so a Group must not outlive this call.
    struct Group
    {
        uint32_t first;
        GLenum internal[4];
        const GLenum* formats;
        GLenum type;
    };
    // The twelve groups fill rows 5 to 52 without a gap. For example, first 13 with c 2 is row 15:
    // GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE.
    const Group groups[] = {
        {5, {GL_R8, GL_RG8, GL_RGB8, GL_RGBA8}, plain, GL_UNSIGNED_BYTE},
        {9, {GL_R8_SNORM, GL_RG8_SNORM, GL_RGB8_SNORM, GL_RGBA8_SNORM}, plain, GL_BYTE},
        {13, {GL_R8UI, GL_RG8UI, GL_RGB8UI, GL_RGBA8UI}, integer, GL_UNSIGNED_BYTE},
        {17, {GL_R8I, GL_RG8I, GL_RGB8I, GL_RGBA8I}, integer, GL_BYTE},
        {21, {GL_R16_EXT, GL_RG16_EXT, GL_RGB16_EXT, GL_RGBA16_EXT}, plain, GL_UNSIGNED_SHORT},
        {25, {GL_R16_SNORM_EXT, GL_RG16_SNORM_EXT, GL_RGB16_SNORM_EXT, GL_RGBA16_SNORM_EXT}, plain, GL_SHORT},
        {29, {GL_R16UI, GL_RG16UI, GL_RGB16UI, GL_RGBA16UI}, integer, GL_UNSIGNED_SHORT},
        {33, {GL_R16I, GL_RG16I, GL_RGB16I, GL_RGBA16I}, integer, GL_SHORT},
        {37, {GL_R32UI, GL_RG32UI, GL_RGB32UI, GL_RGBA32UI}, integer, GL_UNSIGNED_INT},
        {41, {GL_R32I, GL_RG32I, GL_RGB32I, GL_RGBA32I}, integer, GL_INT},
        {45, {GL_R16F, GL_RG16F, GL_RGB16F, GL_RGBA16F}, plain, halfType},
        {49, {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F}, plain, GL_FLOAT},
    };
    for (const Group& g : groups)
        for (uint32_t c = 0; c < 4; ++c)
            setAll(g.first + c, g.internal[c], g.formats[c], g.type);

    setAll(1, GL_SR8_EXT, GL_RED, GL_UNSIGNED_BYTE);
    setAll(2, GL_SRG8_EXT, GL_RG, GL_UNSIGNED_BYTE);
    const GLenum srgbInternal = X ? GL_SRGB8 : GL_SRGB_EXT;
    const GLenum srgbAlphaInternal = X ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT;
    // Without sized formats, the ES 2.0 sRGB extension wants the same unsized constant as internal
    // format and pixel format. In the other cases the pixel format is plain GL_RGB, and row 4
    // follows the same rule with alpha.
    setAll(3, srgbInternal, caps.hasSRGB && !X ? GL_SRGB_EXT : GL_RGB, GL_UNSIGNED_BYTE);
    setAll(4, srgbAlphaInternal, caps.hasSRGB && !X ? GL_SRGB_ALPHA_EXT : GL_RGBA, GL_UNSIGNED_BYTE);
    setAll(53, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    setAll(54, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    setAll(55, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    setAll(56, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
    setAll(57, GL_RGB10_A2UI, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
    setAll(59, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV);
    setAll(60, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV);
    set(61, W ? GL_R8 : GL_ALPHA, W ? GL_RED : GL_ALPHA, GL_UNSIGNED_BYTE, W && S ? kGLFormatImmutableStorage : 0);
    setAll(62, GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT);
    // A copy, so row 3 has to be filled by now.
    m_Formats[63] = m_Formats[3];
    setAll(64, srgbAlphaInternal, W ? GL_RGBA : GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    setAll(65, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE);
    // With swizzle the row is described as RGBA, sized or unsized. Without it the pixel format is
    // GL_BGRA_EXT, and the internal format depends on the device: GL_RGBA8 on desktop,
    // GL_BGRA8_EXT on ES with texture storage, and otherwise the unsized GL_BGRA_EXT, which
    // matches the pixel format as ES 2.0 uploads need.
    const GLenum bgraInternal = W ? (X ? GL_RGBA8 : GL_RGBA) : (IsDesktopFeatureLevel(level) ? GL_RGBA8 : (S ? GL_BGRA8_EXT : GL_BGRA_EXT));
    setAll(66, bgraInternal, W ? GL_RGBA : GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    setAll(67, GL_RGB8_SNORM, GL_RGB, GL_BYTE);
    setAll(68, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE);
    setAll(69, GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE);
    setAll(70, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE);
    setAll(71, GL_RGB8I, GL_RGB_INTEGER, GL_BYTE);
    setAll(72, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE);
    // Rows 73 to 77 repeat the packed formats of rows 53 to 57.
    for (uint32_t i = 0; i < 5; ++i)
        m_Formats[73 + i] = m_Formats[53 + i];
    setAll(80, srgbInternal, GL_RGBA, GL_UNSIGNED_BYTE);
    setAll(81, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    setAll(82, GL_RGBA32F, GL_RGBA, GL_FLOAT);
    setAll(83, gles.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
    // The depth rows fall back in a chain: 85 takes row 84 and 84 takes row 83, so they must be
    // filled in this order. A device with neither capability gets 16-bit depth in all three, and
    // row 85 then has no stencil.
    if (gles.hasDepth24)
        setAll(84, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    else
        m_Formats[84] = m_Formats[83];
    if (gles.hasPackedDepthStencil)
        setAll(85, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
    else
        m_Formats[85] = m_Formats[84];
    setAll(86, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT);
    setAll(87, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV);
    setAll(88, GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE);

    // Assigns consecutive rows starting at first, so a name inserted mid-list shifts every later
    // one. Pixel format and type stay 0 because compressed uploads take only the internal format.
    auto compressed = [&](uint32_t first, std::initializer_list<GLenum> internals, uint32_t flags) {
        for (GLenum internal : internals)
            set(first++, internal, 0, 0, flags);
    };
    // On this GPU family the S3TC rows go without the immutable storage flag, even when the device
    // supports storage.
    compressed(89, {GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT,
                    GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
               gles.isVivante2 ? 0 : st);
    compressed(95, {GL_COMPRESSED_RED_RGTC1_EXT, GL_COMPRESSED_SIGNED_RED_RGTC1_EXT, GL_COMPRESSED_RED_GREEN_RGTC2_EXT,
                    GL_COMPRESSED_SIGNED_RED_GREEN_RGTC2_EXT}, st);
    compressed(99, {GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_EXT, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT,
                    GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT, GL_COMPRESSED_RGBA_BPTC_UNORM_EXT}, st);
    compressed(103, {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT,
                     GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
                     GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG}, st);
    compressed(111, {GL_ATC_RGB_AMD, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD}, st);
    const uint32_t etc = gles.noStorageForETC ? 0 : st;
    // Row 113 is ETC1 on ES 2.0. Later levels use the ETC2 RGB format for it, whose decoder also
    // reads ETC1 data.
    compressed(113, {level == kGLES20 ? GLenum(GL_ETC1_RGB8_OES) : GLenum(GL_COMPRESSED_RGB8_ETC2), GL_COMPRESSED_SRGB8_ETC2, GL_COMPRESSED_RGB8_ETC2,
                     GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2,
                     GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_R11_EAC,
                     GL_COMPRESSED_SIGNED_R11_EAC, GL_COMPRESSED_RG11_EAC, GL_COMPRESSED_SIGNED_RG11_EAC}, etc);
    // Block sizes come in pairs, sRGB on the even row and linear on the odd one: 124 and 125 are
    // 4x4, 134 and 135 are 12x12. GetGraphicsFormatOfGL computes its answers from this layout.
    compressed(124, {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR,
                     GL_COMPRESSED_RGBA_ASTC_5x5_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_6x6_KHR,
                     GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR,
                     GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR}, st);
    // RenderTextureColorFormat hands out these four numbers; they share one RGBA4 description.
    for (uint32_t row = 137; row <= 140; ++row)
        setAll(row, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);

    // Indexed by vertex format number. Entry 0 is also what GetVertexFormat returns for a number
    // out of range.
    const GLVertexFormatGLES vertex[kVertexFormatCount] = {
        {GL_FLOAT, 0}, {halfType, 0}, {GL_UNSIGNED_BYTE, 2}, {GL_UNSIGNED_BYTE, 2}, {GL_BYTE, 2}, {GL_UNSIGNED_SHORT, 2},
        {GL_SHORT, 2}, {GL_UNSIGNED_BYTE, 1}, {GL_BYTE, 1}, {GL_UNSIGNED_SHORT, 1}, {GL_SHORT, 1}, {GL_UNSIGNED_INT, 1},
        {GL_INT, 1},
    };
    std::copy(std::begin(vertex), std::end(vertex), m_VertexFormats);
    const bool resolve = gles.hasBlitFramebuffer;
    // Index 0 is the draw target and index 1 the read target. Without framebuffer blits there are
    // no separate binding points, so both are GL_FRAMEBUFFER.
    m_FramebufferTargets[0] = resolve ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferTargets[1] = resolve ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
}

// The reference points into this object's table, so a later Build changes what it shows. A number
// out of range is logged and gets row 0, which Build leaves zeroed.
const GLFormatDescGLES& TranslationTablesGLES::GetFormatDesc(uint32_t graphicsFormat) const
{
    if (graphicsFormat >= kFormatCount)
    {
        VELMO_LOG_ERROR_FORMAT("GLES: graphics format %u is out of range", graphicsFormat);
        return m_Formats[0];
    }
    return m_Formats[graphicsFormat];
}

GLVertexFormatGLES TranslationTablesGLES::GetVertexFormat(uint32_t vertexFormat) const
{
    if (vertexFormat >= kVertexFormatCount)
    {
        VELMO_LOG_ERROR_FORMAT("GLES: vertex format %u is out of range, float is used", vertexFormat);
        return m_VertexFormats[0];
    }
    return m_VertexFormats[vertexFormat];
}

// Inverse of GetTextureTarget. A target outside the table gives -1 with no log, so callers can use
// it as a test.
int32_t TranslationTablesGLES::GetTextureDimension(GLenum target)
{
    for (int32_t i = 0; i < 6; ++i)
        if (kTextureTargets[i] == target)
            return i + 2;
    return -1;
}

GLenum TranslationTablesGLES::GetTextureTarget(int32_t dimension)
{
    // Dimension 5 reads index 3, GL_TEXTURE_2D_ARRAY. Dimensions 0 and 1 turn into negative
    // indices, which Lookup answers with GL_TEXTURE_2D.
    return Lookup(kTextureTargets, dimension - 2, GL_TEXTURE_2D, "texture dimension");
}

int32_t TranslationTablesGLES::GetSamplerDimension(GLenum samplerType)
{
    // Sorted once, on the first call; C++ makes the initialization of a local static thread-safe.
    static const auto sorted = [] {
        std::array<SamplerDimension, sizeof(kSamplerDimensions) / sizeof(kSamplerDimensions[0])> pairs{};
        std::copy(std::begin(kSamplerDimensions), std::end(kSamplerDimensions), pairs.begin());
        std::sort(pairs.begin(), pairs.end(), [](const SamplerDimension& a, const SamplerDimension& b) { return a.type < b.type; });
        return pairs;
    }();
    auto found = std::lower_bound(sorted.begin(), sorted.end(), samplerType,
                                  [](const SamplerDimension& pair, GLenum type) { return pair.type < type; });
    // lower_bound stops at the first type not less than the wanted one, which may be a different
    // type or the end, so equality is tested before the entry is used.
    return found != sorted.end() && found->type == samplerType ? found->dimension : -1;
}

// Gives one engine format for a GL internal format, using the row numbers that Build fills;
// renumbering a row there means changing it here. Several GL names can share an answer, as both
// sRGB-with-alpha names give 4.
uint32_t TranslationTablesGLES::GetGraphicsFormatOfGL(GLenum internal)
{
    switch (internal)
    {
        case GL_R8: return 5;
        case GL_RG8: return 6;
        case GL_RGB8: return 7;
        case GL_R16_EXT: return 21;
        case GL_RG16_EXT: return 22;
        case GL_RGB16_EXT: return 23;
        case GL_RGBA16_EXT: return 24;
        case GL_R16F: return 45;
        case GL_RG16F: return 46;
        case GL_RGB16F: return 47;
        case GL_RGBA16F: return 48;
        case GL_R32F: return 49;
        case GL_RG32F: return 50;
        case GL_RGB32F: return 51;
        case GL_RGBA32F: return 52;
        case GL_RGB565: return 53;
        case GL_RGB5_A1: return 54;
        case GL_RGBA4: return 55;
        case GL_RGB10_A2: return 56;
        case GL_RGB9_E5: return 59;
        case GL_R11F_G11F_B10F: return 60;
        case GL_ALPHA: case GL_ALPHA8_EXT: return 61;
        case kGLAlpha16: return 62;
        case GL_SRGB8: return 3;
        case GL_SRGB_ALPHA_EXT: case GL_SRGB8_ALPHA8: return 4;
        case GL_BGRA8_EXT: return 66;
        case GL_DEPTH_COMPONENT16: case GL_DEPTH_COMPONENT16_NONLINEAR_NV: return 83;
        case GL_DEPTH_COMPONENT24: return 84;
        case GL_DEPTH24_STENCIL8: return 85;
        case GL_COMPRESSED_SRGB_S3TC_DXT1_EXT: return 89;
        case GL_COMPRESSED_RGB_S3TC_DXT1_EXT: return 90;
        case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT: return 91;
        case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT: return 92;
        case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT: return 93;
        case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return 94;
        case GL_COMPRESSED_RED_RGTC1_EXT: return 95;
        case GL_COMPRESSED_RED_GREEN_RGTC2_EXT: return 97;
        case GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_EXT: return 99;
        case GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT: return 100;
        case GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT: return 101;
        case GL_COMPRESSED_RGBA_BPTC_UNORM_EXT: return 102;
        case GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT: return 103;
        case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG: return 104;
        case GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT: return 105;
        case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG: return 106;
        case GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT: return 107;
        case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG: return 108;
        case GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT: return 109;
        case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG: return 110;
        case GL_ATC_RGB_AMD: return 111;
        case GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD: return 112;
        case GL_ETC1_RGB8_OES: case GL_COMPRESSED_RGB8_ETC2: return 115;
        case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2: return 117;
        case GL_COMPRESSED_RGBA8_ETC2_EAC: return 119;
        case GL_COMPRESSED_R11_EAC: return 120;
        case GL_COMPRESSED_SIGNED_R11_EAC: return 121;
        case GL_COMPRESSED_RG11_EAC: return 122;
        case GL_COMPRESSED_SIGNED_RG11_EAC: return 123;
        default: break;
    }
    // The range spans every ASTC block size, but only six have rows. 8x8 is index 3 and gives 125
    // + 6 = 131, while a size such as 5x4 matches nothing and ends at the default below.
    if (internal >= GL_COMPRESSED_RGBA_ASTC_4x4_KHR && internal <= GL_COMPRESSED_RGBA_ASTC_12x12_KHR)
    {
        static const GLenum kAstc[] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR, GL_COMPRESSED_RGBA_ASTC_6x6_KHR,
                                       GL_COMPRESSED_RGBA_ASTC_8x8_KHR, GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
        for (uint32_t i = 0; i < 6; ++i)
            if (kAstc[i] == internal)
                return 125 + 2 * i;
    }
    if (internal >= GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR && internal <= GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR)
    {
        static const GLenum kAstcSrgb[] = {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR,
                                           GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR,
                                           GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR};
        // The sRGB rows are the even ones, so 8x8 gives 124 + 6 = 130.
        for (uint32_t i = 0; i < 6; ++i)
            if (kAstcSrgb[i] == internal)
                return 124 + 2 * i;
    }
    // Row 8 is GL_RGBA8, which has no case of its own. Unrecognized formats get the same answer,
    // so a caller cannot tell the two apart.
    return 8;
}

uint32_t TranslationTablesGLES::RenderTextureColorFormat(int32_t renderTextureFormat, bool srgb)
{
    // (linear, sRGB; 0: no sRGB form) per render-texture colour format.
    static const uint16_t kColorFormats[26][2] = {
        {8, 4},   {139, 0}, {48, 0}, {140, 0}, {53, 0}, {55, 0},  {54, 0},  {137, 0}, {56, 0}, {138, 0}, {24, 0}, {52, 0}, {50, 0},
        {46, 0},  {49, 0},  {45, 0}, {5, 0},   {44, 0}, {42, 0},  {41, 0},  {66, 64}, {141, 0}, {60, 0}, {22, 0}, {32, 0}, {6, 2}};
    // Unlike the Lookup tables, a number out of range gives 0 without a log.
    if (renderTextureFormat < 0 || renderTextureFormat >= 26)
        return 0;
    const uint16_t* row = kColorFormats[renderTextureFormat];
    // Format 0 gives 8, or 4 when sRGB is asked for. Format 2 has no sRGB form and gives 48 either
    // way.
    return srgb && row[1] != 0 ? row[1] : row[0];
}

GLenum TranslationTablesGLES::Topology(int32_t topology)
{
    // Quads come as indexed triangle pairs (GL has no quads): they draw as triangles. A zero here would
    // be GL_POINTS, drawing a quad mesh as its corners.
    static const GLenum kTopology[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS};
    return Lookup(kTopology, topology, GL_TRIANGLES, "topology");
}

GLenum TranslationTablesGLES::BlendFactor(int32_t factor)
{
    // The blitter's source factor 1 and destination factor 0 are GL_ONE and GL_ZERO here, a plain
    // overwrite.
    static const GLenum kFactors[] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                      GL_ONE_MINUS_SRC_ALPHA};
    return Lookup(kFactors, factor, GL_ONE, "blend factor");
}

GLenum TranslationTablesGLES::BlendOperation(int32_t operation)
{
    // Logical operations (5..20) have no ES equivalent; their desktop values are kept for desktop levels.
    static const GLenum kOperations[] = {
        GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
        0x1500, 0x150F, 0x1503, 0x150C, 0x1505, 0x150A, 0x1501, 0x150E, 0x1507, 0x1508, 0x1506, 0x1509, 0x1502, 0x1504, 0x150D, 0x150B,
        GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR, GL_COLORDODGE_KHR, GL_COLORBURN_KHR,
        GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR,
        GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR,
    };
    // The KHR advanced blend equations take 21 to 35; from 36 on the answer is GL_FUNC_ADD with a
    // log.
    return Lookup(kOperations, operation, GL_FUNC_ADD, "blend operation");
}

GLenum TranslationTablesGLES::CompareFunction(int32_t function)
{
    // Both ends of the table, 0 and 8, are GL_ALWAYS, so a depth function of 0 lets every fragment
    // pass.
    static const GLenum kCompare[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return Lookup(kCompare, function, GL_ALWAYS, "compare function");
}

GLenum TranslationTablesGLES::StencilOperation(int32_t operation)
{
    static const GLenum kStencil[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    // GL_KEEP as the fallback leaves the stencil buffer's contents alone.
    return Lookup(kStencil, operation, GL_KEEP, "stencil operation");
}

GLenum TranslationTablesGLES::BufferTarget(int32_t kind)
{
    static const GLenum kTargets[] = {GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER,
                                      GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER, GL_UNIFORM_BUFFER,
                                      GL_TRANSFORM_FEEDBACK_BUFFER, GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER};
    return Lookup(kTargets, kind, GL_ARRAY_BUFFER, "buffer target kind");
}

GLenum TranslationTablesGLES::BufferUsageHint(int32_t usage)
{
    // Several usages share a hint. GL treats it as advice about placement, so a wrong one costs
    // speed, not correctness.
    static const GLenum kHints[] = {GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY, GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
                                    GL_STREAM_DRAW, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW};
    return Lookup(kHints, usage, GL_DYNAMIC_DRAW, "buffer usage");
}

GLenum TranslationTablesGLES::WrapMode(int32_t wrap, bool hasMirrorOnce)
{
    static const GLenum kWrap[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE_EXT};
    // Tested before the lookup because GL rejects the mirror-clamp constant where the extension is
    // absent; mirrored repeat matches it over the first mirrored tile.
    if (wrap == 3 && !hasMirrorOnce)
        return GL_MIRRORED_REPEAT;
    return Lookup(kWrap, wrap, GL_REPEAT, "wrap mode");
}

GLenum TranslationTablesGLES::MagFilter(int32_t filter)
{
    // Magnification has no mipmap filters, so modes 1 and 2 are both linear.
    static const GLenum kMag[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    return Lookup(kMag, filter, GL_NEAREST, "filter mode");
}

GLenum TranslationTablesGLES::MinFilter(int32_t filter, bool hasMipmaps)
{
    static const GLenum kMin[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    static const GLenum kMinMips[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    // A mipmap filter on a texture without its full mip chain makes the texture incomplete in GL,
    // so hasMipmaps must be true only when the levels exist. Mode 2 differs from mode 1 only in
    // the mipmap table, where it also blends between levels.
    return hasMipmaps ? Lookup(kMinMips, filter, GL_NEAREST_MIPMAP_NEAREST, "filter mode") : Lookup(kMin, filter, GL_NEAREST, "filter mode");
}

GLenum TranslationTablesGLES::SwizzleSource(int32_t source)
{
    // 0 to 3 select a channel; 4 and 5 are the constants zero and one.
    static const GLenum kSwizzle[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};
    return Lookup(kSwizzle, source, GL_RED, "swizzle source");
}

GLenum TranslationTablesGLES::SRGBDecode(int32_t decode)
{
    static const GLenum kDecode[] = {GL_SKIP_DECODE_EXT, GL_DECODE_EXT};
    return Lookup(kDecode, decode, GL_DECODE_EXT, "sRGB decode");
}

GLbitfield TranslationTablesGLES::BlitMask(int32_t kind)
{
    // Kind 3 copies colour and depth together. GLbitfield and GLenum are the same unsigned type,
    // which lets this table go through Lookup.
    static const GLbitfield kMasks[] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                                        GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
    return Lookup(kMasks, kind, GL_COLOR_BUFFER_BIT, "blit kind");
}

GLenum TranslationTablesGLES::ReadBuffer(int32_t choice)
{
    // From 3 on, the choice minus 3 is the colour attachment, so 10 reads attachment 7. GL_BACK
    // belongs to the default framebuffer.
    static const GLenum kRead[] = {GL_NONE, GL_NONE, GL_BACK, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,
                                   GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4,
                                   GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6, GL_COLOR_ATTACHMENT7};
    return Lookup(kRead, choice, GL_NONE, "read buffer");
}

/*
 * Builds the GL translation tables from hand-made capabilities and checks chosen rows and lookups.
 * It needs no driver or context, since the tables depend only on the capabilities and the level
 * given to Build. Format and vertex rows are read from a built instance, while the remaining
 * lookups are static and need no Build. Inputs that a lookup does not know must still give a
 * defined result.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TranslationTablesGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// Starts from default capabilities, so a test names only what it changes. adjust is a plain
// function pointer and takes only lambdas without captures.
TranslationTablesGLES Built(int32_t level, void (*adjust)(GraphicsCaps&))
{
    GraphicsCaps caps;
    adjust(caps);
    TranslationTablesGLES tables;
    tables.Build(caps, level);
    return tables;
}
}  // namespace

TEST(TranslationTablesGLES, SrgbRowAtLevelOneFollowsStorageAndSrgb)
{
    // Has its own setup because the two flags would have to be captured. The auto return type
    // copies the row, so it outlives the local tables.
    auto row3 = [](bool storage, bool srgb) {
        GraphicsCaps caps;
        caps.gles.hasTextureStorage = storage;
        caps.hasSRGB = srgb;
        TranslationTablesGLES tables;
        tables.Build(caps, kGLES20);
        return tables.GetFormatDesc(3);
    };
    // Without texture storage, EXT_sRGB on OpenGL ES 2.0 wants the same unsized enum as internal
    // format and as pixel format.
    EXPECT_EQ(row3(false, true).internalFormat, uint32_t(GL_SRGB_EXT));
    EXPECT_EQ(row3(false, true).format, uint32_t(GL_SRGB_EXT));
    EXPECT_EQ(row3(false, false).format, uint32_t(GL_RGB));
    // glTexStorage2D accepts only sized formats, so the internal format becomes GL_SRGB8 while the
    // pixel data is described as plain GL_RGB.
    EXPECT_EQ(row3(true, true).internalFormat, uint32_t(GL_SRGB8));
    EXPECT_EQ(row3(true, true).format, uint32_t(GL_RGB));
    EXPECT_EQ(row3(true, true).flags, uint32_t(kGLFormatImmutableStorage));
}

TEST(TranslationTablesGLES, RowsWithoutSwizzleAndDepthFallbacks)
{
    TranslationTablesGLES tables = Built(kGLES20, [](GraphicsCaps& caps) { caps.gles.hasTextureStorage = true; });
    const GLFormatDescGLES& alpha = tables.GetFormatDesc(61);
    EXPECT_EQ(alpha.internalFormat, uint32_t(GL_ALPHA));
    EXPECT_EQ(alpha.format, uint32_t(GL_ALPHA));
    // Row 61 keeps the unsized GL_ALPHA and no storage flag, even though texture storage is
    // available.
    EXPECT_EQ(alpha.flags, 0u);
    EXPECT_EQ(tables.GetFormatDesc(66).format, uint32_t(GL_BGRA_EXT));
    EXPECT_EQ(tables.GetFormatDesc(66).internalFormat, uint32_t(GL_BGRA8_EXT));
    // The same depth row moves from 16 bits to 24 bits to packed depth-stencil as the capabilities
    // allow; the pixel type has to move with it.
    EXPECT_EQ(tables.GetFormatDesc(85).internalFormat, uint32_t(GL_DEPTH_COMPONENT16)) << "no depth24, no packed depth-stencil";

    TranslationTablesGLES depth24 = Built(kGLES20, [](GraphicsCaps& caps) { caps.gles.hasDepth24 = true; });
    EXPECT_EQ(depth24.GetFormatDesc(85).internalFormat, uint32_t(GL_DEPTH_COMPONENT24));
    EXPECT_EQ(depth24.GetFormatDesc(85).type, uint32_t(GL_UNSIGNED_INT));
    TranslationTablesGLES packed = Built(kGLES30, [](GraphicsCaps& caps) { caps.gles.hasPackedDepthStencil = true; });
    EXPECT_EQ(packed.GetFormatDesc(85).format, uint32_t(GL_DEPTH_STENCIL));
}

TEST(TranslationTablesGLES, LookupsAndNeutralEntries)
{
    // -1 marks a target or sampler type without a dimension of its own, which callers must check
    // before using it as an index.
    EXPECT_EQ(TranslationTablesGLES::GetTextureDimension(GL_TEXTURE_EXTERNAL_OES), -1);
    EXPECT_EQ(TranslationTablesGLES::GetTextureDimension(GL_TEXTURE_CUBE_MAP), 4);
    EXPECT_EQ(TranslationTablesGLES::GetSamplerDimension(GL_SAMPLER_2D_ARRAY_SHADOW), -1);
    EXPECT_EQ(TranslationTablesGLES::GetSamplerDimension(GL_SAMPLER_CUBE_SHADOW), 4);
    EXPECT_EQ(TranslationTablesGLES::GetSamplerDimension(GL_UNSIGNED_INT_SAMPLER_BUFFER), 7);
    // The reverse direction, from a sized GL format to the row number; linear and sRGB ASTC
    // formats have separate rows.
    EXPECT_EQ(TranslationTablesGLES::GetGraphicsFormatOfGL(GL_RGBA8), 8u);
    EXPECT_EQ(TranslationTablesGLES::GetGraphicsFormatOfGL(GL_COMPRESSED_RGBA_ASTC_6x6_KHR), 129u);
    EXPECT_EQ(TranslationTablesGLES::GetGraphicsFormatOfGL(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR), 134u);
    EXPECT_EQ(TranslationTablesGLES::GetGraphicsFormatOfGL(GL_DEPTH24_STENCIL8), 85u);

    // Values from shader files outside the tables take the neutral entry.
    EXPECT_EQ(TranslationTablesGLES::CompareFunction(4), uint32_t(GL_LEQUAL));
    // The fallbacks leave rendering defined: the comparison passes, the stencil value is kept and
    // blending adds.
    EXPECT_EQ(TranslationTablesGLES::CompareFunction(9), uint32_t(GL_ALWAYS));
    EXPECT_EQ(TranslationTablesGLES::StencilOperation(-1), uint32_t(GL_KEEP));
    EXPECT_EQ(TranslationTablesGLES::BlendFactor(11), uint32_t(GL_ONE));
    EXPECT_EQ(TranslationTablesGLES::BlendOperation(21), uint32_t(GL_MULTIPLY_KHR));
    EXPECT_EQ(TranslationTablesGLES::BlendOperation(36), uint32_t(GL_FUNC_ADD));
    EXPECT_EQ(TranslationTablesGLES::Topology(2), uint32_t(GL_TRIANGLES)) << "quads are triangle pairs, never points";
    EXPECT_EQ(TranslationTablesGLES::Topology(5), uint32_t(GL_POINTS));
    EXPECT_EQ(TranslationTablesGLES::Topology(6), uint32_t(GL_TRIANGLES));
    EXPECT_EQ(TranslationTablesGLES::BufferUsageHint(3), uint32_t(GL_STATIC_COPY));
    EXPECT_EQ(TranslationTablesGLES::BufferUsageHint(11), uint32_t(GL_DYNAMIC_DRAW));
    TranslationTablesGLES tables = Built(kGLES30, [](GraphicsCaps&) {});
    // An index beyond the format rows yields a row with internal format 0 instead of reading past
    // the table.
    EXPECT_EQ(tables.GetFormatDesc(500).internalFormat, 0u);
    EXPECT_EQ(tables.GetVertexFormat(1).type, uint32_t(GL_HALF_FLOAT));
    EXPECT_EQ(tables.GetVertexFormat(13).type, uint32_t(GL_FLOAT));
    EXPECT_EQ(tables.GetVertexFormat(9).kind, 1);
}

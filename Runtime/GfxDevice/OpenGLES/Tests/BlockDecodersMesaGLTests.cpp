// The software block decoders against Mesa's own: random ETC2, punch-through and EAC blocks and
// codec-encoded ASTC blocks are uploaded natively, fetched texel by texel into an RGBA8 target, read back
// and compared byte for byte with what our decoders make of the same blocks.
#include <GLES3/gl32.h>
#include <astcenc.h>
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include "Runtime/GfxDevice/OpenGLES/Tests/MesaContextTest.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"

namespace
{
// Ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3): one triangle that covers the
// whole clip square, so each pixel is shaded once and no vertex buffer or attribute is needed.
const char* kVertexShader = "#version 300 es\n"
                            "void main() { vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));"
                            " gl_Position = vec4(p, 0.0, 1.0); }\n";
// texelFetch takes whole texel coordinates and level 0, so no filtering or wrapping touches the
// value. Pixel (x, y) of the target gets texel (x, y), which keeps row 0 of the read-back equal to
// the first texel row without a flip.
const char* kFragmentShader = "#version 300 es\n"
                              "precision highp float; uniform highp sampler2D t; out vec4 colour;\n"
                              "void main() { colour = texelFetch(t, ivec2(gl_FragCoord.xy), 0); }\n";

// Returns 0 when the program does not link. The compile status is not asked for, because a shader
// that failed to compile makes the link fail as well.
GLuint CompileProgram()
{
    auto stage = [](GLenum kind, const char* text) {
        const GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        return s;
    };
    const GLuint program = glCreateProgram();
    glAttachShader(program, stage(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, stage(GL_FRAGMENT_SHADER, kFragmentShader));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked != 0 ? program : 0;
}

class BlockDecodersMesaGLTest : public MesaContextTest
{
protected:
    // What Mesa samples from the blocks uploaded as internalFormat: width x height RGBA8 pixels, rows from
    // the first texel row on.
    std::vector<uint8_t> SampleOnMesa(GLenum internalFormat, const std::vector<uint8_t>& blocks, int width, int height)
    {
        // EXPECT is needed in this method, since the ASSERT macros return without a value and
        // compile only in void functions. After a failure here the rest still runs.
        const GLuint program = CompileProgram();
        EXPECT_NE(program, 0u);
        GLuint texture = 0, target = 0, framebuffer = 0, vertexArray = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // GL demands that the byte count match the size and block format exactly, otherwise it
        // raises GL_INVALID_VALUE; the error check below catches a wrongly sized block vector.
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GLsizei(blocks.size()), blocks.data());
        // The default minifying filter wants mipmaps. With only level 0 uploaded the texture would
        // be incomplete, and its fetches would not return the texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "upload of 0x" << std::hex << internalFormat;
        glGenRenderbuffers(1, &target);
        glBindRenderbuffer(GL_RENDERBUFFER, target);
        // An 8-bit target keeps the comparison exact: a decoded byte b is fetched as b / 255 and
        // stored as b again.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target);
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glViewport(0, 0, width, height);
        glUseProgram(program);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        // RGBA rows are always a multiple of 4 bytes long, so the default pack alignment of 4 adds
        // no padding and the vector is filled tightly.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &target);
        glDeleteTextures(1, &texture);
        glDeleteProgram(program);
        return pixels;
    }

    std::vector<uint8_t> Decode(int format, const std::vector<uint8_t>& blocks, int width, int height)
    {
        // The 0xAB filling makes a pixel that the decoder leaves unwritten stand out, where zeros
        // could pass for decoded black.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0xAB);
        EXPECT_TRUE(DecompressTextureImage(TextureFormat(format), width, height, blocks.data(), blocks.size(), width, height, pixels.data()));
        return pixels;
    }

    // Stops at the first differing byte, as one wrong block would otherwise flood the log. The
    // ASSERT leaves only this helper, so the caller's loop goes on to its next case. With width
    // 32, byte 133 is reported as pixel (1, 1) channel 1: 133 / 4 is 33, and 133 % 4 is 1.
    static void ExpectSame(const std::vector<uint8_t>& mesa, const std::vector<uint8_t>& ours, int width)
    {
        ASSERT_EQ(mesa.size(), ours.size());
        for (size_t i = 0; i < mesa.size(); ++i)
            ASSERT_EQ(int(ours[i]), int(mesa[i])) << "pixel (" << (i / 4) % size_t(width) << ", " << (i / 4) / size_t(width) << ") channel "
                                                  << i % 4;
    }
};

// A random RGBA image encoded by the codec library, as a game's content would be.
std::vector<uint8_t> EncodeASTC(int width, int height, int edge, std::mt19937& random)
{
    std::vector<uint8_t> image(size_t(width) * size_t(height) * 4);
    // Smooth gradients with noise: something the encoder has to work at, in every block mode.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                image[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)] = uint8_t((x * 9 + y * 5 * (c + 1) + int(random() % 40)) & 0xFF);
    astcenc_config config;
    EXPECT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, unsigned(edge), unsigned(edge), 1, ASTCENC_PRE_FAST, 0, &config), ASTCENC_SUCCESS);
    // The context is made for one thread, so the single compress call with thread index 0 does the
    // whole image.
    astcenc_context* context = nullptr;
    EXPECT_EQ(astcenc_context_alloc(&config, 1, &context), ASTCENC_SUCCESS);
    // The codec takes an array of pointers, one for each depth slice; an image of depth 1 has one.
    void* slices[1] = {image.data()};
    astcenc_image in{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // An ASTC block takes 16 bytes whatever its footprint, and a partly covered block counts as a
    // whole one. 15 x 20 at edge 5 gives 3 x 4 blocks, 192 bytes.
    std::vector<uint8_t> blocks(size_t((width + edge - 1) / edge) * size_t((height + edge - 1) / edge) * 16);
    EXPECT_EQ(astcenc_compress_image(context, &in, &swizzle, blocks.data(), blocks.size(), 0), ASTCENC_SUCCESS);
    astcenc_context_free(context);
    return blocks;
}
}  // namespace

TEST_F(BlockDecodersMesaGLTest, RandomETC2BlocksDecodeAsMesaSamplesThem)
{
    struct Case
    {
        int format;
        GLenum internalFormat;
        size_t blockBytes;
    };
    // Formats 45 and 34 are both held against the same GL format. Only the last case has 16-byte
    // blocks, with 8 bytes of alpha beside the 8 of colour.
    const Case cases[] = {{45, GL_COMPRESSED_RGB8_ETC2, 8}, {34, GL_COMPRESSED_RGB8_ETC2, 8},
                          {46, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8}, {47, GL_COMPRESSED_RGBA8_ETC2_EAC, 16}};
    // The fixed seed makes a failing block come back on the next run. One stream feeds the cases
    // in turn, so reordering them changes the blocks that each one gets.
    std::mt19937_64 random(0x93);
    const int width = 32, height = 32;  // 64 blocks of each kind: every mode many times over
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        std::vector<uint8_t> blocks(size_t(width / 4) * size_t(height / 4) * c.blockBytes);
        // Steps by one 64-bit word, which works because both block sizes are multiples of 8; a
        // 16-byte block takes two words. The shifts store the low byte first, so the blocks do not
        // depend on the machine's byte order.
        for (size_t i = 0; i < blocks.size(); i += 8)
        {
            const uint64_t word = random();
            for (int b = 0; b < 8; ++b)
                blocks[i + size_t(b)] = uint8_t(word >> (8 * b));
        }
        ExpectSame(SampleOnMesa(c.internalFormat, blocks, width, height), Decode(c.format, blocks, width, height), width);
    }
}

TEST_F(BlockDecodersMesaGLTest, EncodedASTCBlocksDecodeAsMesaSamplesThem)
{
    struct Case
    {
        int format, edge;
        GLenum internalFormat;
        int width, height;
    };
    // The 15 x 20 and 24 x 18 images are 3 x 4 and 4 x 3 blocks, so a decoder that swapped block
    // rows and columns would fail there. Each size is a whole number of blocks.
    const Case cases[] = {{54, 4, GL_COMPRESSED_RGBA_ASTC_4x4, 16, 16},
                          {49, 5, GL_COMPRESSED_RGBA_ASTC_5x5, 15, 20},
                          {56, 6, GL_COMPRESSED_RGBA_ASTC_6x6, 24, 18},
                          {59, 12, GL_COMPRESSED_RGBA_ASTC_12x12, 24, 24}};
    std::mt19937 random(93);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        // Encoder output holds legal blocks, whereas random bytes could hit encodings that ASTC
        // defines as errors. The generator is passed by reference, so each image continues the
        // sequence of the one before.
        const std::vector<uint8_t> blocks = EncodeASTC(c.width, c.height, c.edge, random);
        ExpectSame(SampleOnMesa(c.internalFormat, blocks, c.width, c.height), Decode(c.format, blocks, c.width, c.height), c.width);
    }
}

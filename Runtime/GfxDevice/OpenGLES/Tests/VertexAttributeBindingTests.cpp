// Attribute binding from a declaration, the streams and the program's channel mask, on a scripted driver.
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/OpenGLES/Tests/LogCapture.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/RecordingGL.h"
#include "Runtime/GfxDevice/OpenGLES/VertexDeclarationGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
using CallList = std::vector<std::string>;
int s_DefaultStreams = 0;
VertexStreamGLES DefaultStream(int, uint32_t)
{
    ++s_DefaultStreams;
    return {77, 12};
}

class VertexAttributeBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recgl::S() = recgl::Script();
        ResetGraphicsCaps();
        GraphicsCapsInstance().gles.maxVertexAttributes = 15;
        recgl::Install(gl);
        gl.BuildTranslationTables(GraphicsCapsInstance(), kGLES30);
        gl.SetCaching(true);
        s_DefaultStreams = 0;
        // Position (float3), normal (float3), colour absent, uv0 (float2), all in stream 0.
        layout.channels[0] = {0, 0, 0, 3};
        layout.channels[1] = {0, 12, 0, 3};
        layout.channels[3] = {0, 24, 0, 2};
        layout.channels[4] = {0, 32, 0, 2};
        layout.channels[7] = {0, 40, 0, 4};
    }
    void TearDown() override { ResetGraphicsCaps(); }
    std::vector<std::string>& Calls() { return recgl::S().calls; }
    GLInterfaceGLES gl;
    VertexChannelLayout layout;
    VertexStreamGLES stream[1] = {{5, 56}};
};
}  // namespace

TEST_F(VertexAttributeBindingTest, MaskedChannelsTakeConsecutiveIndicesAndTheRestIsDisabled)
{
    VertexDeclarationGLES declaration(layout);
    BindVertexAttributesGLES(gl, 0b1011, declaration, stream, 2, 1, 0, &DefaultStream);
    EXPECT_EQ(gl.EnabledAttributeMask(), 0b111u);
    ASSERT_GE(Calls().size(), 7u);
    EXPECT_EQ(Calls()[0], "glEnableVertexAttribArray(0)");
    EXPECT_EQ(Calls()[1], "glBindBuffer(0x8892, 5)");
    EXPECT_EQ(Calls()[2], "glVertexAttribPointer(0, 3, 0x1406, 0, 56, 112)") << "offset + first vertex x stride";
    EXPECT_EQ(Calls()[6], "glVertexAttribPointer(2, 2, 0x1406, 0, 56, 136)");

    // The same draw again reaches GL with nothing.
    Calls().clear();
    BindVertexAttributesGLES(gl, 0b1011, declaration, stream, 2, 1, 0, &DefaultStream);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(VertexAttributeBindingTest, AnAbsentChannelStillTakesItsIndex)
{
    VertexDeclarationGLES declaration(layout);
    BindVertexAttributesGLES(gl, 0b1101, declaration, stream, 0, 1, 0, &DefaultStream);  // position, colour (absent), uv0
    EXPECT_EQ(gl.EnabledAttributeMask(), 0b101u);
}

TEST_F(VertexAttributeBindingTest, DefaultStreamOnlyWithAVertexCount)
{
    layout.channels[2] = {1, 0, 2, 4};  // colour from the default stream (index = stream count)
    VertexDeclarationGLES declaration(layout);
    BindVertexAttributesGLES(gl, 0b101, declaration, stream, 0, 1, 0, &DefaultStream);
    EXPECT_EQ(s_DefaultStreams, 0);
    EXPECT_EQ(gl.EnabledAttributeMask(), 0b1u);
    BindVertexAttributesGLES(gl, 0b101, declaration, stream, 0, 1, 30, &DefaultStream);
    EXPECT_EQ(s_DefaultStreams, 1);
    EXPECT_EQ(gl.EnabledAttributeMask(), 0b11u);
    EXPECT_EQ(Calls().back(), "glVertexAttribPointer(1, 4, 0x1401, 1, 12, 0)") << "normalised bytes";
}

TEST_F(VertexAttributeBindingTest, BeyondTheMaximumWarnsAndStaysUnbound)
{
    GraphicsCapsInstance().gles.maxVertexAttributes = 4;
    LogCapture capture;
    VertexDeclarationGLES declaration(layout);
    BindVertexAttributesGLES(gl, 0b10011011, declaration, stream, 0, 1, 0, &DefaultStream);
    EXPECT_EQ(gl.EnabledAttributeMask(), 0b1111u);
    ASSERT_FALSE(LogCapture::Console().empty());
    EXPECT_EQ(LogCapture::Console().back(), "OpenGL warning: Trying to bind too many vertex attributes (got 4 max is 4).\n");
}

TEST_F(VertexAttributeBindingTest, CacheSharesOneDeclarationPerLayout)
{
    VertexDeclarationCacheGLES cache;
    VertexDeclaration* first = cache.GetVertexDeclaration(layout);
    EXPECT_EQ(cache.GetVertexDeclaration(layout), first);
    EXPECT_TRUE(first->GetLayout() == layout);
}

TEST_F(VertexAttributeBindingTest, LocationsFollowTheProgramsChannelsWhateverTheDrawNames)
{
    VertexDeclarationGLES declaration(layout);
    // The program gave locations to position, normal and uv1 (0, 1, 2); the draw names position, uv0 and uv1: uv1
    // feeds location 2, position 0, and uv0 (no location in the program) and normal (not in the draw) stay unbound.
    BindVertexAttributesGLES(gl, 0b11001, declaration, stream, 0, 1, 0, &DefaultStream, 0b10011);
    EXPECT_EQ(gl.EnabledAttributeMask(), 0b101u);
    EXPECT_EQ(Calls().back(), "glVertexAttribPointer(2, 2, 0x1406, 0, 56, 32)") << "uv1's offset at location 2";
}

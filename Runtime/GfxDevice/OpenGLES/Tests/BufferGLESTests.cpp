/*
 * Checks how a buffer description becomes pooled GL storage, on a recording GL whose calls can be
 * counted. The fixture owns one GL interface, one pool and one map from compute id to record, and
 * the tests that build a BufferGLES hand it the pool, the map and a description from Desc. Whether
 * a compute buffer gets storage depends on a capability bit, so that bit has to be set or cleared
 * before the buffer is constructed.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/OpenGLES/BufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/RecordingGL.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
GfxBufferDesc Desc(uint32_t target, uint32_t usage, uint64_t size = 64, uint32_t computeID = 0)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    desc.usage = usage;
    desc.computeID = computeID;
    return desc;
}

class BufferGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recgl::S() = recgl::Script();
        ResetGraphicsCaps();
        // Has to follow the reset, which would otherwise wipe the compute bit.
        GraphicsCapsInstance().shaderCaps |= kShaderCapsCompute;
        recgl::Install(gl);
        gl.SetCaching(true);
    }
    void TearDown() override { ResetGraphicsCaps(); }
    // The pool holds a reference to gl, so gl is declared first and destroyed last.
    GLInterfaceGLES gl;
    DataBufferPoolGLES pool{gl};
    ComputeBufferMapGLES computeBuffers;
};
}  // namespace

TEST_F(BufferGLESTest, StorageUsageFollowsTargetAndMode)
{
    EXPECT_EQ(BufferStorageUsageGLES(Desc(kGfxBufferTargetVertex, 7)), 1);
    EXPECT_EQ(BufferStorageUsageGLES(Desc(kGfxBufferTargetVertex, 3)), 3);
    EXPECT_EQ(BufferStorageUsageGLES(Desc(kGfxBufferTargetIndex, 3)), 5);
    EXPECT_EQ(BufferStorageUsageGLES(Desc(kGfxBufferTargetIndex, 2)), 6);
    EXPECT_EQ(BufferStorageUsageGLES(Desc(0x04, 0)), 9);
    EXPECT_EQ(BufferStorageUsageGLES(Desc(0, 0)), 0);
}

TEST_F(BufferGLESTest, ComputeBuffersNeedComputeAndKeepTheFirstRecord)
{
    GraphicsCapsInstance().shaderCaps &= ~uint32_t(kShaderCapsCompute);
    {
        BufferGLES none(pool, computeBuffers, Desc(0x04, 0, 64, 5), nullptr);
        EXPECT_EQ(none.Storage(), nullptr);
        EXPECT_EQ(none.ComputeRecord(), nullptr);
    }
    GraphicsCapsInstance().shaderCaps |= kShaderCapsCompute;
    BufferGLES* first = new BufferGLES(pool, computeBuffers, Desc(0x10, 0, 64, 5), nullptr);
    ASSERT_NE(first->CounterStorage(), nullptr) << "an append buffer has a counter";
    // Compute storage keeps its exact size: 4 bytes here, not the 64-byte minimum that the pool
    // gives to other usages.
    EXPECT_EQ(first->CounterStorage()->GetSize(), 4u);
    EXPECT_EQ(first->CounterStorage()->GetUsage(), 9);
    BufferGLES* second = new BufferGLES(pool, computeBuffers, Desc(0x04, 0, 64, 5), nullptr);
    EXPECT_EQ(computeBuffers.at(5)->buffer, first);
    delete second;  // a duplicate id: the first buffer's entry stays
    ASSERT_EQ(computeBuffers.count(5), 1u);
    EXPECT_EQ(computeBuffers.at(5)->buffer, first);
    delete first;
    EXPECT_TRUE(computeBuffers.empty());
}

TEST_F(BufferGLESTest, InitialDataIsOneBufferData)
{
    char data[64] = {};
    BufferGLES buffer(pool, computeBuffers, Desc(kGfxBufferTargetVertex, 0), data);
    ASSERT_NE(buffer.Storage(), nullptr);
    size_t uploads = 0;
    // rfind at position 0 is a prefix test, and glBufferSubData does not match it; the bool adds 0
    // or 1.
    for (const std::string& call : recgl::S().calls)
        uploads += call.rfind("glBufferData", 0) == 0;
    EXPECT_EQ(uploads, 1u);
}

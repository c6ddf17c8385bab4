/*
 * Checks when constant buffer data is sent to the GPU, on a recording GL with a real buffer pool.
 * A test gets an entry's index from FindOrCreate, may give the entry a binding point, writes
 * values by that index and then calls UploadAndBind, which sends only dirty entries. UploadCount
 * keeps growing over the life of the set, so each expected count includes the uploads before it.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/OpenGLES/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/RecordingGL.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
class ConstantBufferSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recgl::S() = recgl::Script();
        ResetGraphicsCaps();
        recgl::Install(gl);
        gl.SetCaching(true);
    }
    void TearDown() override { ResetGraphicsCaps(); }
    GLInterfaceGLES gl;
    DataBufferPoolGLES pool{gl};
};
}  // namespace

TEST_F(ConstantBufferSetTest, UnchangedValuesUploadNothing)
{
    ConstantBufferSetGLES set(pool);
    const int index = set.FindOrCreate(3, 64, nullptr);
    // A new entry starts dirty, so it is uploaded once even though nothing has been written to it.
    set.UploadAndBind();
    EXPECT_EQ(set.UploadCount(), 1u);
    const float color[4] = {1, 0.5f, 0.25f, 1};
    set.WriteValue(index, 16, color, 16);
    EXPECT_TRUE(set.IsDirty(index));
    set.UploadAndBind();
    set.WriteValue(index, 16, color, 16);
    EXPECT_FALSE(set.IsDirty(index)) << "the same 16 bytes again";
    set.UploadAndBind();
    EXPECT_EQ(set.UploadCount(), 2u);
    const int32_t one = 1;
    // Offset 60 plus 4 bytes ends exactly at 64 and is taken, while 62 plus 4 would end at 66.
    // Only the first write adds an upload.
    set.WriteValue(index, 60, &one, 4);
    set.WriteValue(index, 62, &one, 4);       // past the end: ignored
    set.WriteValue(int(set.Count()), 0, &one, 4);  // no such entry
    set.UploadAndBind();
    EXPECT_EQ(set.UploadCount(), 3u);
}

TEST_F(ConstantBufferSetTest, SizesMakeEntriesAndOnlyBoundOnesBind)
{
    ConstantBufferSetGLES set(pool);
    // An entry is identified by its id and size together, so id 7 has two, and the size given to
    // SetBindingPoint picks the one to bind.
    const int small = set.FindOrCreate(7, 32, nullptr);
    const int large = set.FindOrCreate(7, 48, nullptr);
    EXPECT_NE(small, large);
    EXPECT_EQ(set.FindOrCreate(7, 32, nullptr), small);
    EXPECT_EQ(set.SetBindingPoint(7, 2, 48), large);
    recgl::S().calls.clear();
    set.UploadAndBind();
    size_t binds = 0;
    for (const std::string& call : recgl::S().calls)
        binds += call.rfind("glBindBufferBase(0x8A11, 2,", 0) == 0;
    EXPECT_EQ(binds, 1u);
    EXPECT_EQ(set.UploadCount(), 2u) << "the unbound entry is uploaded but not bound";
}

TEST_F(ConstantBufferSetTest, InFlightStorageIsSwappedBeforeTheUpload)
{
    ConstantBufferSetGLES set(pool);
    const int index = set.FindOrCreate(1, 64, nullptr);
    set.SetBindingPoint(1, 0, 64);
    set.UploadAndBind();
    // From here the GPU may still be reading the storage. Overwriting it in place could change
    // data under an earlier draw, so the next upload has to move to another buffer.
    set.MarkUsed();
    const float v = 2.0f;
    set.WriteValue(index, 0, &v, 4);
    set.UploadAndBind();
    EXPECT_EQ(pool.PendingCount(), 1u) << "the buffer the GPU reads went back to the pool";
}

// Transform-feedback skinning: bone capacities and the method each limit picks, the generated text's
// integer bone indices, the texture method's ring, and one skinned vertex read back on Mesa.
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/SkinningGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"

namespace
{
// Checks transform-feedback skinning from the choice of method to the captured vertex. The first
// tests call pure functions for the bone capacity, the method and the shader text, and need no
// device. The others run on the device of GfxDeviceGLESTest: one steps the texture method through
// its ring, the last skins a single vertex with each of the three methods. That last test forces a
// method by altering the queried limits, and treats any line in the captured log as a failure.
TEST(SkinningMethods, CapacitiesAndTheMethodEachLimitPicks)
{
    EXPECT_EQ(SkinBoneCapacity(33), 40);
    EXPECT_EQ(SkinBoneCapacity(40), 40);
    EXPECT_EQ(SkinBoneCapacity(41), 48);
    // 80 and 88 are neighbouring capacities. At 12 floats a bone, the size the ring test writes,
    // they need 960 and 1056 components, on either side of the 1024 given here.
    const SkinLimitsGLES limits{1024, true, 16384, 4096};
    EXPECT_EQ(ChooseSkinMethodGLES(80, limits), kSkinMethodUniforms);
    EXPECT_EQ(ChooseSkinMethodGLES(88, limits), kSkinMethodUniformBuffer);
    // The same 88 bones without uniform buffers leave only the texture method.
    const SkinLimitsGLES noBuffers{1024, false, 0, 4096};
    EXPECT_EQ(ChooseSkinMethodGLES(88, noBuffers), kSkinMethodTexture);
}

TEST(SkinningMethods, BoneIndicesAreUnsignedIntegerInputs)
{
    // The searches match exact text, so a change of qualifier or spacing in the generator fails
    // them too.
    EXPECT_NE(SkinningVertexShaderText(8, 0, 1, 1, true).find("in highp uint in_boneIndices;"), core::string::npos);
    EXPECT_NE(SkinningVertexShaderText(8, 1, 2, 1, true).find("in uvec2 in_boneIndices;"), core::string::npos);
    // The locations matter as much as the types: the vertex attribute setup has to use the same
    // numbers.
    const core::string four = SkinningVertexShaderText(8, 2, 4, 3, true);
    EXPECT_NE(four.find("in uvec4 in_boneIndices;"), core::string::npos);
    EXPECT_NE(four.find("layout(location=1) in vec3 in_normal;"), core::string::npos);
    EXPECT_NE(four.find("layout(location=3) in vec4 in_boneWeights;"), core::string::npos);
}

// The alias gives these tests a suite name of their own on the shared fixture.
typedef GfxDeviceGLESTest SkinningGLTest;

TEST_F(SkinningGLTest, TextureMethodRingRotates)
{
    TFMethodGLES* method = CreateTFMethodGLES(kSkinMethodTexture, device->GL());
    // Room for 96 floats, 12 for each of 8 bones; the loop fills all of them before EndUpdate.
    float* values = method->BeginUpdate(12 * 8);
    for (int i = 0; i < 96; ++i)
        values[i] = float(i);
    method->EndUpdate();
    for (int draw = 0; draw < 3; ++draw)
    {
        // Read before AfterDraw moves the ring on, so the three draws see 0, 1 and 2.
        EXPECT_EQ(TextureMethodRingIndex(*method), draw);
        method->Bind(0);
        method->AfterDraw();
    }
    // The third AfterDraw wraps to 0, which shows a ring of three.
    EXPECT_EQ(TextureMethodRingIndex(*method), 0);
    VELMO_DELETE(method, kMemGfxDevice);
}

TEST_F(SkinningGLTest, OneSkinnedVertexReadsBackItsTransformedPosition)
{
    MakeTargetAndStates();
    const int methods[3] = {kSkinMethodUniforms, kSkinMethodUniformBuffer, kSkinMethodTexture};
    for (int method : methods)
    {
        const float position[3] = {1.0f, 2.0f, 3.0f};
        const uint32_t boneIndex = 0;
        GfxBufferDesc source;
        source.size = sizeof(position);
        source.target = kGfxBufferTargetVertex;
        GfxBufferDesc bones;
        bones.size = sizeof(boneIndex);
        bones.target = kGfxBufferTargetVertex;
        GfxBufferDesc skinned;
        skinned.size = 12;
        skinned.target = kGfxBufferTargetVertex;
        skinned.usage = 3;
        BufferGLES* src = static_cast<BufferGLES*>(device->CreateBuffer(source, position, 0));
        BufferGLES* idx = static_cast<BufferGLES*>(device->CreateBuffer(bones, &boneIndex, 0));
        // Created without data: whatever is read back later was written by the skinning pass.
        BufferGLES* dst = static_cast<BufferGLES*>(device->CreateBuffer(skinned, nullptr, 0));

        GpuSkinPoseBuffer* pose = device->CreateGPUSkinPoseBuffer();
        ASSERT_NE(pose, nullptr);
        Matrix4x4f bone;
        // Elements 12 to 14 hold the translation of a column-major matrix. The expected result
        // needs the rest to be identity, as constructed.
        bone.GetPtr()[12] = 10.0f;
        bone.GetPtr()[13] = 20.0f;
        bone.GetPtr()[14] = 30.0f;
        // Limits that lead to the method under test.
        SkinLimitsGLES limits = QuerySkinLimitsGLES(device->GL());
        // Uniforms are preferred when they fit, so they are ruled out for both other methods; the
        // texture method also needs uniform buffers ruled out.
        if (method != kSkinMethodUniforms)
            limits.maxVertexUniformComponents = 0;
        if (method == kSkinMethodTexture)
            limits.hasUniformBuffers = false;
        TransformFeedbackSkinPoseBuffer* tf = static_cast<TransformFeedbackSkinPoseBuffer*>(pose);
        tf->Update(&bone, 1, limits);
        // Stops here on a mismatch, since the readback would then test another method.
        ASSERT_EQ(tf->Method()->Kind(), method);
        // One bone is rounded up to the capacity of 8.
        EXPECT_EQ(pose->GetBoneCount(), 8);

        const SkinJobGLES job{src->Storage()->GetBuffer(), 12, idx->Storage()->GetBuffer(), dst, tf, 1, 1, kSkinCapturePosition, true};
        // Takes up errors left by the setup, and the log is then cleared, so later lines belong to
        // the skinning.
        device->GL().CheckGLError("before skinning", __FILE__, __LINE__);
        LogCapture::Log().clear();
        device->SkinOnGPU(&job, nullptr, nullptr);
        for (const std::string& line : LogCapture::Log())
            ADD_FAILURE() << line;
        float out[3] = {};
        const void* mapped = dst->Storage()->Map(0, 12, GL_MAP_READ_BIT);
        ASSERT_NE(mapped, nullptr);
        // Copied out before Unmap, after which the pointer is no longer valid.
        std::memcpy(out, mapped, 12);
        dst->Storage()->Unmap();
        // 1 + 10, 2 + 20 and 3 + 30 are exact in float, so plain equality is enough.
        EXPECT_EQ(out[0], 11.0f) << "method " << method;
        EXPECT_EQ(out[1], 22.0f) << "method " << method;
        EXPECT_EQ(out[2], 33.0f) << "method " << method;
        LogCapture::Log().clear();
        EXPECT_TRUE(device->GL().CheckGLError("skinning", __FILE__, __LINE__));
        for (const std::string& line : LogCapture::Log())
            ADD_FAILURE() << line;
        device->DeleteGPUSkinPoseBuffer(pose);
        for (GfxBuffer* b : {static_cast<GfxBuffer*>(src), static_cast<GfxBuffer*>(idx), static_cast<GfxBuffer*>(dst)})
            device->DeleteBuffer(b);
    }
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}
}

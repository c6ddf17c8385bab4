// Compute on Mesa through GfxDeviceGLES: a dispatch writes a storage buffer that reads back exactly,
// one shader-storage barrier between a writing and a reading dispatch, random-write target indices,
// compute uniforms with too many or too few elements, link failures and out-of-range reads.
#include "Runtime/GfxDevice/OpenGLES/ComputeGLES.h"
#include <cstring>
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"

namespace
{
// Four invocations per group, so the 4 groups dispatched below fill 16 values, exactly the 64
// bytes that Buffer() makes.
const char* const kWriter =
    "#version 310 es\nlayout(local_size_x = 4) in;\nlayout(std430, binding = 0) buffer Out { uint values[]; };\n"
    "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + 1u; }\n";
const char* const kReader =
    "#version 310 es\nlayout(local_size_x = 4) in;\nlayout(std430, binding = 0) buffer In { uint v[]; };\n"
    "layout(std430, binding = 1) buffer Out { uint w[]; };\nuniform vec4 _Scale;\n"
    "void main() { w[gl_GlobalInvocationID.x] = v[gl_GlobalInvocationID.x] + uint(_Scale.x); }\n";

class GfxDeviceGLESCompute : public GfxDeviceGLESTest
{
protected:
    GpuComputeProgram* Program(const char* text)
    {
        return device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
    }
    // A buffer has two handles: the returned id is what binds and readbacks go by, the pointer in
    // `out` is what DeleteBuffer takes. The id has to be made first, because CreateBuffer learns
    // it from the description. The caller deletes the buffer.
    int32_t Buffer(GfxBuffer*& out)
    {
        GfxBufferDesc desc;
        desc.size = 64;
        desc.target = 0x4;
        desc.computeID = uint32_t(device->CreateComputeBufferID());
        out = device->CreateBuffer(desc, nullptr, 0);
        return int32_t(desc.computeID);
    }
};

TEST_F(GfxDeviceGLESCompute, DispatchesWriteBuffersAndOneBarrierSeparatesWriterAndReader)
{
    ASSERT_NE(GraphicsCapsInstance().shaderCaps & kShaderCapsCompute, 0u);
    GpuComputeProgram* writer = Program(kWriter);
    GpuComputeProgram* reader = Program(kReader);
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(reader, nullptr);
    GfxBuffer *first = nullptr, *second = nullptr;
    const int32_t a = Buffer(first), b = Buffer(second);

    device->BindComputeBuffer(a, 0, true);
    device->DispatchComputeProgram(writer, 4, 1, 1);
    // Nothing was written before this dispatch, so it needs no barrier; its own write to `a` makes
    // one due for a later reader.
    EXPECT_EQ(device->BarriersIssued(), 0u);

    const GLint scale = device->GL().gl.glGetUniformLocation(reader->program, "_Scale");
    // The uniform has four floats, so 4 elements are expected. 20 bytes are 5 elements: the first
    // four are set and the 9 is dropped, leaving _Scale.x at 5. 12 bytes are 3 elements and set
    // nothing, so the reader adds 5 and not 7, which the readback at the end confirms.
    const ComputeUniform desc{-1, 0, scale, 1, 4, 1};
    const float five[5] = {5, 0, 0, 0, 9};
    device->SetComputeUniform(reader, &desc, 20, five);
    ASSERT_FALSE(LogCapture::Log().empty());
    EXPECT_EQ(LogCapture::Log().back(), "ComputeShader: Trying to set uniform with 5 elements whereas only 4 were expected. The excess data is being discarded.");
    const float seven[3] = {7, 0, 0};
    device->SetComputeUniform(reader, &desc, 12, seven);
    EXPECT_EQ(LogCapture::Log().back(), "ComputeShader: Trying to set uniform with 3 elements whereas 4 were expected. Could not set uniform.");

    // Binding `a` again for reading is what makes its earlier write matter. `b` is bound for
    // writing but has no write behind it, so the dispatch issues one barrier, not two.
    device->BindComputeBuffer(a, 0, false);
    device->BindComputeBuffer(b, 1, true);
    device->DispatchComputeProgram(reader, 4, 1, 1);
    EXPECT_EQ(device->BarriersIssued(), 1u);

    uint32_t values[16] = {};
    device->GetComputeBufferData(a, values, sizeof(values), 0);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], i * 3 + 1) << i;
    device->GetComputeBufferData(b, values, sizeof(values), 0);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], i * 3 + 1 + 5) << i;

    LogCapture::Log().clear();
    // 128 bytes are asked of a 64-byte buffer, and `values` holds 64 as well, so the read must be
    // refused before the copy; copying the full size would overrun the array.
    device->GetComputeBufferData(a, values, 128, 0);
    EXPECT_FALSE(LogCapture::Log().empty());
    device->DestroyComputeProgram(writer);
    device->DestroyComputeProgram(reader);
    EXPECT_EQ(writer, nullptr);
    device->DeleteBuffer(first);
    device->DeleteBuffer(second);
}

TEST_F(GfxDeviceGLESCompute, StorageBlocksAtBindingsZeroAndTwoGiveThreeBufferParameters)
{
    const char* text =
        "#ifdef VERTEX\n#version 310 es\nin vec4 in_POSITION0;\nlayout(std430, binding = 0) readonly buffer First { vec4 a[]; };\n"
        "layout(std430, binding = 2) readonly buffer Third { vec4 b[]; };\n"
        "void main() { gl_Position = in_POSITION0 + a[0] + b[0]; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 310 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    GlslProgramCreateInfo info;
    GpuProgram* program = device->CreateGpuProgram(GraphicsCapsInstance().gles.supportedShaderTypes[0], text, strlen(text), &info);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    // The list is indexed by binding and reaches up to the highest one: bindings 0 and 2 give
    // three entries, with nameID -1 marking the gap at 1.
    const dynamic_array<BufferParameter>& buffers = program->GetParams().GetBufferParams();
    ASSERT_EQ(buffers.size(), 3u);
    EXPECT_EQ(buffers[0].nameID, ShaderPropertyIdForName("First"));
    EXPECT_EQ(buffers[1].nameID, -1);
    EXPECT_EQ(buffers[2].nameID, ShaderPropertyIdForName("Third"));
    EXPECT_EQ(buffers[2].bindIndex, 2);
    device->DestroyGpuProgram(program);
}

// A texture written through an image during one draw is sampled by the next: the barrier comes with
// that draw, not when the texture is bound.
TEST_F(GfxDeviceGLESCompute, AnImageWriteThenASampledDrawBarriersAtTheDraw)
{
    int32_t texture = 0;
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = SetUpTexturedQuad(texture, info);
    ASSERT_NE(program, nullptr);
    // The first draw has the texture as its image target and nothing in the sampled slot. The
    // target is then cleared before the texture is bound for sampling, so one draw does not have
    // it in both roles.
    Bind(program, Stream(program->GetParams(), 0));
    device->SetRandomWriteTargetTexture(0, texture);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(device->BarriersIssued(), 0u);
    device->ClearRandomWriteTargets();
    Bind(program, Stream(program->GetParams(), texture));
    EXPECT_EQ(device->BarriersIssued(), 0u);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(device->BarriersIssued(), 1u);
    EXPECT_TRUE(device->GL().CheckGLError("image then sample", __FILE__, __LINE__));
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    device->DeleteTexture(texture);
}

// A dispatch writes draw arguments that an indirect draw reads: the draw waits for the command barrier.
TEST_F(GfxDeviceGLESCompute, IndirectDrawReadsArgumentsADispatchWrote)
{
    // The four words follow GL's layout for a non-indexed indirect draw: 3 vertices, 1 instance,
    // first vertex 0 and a last word of 0. Together they fill the 16-byte buffer.
    GpuComputeProgram* writer = Program(
        "#version 310 es\nlayout(local_size_x = 1) in;\nlayout(std430, binding = 0) buffer Args { uint a[]; };\n"
        "void main() { a[0] = 3u; a[1] = 1u; a[2] = 0u; a[3] = 0u; }\n");
    ASSERT_NE(writer, nullptr);
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = 0x4 | 0x40;
    desc.computeID = uint32_t(device->CreateComputeBufferID());
    GfxBuffer* arguments = device->CreateBuffer(desc, nullptr, 0);
    device->BindComputeBuffer(int32_t(desc.computeID), 0, true);
    device->DispatchComputeProgram(writer, 1, 1, 1);

    MakeTargetAndStates();
    // No vertex stream is needed: gl_VertexID 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence
    // the corners (-1,-1), (3,-1) and (-1,3). That one triangle covers the viewport, so the
    // captured pixel is red if the draw got its 3 vertices from the buffer.
    const char* text =
        "#ifdef VERTEX\n#version 310 es\nvoid main() { vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
        " gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n#endif\n"
        "#ifdef FRAGMENT\n#version 310 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n#endif\n";
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program =
        static_cast<GlslGpuProgramGLES*>(device->CreateGpuProgram(GraphicsCapsInstance().gles.supportedShaderTypes[0], text, strlen(text), &info));
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    Bind(program, Stream(program->GetParams(), 0));
    // The binding as storage after the write marks the arguments as read: the command bit is due.
    device->BindComputeBuffer(int32_t(desc.computeID), 0, false);
    // Counted from here, so barriers issued by the steps before do not matter; the draw must add
    // exactly one.
    const uint64_t before = device->BarriersIssued();
    device->DrawNullGeometryIndirect(kPrimitiveTriangles, int32_t(desc.computeID), 0);
    EXPECT_EQ(device->BarriersIssued(), before + 1);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(kViewport.x + 4, kViewport.y + 4, 1, 1, pixel));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    // Arguments starting at byte 8 would end at byte 24 of a 16-byte buffer; the check that
    // follows expects no GL error from such a call.
    device->DrawNullGeometryIndirect(kPrimitiveTriangles, int32_t(desc.computeID), 8);  // past the arguments
    EXPECT_TRUE(device->GL().CheckGLError("indirect", __FILE__, __LINE__));
    device->DestroyComputeProgram(writer);
    device->DestroyGpuProgram(program);
    device->DeleteBuffer(arguments);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

// Two append buffers take turns in one slot of the shared counter buffer: each keeps its own count.
TEST_F(GfxDeviceGLESCompute, TwoBuffersSharingACounterSlotKeepTheirValues)
{
    // A dispatch of one group runs one invocation, so it raises the counter in the slot by exactly
    // 1.
    GpuComputeProgram* counting = Program(
        "#version 310 es\nlayout(local_size_x = 1) in;\nlayout(binding = 0, offset = 0) uniform atomic_uint counter;\n"
        "layout(std430, binding = 0) buffer Data { uint d[]; };\nvoid main() { d[0] = atomicCounterIncrement(counter); }\n");
    ASSERT_NE(counting, nullptr);
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = 0x4 | 0x10;  // structured with an append counter
    desc.computeID = uint32_t(device->CreateComputeBufferID());
    GfxBuffer* a = device->CreateBuffer(desc, nullptr, 0);
    const int32_t aID = int32_t(desc.computeID);
    desc.computeID = uint32_t(device->CreateComputeBufferID());
    GfxBuffer* b = device->CreateBuffer(desc, nullptr, 0);
    const int32_t bID = int32_t(desc.computeID);
    GfxBuffer* result = nullptr;
    const int32_t resultID = Buffer(result);
    device->SetComputeBufferCounterValue(aID, 5);
    device->SetComputeBufferCounterValue(bID, 9);

    // Both buffers use counter slot 0, so binding b has to put a's count aside and load b's 9: a
    // goes from 5 to 6 with one dispatch, b from 9 to 11 with two. Without the swap b would go on
    // counting from a's 6.
    device->BindComputeBuffer(aID, 0, true, 0);
    device->DispatchComputeProgram(counting, 1, 1, 1);
    device->BindComputeBuffer(bID, 0, true, 0);
    device->DispatchComputeProgram(counting, 1, 1, 1);
    device->DispatchComputeProgram(counting, 1, 1, 1);
    // At this point b still occupies the slot and a does not, so the two copies cover a live
    // counter as well as one that was put aside.
    device->CopyComputeBufferCount(aID, resultID, 0);
    device->CopyComputeBufferCount(bID, resultID, 4);
    uint32_t counts[2] = {};
    device->GetComputeBufferData(resultID, counts, sizeof(counts), 0);
    EXPECT_EQ(counts[0], 6u);
    EXPECT_EQ(counts[1], 11u);
    EXPECT_TRUE(device->GL().CheckGLError("counters", __FILE__, __LINE__));
    device->DestroyComputeProgram(counting);
    for (GfxBuffer* buffer : {a, b, result})
        device->DeleteBuffer(buffer);
}

TEST_F(GfxDeviceGLESCompute, RandomWriteIndicesAndLinkFailures)
{
    // A refused index must not leave a target behind. Index 2 is accepted and makes the targets
    // active, although this test creates no texture 7.
    device->SetRandomWriteTargetBuffer(8, 5);
    ASSERT_FALSE(LogCapture::Log().empty());
    EXPECT_EQ(LogCapture::Log().back(), "Random write target index out of bounds");
    EXPECT_FALSE(device->HasActiveRandomWriteTarget());
    device->SetRandomWriteTargetTexture(2, 7);
    EXPECT_TRUE(device->HasActiveRandomWriteTarget());
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasActiveRandomWriteTarget());

    // No local size: compiles, does not link.
    LogCapture::Log().clear();
    EXPECT_EQ(Program("#version 310 es\nvoid main() {}\n"), nullptr);
    // Other lines may be logged around the error, such as the driver's own report, so the loop
    // searches the whole log and not just its end.
    bool linkError = false;
    for (const std::string& line : LogCapture::Log())
        linkError |= line == "ERROR: Unable to link compute shader!";
    EXPECT_TRUE(linkError);
}
}

namespace
{
// Binding 2 is the texture unit and has to match the number in the typed bind below. Samplers and
// storage blocks have separate binding points, so it does not compete with `Out` at 0.
const char* const kTexelReader =
    "#version 320 es\nlayout(local_size_x = 4) in;\nlayout(binding = 2) uniform highp samplerBuffer source;\n"
    "layout(std430, binding = 0) buffer Out { vec4 o[]; };\n"
    "void main() { o[gl_GlobalInvocationID.x] = texelFetch(source, int(gl_GlobalInvocationID.x)) * 2.0; }\n";

// A compute buffer bound with the typed-view bit is sampled through a texture-buffer view of its storage,
// made once and reused.
TEST_F(GfxDeviceGLESCompute, TypedBindingsSampleTheBufferThroughATextureBufferView)
{
    ASSERT_TRUE(GraphicsCapsInstance().gles.hasTextureBuffers);
    GpuComputeProgram* reader = Program(kTexelReader);
    ASSERT_NE(reader, nullptr);
    GfxBuffer *source = nullptr, *result = nullptr;
    const int32_t a = Buffer(source), b = Buffer(result);
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i) + 0.5f;
    device->SetComputeBufferData(a, values, sizeof(values), 0);
    // Taken before the first typed bind, so two passes may add at most one entry for the view. The
    // last check of the test shows that deleting the buffers takes the view out of the map too.
    const size_t texturesBefore = TextureIdMap::Count();
    for (int pass = 0; pass < 2; ++pass)
    {
        // The top bit asks for the typed view; the rest, 2, is the texture unit.
        device->BindComputeBuffer(a, int(0x80000000u | 2u), false);
        device->BindComputeBuffer(b, 0, true);
        device->DispatchComputeProgram(reader, 1, 1, 1);
    }
    EXPECT_LE(TextureIdMap::Count(), texturesBefore + 1);
    // The view's texels are single 32-bit floats: invocation i reads values[i] as (v, 0, 0, 1).
    float doubled[16] = {};
    // One group of four invocations writes four vec4, 64 bytes in all. Texel i, doubled, arrives
    // as (2v, 0, 0, 2). Values of the form i + 0.5 and their doubles are exact in float, so they
    // can be compared for equality.
    device->GetComputeBufferData(b, doubled, sizeof(doubled), 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(doubled[4 * i], 2.0f * values[i]) << i;
        EXPECT_EQ(doubled[4 * i + 3], 2.0f) << i;
    }
    EXPECT_TRUE(device->GL().CheckGLError("texture-buffer view", __FILE__, __LINE__));
    device->DestroyComputeProgram(reader);
    device->DeleteBuffer(source);
    device->DeleteBuffer(result);
    EXPECT_EQ(TextureIdMap::Count(), texturesBefore);
}
}  // namespace

// A compute program reads its uniform block from a constant buffer the device made: the data set
// for it reaches the dispatch, a second set with other data is what the next dispatch reads.
TEST_F(GfxDeviceGLESCompute, ConstantBuffersFeedUniformBlocksOfDispatches)
{
    const char* const blockReader =
        "#version 310 es\nlayout(local_size_x = 4) in;\nlayout(std140, binding = 3) uniform Params { uvec4 add; };\n"
        "layout(std430, binding = 0) buffer Out { uint w[]; };\nvoid main() { w[gl_GlobalInvocationID.x] = add[gl_GlobalInvocationID.x]; }\n";
    GpuComputeProgram* program = Program(blockReader);
    ASSERT_NE(program, nullptr);
    GfxBuffer* out = nullptr;
    const int32_t result = Buffer(out);
    // The id and the pointer lead to the same GL buffer, and the pointer getter returns the GL
    // name itself in pointer form, not an address to read from.
    EXPECT_EQ(device->GetNativeComputeBufferName(result), device->GetNativeBufferName(out));
    EXPECT_EQ(uintptr_t(static_cast<GfxDevice*>(device)->GetNativeComputeBufferPointer(result)), device->GetNativeBufferName(out));
    const uint32_t sizes[2] = {16, 64};
    int32_t ids[2] = {};
    device->CreateComputeConstantBuffers(2, sizes, ids);
    ASSERT_NE(ids[0], 0);
    ASSERT_NE(ids[1], ids[0]);

    const uint32_t values[8] = {11, 22, 33, 44, 5, 6, 7, 8};
    const uint32_t offsets[2] = {0, 0}, second[2] = {16, 0};
    const int32_t bindings[2] = {3, -1};  // the second buffer is not bound to anything
    // Offsets are in bytes: the first pass takes 11 to 44 from the start of `values`; the second
    // starts at byte 16, which is values[4], and takes 5 to 8. The second pass updates a buffer
    // that a dispatch has already read, so it would show old data being kept.
    for (const uint32_t* offset : {offsets, second})
    {
        device->UpdateComputeConstantBuffers(2, ids, 0x3, reinterpret_cast<const uint8_t*>(values), sizes, offset, bindings);
        device->BindComputeBuffer(result, 0, true);
        device->DispatchComputeProgram(program, 1, 1, 1);
        uint32_t got[4] = {};
        device->GetComputeBufferData(result, got, sizeof(got), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], values[offset[0] / 4 + i]) << i;
    }

    // The first buffer was requested with 16 bytes, yet up to 64 fit its storage, so a size has to
    // pass 64 to be refused.
    const uint32_t tooLarge[2] = {100, 0};  // past the storage the pool gave (its 64-byte minimum)
    LogCapture::Log().clear();
    device->UpdateComputeConstantBuffers(1, ids, 0x1, reinterpret_cast<const uint8_t*>(values), tooLarge, offsets, bindings);
    EXPECT_FALSE(LogCapture::Log().empty()) << "more bytes than the buffer holds are refused";
    device->DestroyComputeConstantBuffers(2, ids);
    EXPECT_EQ(ids[0], 0) << "released ids are cleared in the caller's array";
    EXPECT_EQ(ids[1], 0);
    device->UpdateComputeConstantBuffers(1, ids, 0x1, reinterpret_cast<const uint8_t*>(values), sizes, offsets, bindings);  // gone: nothing
    EXPECT_TRUE(device->GL().CheckGLError("constant buffers", __FILE__, __LINE__));
    device->DestroyComputeProgram(program);
    device->DeleteBuffer(out);
}

namespace
{
// Has a resource for each list the test checks: a uniform block, storage buffers, a loose uniform,
// a sampled texture and an image. With 4 x 2 = 8 invocations i stays below 8, so the store under i
// == 99u does not run; it still counts as a use, and an unused image could be optimized away and
// not be reflected. Scaling by 255 and adding 0.5 turns the texel back into its byte values.
const char* const kReflected =
    "#version 310 es\nlayout(local_size_x = 4, local_size_y = 2) in;\n"
    "layout(std140, binding = 3) uniform Params { uvec4 add; };\n"
    "layout(std430, binding = 0) buffer In { uint v[]; };\nlayout(std430, binding = 2) buffer Out { uint w[]; };\n"
    "uniform vec4 _Scale;\nuniform highp sampler2D _Tex;\nlayout(rgba8, binding = 1) writeonly uniform highp image2D _Img;\n"
    "void main() {\n  uint i = gl_LocalInvocationIndex;\n  uvec4 t = uvec4(texelFetch(_Tex, ivec2(0, 0), 0) * 255.0 + 0.5);\n"
    "  w[i] = v[i] + add.x + uint(_Scale.x) + t.y;\n  if (i == 99u) imageStore(_Img, ivec2(0, 0), vec4(1.0));\n}\n";

// Returns the first entry with that name, or null. The pointer leads into the list and is good
// until the list changes, so look entries up again after ResolveComputeResources has updated them.
const ComputeKernelBinding* Named(const dynamic_array<ComputeKernelBinding>& list, const char* name)
{
    for (const ComputeKernelBinding& entry : list)
        if (entry.nameID == ShaderPropertyIdForName(name))
            return &entry;
    return nullptr;
}
}  // namespace

// Reflection fills the kernel's lists, and a dispatch bound only from those lists (constant buffer,
// loose uniform, sampled texture, read buffer, written buffer) computes what the test computes.
TEST_F(GfxDeviceGLESCompute, ReflectedResourcesBindADispatch)
{
    GpuComputeProgram* program = Program(kReflected);
    ASSERT_NE(program, nullptr);
    ComputeKernelResources kernel;
    ComputeBlockUniformLists blocks(kMemTempAlloc);
    dynamic_array<ComputeUniform> loose(kMemTempAlloc);
    device->ResolveComputeResources(program, kernel, blocks, loose, false);

    EXPECT_EQ(kernel.workGroupSize[0], 4);
    EXPECT_EQ(kernel.workGroupSize[1], 2);
    EXPECT_EQ(kernel.workGroupSize[2], 1);
    ASSERT_EQ(kernel.constantBuffers.size(), 1u);
    EXPECT_EQ(kernel.constantBuffers[0].nameID, ShaderPropertyIdForName("Params"));
    GLint blockBinding = -1;
    // The shader text asks for binding 3, but the resolve step may assign another, so the program
    // itself is queried instead of expecting 3.
    device->GL().gl.glGetActiveUniformBlockiv(program->program, 0, GL_UNIFORM_BLOCK_BINDING, &blockBinding);
    EXPECT_EQ(kernel.constantBuffers[0].binding, blockBinding) << "the list names the binding the program now uses";
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].members.size(), 1u);
    EXPECT_EQ(blocks[0].members[0].nameID, ShaderPropertyIdForName("add"));
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0].nameID, ShaderPropertyIdForName("_Scale"));
    EXPECT_EQ(loose[0].location, device->GL().gl.glGetUniformLocation(program->program, "_Scale"));
    EXPECT_EQ(loose[0].columns, 4);
    const ComputeKernelBinding* tex = Named(kernel.textures, "_Tex");
    const ComputeKernelBinding* in = Named(kernel.buffers, "In");
    const ComputeKernelBinding* out = Named(kernel.buffers, "Out");
    const ComputeKernelBinding* img = Named(kernel.randomWrites, "_Img");
    ASSERT_TRUE(tex != nullptr && in != nullptr && out != nullptr && img != nullptr);
    EXPECT_EQ(ComputeTextureSampler(tex->binding), -1);
    EXPECT_EQ(in->binding, 0);
    EXPECT_EQ(out->binding, 2);
    EXPECT_EQ(img->binding, 1);
    // bufferCounters runs parallel to buffers: a buffer without a counter still takes its place
    // there, holding kComputeNoCounter.
    ASSERT_EQ(kernel.bufferCounters.size(), kernel.buffers.size());
    EXPECT_EQ(kernel.bufferCounters[0], kComputeNoCounter);

    const int32_t texture = MakeTexture();
    GfxBuffer* inBuffer = nullptr;
    GfxBuffer* outBuffer = nullptr;
    const int32_t inID = Buffer(inBuffer), outID = Buffer(outBuffer);
    uint32_t values[8];
    for (uint32_t i = 0; i < 8; ++i)
        values[i] = 10 * i;
    device->SetComputeBufferData(inID, values, sizeof(values), 0);
    const uint32_t sizes[1] = {16}, offsets[1] = {0};
    int32_t ids[1] = {};
    device->CreateComputeConstantBuffers(1, sizes, ids);
    const uint32_t add[4] = {100, 0, 0, 0};
    const int32_t cbBinding[1] = {kernel.constantBuffers[0].binding};
    device->UpdateComputeConstantBuffers(1, ids, 0x1, reinterpret_cast<const uint8_t*>(add), sizes, offsets, cbBinding);
    const float scale[4] = {7, 0, 0, 0};
    device->SetComputeUniform(program, &loose[0], sizeof(scale), scale);

    // The struct holds pointers, so the arrays below have to stay alive until
    // UpdateComputeResources has run. Entries belong together by index: bufferIDs[0] goes to
    // bufferBindings[0] with bufferCounters[0].
    ComputeResourceBindings bindings;
    const int32_t textureIDs[1] = {texture}, dimensions[1] = {2}, textureWords[1] = {tex->binding};
    bindings.textureCount = 1;
    bindings.textureIDs = textureIDs;
    bindings.textureDimensions = dimensions;
    bindings.textureBindings = textureWords;
    const int32_t bufferIDs[1] = {inID}, bufferWords[1] = {in->binding}, counters[1] = {kComputeNoCounter};
    bindings.bufferCount = 1;
    bindings.bufferIDs = bufferIDs;
    bindings.bufferBindings = bufferWords;
    bindings.bufferCounters = counters;
    // A write entry is a buffer or a texture, told apart by the kComputeBindingTexture bit in its
    // word; the id in the array of the other kind is 0.
    const int32_t writeIDs[2] = {outID, 0}, writeTextures[2] = {0, 0}, writeWords[2] = {out->binding, kComputeBindingTexture | img->binding};
    bindings.randomWriteCount = 2;  // the image names no texture: nothing is bound there
    bindings.randomWriteBufferIDs = writeIDs;
    bindings.randomWriteTextureIDs = writeTextures;
    bindings.randomWriteBindings = writeWords;
    device->UpdateComputeResources(bindings);
    device->DispatchComputeProgram(program, 1, 1, 1);
    uint32_t got[8] = {};
    device->GetComputeBufferData(outID, got, sizeof(got), 0);
    // Four sources are summed, so a wrong bind shows in the result: for i = 2 it is 20 from In,
    // 100 from add.x, 7 from _Scale.x and the second byte of the texture's first texel.
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(got[i], 10 * i + 100 + 7 + texels[1]) << i;
    EXPECT_TRUE(device->GL().CheckGLError("reflected dispatch", __FILE__, __LINE__));

    // Updating moves the entries to the program's bindings: a buffer the program lost leaves with its
    // counter, a counter follows its buffer's slot, a texture written as image stays a texture.
    kernel.buffers.push_back(ComputeKernelBinding{ShaderPropertyIdForName("Gone"), 5});
    // The counter is pushed along with the buffer because the two lists are matched by index;
    // dropping `Gone` from one list alone would leave them out of step.
    kernel.bufferCounters.push_back(ComputeCounterSpec(3, 40));
    // The 100 is out of date on purpose. `Out` sits at binding 2, so the update must turn it into
    // 2 * 4 = 8, while the 5 in front is kept.
    for (size_t i = 0; i < kernel.buffers.size(); ++i)
        if (kernel.buffers[i].nameID == ShaderPropertyIdForName("Out"))
            kernel.bufferCounters[i] = ComputeCounterSpec(5, 100);
    // Reflection gave _Img the plain binding 1. The bit set here is the caller's mark and must
    // survive the update: 0x80000000 | 1 is the 0x80000001 expected below.
    for (ComputeKernelBinding& entry : kernel.randomWrites)
        entry.binding |= kComputeBindingTexture;
    // With true as the last argument the entries already in the kernel are matched by name and
    // moved to the program's bindings, instead of the lists being filled anew.
    device->ResolveComputeResources(program, kernel, blocks, loose, true);
    EXPECT_EQ(Named(kernel.buffers, "Gone"), nullptr);
    ASSERT_EQ(kernel.buffers.size(), 2u);
    ASSERT_EQ(kernel.bufferCounters.size(), 2u);
    for (size_t i = 0; i < kernel.buffers.size(); ++i)
    {
        if (kernel.buffers[i].nameID == ShaderPropertyIdForName("Out"))
        {
            EXPECT_EQ(kernel.bufferCounters[i], ComputeCounterSpec(5, 8));
        }
    }
    EXPECT_EQ(uint32_t(Named(kernel.randomWrites, "_Img")->binding), 0x80000001u);
    EXPECT_EQ(blocks.size(), 1u) << "a block's member list is filled once";
    EXPECT_EQ(kernel.constantBuffers.size(), 1u) << "the constant-buffer list is rebuilt each time";

    device->ResolveComputeResources(nullptr, kernel, blocks, loose, false);  // no program: nothing changes
    EXPECT_EQ(kernel.buffers.size(), 2u);
    device->DestroyComputeConstantBuffers(1, ids);
    device->DestroyComputeProgram(program);
    device->DeleteBuffer(inBuffer);
    device->DeleteBuffer(outBuffer);
}

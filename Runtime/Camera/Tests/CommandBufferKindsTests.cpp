// Each kind of command-buffer record run against the recording device: draws check their passes,
// submeshes and materials, references resolve (the back buffer as null), state records change the
// device and the walk puts it back, and a record that cannot be read ends the walk.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "Runtime/Camera/Tests/CameraDrawTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Property names picked by number and kept distinct. The digits of kValue appear again in the
// expected texts of the compute test, so the two must change together.
const int32_t kSource = 7101;
const int32_t kOther = 7102;
const int32_t kValue = 7103;

// Adds to the drawing fixture a source of small render textures and a look at the global property
// sheet, where the SetGlobal records leave their values.
class CommandBufferKindsTest : public CameraDrawTest
{
protected:
    // The settings are assigned before PostLoad. The texture goes on the fixture's m_Objects, and
    // the tests here never delete it themselves.
    RenderTexture* NewRenderTexture(int32_t format = kRTFormatARGB32)
    {
        RenderTexture* rt = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        rt->AssignWidth(16);
        rt->AssignHeight(16);
        rt->AssignColorFormat(format);
        rt->PostLoad(0);
        m_Objects.push_back(rt);
        return rt;
    }
    // Returns -1 when the name has no float on the sheet, so the tests store positive values to
    // tell a stored value from a missing one. The value is copied out bytewise because the sheet
    // is raw data addressed by offset.
    float GlobalFloat(int32_t name) const
    {
        const ShaderPropertySheet& sheet = *gPassShaderState->m_GlobalProperties;
        const int offset = sheet.FindFloatOffset(name);
        float value = -1.0f;
        if (offset >= 0)
            std::memcpy(&value, sheet.GetValueData() + offset, sizeof(value));
        return value;
    }
};

// Stands in for a native plugin. The callbacks are plain function pointers without a context, so
// what they receive goes into a static list, which a test has to clear before it starts.
struct PluginCalls
{
    static inline std::vector<std::string> seen;
    static void Event(int id) { seen.push_back("event " + std::to_string(id)); }
    static void EventAndData(int id, void* data)
    {
        // A custom blit arrives through the same callback under event 6, with its own structure
        // behind the pointer. Every other event is taken to carry an int, so a test must not use 6
        // for plain data.
        if (id == 6)
        {
            const PluginCustomBlitData& blit = *static_cast<const PluginCustomBlitData*>(data);
            seen.push_back("blit " + std::to_string(blit.command) + " " + std::to_string(blit.argument1) + " " + std::to_string(blit.argument2) +
                           (blit.destinationColor == nullptr ? " to null" : " to surface") + (blit.sourceTextureID != 0 ? " from texture" : ""));
        }
        else
            seen.push_back("data " + std::to_string(id) + " " + std::to_string(*static_cast<int*>(data)));
    }
};

// Stands in for the compute hooks and writes each call down as text. The shader pointer is
// ignored, so a test may pass the address of anything.
struct ComputeCalls
{
    static inline std::vector<std::string> seen;
    // The count is in bytes: four floats arrive as 16.
    static void Param(void*, int32_t name, const uint8_t*, uint32_t count) { seen.push_back("param " + std::to_string(name) + " " + std::to_string(count)); }
    // Only the presence of a texture ID is written, since its number depends on what was made
    // before.
    static void Texture(void*, int32_t kernel, int32_t name, int32_t id, int32_t) { seen.push_back("texture " + std::to_string(kernel) + " " + std::to_string(name) + (id != 0 ? " id" : " none")); }
    static void Buffer(void*, int32_t kernel, int32_t, int32_t id) { seen.push_back("buffer " + std::to_string(kernel) + " " + std::to_string(id)); }
    // Direct and indirect dispatches share this callback. A direct one has args 0 and its group
    // counts; an indirect one has zero counts and names the argument buffer and a byte offset, as
    // in "9+12".
    static void Dispatch(void*, int32_t kernel, int32_t x, int32_t y, int32_t z, int32_t args, uint32_t offset)
    {
        seen.push_back("dispatch " + std::to_string(kernel) + " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + " " +
                       std::to_string(args) + "+" + std::to_string(offset));
    }
};
}  // namespace

TEST_F(CommandBufferKindsTest, AnEmptyStreamTouchesNothing)
{
    RenderingCommandBuffer* buffer = NewBuffer("empty");
    const int targetCalls = device.setRenderTargetCalls;
    const size_t sheets = device.sheets.size();
    // A bias other than zero is set first, so a walk that reset the state instead of leaving it
    // alone would show. The unchanged call and sheet counts show that the targets are not bound
    // again and no property sheet is made.
    device.SetGlobalDepthBias(1.0f, 2.0f);
    buffer->Execute(*gPassShaderState);
    EXPECT_EQ(device.setRenderTargetCalls, targetCalls);
    EXPECT_EQ(device.sheets.size(), sheets);
    EXPECT_FALSE(gPassShaderState->m_InsideCommandBuffer);
    float bias = 0.0f, slope = 0.0f;
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 1.0f);
    EXPECT_EQ(slope, 2.0f);
}

TEST_F(CommandBufferKindsTest, DrawRecordsCheckTheirPassesSubmeshesAndMaterials)
{
    // A second material that differs by allowing instancing, so the same instanced draw can be
    // seen both refused and carried out.
    Material* instanced = shaders.NewFlatMaterial();
    instanced->SetEnableInstancingVariants(true);
    MeshRenderer* renderer = NewRenderer(Vector3f(0, 0, 0), 0);
    renderer->SetMaterialInstanceID(0, material->GetInstanceID());
    const int32_t mesh = quad->GetInstanceID(), flat = material->GetInstanceID();
    // The draws field is the number the record adds. The message is a piece of the expected log
    // text; null means that the log must stay empty.
    struct Case
    {
        const char* what;
        std::function<void(RenderingCommandBuffer&)> record;
        size_t draws;
        const char* message;
    };
    // The flat material has a single pass, so pass 1 is the first index out of range, and -1
    // stands for every pass, which here is one draw. A missing mesh or material is skipped without
    // a message, while a bad pass or submesh is logged.
    const Case cases[] = {
        {"mesh, pass 0", [&](RenderingCommandBuffer& b) { b.DrawMesh(mesh, Matrix4x4f::identity, flat, 0, 0); }, 1, nullptr},
        {"mesh, every pass", [&](RenderingCommandBuffer& b) { b.DrawMesh(mesh, Matrix4x4f::identity, flat, 0, -1); }, 1, nullptr},
        {"mesh, pass = pass count", [&](RenderingCommandBuffer& b) { b.DrawMesh(mesh, Matrix4x4f::identity, flat, 0, 1); }, 0,
         "RenderingCommandBuffer: invalid pass index 1 in DrawMesh"},
        {"mesh, submesh past the last", [&](RenderingCommandBuffer& b) { b.DrawMesh(mesh, Matrix4x4f::identity, flat, 3, 0); }, 0,
         "RenderingCommandBuffer: invalid submesh index 3 in DrawMesh"},
        {"no mesh", [&](RenderingCommandBuffer& b) { b.DrawMesh(0, Matrix4x4f::identity, flat); }, 0, nullptr},
        {"no material", [&](RenderingCommandBuffer& b) { b.DrawMesh(mesh, Matrix4x4f::identity, 0); }, 0, nullptr},
        {"procedural, bad pass", [&](RenderingCommandBuffer& b) { b.DrawProcedural(Matrix4x4f::identity, flat, 2, 0, 3); }, 0,
         "RenderingCommandBuffer: invalid pass index 2 in DrawProcedural"},
        {"procedural indirect, bad pass", [&](RenderingCommandBuffer& b) { b.DrawProceduralIndirect(Matrix4x4f::identity, flat, 2, 0, 5, 0); }, 0,
         "RenderingCommandBuffer: invalid pass index 2 in DrawProceduralIndirect"},
        {"instanced without instancing", [&](RenderingCommandBuffer& b) { b.DrawMeshInstanced(mesh, flat, 0, 0, 4); }, 0,
         "because it doesn't enable instancing."},
        {"instanced", [&](RenderingCommandBuffer& b) { b.DrawMeshInstanced(mesh, instanced->GetInstanceID(), 0, 0, 4); }, 1, nullptr},
        {"instanced indirect, bad pass", [&](RenderingCommandBuffer& b) { b.DrawMeshInstancedIndirect(mesh, flat, 0, 7, 5, 0); }, 0,
         "RenderingCommandBuffer: invalid pass index 7 in DrawMeshInstancedIndirect"},
        {"renderer, bad pass", [&](RenderingCommandBuffer& b) { b.DrawRenderer(renderer->GetInstanceID(), flat, 0, 4); }, 0,
         "RenderingCommandBuffer: invalid pass index 4 in DrawRenderer"},
        {"renderer, every pass", [&](RenderingCommandBuffer& b) { b.DrawRenderer(renderer->GetInstanceID(), flat); }, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        RenderingCommandBuffer* buffer = NewBuffer(c.what);
        c.record(*buffer);
        // The device keeps the draws of earlier cases, so each case counts only what it added.
        const size_t before = device.draws.size();
        buffer->Execute(*gPassShaderState);
        EXPECT_EQ(device.draws.size() - before, c.draws) << c.what;
        if (c.message != nullptr)
            EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.text();
        else
            EXPECT_EQ(log.text(), "") << c.what;
        if (std::string(c.what) == "instanced" && !device.draws.empty())
        {
            // The four instances go out as one draw with a count, not as four draws.
            EXPECT_EQ(device.draws.back().ranges[0].instanceCount, 4);
        }
        EXPECT_FALSE(gPassShaderState->m_InsideCommandBuffer);
        // The instancing flag is shared pass state; left on, it would carry over into the next
        // draw that is not instanced.
        EXPECT_FALSE(gPassShaderState->m_Instancing);
    }
    // A draw keeps its material's data until the frame ends; drawing records count for copies.
    RenderingCommandBuffer* kept = NewBuffer("kept");
    kept->DrawMesh(mesh, Matrix4x4f::identity, flat);
    kept->DrawRenderer(renderer->GetInstanceID(), flat);
    kept->DrawProcedural(Matrix4x4f::identity, flat, 0, 0, 3);
    // Three draws were recorded but the count is two, so not every drawing kind is counted. The
    // material data below is counted on execution and does reach three.
    EXPECT_EQ(kept->GetDrawRecordCount(), 2u);
    kept->Execute(*gPassShaderState);
    EXPECT_EQ(kept->GetFrameMaterialDataCount(), 3u);
    RenderingCommandBuffer* copy = kept->Copy();
    // Copy does not go through NewBuffer, so the copy is put on the fixture's list by hand.
    m_Buffers.push_back(copy);
    EXPECT_EQ(copy->GetDrawRecordCount(), 2u);
    // A copy takes over the records but not the data held for the frame: it has not been executed,
    // so it has nothing to let go.
    EXPECT_EQ(copy->GetFrameMaterialDataCount(), 0u);
    kept->ReleaseFrameResources();
    EXPECT_EQ(kept->GetFrameMaterialDataCount(), 0u);
}

TEST_F(CommandBufferKindsTest, TargetsCopiesAndBlitsResolveTheirReferences)
{
    Camera* camera = NewCamera(0.0f);
    // Makes this camera the current one until the test ends; built-in target 2 resolves through
    // it.
    CameraRenderingScope scope(*camera);
    RenderTextureDesc desc;
    desc.width = desc.height = 32;
    // The quads field counts what a blit draws; the message is a piece of the expected log text,
    // and null means an empty log.
    struct Case
    {
        const char* what;
        std::function<void(RenderingCommandBuffer&)> record;
        size_t quads;
        const char* message;
    };
    // Every case makes kSource but none makes kOther, so the second reference finds nothing. The
    // multi-target buffer further down does make kOther, and there the same reference resolves.
    const RenderTargetReference source = RenderTargetReference::Temporary(kSource), missing = RenderTargetReference::Temporary(kOther);
    // The message names the role of the reference that failed, such as source or destination, so
    // each role has its own case. A null back buffer will do for a blit, which draws into what is
    // bound, but not for a copy, which needs a texture at both ends.
    const Case cases[] = {
        // The camera renders to the back buffer: its target is null and counts as found.
        {"blit to the camera target", [&](RenderingCommandBuffer& b) { b.Blit(source, RenderTargetReference::Builtin(2), material->GetInstanceID(), 0); }, 1,
         nullptr},
        {"blit to a missing temporary", [&](RenderingCommandBuffer& b) { b.Blit(source, missing, material->GetInstanceID(), 0); }, 0, "(Blit destination)"},
        {"blit from a missing temporary", [&](RenderingCommandBuffer& b) { b.Blit(missing, source, material->GetInstanceID(), 0); }, 0, "(Blit source)"},
        {"copy to the back buffer", [&](RenderingCommandBuffer& b) { b.CopyTexture(source, RenderTargetReference::Builtin(2), kCopyWhole); }, 0,
         "Graphics.CopyTexture called with null destination texture"},
        {"copy from a missing temporary", [&](RenderingCommandBuffer& b) { b.CopyTexture(missing, source, kCopyWhole); }, 0, "(Copy source)"},
        {"copy of an unknown form", [&](RenderingCommandBuffer& b) { b.CopyTexture(source, source, 9); }, 0, "copy form 9 is not one of 1 to 4"},
        {"global texture from a missing temporary", [&](RenderingCommandBuffer& b) { b.SetGlobalTexture(kValue, missing); }, 0, "(SetGlobalTexture)"},
        {"several targets, one missing",
         [&](RenderingCommandBuffer& b) {
             // The array is gone when the lambda returns, before the buffer executes, so the
             // record has to hold copies of the references.
             const RenderTargetReference colors[2] = {source, missing};
             b.SetRenderTargets(colors, 2, RenderTargetReference::Builtin(2));
         },
         0, "(SetRenderTarget color buffer)"},
        {"several targets, depth missing",
         [&](RenderingCommandBuffer& b) { b.SetRenderTargets(&source, 1, RenderTargetReference::Builtin(3)); }, 0, "(SetRenderTarget depth buffer)"},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        RenderingCommandBuffer* buffer = NewBuffer(c.what);
        // The temporary is itself a record: it comes into being during the walk, so it must stand
        // ahead of the records that use it.
        buffer->GetTemporaryRT(kSource, desc, 1);
        c.record(*buffer);
        // Blits draw through the device's Vbo and not as mesh draws, so they are counted there.
        const size_t before = device.Vbo().draws.size();
        buffer->Execute(*gPassShaderState);
        EXPECT_EQ(device.Vbo().draws.size() - before, c.quads) << c.what;
        if (c.message != nullptr)
            EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.text();
        else
            EXPECT_EQ(log.text(), "") << c.what;
        // Whatever the records bound, the walk's targets come back.
        EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface()) << c.what;
        // Hands the temporary back to the pool, so the next case starts without it and the in-use
        // count at the end can reach zero.
        buffer->ReleaseFrameResources();
    }

    // Kept state shows the targets bound: two temporaries and the back buffer's depth.
    RenderingCommandBuffer* multi = NewBuffer("multi");
    multi->GetTemporaryRT(kSource, desc, 1);
    multi->GetTemporaryRT(kOther, desc, 1);
    const RenderTargetReference colors[2] = {source, missing};
    multi->SetRenderTargets(colors, 2, RenderTargetReference::Builtin(2));
    // With true as second argument the walk does not bind the old targets again, so the device can
    // be asked afterwards what the records bound.
    multi->Execute(*gPassShaderState, true);
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 2);
    EXPECT_NE(device.GetActiveRenderColorSurface(1), device.GetBackBufferColorSurface());
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), device.GetBackBufferDepthSurface());
    multi->ReleaseFrameResources();
    // The kept walk left its targets bound, so the back buffer has to be bound again by hand.
    BindBackBuffer();
    // Each buffer above took temporaries, and a count of zero shows that all of them went back,
    // also those of records that failed.
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
}

TEST_F(CommandBufferKindsTest, StateRecordsChangeTheDeviceAndTheWalkPutsItBack)
{
    RenderingCommandBuffer* buffer = NewBuffer("state");
    const Vector4f vector(1, 2, 3, 4);
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.PostTranslate(Vector3f(5, 6, 7));
    // A name with a high bit set does not go to the property sheet. 0x40000000 picks the device's
    // built-in vectors and 0x80000000 its matrices, with the low bits as the slot: 5 and 6 here.
    // Plain names such as kValue land on the sheet.
    buffer->SetGlobalVector(int32_t(0x40000000u | 5u), vector);
    buffer->SetGlobalMatrix(int32_t(0x80000000u | 6u), matrix);
    const float floats[3] = {1, 2, 3};
    buffer->SetGlobalFloatArray(kValue, floats, 3);
    buffer->SetGlobalBuffer(kOther, 42);
    buffer->SetDepthBias(2.0f, 3.0f);
    Matrix4x4f projection;
    projection.SetOrthographic(-1, 1, -1, 1, 0.1f, 10.0f);
    buffer->SetViewProjectionMatrices(&matrix, &projection);
    RenderTexture* shadowMap = NewRenderTexture(kRTFormatShadowMap);
    // The filter starts at 1 because the shadow sampling mode sets it to 0; only then can both the
    // change and its return be seen.
    shadowMap->AssignFilterMode(1);
    buffer->SetShadowSamplingMode(RenderTargetReference::Asset(shadowMap->GetInstanceID()), 1);
    // Taken before the walk, to be compared with a tolerance of zero: the old matrix has to come
    // back exactly and not be computed anew.
    const Matrix4x4f view = device.GetViewMatrix();

    buffer->Execute(*gPassShaderState);
    const BuiltinShaderValues& builtins = device.GetBuiltinValues();
    EXPECT_EQ(builtins.vectors[5].x, 1.0f);
    EXPECT_EQ(builtins.vectors[5].w, 4.0f);
    // The translation (5, 6, 7) sits in the last column, so row 0, column 3 holds 5.
    EXPECT_EQ(builtins.matrices[6].Get(0, 3), 5.0f);
    const ShaderPropertySheet& globals = *gPassShaderState->m_GlobalProperties;
    // Global properties outlast the walk. Only depth bias, matrices, targets and the shadow map's
    // sampling are put back.
    EXPECT_GE(globals.FindProperty(kValue, kShaderPropFloat), 0);
    EXPECT_GE(globals.FindProperty(kOther, kShaderPropBuffer), 0);
    // Starting at -1 keeps a call that fills in nothing from passing as a bias of zero.
    float bias = -1.0f, slope = -1.0f;
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 0.0f);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_TRUE(MatricesNearlyEqual(device.GetViewMatrix(), view, 0.0f));
    EXPECT_EQ(shadowMap->GetShadowSamplingMode(), 0);
    EXPECT_EQ(shadowMap->GetSettings().m_FilterMode, 1);

    // Kept state leaves what the records set.
    buffer->Execute(*gPassShaderState, true);
    // The same records ran a second time, so a walk does not use them up.
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 2.0f);
    EXPECT_EQ(slope, 3.0f);
    EXPECT_TRUE(MatricesNearlyEqual(device.GetViewMatrix(), matrix, 0.0f));
    EXPECT_EQ(shadowMap->GetShadowSamplingMode(), 1);
    EXPECT_EQ(shadowMap->GetSettings().m_FilterMode, 0);
    // A kept walk also leaves the pass state marked as inside a command buffer. The test takes
    // back the mark and the bias itself, as no later walk would do it.
    EXPECT_TRUE(gPassShaderState->m_InsideCommandBuffer);
    gPassShaderState->m_InsideCommandBuffer = false;
    device.SetGlobalDepthBias(0.0f, 0.0f);
}

TEST_F(CommandBufferKindsTest, PluginAndComputeRecordsReachTheirCallbacks)
{
    LogRecorder log;
    PluginCalls::seen.clear();
    ComputeCalls::seen.clear();
    // The record holds only the address, and the callback reads it during the walk, so the payload
    // has to outlive both runs below.
    int payload = 31;
    int shader = 0;
    RenderingCommandBuffer* buffer = NewBuffer("calls");
    buffer->IssuePluginEvent(&PluginCalls::Event, 7);
    buffer->IssuePluginEventAndData(&PluginCalls::EventAndData, 8, &payload);
    buffer->IssuePluginCustomBlit(&PluginCalls::EventAndData, 3, RenderTargetReference::Asset(NewRenderTexture()->GetInstanceID()),
                                  RenderTargetReference::Builtin(1), 4, 5);
    const float four[4] = {1, 2, 3, 4};
    buffer->SetComputeParam(&shader, kValue, four, sizeof(four));
    buffer->SetComputeTextureParam(&shader, 1, kValue, RenderTargetReference::Asset(NewRenderTexture()->GetInstanceID()));
    buffer->SetComputeBufferParam(&shader, 2, kValue, 9);
    buffer->DispatchCompute(&shader, 0, 2, 3, 4);
    buffer->DispatchComputeIndirect(&shader, 1, 9, 12);
    // Offset 6 is not a multiple of 4, so this record is refused with a message of its own and
    // does not count among those that miss the hooks.
    buffer->CopyCounterValue(9, 10, 6);
    // The last record shows that the walk got to the end: its value arrives only if none of the
    // skipped records stopped it.
    buffer->SetGlobalFloat(kValue, 8.0f);

    // Without the compute hooks those records are logged and skipped; the walk goes on.
    const CommandBufferComputeHooks* installed = GetCommandBufferComputeHooks();
    SetCommandBufferComputeHooks(nullptr);
    buffer->Execute(*gPassShaderState);
    // The blit gives its command 3 and its arguments 4 and 5. Built-in target 1, the active one,
    // is the back buffer here and is passed on as null.
    const std::vector<std::string> plugins = {"event 7", "data 8 31", "blit 3 4 5 to null from texture"};
    EXPECT_EQ(PluginCalls::seen, plugins);
    // Five records need the hooks: parameter, texture, buffer, direct dispatch and indirect
    // dispatch.
    EXPECT_EQ(log.Count("compute shaders are not available"), 5u) << log.text();
    EXPECT_TRUE(log.Contains("dstOffsetBytes must be a multiple of 4"));
    EXPECT_EQ(GlobalFloat(kValue), 8.0f);

    const CommandBufferComputeHooks hooks{&ComputeCalls::Param, &ComputeCalls::Texture, &ComputeCalls::Buffer, &ComputeCalls::Dispatch};
    SetCommandBufferComputeHooks(&hooks);
    buffer->Execute(*gPassShaderState);
    // The hooks above are local and were handed over by address, so the earlier ones have to be
    // back before this test returns.
    SetCommandBufferComputeHooks(installed);
    const std::vector<std::string> compute = {"param 7103 16", "texture 1 7103 id", "buffer 2 9", "dispatch 0 2,3,4 0+0", "dispatch 1 0,0,0 9+12"};
    EXPECT_EQ(ComputeCalls::seen, compute);
}

TEST_F(CommandBufferKindsTest, RecordsThatCannotBeReadEndTheWalk)
{
    // The words are the raw record, starting with its kind, as a damaged stream would hold them.
    struct Case
    {
        const char* what;
        std::vector<int32_t> words;
        const char* message;
    };
    // The good record ahead of these takes 12 bytes (kind, name, value), so the bad one starts at
    // byte 12 and the previous command is 19. The counts are checked before anything is read: 1000
    // floats need 4000 bytes where one word is left, a matrix count of -1 must not wrap round to a
    // size that fits, and 64 bytes of parameters are claimed where the stream ends.
    const Case cases[] = {
        {"unknown kind", {36}, "Unknown RenderingCommandBuffer command: 36 (previous command: 19) in"},
        {"negative kind", {-1}, "Unknown RenderingCommandBuffer command: -1 (previous command: 19) in"},
        {"nine colour targets", {kCommandSetRenderTargetMulti, 9}, "command 12 at byte 12 is cut short or has a count out of range (previous command: 19)"},
        {"no colour target", {kCommandSetRenderTargetMulti, 0}, "command 12 at byte 12 is cut short"},
        {"viewport cut short", {kCommandSetViewport, 1, 2}, "command 13 at byte 12 is cut short"},
        {"array longer than the stream", {kCommandSetGlobalFloatArray, kValue, 1000, 0}, "command 24 at byte 12 is cut short"},
        {"array count that overflows", {kCommandSetGlobalMatrixArray, kValue, -1}, "command 26 at byte 12 is cut short"},
        {"compute bytes past the end", {kCommandSetComputeParam, 0, kValue, 64}, "command 6 at byte 12 is cut short"},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        RenderingCommandBuffer* buffer = NewBuffer(c.what);
        buffer->SetGlobalFloat(kValue, 1.0f);
        // Goes round the typed recording calls, which would not write such records.
        buffer->AppendRawBytes(c.words.data(), c.words.size() * sizeof(int32_t));
        buffer->Execute(*gPassShaderState);
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.text();
        // What came before the bad record has been applied and stays so.
        EXPECT_EQ(GlobalFloat(kValue), 1.0f) << c.what;
    }
    // Bytes that do not make a whole kind are reported too.
    LogRecorder log;
    RenderingCommandBuffer* buffer = NewBuffer("odd");
    // A kind takes four bytes, so two cannot make one. As no record came before, the message gives
    // 36 as the previous command, the same number that the unknown-kind case above uses.
    const uint8_t two[2] = {1, 0};
    buffer->AppendRawBytes(two, 2);
    buffer->Execute(*gPassShaderState);
    EXPECT_TRUE(log.Contains("a record cut short at byte 0 (previous command: 36) in odd")) << log.text();
}

// A buffer's temporary that the pool destroyed meanwhile (a restart, say) is not handed back: neither at the frame's
// end nor by a release record over a list another buffer filled, even when the pool's next texture takes its place.
TEST_F(CommandBufferKindsTest, ATemporaryThePoolDestroyedIsNotGivenBackForItsNextBorrower)
{
    RenderTextureDesc desc;
    desc.width = desc.height = 32;
    TempRenderTexturePool& pool = TempRenderTexturePool::Instance();
    struct Case
    {
        const char* what;
        bool releaseRecord;
    };
    for (const Case& c : {Case{"the frame's end", false}, Case{"a release record", true}})
    {
        // When a list is passed to Execute, the temporaries are entered there and not in the
        // buffer's own list, which lets one buffer release what another took. It is made anew for
        // each case.
        dynamic_array<RenderingCommandBuffer::TemporaryTexture> shared(kMemTempAlloc);
        RenderingCommandBuffer* taker = NewBuffer("taker");
        taker->GetTemporaryRT(kSource, desc, 1);
        taker->Execute(*gPassShaderState, false, c.releaseRecord ? &shared : nullptr);
        // The taker or the shared list still holds an entry for the texture that is destroyed
        // here.
        pool.DestroyAll();
        // The same description is asked for, so the pool may give the new texture the place the
        // stale entry points to. Going by place alone would then release the wrong texture.
        RenderTexture* next = pool.AcquireByDesc(desc);
        ASSERT_NE(next, nullptr);
        LogRecorder log;
        if (c.releaseRecord)
        {
            RenderingCommandBuffer* releaser = NewBuffer("releaser");
            releaser->ReleaseTemporaryRT(kSource);
            releaser->Execute(*gPassShaderState, false, &shared);
            // The stale entry leaves the list even though nothing goes back to the pool; otherwise
            // each later release would come upon it again.
            EXPECT_TRUE(shared.empty()) << c.what;
        }
        else
            taker->ReleaseFrameResources();
        // The one texture in use is the one borrowed after the pool was emptied. A count of zero
        // would mean the stale entry had released it.
        EXPECT_EQ(pool.GetInUseCount(), 1u) << c.what << ": the next borrower keeps its texture";
        EXPECT_EQ(log.Count("Attempting to release"), 0u) << c.what << ": " << log.text();
        // Zero for both cases: with the shared list the taker never had an entry, and otherwise
        // the frame's end has emptied its list.
        EXPECT_EQ(taker->GetTemporaryCount(), 0u) << c.what;
        // The borrower gives its own texture back, so the next case again counts from zero.
        pool.Release(next);
    }
}

// The walk binds the saved targets again with their cube face and mip level, and a blit into the active target
// (built-in type 1) draws into the face the device has bound.
TEST_F(CommandBufferKindsTest, SavedTargetsComeBackWithTheirFaceAndABlitIntoTheActiveTargetKeepsTheFace)
{
    TempRenderTexturePool& pool = TempRenderTexturePool::Instance();
    RenderTexture* cube = pool.Acquire(32, 32, 0, kRTFormatARGB32, kTempRTCube);
    ASSERT_NE(cube, nullptr);
    RenderTexture* other = NewRenderTexture();
    // The texture has to exist on the device before its surfaces are bound below.
    ASSERT_TRUE(cube->Create());
    RenderTargetSetup bound;
    bound.colorCount = 1;
    bound.color[0] = cube->GetColorSurface();
    bound.depth = cube->GetDepthSurface();
    // Face 3 and mip level 1 are not the values a fresh setup would have, so targets bound again
    // by surface alone would be noticed.
    bound.cubemapFace = 3;
    bound.mipLevel = 1;
    device.SetRenderTargets(bound);
    // Makes sure the device took the face over; otherwise the checks after the walk would prove
    // nothing.
    ASSERT_EQ(device.GetRenderState().cubemapFace, 3);

    RenderingCommandBuffer* elsewhere = NewBuffer("elsewhere");
    // Moves the device to another texture, so that the walk has something to put back.
    elsewhere->SetRenderTarget(RenderTargetReference::Asset(other->GetInstanceID()));
    elsewhere->Execute(*gPassShaderState);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), cube->GetColorSurface());
    EXPECT_EQ(device.GetRenderState().cubemapFace, 3);
    EXPECT_EQ(device.GetRenderState().mipLevel, 1);

    // Kept state shows what the blit bound.
    RenderingCommandBuffer* blit = NewBuffer("blit");
    // The blit has to take the face from the device, as the reference to the active target carries
    // none. A blit that bound the cube's surface without a face would draw into the wrong side.
    blit->Blit(RenderTargetReference::Asset(other->GetInstanceID()), RenderTargetReference::Builtin(1), material->GetInstanceID(), 0);
    const size_t before = device.Vbo().draws.size();
    blit->Execute(*gPassShaderState, true);
    EXPECT_EQ(device.Vbo().draws.size() - before, 1u);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), cube->GetColorSurface());
    EXPECT_EQ(device.GetRenderState().cubemapFace, 3);
    // Done before the cube goes back to the pool, so the device is not left bound to a texture
    // somebody else may borrow.
    BindBackBuffer();
    pool.Release(cube);
}

// A blit's message names its material, and one without a name as "(Unknown material)".
TEST_F(CommandBufferKindsTest, ABlitsMessageCallsAnUnnamedMaterialUnknown)
{
    RenderTexture* source = NewRenderTexture();
    RenderTexture* destination = NewRenderTexture();
    struct Case
    {
        const char* name;
        const char* shown;
    };
    // One material is used under both names, so only the name can account for the different text.
    for (const Case& c : {Case{"", "(Unknown material)"}, Case{"Tint", "Tint"}})
    {
        material->SetObjectName(c.name);
        LogRecorder log;
        RenderingCommandBuffer* buffer = NewBuffer(c.shown);
        // The material has one pass, so pass 5 is out of range and brings up the message whose
        // wording is checked.
        buffer->Blit(RenderTargetReference::Asset(source->GetInstanceID()), RenderTargetReference::Asset(destination->GetInstanceID()),
                     material->GetInstanceID(), 5);
        buffer->Execute(*gPassShaderState);
        const std::string message = std::string("Invalid pass number (5) for Graphics.Blit (Material \"") + c.shown + "\" with 1 passes)";
        EXPECT_TRUE(log.Contains(message.c_str())) << log.text();
    }
}

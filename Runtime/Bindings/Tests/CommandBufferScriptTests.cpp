// A command buffer made and recorded by script code, through its generated bodies and the camera bindings' calls: its
// records reach the engine buffer, a camera keeps its own reference when the script releases it, a buffer left to the
// collector is released by its finalizer on the main thread, and bad arguments
// (a null or released buffer, a null or destroyed mesh, an event outside the camera's) raise and change nothing.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/CameraBindings/CommandBufferBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"

#include <functional>
#include <string>
#include <thread>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kCommandBufferBindingsInstalled = InstallCommandBufferBindings();

// The engine's own list takes the event as an int, hence the casts where a test reads it directly.
constexpr auto kAfterForwardAlpha = VelmoEngine_Rendering_CameraEvent_AfterForwardAlpha;

// Each test starts with a camera, a mesh, a material and one script-made buffer that holds a
// single reference to its engine buffer. Calls go in through the generated bodies, and the results
// are read back through Native() or the camera's own list. A test that lists buffers on the camera
// removes them again before TearDown.
class CommandBufferScriptTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        // The constant is set during static initialization, before any SetUp runs, so this checks
        // that the install succeeded.
        ASSERT_TRUE(kCommandBufferBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        // The null ends the variable list of component names; without it the call would read past
        // its arguments.
        viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
        camera = viewer->FindComponent<Camera>();
        mesh = Make<Mesh>();
        material = Make<Material>();
        buffer = NewBuffer();
    }
    void TearDown() override
    {
        // This runs even after a test has released or finalized the buffer itself; m_Ptr is then 0
        // and a second release does nothing.
        VelmoEngine_Rendering_CommandBuffer_Release(buffer, nullptr);
        if (viewer != nullptr)
            DestroyGameObjectHierarchy(*viewer);
        if (mesh != nullptr)
            DeleteObjectNow(mesh);
        DeleteObjectNow(material);
        DeleteObjectNow(manager);
    }
    static VelmoEngine_Rendering_CommandBuffer* NewBuffer()
    {
        // ScriptingObjectNew hands back the object without running its constructor, so the
        // constructor is called by hand below. It makes the engine buffer that m_Ptr points to,
        // with the script's reference as its first.
        auto* made = reinterpret_cast<VelmoEngine_Rendering_CommandBuffer*>(
            ScriptingObjectNew(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Rendering", "CommandBuffer")));
        VelmoEngine_Rendering_CommandBuffer_ctor(made, nullptr);
        return made;
    }
    // m_Ptr keeps the engine address as an integer. It becomes 0 on release or finalization, so a
    // test that looks at the engine buffer afterwards must fetch this pointer beforehand.
    RenderingCommandBuffer* Native() const { return reinterpret_cast<RenderingCommandBuffer*>(buffer->m_Ptr); }
    VelmoEngine_Camera* ManagedCamera() { return Managed<VelmoEngine_Camera>(camera); }

    MonoManager* manager = nullptr;
    GameObject* viewer = nullptr;
    Camera* camera = nullptr;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    VelmoEngine_Rendering_CommandBuffer* buffer = nullptr;
};

TEST_F(CommandBufferScriptTest, RecordsReachTheEngineBufferAndTheCameraKeepsItsOwnReference)
{
    VelmoEngine_Matrix4x4 identity{};
    // The braces set all sixteen entries to zero, so filling the diagonal is enough to make the
    // identity.
    identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1.0f;
    VelmoEngine_Rendering_CommandBuffer_set_name(buffer, reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("Probe")), nullptr);
    VelmoEngine_Rendering_CommandBuffer_SetRenderTarget_Builtin(buffer, VelmoEngine_Rendering_BuiltinRenderTextureType_CameraTarget, nullptr);
    VelmoEngine_Rendering_CommandBuffer_DrawMesh(buffer, Managed<VelmoEngine_Mesh>(mesh), identity, Managed<VelmoEngine_Material>(material), nullptr);
    EXPECT_STREQ(Native()->GetName(), "Probe");
    // Setting the render target is not counted as a draw: two commands were recorded, and the draw
    // count is 1.
    EXPECT_EQ(Native()->GetDrawRecordCount(), 1u);
    EXPECT_FALSE(Native()->IsEmpty());

    VelmoEngine_Camera_AddCommandBuffer(ManagedCamera(), kAfterForwardAlpha, buffer, nullptr);
    EXPECT_EQ(VelmoEngine_Camera_get_commandBufferCount(ManagedCamera(), nullptr), 1);
    // Taken before the release below, which sets m_Ptr to 0 and would make Native() return null.
    RenderingCommandBuffer* native = Native();
    // One reference is the script's and one is the camera's.
    EXPECT_EQ(native->GetRefCount(), 2);
    // Released by the script, the buffer stays the camera's.
    VelmoEngine_Rendering_CommandBuffer_Release(buffer, nullptr);
    EXPECT_EQ(buffer->m_Ptr, 0);
    ASSERT_EQ(camera->GetCommandBuffers().GetBuffers(int(kAfterForwardAlpha)).size(), 1u);
    EXPECT_EQ(camera->GetCommandBuffers().GetBuffers(int(kAfterForwardAlpha))[0], native);
    // The script's release took the count from 2 to 1, so the pointer still leads to a live
    // buffer.
    EXPECT_EQ(native->GetRefCount(), 1);
    // This gives up the last reference, so native must not be read after it.
    VelmoEngine_Camera_RemoveAllCommandBuffers(ManagedCamera(), nullptr);
    EXPECT_EQ(VelmoEngine_Camera_get_commandBufferCount(ManagedCamera(), nullptr), 0);
}

TEST_F(CommandBufferScriptTest, BadArgumentsRaiseAndChangeNothing)
{
    VelmoEngine_Matrix4x4 identity{};
    identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1.0f;
    // The managed object is still there, but its m_Ptr is 0. That is why it raises
    // NullReferenceException, where a null argument raises ArgumentNullException.
    VelmoEngine_Rendering_CommandBuffer* released = NewBuffer();
    VelmoEngine_Rendering_CommandBuffer_Release(released, nullptr);
    Mesh* gone = Make<Mesh>();
    // The managed mesh has to be fetched while the engine mesh lives. After the deletion it
    // remains as a non-null object whose engine side is gone.
    auto* goneMesh = Managed<VelmoEngine_Mesh>(gone);
    DeleteObjectNow(gone);
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* exception;
    };
    // The lambdas capture by reference, so they must run inside this test, while released,
    // goneMesh and identity exist. Both ends of the event range are tried, 25 and -1, one through
    // adding and one through removing.
    const Case cases[] = {
        {"a null buffer", [&] { VelmoEngine_Camera_AddCommandBuffer(ManagedCamera(), kAfterForwardAlpha, nullptr, nullptr); }, "ArgumentNullException"},
        {"a released buffer", [&] { VelmoEngine_Camera_AddCommandBuffer(ManagedCamera(), kAfterForwardAlpha, released, nullptr); }, "NullReferenceException"},
        {"an event past the last", [&] { VelmoEngine_Camera_AddCommandBuffer(ManagedCamera(), VelmoEngine_Rendering_CameraEvent(25), buffer, nullptr); }, "ArgumentException"},
        {"a negative event", [&] { VelmoEngine_Camera_RemoveCommandBuffer(ManagedCamera(), VelmoEngine_Rendering_CameraEvent(-1), buffer, nullptr); }, "ArgumentException"},
        {"a null mesh", [&] { VelmoEngine_Rendering_CommandBuffer_DrawMesh(buffer, nullptr, identity, Managed<VelmoEngine_Material>(material), nullptr); },
         "ArgumentNullException"},
        {"a destroyed mesh", [&] { VelmoEngine_Rendering_CommandBuffer_DrawMesh(buffer, goneMesh, identity, Managed<VelmoEngine_Material>(material), nullptr); },
         "NullReferenceException"},
        {"a null blit source", [&] { VelmoEngine_Rendering_CommandBuffer_Blit_Builtin(buffer, nullptr, VelmoEngine_Rendering_BuiltinRenderTextureType_CurrentActive, nullptr, nullptr); }, "ArgumentNullException"},
        {"a built-in type of none", [&] { VelmoEngine_Rendering_CommandBuffer_SetRenderTarget_Builtin(buffer, VelmoEngine_Rendering_BuiltinRenderTextureType(0), nullptr); }, "ArgumentException"},
        {"a released buffer's record", [&] { VelmoEngine_Rendering_CommandBuffer_Clear(released, nullptr); }, "NullReferenceException"},
    };
    for (const Case& c : cases)
    {
        const std::string raised = Raised(c.call);
        // Searching with start 0 can match only at the beginning, so the result is 0 for the right
        // prefix and npos otherwise. The colon makes the name match in full, so a longer name that
        // merely begins the same way would fail.
        EXPECT_EQ(raised.rfind(std::string(c.exception) + ":", 0), 0u) << c.what << ": " << raised;
    }
    // Checked after all the cases, so a record left by any failed draw, blit or target call on
    // this buffer would show here.
    EXPECT_TRUE(Native()->IsEmpty());
    EXPECT_EQ(camera->GetCommandBuffers().Count(), 0);
    // A second release of a released buffer is no fault.
    VelmoEngine_Rendering_CommandBuffer_Release(released, nullptr);
}

// The compute commands record into the engine buffer for a compute shader the engine made; a null shader, name or
// texture, or a shader holding no kernel, raises and records nothing. Without a device no built-in is found.
TEST_F(CommandBufferScriptTest, ComputeCommandsRecordForTheEnginesShaderAndBadArgumentsRaise)
{
    // The engine shader is a local, and the managed object made for it holds nothing but its
    // address. Records naming it must be cleared before the test returns.
    ComputeShader engineShader;
    const auto newShader = [](ComputeShader* native) {
        auto* made = reinterpret_cast<VelmoEngine_ComputeShader*>(ScriptingObjectNew(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "ComputeShader")));
        // No constructor is run for this object; m_Ptr is filled in by hand, which lets the test
        // choose between a real shader and none.
        made->m_Ptr = reinterpret_cast<intptr_t>(native);
        return made;
    };
    VelmoEngine_ComputeShader* shader = newShader(&engineShader);
    // A non-null managed shader whose m_Ptr is 0, to tell a shader without a kernel from a null
    // argument.
    VelmoEngine_ComputeShader* empty = newShader(nullptr);
    RenderTexture* target = Make<RenderTexture>();
    auto* managedTarget = Managed<VelmoEngine_RenderTexture>(target);
    ManagedStringHeader* name = reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("_Result"));
    const VelmoEngine_Vector4 tint{1.0f, 1.0f, 0.25f, 1.0f};
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* exception;
    };
    // Each call has one bad argument and otherwise usable ones, so the exception can be put down
    // to that argument.
    const Case cases[] = {
        {"a null shader", [&] { VelmoEngine_Rendering_CommandBuffer_DispatchCompute(buffer, nullptr, 0, 1, 1, 1, nullptr); }, "ArgumentNullException"},
        {"a shader without a kernel", [&] { VelmoEngine_Rendering_CommandBuffer_DispatchCompute(buffer, empty, 0, 1, 1, 1, nullptr); }, "NullReferenceException"},
        {"a null name", [&] { VelmoEngine_Rendering_CommandBuffer_SetComputeVectorParam(buffer, shader, nullptr, tint, nullptr); }, "ArgumentNullException"},
        {"a null texture", [&] { VelmoEngine_Rendering_CommandBuffer_SetComputeTextureParam(buffer, shader, 0, name, nullptr, nullptr); }, "ArgumentNullException"},
        {"no name to find", [&] { VelmoEngine_ComputeShader_FindBuiltin(nullptr, nullptr); }, "ArgumentNullException"},
    };
    for (const Case& c : cases)
    {
        const std::string raised = Raised(c.call);
        EXPECT_EQ(raised.rfind(std::string(c.exception) + ":", 0), 0u) << c.what << ": " << raised;
    }
    // This must come before the good calls below, which do leave records.
    EXPECT_TRUE(Native()->IsEmpty());
    // A name that is not found gives null without raising, unlike the null name in the cases
    // above.
    EXPECT_EQ(VelmoEngine_ComputeShader_FindBuiltin(reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("Gradient")), nullptr), nullptr);

    VelmoEngine_Rendering_CommandBuffer_SetComputeVectorParam(buffer, shader, reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("_Tint")), tint,
                                                              nullptr);
    VelmoEngine_Rendering_CommandBuffer_SetComputeTextureParam(buffer, shader, 0, name, managedTarget, nullptr);
    VelmoEngine_Rendering_CommandBuffer_DispatchCompute(buffer, shader, 0, 4, 4, 1, nullptr);
    EXPECT_FALSE(Native()->IsEmpty());
    // Random writes are asked for before the surfaces exist.
    VelmoEngine_RenderTexture_set_enableRandomWrite(managedTarget, true, nullptr);
    EXPECT_TRUE(VelmoEngine_RenderTexture_get_enableRandomWrite(managedTarget, nullptr));
    // The property was read back through script above; this looks at the engine texture's own
    // flag, to show that the setter reached it.
    EXPECT_NE(target->GetFlags() & kRTRandomWrite, 0u);
    // The buffer outlives this test's locals, since TearDown releases it later. Clearing drops the
    // records made with the texture and the shader before the first is deleted and the second
    // leaves scope.
    VelmoEngine_Rendering_CommandBuffer_Clear(buffer, nullptr);
    DeleteObjectNow(target);
}

// The finalizer of a buffer never released gives the script's reference back: at once on the main thread, from the
// collector's thread at the main thread's next frame; a camera that lists the buffer keeps it.
TEST_F(CommandBufferScriptTest, AnUnreleasedBuffersFinalizerReleasesItOnTheMainThread)
{
    VelmoEngine_Camera_AddCommandBuffer(ManagedCamera(), kAfterForwardAlpha, buffer, nullptr);
    RenderingCommandBuffer* listed = Native();
    // Called directly on the test's own thread, which counts as the main thread, so the count
    // falls from 2 to 1 without waiting for the queue.
    VelmoEngine_Rendering_CommandBuffer_Finalize(buffer, nullptr);
    EXPECT_EQ(buffer->m_Ptr, 0);
    EXPECT_EQ(listed->GetRefCount(), 1);

    VelmoEngine_Rendering_CommandBuffer* late = NewBuffer();
    VelmoEngine_Camera_AddCommandBuffer(ManagedCamera(), kAfterForwardAlpha, late, nullptr);
    // Read now because the finalizer sets m_Ptr to 0 while the engine buffer lives on.
    RenderingCommandBuffer* lateNative = reinterpret_cast<RenderingCommandBuffer*>(late->m_Ptr);
    // The queue is measured first, so the check below is for one more entry and does not depend on
    // what was already waiting.
    const size_t queued = QueuedMainThreadReleaseCount();
    std::thread finalizer([&] {
        // A thread that runs managed code has to be attached to the runtime; the scope keeps it
        // attached until the lambda ends.
        corvan::vm::ThreadAttachScope attach;
        VelmoEngine_Rendering_CommandBuffer_Finalize(late, nullptr);
    });
    // Joining first means the checks below see everything the thread wrote, with no lock needed.
    finalizer.join();
    EXPECT_EQ(late->m_Ptr, 0);
    // The managed object has let go, but its reference now waits in the queue, so the count is
    // still 2: the camera's and the queued one.
    EXPECT_EQ(lateNative->GetRefCount(), 2);
    EXPECT_EQ(QueuedMainThreadReleaseCount(), queued + 1);
    // Stands in for the main thread's next frame; the queued release takes the count from 2 to 1.
    RunQueuedMainThreadReleases();
    EXPECT_EQ(lateNative->GetRefCount(), 1);
    // Finalizing took neither buffer off the camera: buffer and late are both still listed.
    EXPECT_EQ(camera->GetCommandBuffers().Count(), 2);
    VelmoEngine_Camera_RemoveAllCommandBuffers(ManagedCamera(), nullptr);
}
}  // namespace

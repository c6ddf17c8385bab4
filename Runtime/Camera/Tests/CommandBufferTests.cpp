/*
 * Runs command buffers on a test device and reads back what they left behind: a global float, the
 * bound color surface, reference counts, log text and the pool's in-use count. Each buffer the
 * fixture makes starts by writing its own number to one shared global, so the value found
 * afterwards tells which buffer ran last. The tests go from lists of buffers run by event and
 * mask, through deep and shared copies of such lists, to targets, temporaries and unknown records,
 * and end with a camera rendered as a whole.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"

namespace
{
const int32_t kValueName = 7001;
const int32_t kTempName = 7002;

class CommandBufferTest : public CameraTargetTestBase
{
protected:
    void SetUp() override
    {
        CameraTargetTestBase::SetUp();
        // Execute and ExecuteEvent are handed this global by reference, so it has to exist before
        // a test runs a buffer.
        gPassShaderState = PassShaderState::CreateGlobal();
    }
    void TearDown() override
    {
        // Gives back the fixture's own reference to each buffer. Lists that lived in a test body
        // are already gone by now, since locals end before TearDown.
        for (RenderingCommandBuffer* buffer : m_Buffers)
            buffer->Release();
        m_Buffers.clear();
        PassShaderState::DestroyGlobal();
        CameraTargetTestBase::TearDown();
    }
    // The returned pointer is borrowed: the one reference from Create stays with m_Buffers until
    // TearDown, so a test must not release it. The float is the first record, ahead of whatever
    // the test adds.
    RenderingCommandBuffer* NewBuffer(const char* name, float value)
    {
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(name);
        buffer->SetGlobalFloat(kValueName, value);
        m_Buffers.push_back(buffer);
        return buffer;
    }
    float GlobalValue() const
    {
        const ShaderPropertySheet& sheet = *gPassShaderState->m_GlobalProperties;
        const int offset = sheet.FindFloatOffset(kValueName);
        // A negative offset means no buffer has set the value yet. The tests write only positive
        // numbers, so -1 cannot be mistaken for a written one.
        if (offset < 0)
            return -1.0f;
        float value;
        std::memcpy(&value, sheet.GetValueData() + offset, sizeof(value));
        return value;
    }
    // Kept in order of creation, so m_Buffers[0] is the first buffer a test made. Holds one
    // reference to each.
    std::vector<RenderingCommandBuffer*> m_Buffers;
};
}  // namespace

TEST_F(CommandBufferTest, EventsRunTheirBuffersInOrderWhereTheMasksMeet)
{
    CameraCommandBuffers lists(25);
    // A list with no buffers must run as a no-op and leave the global unset.
    lists.ExecuteEvent(3, ~0u, *gPassShaderState);
    EXPECT_EQ(GlobalValue(), -1.0f);
    EXPECT_EQ(device.clears, 0);

    EXPECT_TRUE(lists.Add(3, NewBuffer("first", 1.0f), 0x1));
    EXPECT_TRUE(lists.Add(3, NewBuffer("second", 2.0f), 0x2));
    // Events run from 0 to 24 here, so 25 is one past the end. The refused buffer is not counted,
    // which leaves 2.
    EXPECT_FALSE(lists.Add(25, m_Buffers[0]));
    EXPECT_EQ(lists.Count(), 2);
    // The full mask meets both 0x1 and 0x2: the first buffer writes 1, then the second writes 2
    // over it. With 0x1 below, 0x1 & 0x2 is 0, the second is skipped and 1 stays.
    lists.ExecuteEvent(3, ~0u, *gPassShaderState);
    EXPECT_EQ(GlobalValue(), 2.0f);
    lists.ExecuteEvent(3, 0x1, *gPassShaderState);
    EXPECT_EQ(GlobalValue(), 1.0f);

    // A copy holds buffers of its own with the same records; the source's release leaves them.
    CameraCommandBuffers copy(6);
    // The copy was made for 6 events and takes on the source's 25.
    copy.CopyFrom(lists);
    EXPECT_EQ(copy.GetEventCount(), 25);
    ASSERT_EQ(copy.GetBuffers(3).size(), 2u);
    EXPECT_NE(copy.GetBuffers(3)[0], m_Buffers[0]);
    EXPECT_STREQ(copy.GetBuffers(3)[1]->GetName(), "second");
    lists.ClearAll();
    EXPECT_EQ(m_Buffers[0]->GetRefCount(), 1);
    copy.ExecuteEvent(3, 0x2, *gPassShaderState);
    EXPECT_EQ(GlobalValue(), 2.0f);
    lists.Add(4, m_Buffers[1]);
    lists.Remove(4, m_Buffers[1]);
    EXPECT_EQ(lists.Count(), 0);
}

// A shared copy (a light's block copied for a change) holds the source's own buffers with their masks, so the
// owner's buffer is found and removed in either list and each list's release gives back its own references.
TEST_F(CommandBufferTest, ASharedCopyHoldsTheSameBuffersWithTheirMasks)
{
    CameraCommandBuffers lists(6);
    EXPECT_TRUE(lists.Add(4, NewBuffer("first", 1.0f), 0x40));
    EXPECT_TRUE(lists.Add(4, NewBuffer("second", 2.0f), 0x80));
    CameraCommandBuffers shared(6);
    shared.ShareFrom(lists);
    ASSERT_EQ(shared.GetBuffers(4).size(), 2u);
    EXPECT_EQ(shared.GetBuffers(4)[0], m_Buffers[0]);
    EXPECT_EQ(m_Buffers[0]->GetRefCount(), 3);  // the fixture's, the source's and the copy's
    shared.ExecuteEvent(4, 0x40, *gPassShaderState);
    EXPECT_EQ(GlobalValue(), 1.0f);
    // Removing from the copy leaves the source's entry alone. The second buffer goes from three
    // references to two here and to one after ClearAll, while the first goes from three to two
    // because the copy still holds it.
    shared.Remove(4, m_Buffers[1]);
    EXPECT_EQ(shared.Count(), 1);
    EXPECT_EQ(lists.Count(), 2);
    lists.ClearAll();
    EXPECT_EQ(m_Buffers[0]->GetRefCount(), 2);
    EXPECT_EQ(m_Buffers[1]->GetRefCount(), 1);
}

TEST_F(CommandBufferTest, TargetsTemporariesAndBadRecords)
{
    LogRecorder log;
    Camera* camera = NewCamera(0.0f);
    CameraRenderingScope scope(*camera);
    // Held until the end of the test, so it accounts for one of the textures in every in-use count
    // below.
    RenderTexture* target = TempRenderTexturePool::Instance().Acquire(64, 64, 2, 0);
    RenderingCommandBuffer* buffer = NewBuffer("targets", 3.0f);
    buffer->SetRenderTarget(RenderTargetReference::Asset(target->GetInstanceID()));
    buffer->ClearRenderTarget(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // The camera's target stands for the back buffer; its depth texture has not been drawn.
    buffer->SetRenderTarget(RenderTargetReference::Builtin(2));
    buffer->SetRenderTarget(RenderTargetReference::Builtin(3));
    buffer->GetTemporaryRT(kTempName, RenderTextureDesc(), 0);
    buffer->SetRenderTarget(RenderTargetReference::Temporary(kTempName));
    buffer->ReleaseTemporaryRT(kTempName);
    // The name is already free at this point, so this record has nothing to return. The bind after
    // it fails to find the temporary and logs the second "not found" message; built-in type 3
    // logged the first.
    buffer->ReleaseTemporaryRT(kTempName);
    buffer->SetRenderTarget(RenderTargetReference::Temporary(kTempName));
    buffer->GetTemporaryRT(kTempName, RenderTextureDesc(), 0);
    // Placed last to show that failed binds do not stop the walk: the keyword is still set.
    buffer->SetKeyword(5, true);
    buffer->Execute(*gPassShaderState);

    EXPECT_EQ(device.clears, 1);
    EXPECT_TRUE(log.Contains("CommandBuffer: built-in render texture type 3 not found while executing targets (SetRenderTarget)"));
    EXPECT_EQ(log.Count("not found while executing targets"), 2u) << log.text();
    EXPECT_TRUE(gPassShaderState->m_Keywords.IsEnabled(5));
    // The targets the buffer changed are bound again.
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
    // One temporary returned by its record, the second kept until the frame ends.
    EXPECT_EQ(buffer->GetTemporaryCount(), 1u);
    // The target acquired above plus the temporary requested last make 2. Ending the frame returns
    // only the buffer's own, leaving 1.
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 2u);
    buffer->ReleaseFrameResources();
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 1u);

    // An unknown record ends the walk: what follows does not run.
    RenderingCommandBuffer* bad = NewBuffer("bad", 4.0f);
    // The record before this one is the float set by NewBuffer, which is the command 19 named in
    // the message. The global stays at 4 because the later write of 5 is never reached.
    bad->AppendRawRecord(99);
    bad->SetGlobalFloat(kValueName, 5.0f);
    bad->Execute(*gPassShaderState);
    EXPECT_TRUE(log.Contains("Unknown RenderingCommandBuffer command: 99 (previous command: 19) in bad"));
    EXPECT_EQ(GlobalValue(), 4.0f);

    // Outside execution nothing is set up to find temporaries in.
    EXPECT_EQ(bad->FindTempRTPair(kTempName), nullptr);
    EXPECT_TRUE(log.Contains("called while command buffer is not setup for execution (m_ActiveTempRTs is NULL)"));
    TempRenderTexturePool::Instance().Release(target);
}

TEST_F(CommandBufferTest, ACamerasBuffersRunAtItsEventsAndMarkItsStack)
{
    Camera* camera = NewCamera(0.0f);
    camera->AssignOrthographic(true);
    // Added before the opaque buffer but for a later event. The final value of 6 shows that the
    // camera's event order decides, not the order of adding.
    RenderingCommandBuffer* late = NewBuffer("after everything", 6.0f);
    // No record releases this temporary, so only the end of the camera's frame can bring the
    // counts below to 0.
    late->GetTemporaryRT(kTempName, RenderTextureDesc(), 0);
    camera->GetCommandBuffers().Add(kCameraEventAfterEverything, late);
    RenderingCommandBuffer* opaque = NewBuffer("before opaque", 5.0f);
    camera->GetCommandBuffers().Add(kCameraEventBeforeForwardOpaque, opaque);

    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    cameras.push_back(camera);
    BuildCameraStacks(cameras, stacks);
    ASSERT_EQ(stacks.size(), 1u);
    EXPECT_TRUE(stacks[0].flags.hasCommandBuffers);

    EXPECT_TRUE(RenderCamera(device, *camera));
    EXPECT_EQ(GlobalValue(), 6.0f);
    // The frame's temporaries went back after the render.
    EXPECT_EQ(late->GetTemporaryCount(), 0u);
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);

    // Destroying the camera drops its references.
    DestroyGameObjectHierarchy(*camera->GetGameObject());
    m_GameObjects.clear();
    // The reference left is the fixture's.
    EXPECT_EQ(late->GetRefCount(), 1);
}

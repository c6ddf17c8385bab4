/*
 * Checks the order in which command buffers run, when their completion handlers fire, and when a
 * drawable source may lend a texture again. Each test takes its buffers from the fixture's single
 * queue, commits them and waits, then compares statuses, counts or texels. A handler or a present
 * can take effect slightly after waitUntilCompleted returns, so tests that depend on one poll for
 * up to about a second (200 steps of 5 ms) first. Several tests drop references at a chosen
 * moment, because who still holds a buffer, drawable or texture decides the outcome.
 */
#include <atomic>
#include <string>
#include <thread>
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDrawable.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"

namespace
{
using metalkit_test::DeviceTest;

class MetalKitCommandBuffer : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // With no device the queue stays empty, and NewBuffer must not be called then, since it
        // dereferences the queue.
        if (device != nullptr)
            queue = MTKRef<MTKCommandQueue>::Adopt(device->newCommandQueue());
    }
    void TearDown() override
    {
        // The queue was made from the base class's device, so its reference is dropped before the
        // base TearDown runs.
        queue.reset();
        DeviceTest::TearDown();
    }
    MTKRef<MTKCommandBuffer> NewBuffer() { return MTKRef<MTKCommandBuffer>::Adopt(queue->newCommandBuffer()); }

    MTKRef<MTKCommandQueue> queue;
};

TEST_F(MetalKitCommandBuffer, CompletionRunsOnAnotherThreadAfterTheStatusIsCompleted)
{
    MTKRef<MTKCommandBuffer> buffer = NewBuffer();
    // Atomic, because the handler writes these from another thread while this one polls.
    std::atomic<bool> ran{false};
    std::atomic<int> statusSeen{-1};
    std::thread::id handlerThread;
    buffer->addCompletedHandler([&](MTKCommandBuffer* completed) {
        statusSeen = completed->status();
        handlerThread = std::this_thread::get_id();
        // Stored last: handlerThread is a plain variable, and it is the store to ran, seen as true
        // by the polling thread, that makes the earlier write to it visible.
        ran = true;
    });
    EXPECT_EQ(buffer->status(), kMTKCommandBufferStatusNotEnqueued);
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_EQ(buffer->status(), kMTKCommandBufferStatusCompleted);
    for (int i = 0; i < 200 && !ran; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(ran);
    EXPECT_EQ(statusSeen, kMTKCommandBufferStatusCompleted);
    EXPECT_NE(handlerThread, std::this_thread::get_id());
}

TEST_F(MetalKitCommandBuffer, BuffersRunInTheOrderTheyWereEnqueuedWhateverTheCommitOrder)
{
    MTKRef<MTKCommandBuffer> first = NewBuffer();
    MTKRef<MTKCommandBuffer> second = NewBuffer();
    // Both places in the queue are taken here, before either commit, so the reversed commits below
    // cannot change them.
    first->enqueue();
    second->enqueue();
    std::mutex mutex;
    std::vector<int> order;
    first->addCompletedHandler([&](MTKCommandBuffer*) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(1);
    });
    second->addCompletedHandler([&](MTKCommandBuffer*) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(2);
    });
    second->commit();
    // Gives the second buffer time to run if nothing held it back; a status still at Committed
    // then shows that it is waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(second->status(), kMTKCommandBufferStatusCommitted) << "the second waits for the first's commit";
    first->commit();
    second->waitUntilCompleted();
    first->waitUntilCompleted();
    for (int i = 0; i < 200 && order.size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(MetalKitCommandBuffer, AnAbandonedEnqueuedBufferDoesNotHoldUpTheNext)
{
    MTKRef<MTKCommandBuffer> abandoned = NewBuffer();
    MTKRef<MTKCommandBuffer> next = NewBuffer();
    abandoned->enqueue();
    next->enqueue();
    next->commit();
    // Drops the test's reference to a buffer that was enqueued but never committed. Its place in
    // the queue has to go with it, or next would be left waiting for a commit that never comes.
    abandoned.reset();
    next->waitUntilCompleted();
    EXPECT_EQ(next->status(), kMTKCommandBufferStatusCompleted);
}

TEST_F(MetalKitCommandBuffer, ADrawableSourceLendsAtMostThreeAndShowsThePresentedOne)
{
    MTKRef<MTKDrawableSource> source = MTKRef<MTKDrawableSource>::Adopt(new MTKDrawableSource(device));
    source->setDrawableSize(4, 4);
    std::vector<MTKRef<MTKDrawable>> out;
    for (int i = 0; i < 3; ++i)
        out.push_back(MTKRef<MTKDrawable>::Adopt(source->newNextDrawable()));
    EXPECT_EQ(source->drawablesInFlight(), 3);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(source->newNextDrawable(), nullptr) << "a fourth waits, then answers none";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));

    MTKRef<MTKCommandBuffer> buffer = NewBuffer();
    MTKRef<MTKRenderPassDescriptor> pass = MTKRef<MTKRenderPassDescriptor>::Adopt(new MTKRenderPassDescriptor());
    pass->colorAttachments[0].setTexture(out[1]->texture());
    // No draw is recorded in this pass, so the green read back at the end can come only from the
    // clear.
    pass->colorAttachments[0].loadAction = kMTKLoadActionClear;
    pass->colorAttachments[0].clearColor = {0, 1, 0, 1};
    MTKRef<MTKRenderCommandEncoder> encoder = MTKRef<MTKRenderCommandEncoder>::Adopt(buffer->newRenderCommandEncoder(pass.get()));
    ASSERT_TRUE(encoder);
    encoder->endEncoding();
    buffer->presentDrawable(out[1].get());
    pass.reset();
    // Lets go of all three drawables. Two go back to the source at once, while the buffer that
    // will present out[1] keeps that one lent, which leaves a count of 1.
    out.clear();
    EXPECT_EQ(source->drawablesInFlight(), 1) << "the presented one is out until its buffer completes";
    buffer->commit();
    buffer->waitUntilCompleted();
    MTKRef<MTKTexture> shown;
    for (int i = 0; i < 200 && !shown; ++i)
    {
        shown = MTKRef<MTKTexture>::Adopt(source->newPresentedTexture());
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(shown);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(shown->getBytes(pixel, 4, MTKRegion::Make2D(0, 0, 1, 1), 0));
    EXPECT_EQ(pixel[1], 255);  // green in BGRA
    EXPECT_EQ(source->presentedCount(), 1u);
}
TEST_F(MetalKitCommandBuffer, ADrawableSourceLendsAReturnedTextureAgainOnlyWhenNothingElseHoldsIt)
{
    MTKRef<MTKDrawableSource> source = MTKRef<MTKDrawableSource>::Adopt(new MTKDrawableSource(device));
    source->setDrawableSize(4, 4);
    MTKRef<MTKDrawable> first = MTKRef<MTKDrawable>::Adopt(source->newNextDrawable());
    ASSERT_TRUE(first);
    // Marked, so that a texture lent again is told from a new one at the same address.
    first->texture()->setLabel("first");
    // Baseline with one source texture alive. The counts below are relative to it: one more while
    // the source has two, and the same again once a resize replaces both with one.
    const int32_t textures = MTKLiveObjectCount(kMTKKindTexture);

    // Held by someone else (a command buffer that still draws into it, a reader of it): not lent again meanwhile.
    MTKRef<MTKTexture> reader = MTKRef<MTKTexture>::Adopt(MTKRetain(first->texture()));
    // The drawable goes back, but reader still holds its texture, so the source has to make a
    // second one.
    first.reset();
    MTKRef<MTKDrawable> second = MTKRef<MTKDrawable>::Adopt(source->newNextDrawable());
    ASSERT_TRUE(second);
    EXPECT_STRNE(second->texture()->label(), "first");
    second->texture()->setLabel("second");
    // With the reader gone and the second drawable returned, both textures are free for the frames
    // below.
    reader.reset();
    second.reset();

    // Frame after frame, the two textures lent so far: none is made per frame.
    for (int frame = 0; frame < 8; ++frame)
    {
        MTKRef<MTKDrawable> drawable = MTKRef<MTKDrawable>::Adopt(source->newNextDrawable());
        ASSERT_TRUE(drawable);
        const std::string label = drawable->texture()->label();
        EXPECT_TRUE(label == "first" || label == "second") << "frame " << frame << " got a new texture";
        EXPECT_EQ(MTKLiveObjectCount(kMTKKindTexture), textures + 1) << "frame " << frame;
    }

    // Another size: a texture of the new size, those of the old one dropped.
    source->setDrawableSize(8, 2);
    MTKRef<MTKDrawable> resized = MTKRef<MTKDrawable>::Adopt(source->newNextDrawable());
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->texture()->width(), 8u);
    EXPECT_EQ(resized->texture()->height(), 2u);
    // Two 4x4 textures dropped and one 8x2 made: (textures + 1) - 2 + 1 = textures.
    EXPECT_EQ(MTKLiveObjectCount(kMTKKindTexture), textures);
}

TEST_F(MetalKitCommandBuffer, ThePresentedTextureIsNotLentAgainWhileItIsShown)
{
    MTKRef<MTKDrawableSource> source = MTKRef<MTKDrawableSource>::Adopt(new MTKDrawableSource(device));
    source->setDrawableSize(4, 4);
    MTKRef<MTKDrawable> shown = MTKRef<MTKDrawable>::Adopt(source->newNextDrawable());
    ASSERT_TRUE(shown);
    MTKRef<MTKCommandBuffer> buffer = NewBuffer();
    buffer->presentDrawable(shown.get());
    buffer->commit();
    buffer->waitUntilCompleted();
    // After these two resets the test holds the texture through neither the drawable nor the
    // buffer, so being shown is what must keep it from being lent.
    shown.reset();
    buffer.reset();
    for (int i = 0; i < 200 && source->presentedCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(source->presentedCount(), 1u);
    MTKRef<MTKTexture> presented = MTKRef<MTKTexture>::Adopt(source->newPresentedTexture());
    ASSERT_TRUE(presented);
    // Kept only to compare addresses. The counted reference is dropped next, as holding it would
    // by itself stop the texture from being lent and hide what is tested.
    MTKTexture* shownTexture = presented.get();
    presented.reset();
    for (int frame = 0; frame < 4; ++frame)
    {
        MTKRef<MTKDrawable> next = MTKRef<MTKDrawable>::Adopt(source->newNextDrawable());
        ASSERT_TRUE(next);
        EXPECT_NE(next->texture(), shownTexture) << "frame " << frame << " would draw over the shown picture";
    }
}
}

// Command queues and command buffers. A buffer records into a Vulkan command buffer as its encoders are used;
// buffers run in the order they were enqueued (a commit of a later buffer waits for the earlier ones' commits),
// and their completion (status, handlers, presented drawables) is reported on the layer's completion thread.
#pragma once
#include <vulkan/vulkan.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKTypes.h"

class MTKDevice;
class MTKCommandBuffer;
class MTKRenderCommandEncoder;
class MTKBlitCommandEncoder;
class MTKComputeCommandEncoder;
class MTKRenderPassDescriptor;
class MTKDrawable;

class MTKCommandQueue : public MTKObject
{
public:
    explicit MTKCommandQueue(MTKDevice* device);

    // A new command buffer, owned by the caller.
    MTKCommandBuffer* newCommandBuffer();
    MTKDevice* device() const { return m_Device; }
    void setLabel(const char* label) { m_Label = label != nullptr ? label : ""; }
    const char* label() const { return m_Label.c_str(); }

private:
    friend class MTKCommandBuffer;
    ~MTKCommandQueue() override;
    void Enqueue(MTKCommandBuffer* buffer);
    void Commit(MTKCommandBuffer* buffer);
    void Forget(MTKCommandBuffer* buffer);
    void SubmitReadyLocked();

    MTKDevice* m_Device;
    std::mutex m_Mutex;
    // Enqueued buffers in execution order, until submitted (not retained: an abandoned one removes itself).
    std::deque<MTKCommandBuffer*> m_Order;
    std::string m_Label;
};

typedef std::function<void(MTKCommandBuffer*)> MTKCommandBufferHandler;

class MTKCommandBuffer : public MTKObject
{
public:
    MTKCommandBufferStatus status() const { return m_Status.load(std::memory_order_acquire); }
    // Reserves the buffer's place in its queue's order; commit does it when it was not done.
    void enqueue();
    // Ends recording; the buffer runs once every buffer enqueued before it has been committed. An open encoder
    // is a validation error (it is ended first).
    void commit();
    // Returns when the GPU has completed the buffer; on a buffer never committed it is a validation error and
    // returns at once.
    void waitUntilCompleted();
    // Runs on the completion thread once the buffer has completed; added after commit it is a validation error.
    void addCompletedHandler(MTKCommandBufferHandler handler);
    // Shows the drawable's texture on its source once the buffer completes.
    void presentDrawable(MTKDrawable* drawable);

    // New encoders (owned by the caller); null with a validation message when another encoder is open, the
    // buffer was committed, or (render) the pass descriptor is not valid.
    MTKRenderCommandEncoder* newRenderCommandEncoder(const MTKRenderPassDescriptor* descriptor);
    MTKBlitCommandEncoder* newBlitCommandEncoder();
    MTKComputeCommandEncoder* newComputeCommandEncoder();

    void setLabel(const char* label) { m_Label = label != nullptr ? label : ""; }
    const char* label() const { return m_Label.c_str(); }
    MTKCommandQueue* commandQueue() const { return m_Queue; }
    MTKDevice* device() const;

    // For the encoders: the recording, objects kept alive until completion, views destroyed then.
    VkCommandBuffer recording() const { return m_Commands; }
    void Hold(MTKObject* object);
    void HoldView(VkImageView view);
    // A new descriptor set of the common layout, from pools the buffer keeps until it is destroyed; VK_NULL_HANDLE
    // when none can be made.
    VkDescriptorSet NewDescriptorSet();
    bool IsRecordable(const char* call) const;
    void SetOpenEncoder(MTKObject* encoder) { m_OpenEncoder = encoder; }
    MTKObject* OpenEncoder() const { return m_OpenEncoder; }

private:
    friend class MTKCommandQueue;
    friend class MTKCompletionThread;
    explicit MTKCommandBuffer(MTKCommandQueue* queue);
    ~MTKCommandBuffer() override;
    bool Submit();
    void Complete(bool failed);
    bool CheckNoEncoder(const char* call) const;

    MTKCommandQueue* m_Queue;
    VkCommandPool m_Pool = VK_NULL_HANDLE;
    VkCommandBuffer m_Commands = VK_NULL_HANDLE;
    VkFence m_Fence = VK_NULL_HANDLE;
    std::atomic<MTKCommandBufferStatus> m_Status{kMTKCommandBufferStatusNotEnqueued};
    bool m_Committed = false;
    MTKObject* m_OpenEncoder = nullptr;
    std::vector<MTKObject*> m_Held;
    std::vector<VkImageView> m_Views;
    std::vector<VkDescriptorPool> m_DescriptorPools;
    uint32_t m_SetsLeftInPool = 0;
    std::vector<MTKCommandBufferHandler> m_Handlers;
    std::vector<MTKDrawable*> m_Presents;
    std::mutex m_Mutex;
    std::condition_variable m_Completed;
    std::string m_Label;
};

/*
 * Records work into Vulkan command buffers and sends them to the GPU in the order of the queue's
 * m_Order list. A buffer goes from enqueue to commit, SubmitReadyLocked submits it once it is at
 * the front, and MTKCompletionThread calls Complete after waiting for its fence. The queue's mutex
 * guards m_Order, while a buffer's own mutex guards its handlers and the wait for completion.
 * Buffers retain their queue and the queue its device, so the device is still there when a buffer
 * is destroyed.
 */
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKCompletionThread.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKDrawable.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Platform/MetalKit/MTKVulkan.h"

MTKCommandQueue::MTKCommandQueue(MTKDevice* device) : MTKObject(kMTKKindCommandQueue), m_Device(device)
{
    device->retain();
}

MTKCommandQueue::~MTKCommandQueue()
{
    m_Device->release();
}

MTKCommandBuffer* MTKCommandQueue::newCommandBuffer()
{
    MTKCommandBuffer* buffer = new MTKCommandBuffer(this);
    // A null m_Commands is how the constructor reports failure; releasing the half-made buffer
    // lets its destructor destroy whatever was created.
    if (buffer->m_Commands == VK_NULL_HANDLE)
    {
        buffer->release();
        return nullptr;
    }
    return buffer;
}

void MTKCommandQueue::Enqueue(MTKCommandBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Order.push_back(buffer);
}

// The argument plays no part: commit() has already set its m_Committed, and the scan from the
// front may submit no buffer or several.
void MTKCommandQueue::Commit(MTKCommandBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    (void)buffer;
    SubmitReadyLocked();
}

// Called from the destructor of an enqueued but uncommitted buffer, whose raw pointer would
// otherwise dangle in m_Order.
void MTKCommandQueue::Forget(MTKCommandBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto it = m_Order.begin(); it != m_Order.end(); ++it)
    {
        if (*it == buffer)
        {
            m_Order.erase(it);
            break;
        }
    }
    // The removed buffer may have been what held committed ones back, so they go now.
    SubmitReadyLocked();
}

// Stops at the first uncommitted buffer. With A then B enqueued, committing B submits nothing;
// committing A then submits A and B in one pass. The caller must hold m_Mutex.
void MTKCommandQueue::SubmitReadyLocked()
{
    while (!m_Order.empty() && m_Order.front()->m_Committed)
    {
        MTKCommandBuffer* buffer = m_Order.front();
        m_Order.pop_front();
        if (!buffer->Submit())
            buffer->Complete(true);
        else
            MTKCompletionThread::Watch(buffer);
        // The reference commit took: the completion thread holds its own now.
        buffer->release();
    }
}

MTKCommandBuffer::MTKCommandBuffer(MTKCommandQueue* queue) : MTKObject(kMTKKindCommandBuffer), m_Queue(queue)
{
    queue->retain();
    MTKVulkan& vulkan = queue->device()->vulkan();
    VkCommandPoolCreateInfo poolInfo = MTKVkStruct<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = vulkan.QueueFamily();
    VkFenceCreateInfo fenceInfo = MTKVkStruct<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    if (vkCreateCommandPool(vulkan.Device(), &poolInfo, nullptr, &m_Pool) != VK_SUCCESS ||
        vkCreateFence(vulkan.Device(), &fenceInfo, nullptr, &m_Fence) != VK_SUCCESS)
        return;
    VkCommandBufferAllocateInfo allocateInfo = MTKVkStruct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocateInfo.commandPool = m_Pool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    if (vkAllocateCommandBuffers(vulkan.Device(), &allocateInfo, &m_Commands) != VK_SUCCESS)
    {
        m_Commands = VK_NULL_HANDLE;
        return;
    }
    VkCommandBufferBeginInfo begin = MTKVkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(m_Commands, &begin);
    // Orders this buffer's work after that of buffers submitted to the Vulkan queue before it, so
    // it can read what they wrote.
    MTKVulkan::FullBarrier(m_Commands);
}

MTKCommandBuffer::~MTKCommandBuffer()
{
    // A committed buffer gets here with both lists already emptied by Complete, as the queue and
    // then the completion thread keep references until that has run.
    if (!m_Committed)
    {
        // Abandoned without a commit: it leaves the queue's order so that later buffers are not held up.
        if (m_Status.load() == kMTKCommandBufferStatusEnqueued)
            m_Queue->Forget(this);
        for (MTKObject* object : m_Held)
            object->release();
        for (MTKDrawable* drawable : m_Presents)
            drawable->release();
    }
    VkDevice device = m_Queue->device()->vulkan().Device();
    for (VkImageView view : m_Views)
        vkDestroyImageView(device, view, nullptr);
    for (VkDescriptorPool pool : m_DescriptorPools)
        vkDestroyDescriptorPool(device, pool, nullptr);
    if (m_Fence != VK_NULL_HANDLE)
        vkDestroyFence(device, m_Fence, nullptr);
    if (m_Pool != VK_NULL_HANDLE)
        vkDestroyCommandPool(device, m_Pool, nullptr);
    // Last, since the Vulkan device used above is reached through the queue.
    m_Queue->release();
}

MTKDevice* MTKCommandBuffer::device() const
{
    return m_Queue->device();
}

bool MTKCommandBuffer::CheckNoEncoder(const char* call) const
{
    if (m_OpenEncoder != nullptr)
    {
        MTKReportValidationError("%s: an encoder of the command buffer is still open", call);
        return false;
    }
    return true;
}

bool MTKCommandBuffer::IsRecordable(const char* call) const
{
    if (m_Committed)
    {
        MTKReportValidationError("%s: the command buffer was already committed", call);
        return false;
    }
    return CheckNoEncoder(call);
}

// Null is ignored, so encoders can pass an empty binding straight through. An object held twice is
// retained twice and released twice.
void MTKCommandBuffer::Hold(MTKObject* object)
{
    if (object != nullptr)
        m_Held.push_back(object->retain());
}

// Takes ownership of the view, which is destroyed with the command buffer and not in Complete.
void MTKCommandBuffer::HoldView(VkImageView view)
{
    m_Views.push_back(view);
}

VkDescriptorSet MTKCommandBuffer::NewDescriptorSet()
{
    const uint32_t kSetsPerPool = 128;
    MTKVulkan& vulkan = device()->vulkan();
    // One pool serves 128 sets: the first call makes a pool, the 129th a second. Older pools stay
    // in m_DescriptorPools because the recording still uses their sets.
    if (m_SetsLeftInPool == 0)
    {
        const VkDescriptorPoolSize sizes[3] = {
            {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, kSetsPerPool * 2 * kMTKStageDynamicBindingCount},
            {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kSetsPerPool * 2 * (kMTKStageBindingCount - kMTKStageDynamicBindingCount)},
            {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kSetsPerPool * 2 * kMTKStageTextureCount}};
        VkDescriptorPoolCreateInfo info = MTKVkStruct<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
        info.maxSets = kSetsPerPool;
        info.poolSizeCount = 3;
        info.pPoolSizes = sizes;
        VkDescriptorPool pool = VK_NULL_HANDLE;
        if (vkCreateDescriptorPool(vulkan.Device(), &info, nullptr, &pool) != VK_SUCCESS)
            return VK_NULL_HANDLE;
        m_DescriptorPools.push_back(pool);
        m_SetsLeftInPool = kSetsPerPool;
    }
    const VkDescriptorSetLayout layout = vulkan.SetLayout();
    VkDescriptorSetAllocateInfo allocate = MTKVkStruct<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    allocate.descriptorPool = m_DescriptorPools.back();
    allocate.descriptorSetCount = 1;
    allocate.pSetLayouts = &layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    if (vkAllocateDescriptorSets(vulkan.Device(), &allocate, &set) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    --m_SetsLeftInPool;
    return set;
}

void MTKCommandBuffer::enqueue()
{
    if (m_Status.load() != kMTKCommandBufferStatusNotEnqueued)
    {
        MTKReportValidationError("enqueue: the command buffer was already enqueued");
        return;
    }
    m_Status.store(kMTKCommandBufferStatusEnqueued);
    m_Queue->Enqueue(this);
}

// A refusal leaves the buffer as it was, so once an open encoder has ended, commit can be called
// again.
void MTKCommandBuffer::commit()
{
    if (m_Committed)
    {
        MTKReportValidationError("commit: the command buffer was already committed");
        return;
    }
    if (m_OpenEncoder != nullptr)
    {
        MTKReportValidationError("commit: an encoder is still open (endEncoding was not called)");
        return;
    }
    if (m_Status.load() == kMTKCommandBufferStatusNotEnqueued)
        enqueue();
    vkEndCommandBuffer(m_Commands);
    m_Committed = true;
    // The queue's reference until submission.
    retain();
    // Set before Commit, which may submit this buffer at once and move the status to Scheduled;
    // storing it afterwards would set the status back.
    m_Status.store(kMTKCommandBufferStatusCommitted);
    m_Queue->Commit(this);
}

bool MTKCommandBuffer::Submit()
{
    // Stored before the submission. The fence is waited for only after this method returns, so the
    // final status cannot be overwritten here.
    m_Status.store(kMTKCommandBufferStatusScheduled);
    return device()->vulkan().Submit(m_Commands, m_Fence) == VK_SUCCESS;
}

// Drawables and held objects are let go before the final status is stored, so whoever sees the
// buffer completed finds those references already dropped.
void MTKCommandBuffer::Complete(bool failed)
{
    for (MTKDrawable* drawable : m_Presents)
    {
        if (!failed)
            drawable->MarkPresented();
        drawable->release();
    }
    m_Presents.clear();
    std::vector<MTKCommandBufferHandler> handlers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Swapped out so that the handlers run without m_Mutex held.
        handlers.swap(m_Handlers);
    }
    std::vector<MTKObject*> held;
    held.swap(m_Held);
    for (MTKObject* object : held)
        object->release();
    // Status first, so that a handler sees its buffer completed, as on the platform.
    m_Status.store(failed ? kMTKCommandBufferStatusError : kMTKCommandBufferStatusCompleted, std::memory_order_release);
    for (MTKCommandBufferHandler& handler : handlers)
        handler(this);
    {
        // Taking the mutex closes the gap between a waiter's check of the status and its sleep;
        // without it the wake could be lost.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Completed.notify_all();
    }
}

void MTKCommandBuffer::waitUntilCompleted()
{
    if (!m_Committed)
    {
        MTKReportValidationError("waitUntilCompleted: the command buffer was never committed");
        return;
    }
    if (MTKCompletionThread::IsCurrent())
    {
        MTKReportValidationError("waitUntilCompleted: called from a completion handler");
        return;
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    // A buffer already finished passes at once. A failed one ends the wait too, so callers read
    // status() to tell the two apart.
    m_Completed.wait(lock, [this] {
        const MTKCommandBufferStatus status = m_Status.load(std::memory_order_acquire);
        return status == kMTKCommandBufferStatusCompleted || status == kMTKCommandBufferStatusError;
    });
}

void MTKCommandBuffer::addCompletedHandler(MTKCommandBufferHandler handler)
{
    // By then Complete may have taken the handler list, and a late handler would not run.
    if (m_Committed)
    {
        MTKReportValidationError("addCompletedHandler: the command buffer was already committed");
        return;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Handlers.push_back(std::move(handler));
}

void MTKCommandBuffer::presentDrawable(MTKDrawable* drawable)
{
    if (drawable == nullptr || m_Committed)
    {
        MTKReportValidationError("presentDrawable: %s", drawable == nullptr ? "no drawable" : "the command buffer was already committed");
        return;
    }
    // Retained until Complete releases it, or the destructor if the buffer is not committed.
    m_Presents.push_back(static_cast<MTKDrawable*>(drawable->retain()));
}

MTKRenderCommandEncoder* MTKCommandBuffer::newRenderCommandEncoder(const MTKRenderPassDescriptor* descriptor)
{
    if (descriptor == nullptr)
    {
        MTKReportValidationError("renderCommandEncoderWithDescriptor: no descriptor");
        return nullptr;
    }
    return MTKRenderCommandEncoder::Create(this, *descriptor);
}

MTKBlitCommandEncoder* MTKCommandBuffer::newBlitCommandEncoder()
{
    return MTKBlitCommandEncoder::Create(this);
}

MTKComputeCommandEncoder* MTKCommandBuffer::newComputeCommandEncoder()
{
    return MTKComputeCommandEncoder::Create(this);
}

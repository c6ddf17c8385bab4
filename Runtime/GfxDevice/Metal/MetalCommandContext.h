// The device's one command state: the current command buffer, the open render encoder with the pass
// descriptor it was made from, and the open compute encoder. Buffers are enqueued when begun, so they run in
// the order they were begun whatever order they are committed in.
#pragma once
#include "Platform/MetalKit/MTKObject.h"

class MTKCommandQueue;
class MTKCommandBuffer;
class MTKRenderCommandEncoder;
class MTKComputeCommandEncoder;
class MTKRenderPassDescriptor;

class MetalCommandContext
{
public:
    MetalCommandContext() = default;
    MetalCommandContext(const MetalCommandContext&) = delete;
    MetalCommandContext& operator=(const MetalCommandContext&) = delete;
    ~MetalCommandContext() { Reset(); }

    // A new command buffer from the queue, enqueued at once; false when the queue gave none.
    bool Begin(MTKCommandQueue* queue);
    // Ends an open compute encoder (and an open render encoder, which the platform would refuse to commit),
    // commits, waits for completion when asked, and drops the buffer.
    void Commit(bool wait);
    void EndCompute();
    // Keeps the descriptor and opens a render encoder with it; false (nothing kept) when the layer refused it.
    bool BeginRenderPass(MTKRenderPassDescriptor* descriptor);
    void EndRenderPass();
    // Opens a compute encoder after ending a render pass and an open compute encoder.
    MTKComputeCommandEncoder* BeginCompute();

    MTKCommandBuffer* CommandBuffer() const { return m_CommandBuffer; }
    MTKRenderCommandEncoder* RenderEncoder() const { return m_RenderEncoder; }
    MTKComputeCommandEncoder* ComputeEncoder() const { return m_ComputeEncoder; }
    MTKRenderPassDescriptor* PassDescriptor() const { return m_PassDescriptor; }
    // Drops everything without committing (device destruction after a failed set-up).
    void Reset();

private:
    MTKCommandBuffer* m_CommandBuffer = nullptr;
    MTKRenderCommandEncoder* m_RenderEncoder = nullptr;
    MTKComputeCommandEncoder* m_ComputeEncoder = nullptr;
    MTKRenderPassDescriptor* m_PassDescriptor = nullptr;
};

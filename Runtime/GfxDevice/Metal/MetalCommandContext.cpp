/*
 * Drives one command buffer at a time from Begin to Commit, with at most one encoder open on it.
 * Opening a render or compute encoder first ends whichever is open, and Commit ends both kinds
 * before submitting. The context owns a reference to each object it holds.
 */
#include "Runtime/GfxDevice/Metal/MetalCommandContext.h"
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"

bool MetalCommandContext::Begin(MTKCommandQueue* queue)
{
    // A second Begin before Commit keeps the current buffer and ignores the queue.
    if (m_CommandBuffer != nullptr)
        return true;
    if (queue == nullptr)
        return false;
    m_CommandBuffer = queue->newCommandBuffer();
    if (m_CommandBuffer == nullptr)
        return false;
    m_CommandBuffer->enqueue();
    return true;
}

void MetalCommandContext::Commit(bool wait)
{
    EndCompute();
    EndRenderPass();
    if (m_CommandBuffer == nullptr)
        return;
    m_CommandBuffer->commit();
    // The wait needs the buffer, so it comes before the reference is dropped.
    if (wait)
        m_CommandBuffer->waitUntilCompleted();
    MTKReleaseAndClear(m_CommandBuffer);
}

void MetalCommandContext::EndCompute()
{
    if (m_ComputeEncoder == nullptr)
        return;
    m_ComputeEncoder->endEncoding();
    MTKReleaseAndClear(m_ComputeEncoder);
}

bool MetalCommandContext::BeginRenderPass(MTKRenderPassDescriptor* descriptor)
{
    EndCompute();
    EndRenderPass();
    if (m_CommandBuffer == nullptr || descriptor == nullptr)
        return false;
    m_RenderEncoder = m_CommandBuffer->newRenderCommandEncoder(descriptor);
    if (m_RenderEncoder == nullptr)
        return false;
    // Retained only once the encoder exists, so a refused pass leaves no descriptor behind.
    m_PassDescriptor = static_cast<MTKRenderPassDescriptor*>(descriptor->retain());
    return true;
}

void MetalCommandContext::EndRenderPass()
{
    MTKReleaseAndClear(m_PassDescriptor);
    if (m_RenderEncoder == nullptr)
        return;
    m_RenderEncoder->endEncoding();
    MTKReleaseAndClear(m_RenderEncoder);
}

MTKComputeCommandEncoder* MetalCommandContext::BeginCompute()
{
    EndRenderPass();
    EndCompute();
    if (m_CommandBuffer == nullptr)
        return nullptr;
    m_ComputeEncoder = m_CommandBuffer->newComputeCommandEncoder();
    // The context keeps ownership: callers must not release the encoder, and it may be null.
    return m_ComputeEncoder;
}

void MetalCommandContext::Reset()
{
    // An encoder may have been ended directly by its user, so it is asked first to avoid ending it
    // twice.
    if (m_RenderEncoder != nullptr && !m_RenderEncoder->ended())
        m_RenderEncoder->endEncoding();
    if (m_ComputeEncoder != nullptr && !m_ComputeEncoder->ended())
        m_ComputeEncoder->endEncoding();
    MTKReleaseAndClear(m_RenderEncoder);
    MTKReleaseAndClear(m_ComputeEncoder);
    MTKReleaseAndClear(m_PassDescriptor);
    MTKReleaseAndClear(m_CommandBuffer);
}

/*
 * Numbers chunks and frames separately for the main thread and the render thread. The counters are
 * shared by all instances on a side, and an instance's side is fixed by the thread that constructs
 * it. BeginMainFrame ends the main side's frame and returns its number; passing that to NewFrame
 * brings the render side to the following frame.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"
#include <atomic>
#include "Runtime/Foundation/Threads/ThreadIdentity.h"

namespace
{
std::atomic<int32_t> s_MainChunkCounter{0};
std::atomic<uint32_t> s_MainFrame{0};
std::atomic<int32_t> s_RenderChunkCounter{0};
std::atomic<uint32_t> s_RenderFrame{0};
constexpr uint32_t kRenderThreadBit = 0x80000000u;
constexpr uint32_t kFrameMask = 0x7FFFFFFFu;
}

DynamicVBO::DynamicVBO() : m_QuadIndexScratch(kMemTempAlloc), m_LastChunkAcquired(false), m_RenderThreadInstance(!CurrentThreadIsMainThread()) {}

DynamicVBO::~DynamicVBO() {}

void DynamicVBO::NewFrame(uint32_t endedFrame)
{
    s_RenderChunkCounter.store(0);
    s_RenderFrame.store(endedFrame + 1);
}

DynamicVBOChunkHandle DynamicVBO::AllocateChunkHandle() const
{
    DynamicVBOChunkHandle chunk;
    if (m_RenderThreadInstance)
    {
        chunk.id = s_RenderChunkCounter.fetch_add(1, std::memory_order_seq_cst);
        // The top bit marks the side, which leaves 31 bits for the frame number.
        chunk.frame = (s_RenderFrame.load() & kFrameMask) | kRenderThreadBit;
    }
    else
    {
        chunk.id = s_MainChunkCounter.fetch_add(1, std::memory_order_seq_cst);
        chunk.frame = s_MainFrame.load() & kFrameMask;
    }
    return chunk;
}

bool DynamicVBO::IsValidChunk(const DynamicVBOChunkHandle& chunk) const
{
    // A handle is valid only during its own frame, so one kept from the previous frame is
    // replaced, not reused.
    if (chunk.id == -1)
        return false;
    uint32_t current = m_RenderThreadInstance ? s_RenderFrame.load() : s_MainFrame.load();
    return (chunk.frame & kFrameMask) == (current & kFrameMask);
}

uint32_t DynamicVBO::BeginMainFrame()
{
    s_MainChunkCounter.store(0);
    return s_MainFrame.fetch_add(1);
}

uint32_t DynamicVBO::GetMainFrame() { return s_MainFrame.load(); }
uint32_t DynamicVBO::GetRenderThreadFrame() { return s_RenderFrame.load(); }

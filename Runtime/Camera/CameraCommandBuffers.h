// The command buffers a camera runs at its events: per event a list of buffers, each with a flag
// mask; the container holds one reference on each. After a frame every buffer gives back what it
// borrowed for it.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class RenderingCommandBuffer;
struct PassShaderState;

class CameraCommandBuffers
{
public:
    explicit CameraCommandBuffers(int eventCount);
    ~CameraCommandBuffers();
    CameraCommandBuffers(const CameraCommandBuffers&) = delete;
    CameraCommandBuffers& operator=(const CameraCommandBuffers&) = delete;

    // The buffer joins the event's list (one more reference); out-of-range events are refused.
    bool Add(int event, RenderingCommandBuffer* buffer, uint32_t mask = ~0u);
    // Every entry of the buffer leaves the event's list.
    void Remove(int event, RenderingCommandBuffer* buffer);
    // Runs, in order, every buffer of the event whose mask shares a bit with mask.
    void ExecuteEvent(int event, uint32_t mask, PassShaderState& passState) const;
    void ReleaseEvent(int event);
    void ClearAll();
    // Same event count; the source's buffers copied (distinct buffers, equal records) with their masks.
    void CopyFrom(const CameraCommandBuffers& source);
    // Same event count; the source's own buffers (one more reference each) with their masks, so that a buffer the
    // owner added can still be removed from, and re-recorded for, both containers.
    void ShareFrom(const CameraCommandBuffers& source);
    int Count() const;
    int GetEventCount() const { return m_EventCount; }
    const dynamic_array<RenderingCommandBuffer*>& GetBuffers(int event) const { return m_Buffers[size_t(event)]; }
    // Every buffer returns its temporaries of the frame.
    void EndOfFrame();

private:
    // The source's event count and masks, with its buffers shared or copied.
    void TakeFrom(const CameraCommandBuffers& source, bool share);

    int m_EventCount;
    dynamic_array<dynamic_array<RenderingCommandBuffer*>> m_Buffers;
    dynamic_array<dynamic_array<uint32_t>> m_Masks;
};

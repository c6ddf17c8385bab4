// Touches from the shell's views: a fixed table of 128 touch slots updated as events arrive, and
// once per frame a dense snapshot that the input manager and managed code read. A touch keeps its
// slot, and so its finger id, from its first event to the frame after it ends.
#pragma once
#include <cstdint>
#include "Platform/Host/HostTouch.h"
#include "Runtime/Player/TouchRecord.h"

enum : int { kMaxTouchSlots = 128 };

// The frame's snapshot: its touch count and the records, dense from 0.
struct TouchFrame
{
    uint32_t count = 0;
    TouchRecord records[kMaxTouchSlots];
};

// The shell's touch callbacks: the touches of the callback and all touches of the event.
void ForwardTouchesBegan(const HostTouch* touches, int count, const HostTouchSet& event);
void ForwardTouchesMoved(const HostTouch* touches, int count, const HostTouchSet& event);
void ForwardTouchesEnded(const HostTouch* touches, int count, const HostTouchSet& event);
void ForwardTouchesCancelled(const HostTouch* touches, int count, const HostTouchSet& event);
void ProcessTouches(const HostTouch* touches, int count, const HostTouchSet& event);

// The view touches are measured in when their view is registered with mode 1.
void SetTouchMainView(const HostView* view);
// Mode 1: measured in the main view; mode 0: dropped; any other mode: neither.
void RegisterTouchView(const HostView* view, int mode);

// The touch frame number (1 after a reset, one more each frame).
uint32_t GetTouchFrameCounter();
// Frame counter back to 1, every slot cleared, the accelerometer events dropped.
void ResetTouchState();
void ClearTouchSlots();
// The frame's step: stationary touches, the snapshot, freed slots, then the touch-to-pointer step
// and the shell's joysticks.
void UpdateTouchesForFrame();
void ShutdownTouchInput();

int32_t GetTouchCount();
bool GetTouch(int32_t index, TouchRecord& out);
int32_t GetActiveTouchCount();
bool IsMousePresent();
// Force touch on the main screen or a stylus device; the main view's multiple-touch setting.
bool IsTouchPressureSupported();
bool IsMultipleTouchEnabled();
// The frame's snapshot, dense from 0 (GetTouchCount records).
const TouchRecord* GetTouchSnapshot();
// The snapshot itself, at an address that never changes: readers that run many times a frame (the managed touch read)
// keep the reference and read it in place, without a call.
const TouchFrame& TouchFrameAddress();

// Screenshots: a request is recorded, captured at the end of the frame (before present) and
// handed to a writer thread that converts it to RGB and stores it as a PNG file, so the frame loop
// only pays for the read-back.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

class ICaptureScreenshot
{
public:
    ICaptureScreenshot() = default;
    ICaptureScreenshot(const ICaptureScreenshot&) = delete;
    ICaptureScreenshot& operator=(const ICaptureScreenshot&) = delete;
    virtual ~ICaptureScreenshot() {}
    virtual bool IsRequested() = 0;
    virtual void CaptureNow() = 0;
};
ICaptureScreenshot* GetScreenshotCapturer();
void SetScreenshotCapturer(ICaptureScreenshot* capturer);

// Where pixels come from; the defaults read the screen manager's size and the device's back buffer.
struct ScreenCaptureSource
{
    void (*screenSize)(int32_t& width, int32_t& height);
    // Tightly packed RGBA32 rows, bottom row first.
    bool (*readback)(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba);
};
void SetScreenCaptureSource(const ScreenCaptureSource* source);

// The camera side of a super-sized capture (the render loop's); neutral until installed: then
// every tile shows the unchanged frame.
struct SuperSizeCameraHooks
{
    void (*saveCameras)();
    // Shifts every saved camera's projection so that the frame moves by (-dx, -dy) pixels.
    void (*offsetProjections)(float dx, float dy);
    void (*renderCameras)();
    void (*restoreCameras)();
};
void SetSuperSizeCameraHooks(const SuperSizeCameraHooks* hooks);

// A file in the Documents folder; names that climb out of it ("..") are refused. Super size is
// clamped to 0..16; a second request before the capture replaces the first.
void RequestScreenshot(const char* fileName, int32_t superSize);
// A file at a path the host chose (its --screenshot option).
void RequestScreenshotToPath(const core::string& path, int32_t superSize);
bool IsScreenshotRequested();
// Performs the pending request, if any (main thread).
void CaptureScreenshotNow();
// Waits for the write in flight; true when the last capture was stored.
bool WaitForScreenshotWrite();
// A request not yet captured or a capture not yet stored: whoever reads the file waits until this is false.
bool IsScreenshotInProgress();

// Slot 97: captures here only on the Metal device (renderer 16); OpenGL ES captures at present.
void ScreenCaptureLoopHook();
// Called at slot 97 on Metal just before the capture, so a host can make its own request for this frame there
// (null: none).
void SetScreenCaptureLoopRequest(void (*request)());
void InitializeScreenCaptureModule();
void CleanupScreenCaptureModule();

enum { kMaxScreenshotSuperSize = 16, kMaxScreenshotAxis = 32767 };

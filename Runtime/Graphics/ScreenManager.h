// The screen manager: what the engine and scripts ask of the screen (resolution, orientation, DPI,
// sleep behaviour) and request of it. The base answers as a headless screen would; a platform's
// manager overrides what its screen decides.
#pragma once
#include <cstdint>
#include <vector>

struct ScreenResolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};

class ScreenManager
{
public:
    virtual ~ScreenManager() {}

    virtual bool HasCapability() const { return false; }
    virtual int32_t GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int32_t) {}
    virtual float GetDPI() const { return 0.0f; }
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }

    // Records the request; -1 keeps the current value when it is requested again.
    virtual void RequestResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate);
    virtual bool ApplyResolution() { return true; }
    virtual ScreenResolution GetCurrentResolution() const { return ScreenResolution{GetWidth(), GetHeight(), 0}; }
    virtual int32_t GetWidth() const { return 0; }
    virtual int32_t GetHeight() const { return 0; }
    // Requests the pending resolution again, each -1 taken from the current state.
    void RequestResolutionAgain();

    void GetResolutions(std::vector<ScreenResolution>& out) const { out.clear(); }
    int32_t GetCursorLockState() const { return 0; }
    bool GetFullScreen() const { return m_FullScreen; }
    void SetFullScreen(bool fullScreen) { m_FullScreen = fullScreen; }

    // Bit o - 1 for orientation o (1 to 4) allowed for autorotation.
    bool IsOrientationAllowed(int32_t orientation) const;
    void SetOrientationAllowed(int32_t orientation, bool allowed);

    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }

protected:
    int32_t m_ScreenOrientation = 0;
    int32_t m_RequestedOrientation = 0;
    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedRefreshRate = -1;
    int32_t m_RequestedFullScreen = -1;
    bool m_FullScreen = true;
    uint32_t m_AllowedOrientations = 0xf;
};

// The process-wide screen manager (null before the platform creates it).
ScreenManager* GetScreenManagerPointer();
void SetScreenManager(ScreenManager* manager);

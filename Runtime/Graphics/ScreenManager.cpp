/*
 * Records resolution requests, keeps the mask of allowed orientations and holds the process-wide
 * manager pointer.
 */
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
}

void ScreenManager::RequestResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::RequestResolutionAgain()
{
    // Each field is resolved on its own, so a pending width can go together with the current
    // height. The result goes through the virtual RequestResolution, which lets a platform's
    // override see it.
    const int32_t width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int32_t height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullScreen = m_RequestedFullScreen != -1 ? m_RequestedFullScreen != 0 : GetFullScreen();
    const int32_t refresh = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    RequestResolution(width, height, fullScreen, refresh);
}

bool ScreenManager::IsOrientationAllowed(int32_t orientation) const
{
    // The range test must come first, since orientation 0 would shift by -1. Orientation 3 tests
    // bit 2, mask 4.
    return orientation >= 1 && orientation <= 4 && (m_AllowedOrientations & (1u << (orientation - 1))) != 0;
}

void ScreenManager::SetOrientationAllowed(int32_t orientation, bool allowed)
{
    if (orientation < 1 || orientation > 4)
        return;
    const uint32_t bit = 1u << (orientation - 1);
    m_AllowedOrientations = allowed ? (m_AllowedOrientations | bit) : (m_AllowedOrientations & ~bit);
}

ScreenManager* GetScreenManagerPointer()
{
    return s_ScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    // Only the pointer is stored; the previous manager is not deleted.
    s_ScreenManager = manager;
}

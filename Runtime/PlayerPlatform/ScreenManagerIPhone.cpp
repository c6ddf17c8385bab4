#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
struct ScreenState
{
    unsigned width, height;
    int orientation;
    bool requestPending;
    int requestedOrientation;
    int surfaceWidth, surfaceHeight;
    bool autorotate[5];  // index 1..4: allowed for autorotation
};
const ScreenState kStartState = {0, 0, 1, false, 1, 0, 0, {false, true, true, true, true}};
ScreenState s_Screen = kStartState;
}

void ResetScreenManager()
{
    s_Screen = kStartState;
}

void ApplyStartupScreenOrientation()
{
    int defaultOrientation = 0;
    if (const PlayerSettings* settings = PlayerSettingsInstance())
    {
        s_Screen.autorotate[1] = settings->m_AllowedAutorotateToPortrait;
        s_Screen.autorotate[2] = settings->m_AllowedAutorotateToPortraitUpsideDown;
        s_Screen.autorotate[3] = settings->m_AllowedAutorotateToLandscapeLeft;
        s_Screen.autorotate[4] = settings->m_AllowedAutorotateToLandscapeRight;
        defaultOrientation = settings->m_DefaultScreenOrientation;
    }
    RequestOrientation(defaultOrientation == 4 ? 5 : (defaultOrientation >= 0 && defaultOrientation <= 3 ? defaultOrientation + 1 : 1));
}

int SetScreenSizeAndOrientation(unsigned width, unsigned height, int orientation)
{
    s_Screen.width = width;
    s_Screen.height = height;
    // A surface wider than high cannot be in a portrait orientation, and the reverse.
    if (width > height && (orientation == 1 || orientation == 2))
        orientation = orientation == 1 ? 3 : 4;
    else if (height > width && (orientation == 3 || orientation == 4))
        orientation = orientation == 3 ? 1 : 2;
    s_Screen.orientation = orientation;
    return orientation;
}

void GetScreenSize(unsigned* width, unsigned* height)
{
    *width = s_Screen.width;
    *height = s_Screen.height;
}

bool IsAutorotationRequested()
{
    return s_Screen.requestedOrientation == 5;
}

bool IsOrientationAllowed(int orientation)
{
    return orientation >= 1 && orientation <= 4 && s_Screen.autorotate[orientation];
}

void SetOrientationAllowed(int orientation, bool allowed)
{
    if (orientation >= 1 && orientation <= 4)
        s_Screen.autorotate[orientation] = allowed;
}

int GetEffectiveOrientation()
{
    if (s_Screen.requestedOrientation >= 1 && s_Screen.requestedOrientation <= 4)
        return s_Screen.requestedOrientation;
    return s_Screen.orientation >= 1 && s_Screen.orientation <= 4 ? s_Screen.orientation : 1;
}

bool IsOrientationRequestPending()
{
    return s_Screen.requestPending;
}

void ClearOrientationRequest()
{
    s_Screen.requestPending = false;
}

void RequestOrientation(int orientation)
{
    s_Screen.requestedOrientation = orientation;
    s_Screen.requestPending = true;
}

void GetRequestedSurfaceSize(int* width, int* height)
{
    *width = s_Screen.surfaceWidth > 0 ? s_Screen.surfaceWidth : static_cast<int>(s_Screen.width);
    *height = s_Screen.surfaceHeight > 0 ? s_Screen.surfaceHeight : static_cast<int>(s_Screen.height);
}

void RequestSurfaceSize(int width, int height)
{
    s_Screen.surfaceWidth = width;
    s_Screen.surfaceHeight = height;
}

// In place of the application kit's screens: the screens attached to the device: the main screen
// (index 0) and scripted external screens, each with bounds in points, a scale, a native scale and its
// modes.
#pragma once
#include <cstdint>
#include <vector>

struct HostSize
{
    double width;
    double height;
};

class HostScreen
{
public:
    HostScreen(double widthPoints, double heightPoints, double scale);

    HostSize bounds;
    double scale;
    double nativeScale;        // 0 or NaN when the screen cannot tell
    bool respondsToNativeScale = true;
    HostSize preferredMode;    // pixels
    HostSize currentMode;      // pixels
    int overscanCompensation = 0;
    int forceTouchCapability = 1;  // the trait collection's answer: 0 unknown, 1 unavailable, 2 available

    static HostScreen* Main();
    static const std::vector<HostScreen*>& Screens();
    // The main screen is created once with the size given here (points and scale).
    static void ConfigureMain(double widthPoints, double heightPoints, double scale);
    // Scripted external screens: connecting and disconnecting post the platform notifications
    // "UIScreenDidConnectNotification" / "UIScreenDidDisconnectNotification" with the screen.
    static HostScreen* Connect(double widthPoints, double heightPoints, double scale);
    static void Disconnect(HostScreen* screen);
    static void Reset();
};

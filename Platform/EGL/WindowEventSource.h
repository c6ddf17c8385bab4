// Pointer, key and window events of the presentation window, in window pixels, for the host's
// translation into touches and keys. The X11 window's source reads them from the X server; tests
// give a source of their own.
#pragma once
#include <cstdint>

struct WindowEvent
{
    enum Kind
    {
        kButtonPress,
        kButtonRelease,
        kPointerMotion,
        kKeyPress,
        kKeyRelease,
        kMapped,
        kCloseRequest,
    };
    Kind kind;
    int button;       // 1 left, 2 middle, 3 right, 4 and 5 the wheel
    double x, y;      // window pixels, origin top-left
    uint32_t keysym;  // X keysym of the key, unshifted
    bool autoRepeat;  // a key event the keyboard's auto-repeat made
};

class WindowEventSource
{
public:
    virtual ~WindowEventSource() {}
    // The next waiting event; false when none waits.
    virtual bool Next(WindowEvent& out) = 0;
};

// The X11 presentation window's events (none before the window exists, or headless).
WindowEventSource& X11WindowEvents();

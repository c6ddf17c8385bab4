// The presentation window's events as the device's input: the left button pressed, dragged and
// released is one touch of the main view (window pixels divided by the view's content scale give
// its points); other buttons and the wheel are ignored. Keys wait as key-code changes until the
// frame's input update takes them; a held key's auto-repeat gives no further down. A close request
// cancels a drag, then terminates the application in platform order.
#pragma once
#include <cstdint>
#include <vector>
#include "Platform/EGL/WindowEventSource.h"
#include "Platform/Host/HostTouch.h"

struct HostKeyChange
{
    int32_t keyCode;
    bool down;
};

class HostWindowInput
{
public:
    explicit HostWindowInput(WindowEventSource& source) : m_Source(source) {}

    // Reads every waiting event; view is the view touches go to (null drops pointer events).
    void Pump(HostView* view, double timestamp);
    bool Mapped() const { return m_Mapped; }
    bool CloseRequested() const { return m_CloseRequested; }
    // The key changes since the last call, in order.
    void TakeKeyChanges(std::vector<HostKeyChange>& out);

    // The key code of an X keysym; 0 for keys the game has no code for.
    static int32_t KeyCodeForKeysym(uint32_t keysym);

private:
    WindowEventSource& m_Source;
    HostTouchTracker m_Touches;
    std::vector<HostKeyChange> m_Keys;
    std::vector<int32_t> m_HeldKeys;
    bool m_Dragging = false;
    bool m_Mapped = false;
    bool m_CloseRequested = false;
};

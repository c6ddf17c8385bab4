/*
 * Turns the X server's queue into WindowEvents, one per call of Next, on the display and window
 * that EaglContext holds. Events with no counterpart are consumed and skipped within the same
 * call. The source is a single object because recognising auto-repeat needs a keycode kept from
 * one call to the next.
 */
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include "Platform/EGL/EaglContext.h"
#include "Platform/EGL/WindowEventSource.h"

namespace
{
class X11EventSource : public WindowEventSource
{
public:
    bool Next(WindowEvent& out) override
    {
        Display* display = static_cast<Display*>(EaglContext::X11Display());
        if (display == nullptr || EaglContext::X11Window() == 0)
            return false;
        while (XPending(display) > 0)
        {
            XEvent e;
            XNextEvent(display, &e);
            // Clears what the caller's last event left, since each case fills only its own fields.
            out = WindowEvent{};
            switch (e.type)
            {
                case ButtonPress:
                case ButtonRelease:
                    out.kind = e.type == ButtonPress ? WindowEvent::kButtonPress : WindowEvent::kButtonRelease;
                    out.button = static_cast<int>(e.xbutton.button);
                    out.x = e.xbutton.x;
                    out.y = e.xbutton.y;
                    return true;
                case MotionNotify:
                    out.kind = WindowEvent::kPointerMotion;
                    out.x = e.xmotion.x;
                    out.y = e.xmotion.y;
                    return true;
                case KeyPress:
                case KeyRelease:
                    out.kind = e.type == KeyPress ? WindowEvent::kKeyPress : WindowEvent::kKeyRelease;
                    out.keysym = static_cast<uint32_t>(XLookupKeysym(&e.xkey, 0));
                    // Tested before the reset on the next line, so a remembered release marks only
                    // the key event right after it.
                    out.autoRepeat = m_RepeatKeycode == e.xkey.keycode && e.type == KeyPress;
                    m_RepeatKeycode = 0;
                    // The keyboard's auto-repeat sends a release and a press with the same time.
                    if (e.type == KeyRelease && XEventsQueued(display, QueuedAfterReading) > 0)
                    {
                        XEvent next;
                        XPeekEvent(display, &next);
                        if (next.type == KeyPress && next.xkey.keycode == e.xkey.keycode && next.xkey.time == e.xkey.time)
                        {
                            // Example: a held key with keycode 38 sends a release and a press,
                            // both at time 500. The release is marked here and 38 is kept, so the
                            // next call marks the press too.
                            out.autoRepeat = true;
                            m_RepeatKeycode = e.xkey.keycode;
                        }
                    }
                    return true;
                case MapNotify:
                    out.kind = WindowEvent::kMapped;
                    return true;
                case ClientMessage:
                    // Other client messages are dropped and the loop goes on.
                    if (static_cast<Atom>(e.xclient.data.l[0]) == static_cast<Atom>(EaglContext::X11DeleteWindowAtom()))
                    {
                        out.kind = WindowEvent::kCloseRequest;
                        return true;
                    }
                    break;
                default: break;
            }
        }
        return false;
    }

private:
    // Keycode of a release just marked as auto-repeat; 0 when none is pending, as X keycodes start
    // at 8.
    unsigned int m_RepeatKeycode = 0;
};
}

WindowEventSource& X11WindowEvents()
{
    static X11EventSource source;
    return source;
}

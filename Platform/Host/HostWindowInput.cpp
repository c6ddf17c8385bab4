/*
 * Turns window events into touches and key changes. Pump drains the source: pointer events go
 * straight to the touch tracker as one finger, while key changes queue until TakeKeyChanges
 * collects them. The drag flag and the list of held keys last from one Pump to the next, so a
 * press and its release may arrive in different calls.
 */
#include "Platform/Host/HostWindowInput.h"
#include <algorithm>
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostView.h"

namespace
{
constexpr int kLeftButton = 1;
constexpr int kPointerFinger = 0;

// One row of the table below, which is searched from the top. Several keysyms may share a code:
// 0xff9e and 0xffb0 both give 256.
struct KeysymCode
{
    uint32_t keysym;
    int32_t code;
};
// X keysyms of the keys outside printable ASCII.
const KeysymCode kKeysyms[] = {
    {0xff08, 8},   {0xff09, 9},   {0xff0b, 12},  {0xff0d, 13},  {0xff13, 19},  {0xff1b, 27},  {0xffff, 127}, {0xff9e, 256}, {0xff9c, 257},
    {0xff99, 258}, {0xff9b, 259}, {0xff96, 260}, {0xff9d, 261}, {0xff98, 262}, {0xff95, 263}, {0xff97, 264}, {0xff9a, 265}, {0xffb0, 256},
    {0xffb1, 257}, {0xffb2, 258}, {0xffb3, 259}, {0xffb4, 260}, {0xffb5, 261}, {0xffb6, 262}, {0xffb7, 263}, {0xffb8, 264}, {0xffb9, 265},
    {0xffae, 266}, {0xff9f, 266}, {0xffaf, 267}, {0xffaa, 268}, {0xffad, 269}, {0xffab, 270}, {0xff8d, 271}, {0xffbd, 272}, {0xff52, 273},
    {0xff54, 274}, {0xff53, 275}, {0xff51, 276}, {0xff63, 277}, {0xff50, 278}, {0xff57, 279}, {0xff55, 280}, {0xff56, 281}, {0xff7f, 300},
    {0xffe5, 301}, {0xff14, 302}, {0xffe2, 303}, {0xffe1, 304}, {0xffe4, 305}, {0xffe3, 306}, {0xffea, 307}, {0xffe9, 308}, {0xffe8, 309},
    {0xffe7, 310}, {0xffeb, 311}, {0xffec, 312}, {0xfe03, 313}, {0xff20, 314}, {0xff6a, 315}, {0xff61, 316}, {0xff15, 317}, {0xff6b, 318},
    {0xff67, 319},
};
}

int32_t HostWindowInput::KeyCodeForKeysym(uint32_t keysym)
{
    // Capitals fold to small letters, so 'A' and 'a' both give 97 and a key pressed with Shift but
    // released without it is still the same key.
    if (keysym >= 'A' && keysym <= 'Z')
        return static_cast<int32_t>(keysym - 'A' + 'a');
    // Printable ASCII keysyms are their characters; '%' is the one without a key code.
    if (keysym >= 0x20 && keysym <= 0x7e && keysym != '%')
        return static_cast<int32_t>(keysym);
    // The codes run on from 282: 0xffbe gives 282 and 0xffcc, 14 further, gives 296.
    if (keysym >= 0xffbe && keysym <= 0xffcc)  // F1 .. F15
        return static_cast<int32_t>(282 + keysym - 0xffbe);
    for (const KeysymCode& k : kKeysyms)
        if (k.keysym == keysym)
            return k.code;
    return 0;
}

void HostWindowInput::Pump(HostView* view, double timestamp)
{
    WindowEvent e;
    while (m_Source.Next(e))
    {
        // With a scale of 2, pixel 300 is point 150. Without a view, or with a scale that is not
        // positive, pixels count as points, which also keeps the division from meeting a zero.
        const double scale = view != nullptr && view->contentScaleFactor > 0 ? view->contentScaleFactor : 1.0;
        const double x = e.x / scale, y = e.y / scale;
        switch (e.kind)
        {
            case WindowEvent::kButtonPress:
                // A press without a view starts no drag, so the motion and release that follow it
                // are dropped too.
                if (e.button == kLeftButton && view != nullptr && !m_Dragging)
                {
                    m_Dragging = true;
                    m_Touches.Report(view, kPointerFinger, 0, x, y, timestamp);
                }
                break;
            case WindowEvent::kPointerMotion:
                if (m_Dragging)
                    m_Touches.Report(view, kPointerFinger, 1, x, y, timestamp);
                break;
            case WindowEvent::kButtonRelease:
                // Releasing another button leaves the drag going, and a left release without a
                // drag reports nothing.
                if (e.button == kLeftButton && m_Dragging)
                {
                    m_Dragging = false;
                    m_Touches.Report(view, kPointerFinger, 3, x, y, timestamp);
                }
                break;
            case WindowEvent::kKeyPress:
            case WindowEvent::kKeyRelease:
            {
                const int32_t code = KeyCodeForKeysym(e.keysym);
                if (code == 0 || e.autoRepeat)
                    break;
                const bool down = e.kind == WindowEvent::kKeyPress;
                auto held = std::find(m_HeldKeys.begin(), m_HeldKeys.end(), code);
                // Drops what changes nothing: a press of a code already held, or a release of one
                // that is not. This keeps each code in the list at most once and makes downs and
                // ups alternate. Keysyms that share a code count as one key, so releasing either
                // lets it go.
                if (down == (held != m_HeldKeys.end()))
                    break;
                if (down)
                    m_HeldKeys.push_back(code);
                else
                    m_HeldKeys.erase(held);
                m_Keys.push_back(HostKeyChange{code, down});
                break;
            }
            case WindowEvent::kMapped: m_Mapped = true; break;
            case WindowEvent::kCloseRequest:
                // The flag is never cleared here, so further close requests do not send the
                // terminate event again.
                if (!m_CloseRequested)
                {
                    m_CloseRequested = true;
                    // Ends the drag on this side as well, so a motion or release still waiting in
                    // the source reports nothing for the cancelled touch.
                    m_Dragging = false;
                    m_Touches.CancelAll(timestamp);
                    HostApplication::Send(kHostEventTerminate);
                }
                break;
        }
    }
}

void HostWindowInput::TakeKeyChanges(std::vector<HostKeyChange>& out)
{
    out.swap(m_Keys);
    // After the swap the queue holds whatever the caller's vector contained; without this, those
    // old entries would come back as new key changes on the next call.
    m_Keys.clear();
}

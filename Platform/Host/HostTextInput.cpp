/*
 * Holds a text with a selection in UTF-16 units and tracks which one input is the first responder.
 * The pointer to it is shared by all inputs and does not own; gaining and losing it is reported to
 * the system keyboard. User edits ask the delegate first and then use InsertText, which code can
 * also call directly without asking.
 */
#include "Platform/Host/HostTextInput.h"

#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostSystemKeyboard.h"

#include <algorithm>

namespace
{
HostTextInput* s_FirstResponder = nullptr;
}

HostTextInput::HostTextInput(HostTextInputKind kind, const HostRect& frame) : HostView(frame.width, frame.height), m_Kind(kind)
{
    origin = HostPoint{frame.x, frame.y};
}

HostTextInput::~HostTextInput()
{
    if (s_FirstResponder == this)
    {
        s_FirstResponder = nullptr;
        HostSystemKeyboard::FirstResponderChanged(false);
    }
}

void HostTextInput::SetFrame(const HostRect& frame)
{
    origin = HostPoint{frame.x, frame.y};
    SetBounds(frame.width, frame.height);
}

void HostTextInput::SetText(const std::u16string& text)
{
    m_Text = text;
    // A shorter text may end before the old selection does, so the selection is clamped again.
    SetSelectedRange(m_SelectionStart, m_SelectionLength);
}

// In 64-bit arithmetic, so no start or length (however large or negative) leaves the text.
void HostTextInput::SetSelectedRange(int64_t start, int64_t length)
{
    const int64_t size = static_cast<int64_t>(m_Text.size());
    // In a text of 5 units, start 3 with length 10 becomes 3 and 2.
    m_SelectionStart = std::clamp<int64_t>(start, 0, size);
    m_SelectionLength = std::clamp<int64_t>(length, 0, size - m_SelectionStart);
}

void HostTextInput::InsertText(const std::u16string& units)
{
    // Replacing units 1 to 3 of "hello" with "ey" gives "heyo" and an empty selection at 3.
    m_Text.replace(static_cast<size_t>(m_SelectionStart), static_cast<size_t>(m_SelectionLength), units);
    m_SelectionStart += static_cast<int64_t>(units.size());
    m_SelectionLength = 0;
}

bool HostTextInput::UserReplaceSelection(const std::u16string& units)
{
    if (delegate != nullptr && !delegate->ShouldChangeText(*this, m_SelectionStart, m_SelectionLength, units))
        return false;
    InsertText(units);
    return true;
}

bool HostTextInput::BecomeFirstResponder()
{
    if (s_FirstResponder == this)
        return true;
    if (m_Kind == HostTextInputKind::kView && delegate != nullptr && !delegate->ShouldBeginEditing(*this))
        return false;
    HostTextInput* previous = s_FirstResponder;
    // The old input resigns completely first, so observers get any hide notices before the show
    // notices.
    if (previous != nullptr && !previous->ResignFirstResponder())
        return false;
    s_FirstResponder = this;
    HostSystemKeyboard::FirstResponderChanged(true);
    return true;
}

bool HostTextInput::ResignFirstResponder()
{
    if (s_FirstResponder != this)
        return true;
    // Cleared before the notices, so handlers already find no first responder.
    s_FirstResponder = nullptr;
    HostSystemKeyboard::FirstResponderChanged(false);
    if (m_Kind == HostTextInputKind::kField)
        HostNotificationCenter::Post(HostSystemKeyboard::kTextFieldDidEndEditingNotification, this);
    return true;
}

HostTextInput* HostTextInput::FirstResponder()
{
    return s_FirstResponder;
}

bool HostViewHoldsFirstResponder(const HostView* view)
{
    // Walks up from the first responder, so a view also holds it through a subview at any depth.
    for (const HostView* at = s_FirstResponder; at != nullptr && view != nullptr; at = at->superview)
        if (at == view)
            return true;
    return false;
}

/*
 * Keeps whether the keyboard is up and its frame, and posts its changes with the end frame as
 * text. Text inputs report first-responder changes here, which shows or hides the keyboard; the
 * user's side goes the other way, through the current first responder to its text or delegate. A
 * keyboard taken down by SystemHide leaves the first responder in place, so being shown and having
 * a first responder are separate facts.
 */
#include "Platform/Host/HostSystemKeyboard.h"

#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostTextInput.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace HostSystemKeyboard
{
const char* const kDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
const char* const kTextFieldDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
} // namespace HostSystemKeyboard

namespace
{
bool s_Shown = false;
HostRect s_Frame;

HostSize ScreenSize()
{
    return HostScreen::Main()->bounds;
}

HostRect ShownFrame()
{
    const HostSize screen = ScreenSize();
    // On a 375 by 667 screen this is 0, 451, 375, 216.
    return HostRect{0, screen.height - HostSystemKeyboard::kHeight, screen.width, HostSystemKeyboard::kHeight};
}

HostRect OffScreenFrame()
{
    const HostSize screen = ScreenSize();
    return HostRect{0, screen.height, screen.width, HostSystemKeyboard::kHeight};
}

void PostWithFrame(const char* name, const HostRect& frame)
{
    HostNotificationCenter::Post(name, nullptr, HostUserInfo{{HostSystemKeyboard::kFrameEndKey, HostSystemKeyboard::FrameText(frame)}});
}

void Show()
{
    // State is set before the posts, so an observer asking IsShown or Frame gets the new answer.
    s_Shown = true;
    s_Frame = ShownFrame();
    PostWithFrame(HostSystemKeyboard::kDidShowNotification, s_Frame);
    PostWithFrame(HostSystemKeyboard::kDidChangeFrameNotification, s_Frame);
}

void Hide()
{
    s_Shown = false;
    s_Frame = OffScreenFrame();
    PostWithFrame(HostSystemKeyboard::kWillHideNotification, s_Frame);
    PostWithFrame(HostSystemKeyboard::kDidChangeFrameNotification, s_Frame);
}
} // namespace

bool HostSystemKeyboard::IsShown()
{
    return s_Shown;
}

HostRect HostSystemKeyboard::Frame()
{
    return s_Frame;
}

std::string HostSystemKeyboard::FrameText(const HostRect& frame)
{
    char text[160];
    // 17 significant digits let a double be read back unchanged; four numbers of at most 24
    // characters, three spaces and the terminator need 100 bytes.
    std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g", frame.x, frame.y, frame.width, frame.height);
    return text;
}

bool HostSystemKeyboard::ParseFrameText(const std::string& text, HostRect& frame)
{
    std::istringstream words(text);
    HostRect parsed;
    std::string extra;
    if (!(words >> parsed.x >> parsed.y >> parsed.width >> parsed.height) || (words >> extra))
        return false;
    if (!std::isfinite(parsed.x) || !std::isfinite(parsed.y) || !std::isfinite(parsed.width) || !std::isfinite(parsed.height))
        return false;
    frame = parsed;
    return true;
}

void HostSystemKeyboard::FirstResponderChanged(bool hasFirstResponder)
{
    // Gaining a first responder posts the show notices even when the keyboard is already up;
    // losing it after a SystemHide posts nothing, as the keyboard is already down.
    if (hasFirstResponder)
        Show();
    else if (s_Shown)
        Hide();
}

bool HostSystemKeyboard::Type(const std::u16string& units)
{
    HostTextInput* input = HostTextInput::FirstResponder();
    return input != nullptr && input->UserReplaceSelection(units);
}

void HostSystemKeyboard::PressReturn()
{
    HostTextInput* input = HostTextInput::FirstResponder();
    if (input == nullptr)
        return;
    if (input->Kind() == HostTextInputKind::kView)
        input->UserReplaceSelection(u"\n");
    else if (input->delegate != nullptr)
        input->delegate->ShouldReturn(*input);
}

void HostSystemKeyboard::SystemHide()
{
    if (HostTextInput::FirstResponder() != nullptr && s_Shown)
        Hide();
}

void HostSystemKeyboard::SystemMove(const HostRect& frame)
{
    if (HostTextInput::FirstResponder() == nullptr)
        return;
    s_Frame = frame;
    // With a screen height of 667, a top of 666 counts as shown and 667 as hidden.
    s_Shown = frame.y < ScreenSize().height;
    PostWithFrame(kDidChangeFrameNotification, frame);
}

void HostSystemKeyboard::Reset()
{
    if (HostTextInput* input = HostTextInput::FirstResponder())
        input->ResignFirstResponder();
    // Cleared after resigning, since that may run Hide, which sets the off-screen frame.
    s_Shown = false;
    s_Frame = HostRect{};
}

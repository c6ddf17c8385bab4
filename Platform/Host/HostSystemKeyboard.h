// In place of the platform's system keyboard: up while a text input is the first responder, at the bottom of the main
// screen. Its changes are posted on the host's notification centre as the platform names them, with the end frame
// under "UIKeyboardFrameEndUserInfoKey" as "x y width height" in screen points. The user's side (tests, the touch
// script) types into the first responder, presses return, and hides or moves the keyboard as the system would.
#pragma once
#include "Platform/Host/HostRect.h"

#include <string>

namespace HostSystemKeyboard
{
extern const char* const kDidShowNotification;        // "UIKeyboardDidShowNotification"
extern const char* const kWillHideNotification;       // "UIKeyboardWillHideNotification"
extern const char* const kDidChangeFrameNotification; // "UIKeyboardDidChangeFrameNotification"
extern const char* const kFrameEndKey;                // "UIKeyboardFrameEndUserInfoKey"
extern const char* const kTextFieldDidEndEditingNotification;  // "UITextFieldTextDidEndEditingNotification"

// The keyboard's height in points on the main screen.
constexpr double kHeight = 216;

bool IsShown();
// The frame it has (or last had) in screen points.
HostRect Frame();
// The text the end-frame key carries, and back; false for text that is not four finite numbers.
std::string FrameText(const HostRect& frame);
bool ParseFrameText(const std::string& text, HostRect& frame);

// Called by the text inputs as the first responder changes.
void FirstResponderChanged(bool hasFirstResponder);

// The user's side; each does nothing without a first responder. Typing answers whether the text changed.
bool Type(const std::u16string& units);
void PressReturn();
// The system takes the keyboard down (a hardware keyboard, the dismiss key): the first responder stays.
void SystemHide();
// The system moves the keyboard; a frame whose top is at the screen's bottom or lower takes it off the screen.
void SystemMove(const HostRect& frame);

// Back to no keyboard (tests).
void Reset();
}

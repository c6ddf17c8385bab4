// In place of the platform's on-screen keyboard: the one keyboard of the application, with the text it edits, its
// selection, and whether it is shown, finished or cancelled. The program opens, reads and writes it; the user's side
// (tests, touch scripts) types text, moves the selection and presses done or cancel. Texts are UTF-16 units as typed,
// so an unpaired surrogate reaches the program as it came.
#pragma once
#include <cstdint>
#include <string>

struct HostKeyboardRequest
{
    std::u16string text;
    std::u16string placeholder;
    int32_t type = 0;  // the platform's keyboard kind
    bool autocorrect = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

// The program's side.
void HostKeyboardOpen(const HostKeyboardRequest& request);  // shows it over the text, caret at the end
bool HostKeyboardExists();                                  // opened at least once since the last reset
HostKeyboardRequest HostKeyboardLastRequest();
int HostKeyboardOpenCount();
std::u16string HostKeyboardText();
void HostKeyboardSetText(const std::u16string& text);  // the selection is kept inside the new text
bool HostKeyboardIsActive();
void HostKeyboardSetActive(bool active);  // true shows it again (not done), false hides it
bool HostKeyboardIsDone();
bool HostKeyboardWasCanceled();
void HostKeyboardSetInputHidden(bool hidden);
bool HostKeyboardIsInputHidden();
bool HostKeyboardCanGetSelection();
void HostKeyboardSelection(int32_t& start, int32_t& length);  // 0 and 0 without a keyboard

// The user's side. Each does nothing while the keyboard is not shown.
void HostKeyboardUserSetText(const std::u16string& text);  // the user's edit leaves the caret at the end
void HostKeyboardUserSelect(int32_t start, int32_t length);  // clamped into the text
void HostKeyboardUserDone();
void HostKeyboardUserCancel();

// Back to a keyboard never opened (tests).
void ResetHostKeyboard();

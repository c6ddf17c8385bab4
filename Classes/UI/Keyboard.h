// The on-screen keyboard of the engine's managed code: one delegate owns a hidden one-line text field (in a toolbar
// with done and cancel) and a multi-line text view, makes the chosen one the first responder while the keyboard is
// up, and follows the system keyboard's notifications to know the area it covers. Typed replacements holding an
// emoji are refused. The plain `ShellKeyboard…` functions are what the player calls (through its shell table).
#pragma once

#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRect.h"
#include "Platform/Host/HostTextInput.h"
#include "Platform/Host/HostToolbar.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct KeyboardRequest
{
    std::u16string text;  // empty when the engine gave none
    std::u16string placeholder;
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

class KeyboardDelegate : public HostTextInputDelegate
{
public:
    // Creates the instance; a second call asserts and keeps the first.
    static void Initialize();
    // The instance, made on first use.
    static KeyboardDelegate& Instance();
    // The instance, or null before it exists.
    static KeyboardDelegate* Existing();
    static void StartReorientation();
    static void FinishReorientation();
    // Drops the instance and the engine's hide-input request (the shell's teardown, tests).
    static void Destroy();

    KeyboardDelegate();
    ~KeyboardDelegate() override;
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    std::pair<HostToolbar*, std::vector<HostBarItem>> createToolbarWithView(HostView* view);
    void setKeyboardParams(const KeyboardRequest& request);
    void setTextInputTraits(HostTextInput& input, const KeyboardRequest& request, int64_t capitalization);
    void show();
    void hide();
    void showUI();
    void hideUI();
    void systemHideKeyboard();
    void updateInputHidden();
    void positionInput(const HostRect& keyboard, float x, float y);
    HostRect queryArea() const;
    // Offsets on the active input, clamped to its text.
    std::pair<int64_t, int64_t> querySelection() const;
    std::u16string getText() const;
    void setText(const std::u16string& text);
    void setTextWorkaround(HostTextInput& input, const std::u16string& text);
    void shouldHideInput(bool hide);

    void textInputDone();
    void textInputCancel();
    void keyboardDidShow(const HostNotification& notification);
    void keyboardWillHide(const HostNotification& notification);
    void keyboardDidChangeFrame(const HostNotification& notification);

    bool textFieldShouldReturn(HostTextInput& field);
    bool textViewShouldBeginEditing(HostTextInput& view);
    bool shouldChangeCharacters(HostTextInput& input, int64_t location, int64_t length, const std::u16string& replacement);

    bool active() const { return _active; }
    bool done() const { return _done; }
    bool canceled() const { return _canceled; }
    bool canGetSelection() const { return _canGetSelection; }
    bool inputHidden() const { return _inputHidden; }
    bool multiline() const { return _multiline; }
    bool rotating() const { return _rotating; }
    int64_t currentKeyboardType() const { return keyboardType; }

    HostTextInput& TextField() { return *textField; }
    HostTextInput& TextView() { return *textView; }
    HostToolbar& FieldToolbar() { return *fieldToolbar; }
    HostToolbar& ViewToolbar() { return *viewToolbar; }
    HostView* EditView() const { return editView; }
    HostTextInput* InputView() const { return inputView; }

private:
    bool ShouldChangeText(HostTextInput& input, int64_t location, int64_t length, const std::u16string& replacement) override;
    bool ShouldReturn(HostTextInput& input) override { return textFieldShouldReturn(input); }
    bool ShouldBeginEditing(HostTextInput& input) override { return textViewShouldBeginEditing(input); }
    bool EndFrameInMainView(const HostNotification& notification, HostRect& frame) const;

    HostTextInput* textView = nullptr;
    HostToolbar* viewToolbar = nullptr;
    std::vector<HostBarItem> viewToolbarItems;
    HostTextInput* textField = nullptr;
    HostToolbar* fieldToolbar = nullptr;
    std::vector<HostBarItem> fieldToolbarItems;
    HostTextInput* inputView = nullptr;
    HostView* editView = nullptr;
    HostRect _area;
    std::u16string initialText;
    int64_t keyboardType = 0;
    bool _multiline = false, _inputHidden = false, _active = false, _done = false, _canceled = false, _rotating = false, _canGetSelection = false;
};

// The plain functions the player calls. Kinds outside 0..10 open the default keyboard; autocorrection and alert are
// read as false (0) or true (anything else).
void ShellKeyboardSetParams(int kind, int autocorrection, bool multiline, bool secure, int alert, const char16_t* text, int textLength,
                            const char16_t* placeholder, int placeholderLength);
void ShellKeyboardShow();
void ShellKeyboardHide();
void ShellKeyboardSetText(const char16_t* text, int length);
void ShellKeyboardGetText(std::u16string& text);
bool ShellKeyboardIsActive();
bool ShellKeyboardIsDone();
bool ShellKeyboardWasCanceled();
void ShellKeyboardSetInputHidden(bool hidden);
bool ShellKeyboardExists();
void ShellKeyboardSelection(int* location, int* length);
// The area the keyboard covers in the main view's points (zero while hidden or before the instance exists).
void ShellKeyboardArea(float* x, float* y, float* width, float* height);

// Puts the functions above into the player's shell table.
void InstallKeyboardShellFunctions();

// In place of the kit's text field (one line) and text view (several lines): the text as UTF-16 units, the selected
// range, the input traits, a placeholder, an input accessory view and the first responder. While an input is the
// first responder the system keyboard (HostSystemKeyboard.h) is up; what the user types there reaches the text only
// when the input's delegate agrees to the change.
#pragma once
#include "Platform/Host/HostRect.h"
#include "Platform/Host/HostView.h"

#include <cstdint>
#include <string>

class HostTextInput;

// The kit's values: keyboard type (0 default … 11), autocorrection (0 default, 1 no, 2 yes), autocapitalisation
// (0 none, 1 words, 2 sentences, 3 all), appearance (0 default, 1 alert), return key (0 default … 9 done).
struct HostTextInputTraits
{
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t autocapitalizationType = 0;
    int64_t keyboardAppearance = 0;
    int64_t returnKeyType = 0;
    bool secureTextEntry = false;
};

class HostTextInputDelegate
{
public:
    virtual ~HostTextInputDelegate() = default;
    // Asked before the user's edit replaces `length` units at `location` by `replacement`.
    virtual bool ShouldChangeText(HostTextInput&, int64_t /*location*/, int64_t /*length*/, const std::u16string& /*replacement*/) { return true; }
    // A text field's return key; a text view takes a return as a typed line feed.
    virtual bool ShouldReturn(HostTextInput&) { return true; }
    // Asked before a text view becomes the first responder.
    virtual bool ShouldBeginEditing(HostTextInput&) { return true; }
};

enum class HostTextInputKind
{
    kField,
    kView
};

class HostTextInput : public HostView
{
public:
    HostTextInput(HostTextInputKind kind, const HostRect& frame);
    ~HostTextInput() override;

    HostTextInputKind Kind() const { return m_Kind; }
    HostRect Frame() const { return HostRect{origin.x, origin.y, bounds.width, bounds.height}; }
    void SetFrame(const HostRect& frame);

    const std::u16string& Text() const { return m_Text; }
    // The program's change: no delegate question; the selection stays inside the new text.
    void SetText(const std::u16string& text);
    // Offsets from the beginning of the document.
    int64_t SelectionStart() const { return m_SelectionStart; }
    int64_t SelectionLength() const { return m_SelectionLength; }
    // Clamped into the text (any 64-bit values).
    void SetSelectedRange(int64_t start, int64_t length);
    void SelectAll() { SetSelectedRange(0, static_cast<int64_t>(m_Text.size())); }
    // Replaces the selection, the caret after the inserted units (the program's insertion: no delegate question).
    void InsertText(const std::u16string& units);
    // The user's typing: the delegate is asked first; answers whether the text changed.
    bool UserReplaceSelection(const std::u16string& units);

    HostTextInputTraits traits;
    std::u16string placeholder;
    HostView* inputAccessoryView = nullptr;
    HostTextInputDelegate* delegate = nullptr;
    double fontSize = 17;
    int borderStyle = 0;
    int clearButtonMode = 0;

    // The first responder owns the system keyboard: becoming it brings the keyboard up, resigning takes it down (and
    // a text field posts "UITextFieldTextDidEndEditingNotification"). Answers whether the input is it afterwards.
    bool BecomeFirstResponder();
    bool ResignFirstResponder();
    bool IsFirstResponder() const { return FirstResponder() == this; }
    static HostTextInput* FirstResponder();

private:
    HostTextInputKind m_Kind;
    std::u16string m_Text;
    int64_t m_SelectionStart = 0;
    int64_t m_SelectionLength = 0;
};

// Whether the view or one of the views inside it is the first responder.
bool HostViewHoldsFirstResponder(const HostView* view);

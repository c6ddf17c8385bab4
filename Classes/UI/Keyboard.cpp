/*
 * Runs the on-screen keyboard for text entry and offers it to the engine as a table of shell
 * functions. One delegate owns a single-line field inside a toolbar and a multi-line view, and a
 * parameter call picks which of them is edited before the keyboard is shown. Showing only requests
 * focus; keyboard notifications then bring the frame that places the input and makes it visible.
 * Done, Cancel and the return key all end in the same hide, which marks the edit as done. The wish
 * to hide the input is kept outside the delegate, so it can be set before one exists.
 */
#include "Classes/UI/Keyboard.h"

#include "Classes/UI/KeyboardEmoji.h"
#include "Classes/Velmo/DeviceInfo.h"
#include "Classes/Velmo/ObjCRuntime.h"
#include "Classes/VelmoAppController.h"
#include "Classes/UI/VelmoView.h"
#include "Platform/Host/HostSystemKeyboard.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/TouchInput.h"

#include <algorithm>
#include <climits>

namespace
{
const char* const kFile = "Classes/UI/Keyboard";
constexpr int kInitializeAssertionLine = 128;
constexpr int kInitAssertionLine = 172;
constexpr int kSystemItemDone = 0;
constexpr int kSystemItemCancel = 1;
constexpr int64_t kReturnKeyDefault = 0;
constexpr int64_t kReturnKeyDone = 9;

KeyboardDelegate* s_Instance = nullptr;
// The wish and its pending mark are separate, because the wish may change while no keyboard is
// active. It then waits until the next parameters or the next placement of the input applies it.
bool s_HideInputRequested = false;
bool s_HideInputPending = false;

HostView* MainView()
{
    return ShellMainView();
}

// The end frame arrives in screen points; the main view sits in its window, which covers the screen.
HostRect IntoMainView(HostRect frame)
{
    // Subtracts each view's origin up to, but not including, the topmost view, whose own origin is
    // left out. With the main view at (0, 20) in its window, a frame at y 460 becomes y 440.
    // Without a main view the frame stays in screen points.
    for (const HostView* view = MainView(); view != nullptr && view->superview != nullptr; view = view->superview)
    {
        frame.x -= view->origin.x;
        frame.y -= view->origin.y;
    }
    return frame;
}

double MainViewHeight()
{
    if (const HostView* view = MainView())
        return view->bounds.height;
    // The screen's height stands in while there is no main view, matching the unconverted screen
    // frame used in that case.
    return HostScreen::Main()->bounds.height;
}

bool IsOneOf(int64_t value, std::initializer_list<int64_t> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}
} // namespace

// Unlike Instance, which quietly returns the existing delegate, this reports a failure when one
// exists, even one that Instance made. The existing delegate is kept.
void KeyboardDelegate::Initialize()
{
    if (s_Instance != nullptr)
    {
        ShellAssertionFailure("+[KeyboardDelegate Initialize]", kFile, kInitializeAssertionLine, "[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    s_Instance = new KeyboardDelegate();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = new KeyboardDelegate();
    return *s_Instance;
}

KeyboardDelegate* KeyboardDelegate::Existing()
{
    return s_Instance;
}

// Marks a rotation only while the keyboard is active. Until FinishReorientation clears the mark,
// systemHideKeyboard ignores hides, so one sent in the middle of a rotation does not end the edit.
void KeyboardDelegate::StartReorientation()
{
    if (s_Instance != nullptr && s_Instance->_active)
        s_Instance->_rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (s_Instance != nullptr)
        s_Instance->_rotating = false;
}

void KeyboardDelegate::Destroy()
{
    // The pointer is cleared before the delete, so anything that asks for the existing delegate
    // during destruction finds none. The hide flags are reset too, so the next delegate does not
    // inherit an old wish.
    KeyboardDelegate* instance = s_Instance;
    s_Instance = nullptr;
    delete instance;
    s_HideInputRequested = false;
    s_HideInputPending = false;
}

// A second delegate is a programming error, but the one made first stays the instance.
KeyboardDelegate::KeyboardDelegate()
{
    if (s_Instance != nullptr)
        ShellAssertionFailure("-[KeyboardDelegate init]", kFile, kInitAssertionLine, "You can have only one instance of KeyboardDelegate");

    // These frames are only starting values. positionInput replaces the view's frame entirely, but
    // for the field it keeps position and height and sets only the width.
    textView = new HostTextInput(HostTextInputKind::kView, HostRect{0, 480, 480, 30});
    textView->fontSize = 18;
    textView->hidden = true;
    textView->delegate = this;
    textField = new HostTextInput(HostTextInputKind::kField, HostRect{0, 0, 120, 30});
    textField->borderStyle = 3;
    textField->fontSize = 20;
    textField->clearButtonMode = 1;
    textField->delegate = this;

    // The multi-line toolbar gets just Done and Cancel, as the view is edited outside it. The
    // field's toolbar carries the field itself as its first item.
    std::tie(viewToolbar, viewToolbarItems) = createToolbarWithView(nullptr);
    std::tie(fieldToolbar, fieldToolbarItems) = createToolbarWithView(textField);

    // The callbacks capture this, so they are registered under it and the destructor must remove
    // them before anything else is torn down.
    HostNotificationCenter::AddObserver(this, HostSystemKeyboard::kDidShowNotification, [this](const HostNotification& n) { keyboardDidShow(n); });
    HostNotificationCenter::AddObserver(this, HostSystemKeyboard::kWillHideNotification, [this](const HostNotification& n) { keyboardWillHide(n); });
    HostNotificationCenter::AddObserver(this, HostSystemKeyboard::kDidChangeFrameNotification, [this](const HostNotification& n) { keyboardDidChangeFrame(n); });
    HostNotificationCenter::AddObserver(this, HostSystemKeyboard::kTextFieldDidEndEditingNotification, [this](const HostNotification&) { textInputDone(); });
}

KeyboardDelegate::~KeyboardDelegate()
{
    HostNotificationCenter::RemoveObserver(this, nullptr);
    // The inputs go quietly: no hide of this delegate may run while it is taken apart.
    textField->delegate = nullptr;
    textView->delegate = nullptr;
    if (textField->IsFirstResponder() || textView->IsFirstResponder())
        HostSystemKeyboard::Reset();
    // Undoes the registration made in createToolbarWithView while the toolbars still exist. The
    // toolbars are then deleted before the inputs, because fieldToolbar holds an item that points
    // to textField.
    RegisterTouchView(viewToolbar, -1);
    RegisterTouchView(fieldToolbar, -1);
    delete fieldToolbar;
    delete viewToolbar;
    delete textField;
    delete textView;
}

std::pair<HostToolbar*, std::vector<HostBarItem>> KeyboardDelegate::createToolbarWithView(HostView* view)
{
    auto* toolbar = new HostToolbar(HostRect{0, 160, 320, 40});
    RegisterTouchView(toolbar, 0);
    toolbar->hidden = false;
    std::vector<HostBarItem> items;
    // With a view the items are view, Done, Cancel; without one they are Done, Cancel. The actions
    // capture this, so the toolbars must not outlive the delegate.
    if (view != nullptr)
        items.push_back(HostBarItem{view, -1, {}});
    items.push_back(HostBarItem{nullptr, kSystemItemDone, [this]() { textInputDone(); }});
    items.push_back(HostBarItem{nullptr, kSystemItemCancel, [this]() { textInputCancel(); }});
    toolbar->SetItems(items);
    return {toolbar, items};
}

void KeyboardDelegate::setKeyboardParams(const KeyboardRequest& request)
{
    // Ends a running edit first, because hide works on the current inputView and editView, which
    // are replaced below. It also sets _done, which is why the flags are reset only at the end.
    if (_active)
        hide();
    initialText = request.text;
    keyboardType = request.keyboardType;
    // Types 3, 7 and 10 get 0 and the rest get 2. Engine kind 8 has already become type 0 by now,
    // so it gets 2.
    const int64_t capitalization = IsOneOf(keyboardType, {3, 7, 10}) ? 0 : 2;
    _multiline = request.multiline;
    HostTextInput& input = _multiline ? *textView : *textField;
    input.SetText(initialText);
    setTextInputTraits(input, request, capitalization);
    if (!_multiline)
        textField->placeholder = request.placeholder;
    // An empty selection at the end puts the caret after the text: "abc" gives location 3, length
    // 0.
    const int64_t end = static_cast<int64_t>(input.Text().size());
    input.SetSelectedRange(end, 0);
    inputView = &input;
    // The input is what takes focus; the edit view is what is added to the main view. They are the
    // same object for multi-line text, but the toolbar around the field for a single line.
    editView = _multiline ? static_cast<HostView*>(textView) : static_cast<HostView*>(fieldToolbar);
    // Must come after keyboardType is set, since the decision depends on the type.
    shouldHideInput(s_HideInputRequested);
    _done = false;
    _canceled = false;
    // Active from here on, before show is called, so a caller that polls between the two calls
    // does not take the edit for finished.
    _active = true;
}

void KeyboardDelegate::setTextInputTraits(HostTextInput& input, const KeyboardRequest& request, int64_t capitalization)
{
    input.traits.keyboardType = request.keyboardType;
    input.traits.autocorrectionType = request.autocorrectionType;
    input.traits.secureTextEntry = request.secure;
    input.traits.keyboardAppearance = request.keyboardAppearance;
    input.traits.autocapitalizationType = capitalization;
}

// Shown again after an end, the keyboard edits again: a done or cancel left from before would end the new edit at once.
void KeyboardDelegate::show()
{
    _done = false;
    _canceled = false;
    showUI();
}

// Not active once done, also when the system had taken the keyboard down before (then no hide is posted).
void KeyboardDelegate::hide()
{
    hideUI();
    _done = true;
    _active = false;
}

void KeyboardDelegate::showUI()
{
    // Does nothing until setKeyboardParams has chosen the views.
    if (editView == nullptr || inputView == nullptr)
        return;
    // Stays hidden while its place is unknown. The keyboard's frame arrives by notification, and
    // positionInput then places the view and lets updateInputHidden reveal it.
    editView->hidden = true;
    if (HostView* main = MainView())
        main->AddSubview(editView);
    inputView->BecomeFirstResponder();
}

void KeyboardDelegate::hideUI()
{
    if (inputView != nullptr)
        inputView->ResignFirstResponder();
    if (editView != nullptr)
    {
        editView->RemoveFromSuperview();
        editView->hidden = true;
    }
}

// The edit view "still holds" the first responder also when it is the toolbar carrying the text field that has it.
void KeyboardDelegate::systemHideKeyboard()
{
    // Returning early leaves _active and _area as they were, so the keyboard still counts as shown
    // throughout a rotation.
    if (_rotating)
        return;
    _active = editView != nullptr && HostViewHoldsFirstResponder(editView);
    if (editView != nullptr)
        editView->hidden = true;
    // With the area emptied and the edit view hidden, queryArea reports nothing on screen.
    _area = HostRect{};
}

void KeyboardDelegate::updateInputHidden()
{
    // A wish recorded since the last call is turned into _inputHidden here, once; later calls
    // reuse the result until a new wish arrives.
    if (s_HideInputPending)
    {
        shouldHideInput(s_HideInputRequested);
        s_HideInputPending = false;
    }
    textField->traits.returnKeyType = _inputHidden ? kReturnKeyDone : kReturnKeyDefault;
    if (editView != nullptr)
        editView->hidden = _inputHidden;
    if (inputView != nullptr)
        inputView->hidden = _inputHidden;
}

// Puts the input directly above the keyboard. For a keyboard at y 264 and 320 wide, the toolbar
// goes to y 224 with height 40 and the field becomes 320 - 154 = 166 wide. A multi-line view above
// 300 DPI would start at y 189 with height 75.
void KeyboardDelegate::positionInput(const HostRect& keyboard, float x, float y)
{
    if (_multiline)
    {
        const double height = DeviceDPI() > 300 ? 75 : 100;
        textView->SetFrame(HostRect{0, y - height, keyboard.width, height});
    }
    else
    {
        fieldToolbar->SetFrame(HostRect{0, y - 40, keyboard.width, 40});
        const HostRect field = textField->Frame();
        textField->SetFrame(HostRect{field.x, field.y, keyboard.width - 154, field.height});
    }
    // Holds the keyboard alone; queryArea adds the edit view when asked, so hiding the input needs
    // no change here.
    _area = HostRect{x, y, keyboard.width, keyboard.height};
    updateInputHidden();
}

HostRect KeyboardDelegate::queryArea() const
{
    if (editView == nullptr || editView->hidden)
        return _area;
    const HostRect edit{editView->origin.x, editView->origin.y, editView->bounds.width, editView->bounds.height};
    // A keyboard at y 264, 216 high, with a 40 high toolbar above it gives one area from y 224,
    // 256 high.
    return HostRectUnion(_area, edit);
}

std::pair<int64_t, int64_t> KeyboardDelegate::querySelection() const
{
    const HostTextInput& input = _multiline ? *textView : *textField;
    return {input.SelectionStart(), input.SelectionLength()};
}

std::u16string KeyboardDelegate::getText() const
{
    // A cancelled edit answers with the text it started from, although the input still holds what
    // was typed.
    if (_canceled)
        return initialText;
    return (_multiline ? *textView : *textField).Text();
}

void KeyboardDelegate::setText(const std::u16string& text)
{
    HostTextInput& input = _multiline ? *textView : *textField;
    const VelmoShellState& shell = ShellState();
    // On system versions from 7.0 up to but not including 8.0 the text is first put in by
    // selecting everything and inserting over it. The plain SetText still follows, so the final
    // text is set the same way on each version.
    if (shell.osAtLeast70 && !shell.osAtLeast80)
        setTextWorkaround(input, text);
    input.SetText(text);
}

void KeyboardDelegate::setTextWorkaround(HostTextInput& input, const std::u16string& text)
{
    input.SelectAll();
    input.InsertText(text);
}

void KeyboardDelegate::shouldHideInput(bool hide)
{
    // The wish counts only for the listed types. With type 4, 5 or 6 the input stays visible even
    // when hiding was requested.
    _inputHidden = hide && IsOneOf(keyboardType, {0, 1, 2, 3, 7, 9, 10});
}

void KeyboardDelegate::textInputDone()
{
    hide();
}

void KeyboardDelegate::textInputCancel()
{
    // Set before hide, which leaves the flag alone, so getText already answers with the initial
    // text once _done is seen. A cancelled edit is therefore both done and cancelled.
    _canceled = true;
    hide();
}

bool KeyboardDelegate::EndFrameInMainView(const HostNotification& notification, HostRect& frame) const
{
    // Answers false when the frame is absent or cannot be parsed, and callers must then not use
    // the rectangle.
    const auto at = notification.userInfo.find(HostSystemKeyboard::kFrameEndKey);
    if (at == notification.userInfo.end() || !HostSystemKeyboard::ParseFrameText(at->second, frame))
        return false;
    frame = IntoMainView(frame);
    return true;
}

void KeyboardDelegate::keyboardDidShow(const HostNotification& notification)
{
    HostRect frame;
    if (inputView == nullptr || !EndFrameInMainView(notification, frame))
        return;
    positionInput(frame, static_cast<float>(frame.x), static_cast<float>(frame.y));
    _active = true;
}

void KeyboardDelegate::keyboardWillHide(const HostNotification&)
{
    systemHideKeyboard();
}

void KeyboardDelegate::keyboardDidChangeFrame(const HostNotification& notification)
{
    // Set before the frame is read, so an unreadable frame still leaves the keyboard active. If
    // the keyboard turns out to be off screen, systemHideKeyboard decides again.
    _active = true;
    HostRect frame;
    if (!EndFrameInMainView(notification, frame))
        return;
    // A keyboard that starts at or below the bottom edge is gone: in a main view 480 high, y 480
    // is a hide and y 264 a placement.
    if (frame.y >= MainViewHeight())
        systemHideKeyboard();
    else
        positionInput(frame, static_cast<float>(frame.x), static_cast<float>(frame.y));
}

bool KeyboardDelegate::textFieldShouldReturn(HostTextInput&)
{
    hide();
    return true;
}

bool KeyboardDelegate::textViewShouldBeginEditing(HostTextInput& view)
{
    // The multi-line view is not inside a toolbar, so its Done and Cancel buttons come along as
    // the keyboard's accessory.
    view.inputAccessoryView = viewToolbar;
    return true;
}

bool KeyboardDelegate::shouldChangeCharacters(HostTextInput&, int64_t, int64_t, const std::u16string& replacement)
{
    // The replacement is refused as a whole when it holds an emoji; the other characters in it are
    // not kept.
    return !ReplacementHoldsEmoji(replacement.data(), replacement.size());
}

bool KeyboardDelegate::ShouldChangeText(HostTextInput& input, int64_t location, int64_t length, const std::u16string& replacement)
{
    return shouldChangeCharacters(input, location, length, replacement);
}

namespace
{
std::u16string Units(const char16_t* text, int length)
{
    // A null pointer or a length of zero or less gives an empty string, so the cast to size_t does
    // not see a negative number.
    return text != nullptr && length > 0 ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
}

// The platform's keyboard types for the engine's kinds 0..10: kind 8 has none of its own.
int64_t PlatformKeyboardType(int kind)
{
    static const int64_t kTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 9, 10};
    // Kinds outside 0 to 10 fall back to type 0 and do not read past the table.
    return kind >= 0 && kind <= 10 ? kTypes[kind] : 0;
}
} // namespace

void ShellKeyboardSetParams(int kind, int autocorrection, bool multiline, bool secure, int alert, const char16_t* text, int textLength,
                            const char16_t* placeholder, int placeholderLength)
{
    KeyboardRequest request;
    request.text = Units(text, textLength);
    request.placeholder = Units(placeholder, placeholderLength);
    request.keyboardType = PlatformKeyboardType(kind);
    // The sense is reversed here: the engine's nonzero for "on" becomes 0, and its 0 becomes 1.
    request.autocorrectionType = autocorrection != 0 ? 0 : 1;
    request.keyboardAppearance = alert != 0 ? 1 : 0;
    request.multiline = multiline;
    request.secure = secure;
    // Creates the delegate on first use. Show and hide only use an existing one, so they do
    // nothing before parameters, text or an explicit Initialize have made it.
    KeyboardDelegate::Instance().setKeyboardParams(request);
}

void ShellKeyboardShow()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->show();
}

void ShellKeyboardHide()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->hide();
}

void ShellKeyboardSetText(const char16_t* text, int length)
{
    KeyboardDelegate::Instance().setText(Units(text, length));
}

void ShellKeyboardGetText(std::u16string& text)
{
    text = KeyboardDelegate::Instance().getText();
}

bool ShellKeyboardIsActive()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->active();
}

bool ShellKeyboardIsDone()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->done();
}

bool ShellKeyboardWasCanceled()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->canceled();
}

void ShellKeyboardSetInputHidden(bool hidden)
{
    s_HideInputRequested = hidden;
    s_HideInputPending = true;
    // An inactive keyboard is left alone; the pending mark makes the next updateInputHidden pick
    // the wish up.
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing(); keyboard != nullptr && keyboard->active())
        keyboard->updateInputHidden();
}

bool ShellKeyboardExists()
{
    return KeyboardDelegate::Existing() != nullptr;
}

// The selection is narrowed only after it was clamped to the text, so it always lies inside what getText answers.
void ShellKeyboardSelection(int* location, int* length)
{
    int64_t start = 0;
    int64_t count = 0;
    if (const KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        std::tie(start, count) = keyboard->querySelection();
    if (location != nullptr)
        *location = static_cast<int>(std::clamp<int64_t>(start, 0, INT_MAX));
    // The length is limited by what remains above the start, so location plus length still fits an
    // int: start INT_MAX - 5 with count 10 gives length 5.
    if (length != nullptr)
        *length = static_cast<int>(std::clamp<int64_t>(count, 0, INT_MAX - std::clamp<int64_t>(start, 0, INT_MAX)));
}

// Each output pointer may be null, in which case that value is skipped.
void ShellKeyboardArea(float* x, float* y, float* width, float* height)
{
    HostRect area;
    if (const KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        area = keyboard->queryArea();
    if (x != nullptr)
        *x = static_cast<float>(area.x);
    if (y != nullptr)
        *y = static_cast<float>(area.y);
    if (width != nullptr)
        *width = static_cast<float>(area.width);
    if (height != nullptr)
        *height = static_cast<float>(area.height);
}

void InstallKeyboardShellFunctions()
{
    // Starts from the table now installed and replaces only the keyboard entries, so functions set
    // by others stay in place.
    ShellFunctions table = GetShellFunctions();
    table.ShellKeyboardSetParams = &ShellKeyboardSetParams;
    table.ShellKeyboardShow = &ShellKeyboardShow;
    table.ShellKeyboardHide = &ShellKeyboardHide;
    table.ShellKeyboardSetText = &ShellKeyboardSetText;
    table.ShellKeyboardGetText = &ShellKeyboardGetText;
    table.ShellKeyboardIsActive = &ShellKeyboardIsActive;
    table.ShellKeyboardIsDone = &ShellKeyboardIsDone;
    table.ShellKeyboardWasCanceled = &ShellKeyboardWasCanceled;
    table.ShellKeyboardSetInputHidden = &ShellKeyboardSetInputHidden;
    table.ShellKeyboardExists = &ShellKeyboardExists;
    table.ShellKeyboardSelection = &ShellKeyboardSelection;
    table.ShellKeyboardArea = &ShellKeyboardArea;
    InstallShellFunctions(&table);
}

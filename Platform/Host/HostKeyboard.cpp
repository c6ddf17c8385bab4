/*
 * Holds the state of a single keyboard behind one mutex; the program's calls and the user's calls
 * change the same text, selection and flags. Each public function takes the lock once, while the
 * helpers that work on the state take none and rely on their caller holding it. Opening shows the
 * keyboard, done or cancel hides it, and the user's calls then have no effect until it is shown
 * again.
 */
#include "Platform/Host/HostKeyboard.h"

#include <algorithm>
#include <mutex>

namespace
{
struct KeyboardState
{
    HostKeyboardRequest request;
    std::u16string text;
    int32_t selectionStart = 0;
    int32_t selectionLength = 0;
    bool exists = false;
    bool active = false;
    bool done = false;
    bool canceled = false;
    bool inputHidden = false;
    int openCount = 0;
};

// The touch-script reader and the program may sit on different threads in the player.
std::mutex& Lock()
{
    // This mutex is not recursive: a public function that called another one while holding it
    // would deadlock.
    static std::mutex s_Lock;
    return s_Lock;
}

// To be called with the lock held. The reference must not outlive the lock, which is why the
// getters return copies of the text and the request.
KeyboardState& State()
{
    static KeyboardState s_State;
    return s_State;
}

int32_t Length(const KeyboardState& state)
{
    // Counts UTF-16 units, so a character stored as a surrogate pair counts as two. The cap keeps
    // the cast within int32_t.
    return static_cast<int32_t>(std::min<size_t>(state.text.size(), INT32_MAX));
}

void ClampSelection(KeyboardState& state)
{
    const int32_t length = Length(state);
    // The start is clamped first because the room left for the length depends on it. In a text of
    // 5 units, start 3 with length 10 becomes 3 and 2, and start 9 becomes 5 with length 0.
    state.selectionStart = std::clamp(state.selectionStart, 0, length);
    state.selectionLength = std::clamp(state.selectionLength, 0, length - state.selectionStart);
}
} // namespace

void HostKeyboardOpen(const HostKeyboardRequest& request)
{
    std::lock_guard<std::mutex> hold(Lock());
    KeyboardState& state = State();
    // The hidden-input setting is not part of the request and is left alone, so it carries over
    // from one opening to the next.
    state.request = request;
    state.text = request.text;
    state.selectionStart = Length(state);
    state.selectionLength = 0;
    state.exists = true;
    state.active = true;
    state.done = false;
    state.canceled = false;
    ++state.openCount;
}

bool HostKeyboardExists()
{
    std::lock_guard<std::mutex> hold(Lock());
    return State().exists;
}

HostKeyboardRequest HostKeyboardLastRequest()
{
    std::lock_guard<std::mutex> hold(Lock());
    return State().request;
}

int HostKeyboardOpenCount()
{
    std::lock_guard<std::mutex> hold(Lock());
    return State().openCount;
}

std::u16string HostKeyboardText()
{
    std::lock_guard<std::mutex> hold(Lock());
    return State().text;
}

void HostKeyboardSetText(const std::u16string& text)
{
    std::lock_guard<std::mutex> hold(Lock());
    KeyboardState& state = State();
    // Unlike the user's edit, this works while the keyboard is hidden and moves the selection only
    // as far as the new text forces it.
    state.text = text;
    ClampSelection(state);
}

bool HostKeyboardIsActive()
{
    std::lock_guard<std::mutex> hold(Lock());
    return State().active;
}

void HostKeyboardSetActive(bool active)
{
    std::lock_guard<std::mutex> hold(Lock());
    KeyboardState& state = State();
    if (!state.exists)
        return;
    // Showing it again keeps the text and selection and does not raise the open count. Hiding
    // leaves both result flags as they were, so it does not count as done.
    state.active = active;
    if (active)
    {
        state.done = false;
        state.canceled = false;
    }
}

bool HostKeyboardIsDone()
{
    std::lock_guard<std::mutex> hold(Lock());
    return State().done;
}

bool HostKeyboardWasCanceled()
{
    std::lock_guard<std::mutex> hold(Lock());
    return State().canceled;
}

void HostKeyboardSetInputHidden(bool hidden)
{
    std::lock_guard<std::mutex> hold(Lock());
    State().inputHidden = hidden;
}

bool HostKeyboardIsInputHidden()
{
    std::lock_guard<std::mutex> hold(Lock());
    return State().inputHidden;
}

bool HostKeyboardCanGetSelection()
{
    std::lock_guard<std::mutex> hold(Lock());
    return State().exists;
}

void HostKeyboardSelection(int32_t& start, int32_t& length)
{
    std::lock_guard<std::mutex> hold(Lock());
    const KeyboardState& state = State();
    start = state.exists ? state.selectionStart : 0;
    length = state.exists ? state.selectionLength : 0;
}

void HostKeyboardUserSetText(const std::u16string& text)
{
    std::lock_guard<std::mutex> hold(Lock());
    KeyboardState& state = State();
    if (!state.active)
        return;
    state.text = text;
    state.selectionStart = Length(state);
    state.selectionLength = 0;
}

void HostKeyboardUserSelect(int32_t start, int32_t length)
{
    std::lock_guard<std::mutex> hold(Lock());
    KeyboardState& state = State();
    if (!state.active)
        return;
    state.selectionStart = start;
    state.selectionLength = length;
    ClampSelection(state);
}

void HostKeyboardUserDone()
{
    std::lock_guard<std::mutex> hold(Lock());
    KeyboardState& state = State();
    if (!state.active)
        return;
    state.active = false;
    state.done = true;
}

void HostKeyboardUserCancel()
{
    std::lock_guard<std::mutex> hold(Lock());
    KeyboardState& state = State();
    if (!state.active)
        return;
    state.active = false;
    state.done = true;
    // A cancel sets done as well, so code that checks only done cannot tell the two apart. The
    // typed text stays; it does not go back to the request's text.
    state.canceled = true;
}

void ResetHostKeyboard()
{
    std::lock_guard<std::mutex> hold(Lock());
    State() = KeyboardState();
}

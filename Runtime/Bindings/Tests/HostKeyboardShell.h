// Tests below the app shell: the host's keyboard stand-in put into the player's shell table as the shell's keyboard,
// so the bindings reach it by the path they take in the player. The shell's own delegate is tested with the shell.
#pragma once

#include "Platform/Host/HostKeyboard.h"
#include "Runtime/Player/ShellFunctions.h"

namespace host_keyboard_shell
{
// Keeps the kind exactly as the bindings passed it, including values that the request below
// replaces with 0. Being inline, it is one variable for all sources that include this header.
inline int LastKind = 0;

// A null pointer or a length of zero or less gives an empty string; otherwise the units are
// copied.
inline std::u16string Units(const char16_t* text, int length)
{
    return text != nullptr && length > 0 ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
}

// Starts from the table in place and replaces only the keyboard entries, so the other shell
// functions stay as they were.
inline void InstallHostKeyboardAsShellKeyboard()
{
    ShellFunctions table = GetShellFunctions();
    table.ShellKeyboardSetParams = [](int kind, int autocorrection, bool multiline, bool secure, int alert, const char16_t* text, int textLength,
                                      const char16_t* placeholder, int placeholderLength) {
        LastKind = kind;
        HostKeyboardRequest request;
        request.text = Units(text, textLength);
        request.placeholder = Units(placeholder, placeholderLength);
        // Kinds 0 to 10 except 8 pass through unchanged, and the rest become 0: 7 stays 7, while
        // 8, 11 and -1 give 0.
        request.type = kind >= 0 && kind <= 10 && kind != 8 ? kind : 0;
        request.autocorrect = autocorrection != 0;
        request.multiline = multiline;
        request.secure = secure;
        request.alert = alert != 0;
        // Setting the parameters already opens the keyboard; the show and hide entries only switch
        // its active state.
        HostKeyboardOpen(request);
    };
    table.ShellKeyboardShow = [] { HostKeyboardSetActive(true); };
    table.ShellKeyboardHide = [] { HostKeyboardSetActive(false); };
    table.ShellKeyboardSetText = [](const char16_t* text, int length) { HostKeyboardSetText(Units(text, length)); };
    table.ShellKeyboardGetText = [](std::u16string& text) { text = HostKeyboardText(); };
    table.ShellKeyboardIsActive = &HostKeyboardIsActive;
    table.ShellKeyboardIsDone = &HostKeyboardIsDone;
    table.ShellKeyboardWasCanceled = &HostKeyboardWasCanceled;
    table.ShellKeyboardSetInputHidden = &HostKeyboardSetInputHidden;
    table.ShellKeyboardExists = &HostKeyboardExists;
    table.ShellKeyboardSelection = [](int* location, int* length) {
        int32_t start = 0;
        int32_t count = 0;
        HostKeyboardSelection(start, count);
        *location = start;
        *length = count;
    };
    InstallShellFunctions(&table);
}

// Clears the same entries that the installer fills. An entry added there has to be added here too,
// or it would stay in the table for later tests.
inline void RemoveShellKeyboard()
{
    ShellFunctions table = GetShellFunctions();
    table.ShellKeyboardSetParams = nullptr;
    table.ShellKeyboardShow = nullptr;
    table.ShellKeyboardHide = nullptr;
    table.ShellKeyboardSetText = nullptr;
    table.ShellKeyboardGetText = nullptr;
    table.ShellKeyboardIsActive = nullptr;
    table.ShellKeyboardIsDone = nullptr;
    table.ShellKeyboardWasCanceled = nullptr;
    table.ShellKeyboardSetInputHidden = nullptr;
    table.ShellKeyboardExists = nullptr;
    table.ShellKeyboardSelection = nullptr;
    InstallShellFunctions(&table);
}
} // namespace host_keyboard_shell

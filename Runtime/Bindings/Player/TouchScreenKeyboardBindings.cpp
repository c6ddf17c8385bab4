// VelmoEngine.TouchScreenKeyboard over the shell's one on-screen keyboard, reached through the player's table of
// shell functions. A managed keyboard holds a request record of its own (the address in its first field) from its
// constructor to its finaliser; every query reads the one keyboard, whichever managed object opened it. Texts cross
// as UTF-16 units, so what the user typed reaches the program unchanged, unpaired surrogates included.
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/Player/PlayerPlatformEvents.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The managed argument record, five 32-bit numbers in this order.
struct KeyboardArguments
{
    uint32_t keyboardKind;
    uint32_t autocorrect;
    uint32_t multiLine;
    uint32_t secureEntry;
    uint32_t alertStyle;
};

struct TouchKeyboardBridge
{
    int32_t keyboardType = 0;
    std::u16string placeholder;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

std::u16string Units(ScriptingStringPtr text)
{
    if (text == nullptr)
        return std::u16string();
    return std::u16string(text->chars, static_cast<size_t>(text->length));
}

ScriptingStringPtr ManagedUnits(const std::u16string& units)
{
    return corvan::vm::NewStringFromUtf16(units.data(), static_cast<int64_t>(units.size()));
}

TouchKeyboardBridge* BridgeOf(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<TouchKeyboardBridge*>(ScriptingObjectToNative(self)) : nullptr;
}

int Count(const std::u16string& units)
{
    return static_cast<int>(std::min<size_t>(units.size(), INT32_MAX));
}

void KeyboardConstructorHelper(ScriptingObjectPtr self, const KeyboardArguments* arguments, ScriptingStringPtr text, ScriptingStringPtr placeholder)
{
    if (self == nullptr || arguments == nullptr)
        return;
    auto* bridge = VELMO_NEW(TouchKeyboardBridge, kMemNewDelete)();
    bridge->keyboardType = static_cast<int32_t>(arguments->keyboardKind);
    bridge->placeholder = Units(placeholder);
    bridge->autocorrection = arguments->autocorrect != 0;
    bridge->multiline = arguments->multiLine != 0;
    bridge->secure = arguments->secureEntry != 0;
    bridge->alert = arguments->alertStyle != 0;

    // Kinds past the shell's table open its default keyboard, so an unknown kind never reaches it as a small one.
    const int kind = arguments->keyboardKind <= 10 ? static_cast<int>(arguments->keyboardKind) : -1;
    const std::u16string initial = Units(text);
    CallShellKeyboardSetParams(kind, bridge->autocorrection ? 1 : 0, bridge->multiline, bridge->secure, bridge->alert ? 1 : 0, initial.data(), Count(initial),
                               bridge->placeholder.data(), Count(bridge->placeholder));
    GetPendingPlatformEvents().keyboardShowRequested = true;

    if (TouchKeyboardBridge* previous = BridgeOf(self))
        VELMO_DELETE(previous, kMemNewDelete);
    ScriptingSetNativePointer(self, bridge);
}

// The keyboard stays shown: a finalised handle does not take the keyboard from a newer one.
void KeyboardDestroy(ScriptingObjectPtr self)
{
    TouchKeyboardBridge* bridge = BridgeOf(self);
    if (bridge == nullptr)
        return;
    ScriptingSetNativePointer(self, nullptr);
    VELMO_DELETE(bridge, kMemNewDelete);
}

ScriptingStringPtr KeyboardGetText(ScriptingObjectPtr self)
{
    return ManagedUnits(BridgeOf(self) != nullptr ? CallShellKeyboardGetText() : std::u16string());
}

void KeyboardSetText(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    if (BridgeOf(self) == nullptr)
        return;
    const std::u16string units = Units(value);
    CallShellKeyboardSetText(units.data(), Count(units));
}

void KeyboardSetHideInput(bool hidden) { CallShellKeyboardSetInputHidden(hidden); }
bool KeyboardGetActive(ScriptingObjectPtr self) { return BridgeOf(self) != nullptr && CallShellKeyboardIsActive(); }
void KeyboardSetActive(ScriptingObjectPtr self, bool active)
{
    if (BridgeOf(self) == nullptr || !CallShellKeyboardExists())
        return;
    if (active)
        CallShellKeyboardShow();
    else
        CallShellKeyboardHide();
}
bool KeyboardGetDone(ScriptingObjectPtr self) { return BridgeOf(self) != nullptr && CallShellKeyboardIsDone(); }
bool KeyboardGetWasCanceled(ScriptingObjectPtr self) { return BridgeOf(self) != nullptr && CallShellKeyboardWasCanceled(); }
bool KeyboardGetCanGetSelection() { return CallShellKeyboardExists(); }

void KeyboardGetSelection(int32_t* start, int32_t* length)
{
    int s = 0;
    int l = 0;
    CallShellKeyboardSelection(&s, &l);
    if (start != nullptr)
        *start = s;
    if (length != nullptr)
        *length = l;
}
// The area the keyboard covers in view points, zero while it is down.
void KeyboardGetArea(float* x, float* y, float* width, float* height)
{
    CallShellKeyboardArea(x, y, width, height);
}
} // namespace

void RegisterTouchScreenKeyboardInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", corvan::vm::InternalCallOf<&KeyboardConstructorHelper>()},
        {"VelmoEngine.TouchScreenKeyboard::Destroy", corvan::vm::InternalCallOf<&KeyboardDestroy>()},
        {"VelmoEngine.TouchScreenKeyboard::get_text", corvan::vm::InternalCallOf<&KeyboardGetText>()},
        {"VelmoEngine.TouchScreenKeyboard::set_text", corvan::vm::InternalCallOf<&KeyboardSetText>()},
        {"VelmoEngine.TouchScreenKeyboard::set_hideInput", corvan::vm::InternalCallOf<&KeyboardSetHideInput>()},
        {"VelmoEngine.TouchScreenKeyboard::get_active", corvan::vm::InternalCallOf<&KeyboardGetActive>()},
        {"VelmoEngine.TouchScreenKeyboard::set_active", corvan::vm::InternalCallOf<&KeyboardSetActive>()},
        {"VelmoEngine.TouchScreenKeyboard::get_done", corvan::vm::InternalCallOf<&KeyboardGetDone>()},
        {"VelmoEngine.TouchScreenKeyboard::get_wasCanceled", corvan::vm::InternalCallOf<&KeyboardGetWasCanceled>()},
        {"VelmoEngine.TouchScreenKeyboard::get_canGetSelection", corvan::vm::InternalCallOf<&KeyboardGetCanGetSelection>()},
        {"VelmoEngine.TouchScreenKeyboard::GetSelectionInternal", corvan::vm::InternalCallOf<&KeyboardGetSelection>()},
        {"VelmoEngine.TouchScreenKeyboard::GetAreaInternal", corvan::vm::InternalCallOf<&KeyboardGetArea>()},
    };
    RegisterInternalCalls(kCalls);
}

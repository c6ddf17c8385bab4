// Method bodies of VelmoEngine.TouchScreenKeyboard: the constructor packs its arguments into the record the native
// side reads; the platforms listed are those whose player has an on-screen keyboard.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

using Keyboard = VelmoEngine_TouchScreenKeyboard;

void VelmoEngine_TouchScreenKeyboard_ctor(Keyboard* receiver, ManagedStringHeader* text, VelmoEngine_TouchScreenKeyboardType keyboardType, bool autocorrection,
                                          bool multiline, bool secure, bool alert, ManagedStringHeader* textPlaceholder, const VmMethodRecord*)
{
    VelmoEngine_TouchScreenKeyboard_InternalConstructorHelperArguments arguments{};
    arguments.keyboardKind = static_cast<uint32_t>(keyboardType);
    arguments.autocorrect = autocorrection ? 1u : 0u;
    arguments.multiLine = multiline ? 1u : 0u;
    arguments.secureEntry = secure ? 1u : 0u;
    arguments.alertStyle = alert ? 1u : 0u;
    VelmoEngine_TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(receiver, &arguments, text, textPlaceholder, nullptr);
}

Keyboard* VelmoEngine_TouchScreenKeyboard_Open_All(ManagedStringHeader* text, VelmoEngine_TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                                   bool secure, bool alert, ManagedStringHeader* textPlaceholder, const VmMethodRecord*)
{
    auto* keyboard = corvan::vm::NewObject<Keyboard>(VelmoEngine_TouchScreenKeyboard_Open_All_Uses().TouchScreenKeyboard);
    VelmoEngine_TouchScreenKeyboard_ctor(keyboard, text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder, nullptr);
    return keyboard;
}

Keyboard* VelmoEngine_TouchScreenKeyboard_Open_Secure(ManagedStringHeader* text, VelmoEngine_TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                                      bool secure, const VmMethodRecord*)
{
    return VelmoEngine_TouchScreenKeyboard_Open_All(text, keyboardType, autocorrection, multiline, secure, false, corvan::vm::EmptyString(), nullptr);
}

Keyboard* VelmoEngine_TouchScreenKeyboard_Open_MultiLine(ManagedStringHeader* text, VelmoEngine_TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                                         const VmMethodRecord*)
{
    return VelmoEngine_TouchScreenKeyboard_Open_All(text, keyboardType, autocorrection, multiline, false, false, corvan::vm::EmptyString(), nullptr);
}

bool VelmoEngine_TouchScreenKeyboard_IsSupportedOnPlatform(const VmMethodRecord*)
{
    switch (static_cast<int32_t>(VelmoEngine_Application_get_platform(nullptr)))
    {
    case 8: case 11: case 23: case 25: case 26: case 30: case 31: case 32:
        return true;
    default:
        return false;
    }
}

// Method bodies of VelmoEngine.GUISettings: the constructor's defaults and the getters (a blink rate below 0 reads
// the platform's).
#include "VelmoEngine.gen.h"

// Sets the defaults that the getters below hand out. GUISkin's constructor runs this on a settings
// object it has just allocated and then stores it in the skin.
void VelmoEngine_GUISettings_ctor(VelmoEngine_GUISettings* receiver, const VmMethodRecord*)
{
    receiver->wordSelectOnDoubleClick = true;
    receiver->lineSelectOnTripleClick = true;
    receiver->caretColor = VelmoEngine_Color{1, 1, 1, 1};
    // A negative rate means that none has been set, so get_caretBlinkRate asks the platform at
    // each read while this default stands.
    receiver->caretBlinkRate = -1.0f;
    receiver->highlightColor = VelmoEngine_Color{0.5f, 0.5f, 1, 1};
}

bool VelmoEngine_GUISettings_get_wordSelectOnDoubleClick(VelmoEngine_GUISettings* receiver, const VmMethodRecord*)
{
    return receiver->wordSelectOnDoubleClick;
}

bool VelmoEngine_GUISettings_get_lineSelectOnTripleClick(VelmoEngine_GUISettings* receiver, const VmMethodRecord*)
{
    return receiver->lineSelectOnTripleClick;
}

VelmoEngine_Color VelmoEngine_GUISettings_get_caretColor(VelmoEngine_GUISettings* receiver, const VmMethodRecord*)
{
    return receiver->caretColor;
}

// return caretBlinkRate >= 0 ? caretBlinkRate : Internal_GetCursorFlashSpeed();
float VelmoEngine_GUISettings_get_caretBlinkRate(VelmoEngine_GUISettings* receiver, const VmMethodRecord*)
{
    // Zero counts as a set rate and is returned as it stands, while the default of -1 goes to the
    // cursor flash speed.
    return receiver->caretBlinkRate >= 0 ? receiver->caretBlinkRate : VelmoEngine_GUISettings_Internal_GetCursorFlashSpeed(nullptr);
}

VelmoEngine_Color VelmoEngine_GUISettings_get_highlightColor(VelmoEngine_GUISettings* receiver, const VmMethodRecord*)
{
    return receiver->highlightColor;
}

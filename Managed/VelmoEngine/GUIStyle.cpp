// Method bodies of VelmoEngine.GUIStyle: the constructor makes the native style its internal calls keep; after a read
// the font is taken again from the native style (without starting a load: reads may run on the loading thread).
#include "VelmoEngine.gen.h"

void VelmoEngine_GUIStyle_ctor(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)
{
    VelmoEngine_GUIStyle_Init(receiver, nullptr);
}

void VelmoEngine_GUIStyle_InternalOnAfterDeserialize(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)
{
    receiver->m_FontInternal = VelmoEngine_GUIStyle_GetFontInternalDuringLoadingThread(receiver, nullptr);
}

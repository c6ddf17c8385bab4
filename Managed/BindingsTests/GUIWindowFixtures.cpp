// Bodies of BindingsTests.GUIWindowFixtures: window functions that lay out contents.
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

// GUIAutoLayout.BeginRow(null); GUIAutoLayout.AddSpace(120); GUIAutoLayout.EndRow();
void BindingsTests_GUIWindowFixtures_RowOf120(int32_t, const VmMethodRecord*)
{
    VelmoEngine_GUIAutoLayout_BeginRow(nullptr, nullptr);
    VelmoEngine_GUIAutoLayout_AddSpace(120.0f, nullptr);
    VelmoEngine_GUIAutoLayout_EndRow(nullptr);
}

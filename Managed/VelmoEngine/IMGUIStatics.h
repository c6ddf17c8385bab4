// The static fields of the managed GUI classes as the immediate-mode GUI's bodies read them: one way for the control,
// slider, scroll view and utility bodies alike.
#pragma once

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace velmo_engine
{
inline VelmoEngine_GUI_StaticFields* GUIStatics(VmClassRecord* guiClass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_GUI_StaticFields>(guiClass);
}

inline VelmoEngine_GUIUtility_StaticFields* UtilityStatics(VmClassRecord* utilityClass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_GUIUtility_StaticFields>(utilityClass);
}
} // namespace velmo_engine

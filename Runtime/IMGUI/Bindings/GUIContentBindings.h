// The hand-over of a managed VelmoEngine.GUIContent to the native GUI: its three fields read where the managed
// object keeps them.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

struct GuiContent;

// Fills the shared temporary content from the managed one; a null content is warned about ("GUIContent is null. Use
// GUIContent.none.") and gives an empty content.
GuiContent& ToNativeContent(ScriptingObjectPtr content);

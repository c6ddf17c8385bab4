// The text module's table of managed classes and methods the engine reaches: CharacterInfo, Font's
// InvokeTextureRebuilt_Internal, TextGenerator, UICharInfo, UILineInfo and UIVertex of "VelmoEngine.dll". Built on
// first request and again whenever the scripting manager sets up its common classes; a missing class stays null, a
// missing method is logged and stays null.
#pragma once
#include "Runtime/Scripting/CoreScriptingClasses.h"

struct TextScriptingClasses
{
    ScriptingClassPtr characterInfo;
    CoreScriptingMethod font_InvokeTextureRebuilt_Internal;
    ScriptingClassPtr textGenerator;
    ScriptingClassPtr uiCharInfo;
    ScriptingClassPtr uiLineInfo;
    ScriptingClassPtr uiVertex;
};

const TextScriptingClasses& GetTextScriptingClasses();

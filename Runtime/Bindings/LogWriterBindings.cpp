// VelmoEngine.VelmoLogWriter: console text from managed code onto the engine's console output, unchanged.
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Scripting/ScriptingStrings.h"

// No line break is added and a null string prints nothing; the text goes through "%s", so a '%' in it is printed.
extern "C" void VelmoLogWriter_WriteStringToVelmoLog(ScriptingStringPtr text)
{
    if (text == nullptr)
        return;
    const core::string utf8 = ManagedStringRefToUtf8(text);
    ConsolePrintf("%s", utf8.c_str());
}

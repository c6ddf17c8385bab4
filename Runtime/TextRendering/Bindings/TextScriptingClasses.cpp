/*
 * Looks up by name the managed classes and the font callback that the text module needs, and
 * shares them as one table. The lookups run inside LazyClassTable, so code should ask for the
 * table when needed and not keep pointers from it.
 */
#include "Runtime/TextRendering/Bindings/TextScriptingClasses.h"

#include "Runtime/Scripting/LazyClassTable.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
const char kEngineAssembly[] = "VelmoEngine.dll";

void Fill(TextScriptingClasses& table)
{
    table.characterInfo = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "CharacterInfo");
    // The method and its flags are both written on each fill, so a refill leaves no value from the
    // previous one.
    table.font_InvokeTextureRebuilt_Internal.method =
        FindManagedMethodOrLog(kEngineAssembly, "VelmoEngine", "Font", "InvokeTextureRebuilt_Internal").method;
    table.font_InvokeTextureRebuilt_Internal.flags = 0;
    table.textGenerator = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "TextGenerator");
    table.uiCharInfo = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "UICharInfo");
    table.uiLineInfo = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "UILineInfo");
    table.uiVertex = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "UIVertex");
}
}  // namespace

const TextScriptingClasses& GetTextScriptingClasses()
{
    return LazyClassTable<TextScriptingClasses, &Fill>::Get();
}

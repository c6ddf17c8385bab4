#include "Runtime/TextRendering/Bindings/TextScriptingClasses.h"

#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManagerCallbacks.h"

#include <cstring>
#include <new>

namespace
{
TextScriptingClasses* s_Table = nullptr;
bool s_Registered = false;

const char kEngineAssembly[] = "VelmoEngine.dll";

void Fill(TextScriptingClasses& table)
{
    table.characterInfo = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "CharacterInfo");
    table.font_InvokeTextureRebuilt_Internal.method =
        FindManagedMethodOrLog(kEngineAssembly, "VelmoEngine", "Font", "InvokeTextureRebuilt_Internal").method;
    table.font_InvokeTextureRebuilt_Internal.flags = 0;
    table.textGenerator = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "TextGenerator");
    table.uiCharInfo = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "UICharInfo");
    table.uiLineInfo = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "UILineInfo");
    table.uiVertex = FindManagedClassNested(kEngineAssembly, "VelmoEngine", "UIVertex");
}

void BuildAgain()
{
    if (s_Table != nullptr)
        Fill(*s_Table);
}

void Release()
{
    if (s_Table == nullptr)
        return;
    FreeWithLabel(s_Table, kMemScriptManager);
    s_Table = nullptr;
}
}  // namespace

const TextScriptingClasses& GetTextScriptingClasses()
{
    if (s_Table == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(TextScriptingClasses), 16, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__);
        memset(memory, 0, sizeof(TextScriptingClasses));
        s_Table = new (memory) TextScriptingClasses;
        if (!s_Registered)
        {
            s_Registered = true;
            RegisterScriptingStartupCallbacks(&BuildAgain, &Release);
        }
        Fill(*s_Table);
    }
    return *s_Table;
}

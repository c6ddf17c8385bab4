/*
 * Keeps one heap table of engine classes and methods, built by the first request and filled from
 * the list in the .def file. That first build also registers a refill and a release callback with
 * the scripting manager. A refill writes into the same block, so references handed out earlier
 * stay usable until the table is released.
 */
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManagerCallbacks.h"

#include <cstring>
#include <new>

namespace
{
CoreScriptingClasses* s_Table = nullptr;
bool s_RegisteredWithManager = false;

const char kEngineAssembly[] = "VelmoEngine.dll";

void Fill(CoreScriptingClasses& table)
{
// Every .def entry expands to one assignment, so a refill overwrites each class and method
// pointer, with null where the lookup finds nothing.
#define CORE_CLASS(member, required, namespaze, name)                                                       \
    table.member = (required) ? FindManagedClassOrLog(kEngineAssembly, namespaze, name)                      \
                              : FindManagedClassNested(kEngineAssembly, namespaze, name);
#define CORE_METHOD(member, required, namespaze, klass, name)                                               \
    table.member.method = ((required) ? FindManagedMethodOrLog(kEngineAssembly, namespaze, klass, name)      \
                                      : FindManagedMethod(kEngineAssembly, namespaze, klass, name)).method;  \
    table.member.flags = 0;
#include "Runtime/Scripting/CoreScriptingClasses.def"
#undef CORE_CLASS
#undef CORE_METHOD
}

void BuildAgain()
{
    if (s_Table != nullptr)
        Fill(*s_Table);
}
} // namespace

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (s_Table == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(CoreScriptingClasses), 16, kMemScriptManager, kAllocateOptionNone,
                                         __FILE__, __LINE__);
        memset(memory, 0, sizeof(CoreScriptingClasses));
        s_Table = new (memory) CoreScriptingClasses;
        // The flag survives a release, so a table built a second time does not register the
        // callbacks twice.
        if (!s_RegisteredWithManager)
        {
            // Lives until released: rebuilt whenever the manager sets up its common classes.
            s_RegisteredWithManager = true;
            RegisterScriptingStartupCallbacks(&BuildAgain, &ReleaseCoreScriptingClasses);
        }
        Fill(*s_Table);
    }
    return *s_Table;
}

void RebuildCoreScriptingClasses()
{
    // The getter already fills a new table, so only an existing one needs an explicit fill.
    if (s_Table == nullptr)
        GetCoreScriptingClasses();
    else
        Fill(*s_Table);
}

void ReleaseCoreScriptingClasses()
{
    if (s_Table == nullptr)
        return;
    // No destructor call is needed: the members are plain pointers and flag bytes.
    FreeWithLabel(s_Table, kMemScriptManager);
    s_Table = nullptr;
}

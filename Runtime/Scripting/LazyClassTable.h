// A module's table of managed classes and methods: allocated under "ScriptManager" and filled on first request,
// filled again whenever the scripting manager sets up its common classes, freed by the release list (a later
// request builds it again). Fill looks every entry up.
#pragma once
#include <cstring>
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/ScriptingManagerCallbacks.h"

template<class Table, void (*Fill)(Table&)>
class LazyClassTable
{
public:
    static const Table& Get()
    {
        if (s_Table == nullptr)
        {
            void* memory = AllocateWithLabel(sizeof(Table), 16, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__);
            std::memset(memory, 0, sizeof(Table));
            s_Table = new (memory) Table;
            if (!s_Registered)
            {
                s_Registered = true;
                RegisterScriptingStartupCallbacks(&BuildAgain, &Release);
            }
            Fill(*s_Table);
        }
        return *s_Table;
    }

private:
    static void BuildAgain()
    {
        if (s_Table != nullptr)
            Fill(*s_Table);
    }
    static void Release()
    {
        if (s_Table == nullptr)
            return;
        FreeWithLabel(s_Table, kMemScriptManager);
        s_Table = nullptr;
    }

    static inline Table* s_Table = nullptr;
    static inline bool s_Registered = false;
};

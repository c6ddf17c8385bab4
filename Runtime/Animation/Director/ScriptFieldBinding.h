// A float written into a field of a managed object: the field found once from a dotted path (value-type fields
// nested), then written each frame as a float, a double or a boolean (true outside +-0.001).
#pragma once
#include <cstdint>
#include "Runtime/Animation/Director/ScriptFieldQueries.h"

// Element-type codes of the managed runtime the binding writes.
enum ScriptFieldType : int32_t { kScriptFieldBoolean = 2, kScriptFieldSingle = 12, kScriptFieldDouble = 13 };

struct ScriptFieldBinding
{
    int32_t typeCode = 0;
    int32_t offset = 0;
    int32_t extra = 0;

    void Clear()
    {
        offset = 0;
        extra = 0;
    }

    // True when the path names a boolean, float or double field (out is filled as far as the path resolved).
    static bool Resolve(const char* path, ScriptClass objectClass, ScriptFieldBinding& out);
    static void Write(const ScriptFieldBinding& binding, void* object, float value);
};

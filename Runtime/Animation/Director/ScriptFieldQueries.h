// What the script field binding asks of the managed runtime about a class's own fields (not its parents'): name,
// byte offset from the object start (value-type fields count the 16-byte header too), element-type code and, for a
// value-type field, its class. The scripting bridge installs the queries; tests install a table of their own.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Director/PlayableScriptHost.h"

struct ScriptFieldInfo
{
    const char* name = nullptr;
    int32_t offset = 0;
    int32_t typeCode = 0;
    ScriptClass fieldClass = nullptr;
};

class ScriptFieldQueries
{
public:
    virtual ScriptClass ParentOf(ScriptClass klass) = 0;
    // The classes whose fields and whose parents' fields are never searched (PlayableBehaviour, ScriptableObject).
    virtual bool IsSearchStop(ScriptClass klass) = 0;
    virtual int32_t FieldCount(ScriptClass klass) = 0;
    virtual ScriptFieldInfo FieldAt(ScriptClass klass, int32_t index) = 0;

protected:
    ~ScriptFieldQueries() = default;
};

void SetScriptFieldQueries(ScriptFieldQueries* queries);
ScriptFieldQueries* GetScriptFieldQueries();

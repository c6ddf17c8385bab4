/*
 * Turns a dotted field path into a type code and byte offset once, so that later writes need only
 * the object pointer and the binding. Resolve looks up each piece through the installed queries
 * and takes the found field's class as the place to search for the next piece; Write then stores
 * the value at the summed offset.
 */
#include "Runtime/Animation/Director/ScriptFieldBinding.h"
#include <cstring>
#include "Runtime/Foundation/Utilities/StringSplitting.h"

namespace
{
ScriptFieldQueries* g_Queries = nullptr;

// The first field of that name on the class or its parents, below the search stops.
bool FindField(ScriptFieldQueries& queries, ScriptClass klass, const core::string& name, ScriptFieldInfo& out)
{
    // The walk starts at the derived class, so its field wins over a parent's of the same name.
    for (ScriptClass c = klass; c != nullptr && !queries.IsSearchStop(c); c = queries.ParentOf(c))
    {
        const int32_t count = queries.FieldCount(c);
        for (int32_t i = 0; i < count; ++i)
        {
            ScriptFieldInfo field = queries.FieldAt(c, i);
            if (field.name != nullptr && name == field.name)
            {
                out = field;
                return true;
            }
        }
    }
    return false;
}
}  // namespace

void SetScriptFieldQueries(ScriptFieldQueries* queries)
{
    g_Queries = queries;
}

ScriptFieldQueries* GetScriptFieldQueries()
{
    return g_Queries;
}

bool ScriptFieldBinding::Resolve(const char* path, ScriptClass objectClass, ScriptFieldBinding& out)
{
    ScriptFieldQueries* queries = g_Queries;
    if (queries == nullptr || path == nullptr || objectClass == nullptr)
        return false;
    const StringArray pieces = SplitString(core::string(path), '.');
    if (pieces.empty())
        return false;
    // A struct field at 24 whose member is reported at 20 gives 24 + (20 - 16) = 28.
    int32_t offset = 0;
    ScriptClass klass = objectClass;
    ScriptFieldInfo field;
    for (size_t level = 0; level < pieces.size(); ++level)
    {
        if (klass == nullptr || !FindField(*queries, klass, pieces[level], field))
            return false;
        // Inside an unboxed value the fields start where the object header would end.
        offset += field.offset - (level > 0 ? 16 : 0);
        klass = field.fieldClass;
    }
    // Filled for an unsupported type too, so the result decides whether the binding may be used; a
    // missing piece leaves out unchanged.
    out.typeCode = field.typeCode;
    out.offset = offset;
    out.extra = 0;
    return field.typeCode == kScriptFieldBoolean || field.typeCode == kScriptFieldSingle || field.typeCode == kScriptFieldDouble;
}

void ScriptFieldBinding::Write(const ScriptFieldBinding& binding, void* object, float value)
{
    if (object == nullptr)
        return;
    // The object must be of the class the binding was resolved for, or derived from it.
    char* at = static_cast<char*>(object) + binding.offset;
    if (binding.typeCode == kScriptFieldSingle)
        std::memcpy(at, &value, sizeof(float));
    else if (binding.typeCode == kScriptFieldDouble)
    {
        const double wide = value;
        std::memcpy(at, &wide, sizeof(double));
    }
    else if (binding.typeCode == kScriptFieldBoolean)
        *at = (value < -0.001f || value > 0.001f) ? 1 : 0;
}

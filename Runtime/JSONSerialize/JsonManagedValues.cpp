/*
 * Helpers for the field operations: one fills a null wrapper field on demand, the other moves the
 * shared command cursor over nested commands.
 */
#include "Runtime/JSONSerialize/JsonManagedValues.h"

#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>

ScriptingObjectPtr GetOrCreateWrapperObject(const ManagedFieldInfo& info, const ManagedFieldTarget& target)
{
    auto* field = reinterpret_cast<ScriptingObjectPtr*>(target.FieldAddress(info.offset));
    if (field == nullptr)
        return nullptr;
    if (*field == nullptr && info.valueClass != nullptr)
        *field = ScriptingObjectNewLogged(info.valueClass);
    return *field;
}

void SkipNestedManagedFieldCommands(ManagedFieldRunContext& context, uint32_t count)
{
    ManagedFieldIterator& outer = *context.iterator;
    // Clamped to the commands left, so a count reaching past the list stops the cursor at `end`.
    outer.current += std::min<size_t>(count, static_cast<size_t>(outer.end - outer.current));
}

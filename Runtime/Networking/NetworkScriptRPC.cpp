/*
 * Runs an arriving call on the matching scripts of one object, rewinding the shared argument
 * stream before each so that they all read the same values.
 */
#include "Runtime/Networking/NetworkScriptRPC.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Networking/InvokeRPCMethod.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

bool CallScriptRPC(GameObject& gameObject, const char* name, netkit::BitStream& arguments, const NetworkMessageInfo& info)
{
    const uint32_t start = arguments.GetReadOffset();
    // Seconds become whole milliseconds, 1.5 giving 1500. The default of -1.0 becomes 0, since a
    // negative double must not be cast to an unsigned type.
    const uint64_t timestampMs = info.timestamp > 0 ? static_cast<uint64_t>(info.timestamp * 1000.0) : 0;
    bool found = false;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !component->Is<ZiviDozavadod>())
            continue;
        ZiviDozavadod& script = *static_cast<ZiviDozavadod*>(component);
        if (script.Instance() == nullptr)
            continue;
        ScriptingMethodPtr method = FindScriptMethodCached(script.ScriptClass(), name);
        if (method == nullptr)
            continue;
        found = true;
        // The previous script's method has moved the read position.
        arguments.SetReadOffset(start);
        InvokeRPCMethod(script, method, arguments, info.sender, info.viewID, timestampMs, gameObject.GetInstanceID());
    }
    return found;
}

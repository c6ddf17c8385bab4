/*
 * Tells the scripts of a cloned object hierarchy that it was instantiated over the network. One
 * recursive function looks up the callback on each script behaviour, calls it through the RPC
 * invoker, and then descends through the Transform's children with the same message info.
 */
#include "Runtime/Networking/NetworkInstantiateScripts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Networking/InvokeRPCMethod.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

void CallOnNetworkInstantiate(GameObject& gameObject, const NetworkMessageInfo& info)
{
    // The count is asked for again on each pass, so a script that changes the component list
    // during its call does not leave the loop with an outdated bound.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !component->Is<ZiviDozavadod>())
            continue;
        ZiviDozavadod& script = *static_cast<ZiviDozavadod*>(component);
        ScriptingObjectPtr instance = script.Instance();
        if (instance == nullptr)
        {
            const core::string text = FormatString("Network instantiated object, %s, has a missing script component attached",
                                                   gameObject.GetObjectName());
            VELMO_LOG_ERROR_OBJECT(text.c_str(), gameObject.GetInstanceID());
            continue;
        }
        ScriptingMethodPtr method = script.Method(kSlotOnNetworkInstantiate);
        if (method == nullptr)
            continue;
        // An empty parameter stream: only a NetworkMessageInfo parameter is filled, with a zero view id.
        netkit::BitStream none;
        // InvokeRPCMethod takes milliseconds: 2.5 seconds gives 2500. Zero and negative times
        // become 0, because converting a negative double to an unsigned integer is undefined.
        const uint64_t timestampMs = info.timestamp > 0 ? static_cast<uint64_t>(info.timestamp * 1000.0) : 0;
        InvokeRPCMethod(script, method, none, info.sender, NetworkViewID(), timestampMs,
                        gameObject.GetInstanceID());
    }
    Velmo::Component* transform = gameObject.GetTransformComponent();
    if (transform == nullptr)
        return;
    const Transform& node = *static_cast<Transform*>(transform);
    for (size_t i = 0; i < node.GetChildCount(); ++i)
        if (GameObject* child = node.GetChild(i)->GetGameObject())
            CallOnNetworkInstantiate(*child, info);
}

#include "Runtime/Networking/NetworkInstantiateScripts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Networking/ManagedMessageInfo.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

void CallOnNetworkInstantiate(GameObject& gameObject, const NetworkMessageInfo& info)
{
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
        ManagedMessageInfo managedInfo = ToManagedMessageInfo(info);
        ScriptingMethodCall call = ScriptingMethodCall::OnObject(instance, method);
        call.AddValueByAddress(&managedInfo);
        call.contextInstanceID = script.GetInstanceID();
        // A script that raises is logged with its id and the walk goes on.
        call.endProcessOnException = false;
        ScriptingObjectPtr exception = nullptr;
        call.Invoke(&exception);
    }
    Velmo::Component* transform = gameObject.GetTransformComponent();
    if (transform == nullptr)
        return;
    const Transform& node = *static_cast<Transform*>(transform);
    for (size_t i = 0; i < node.GetChildCount(); ++i)
        if (GameObject* child = node.GetChild(i)->GetGameObject())
            CallOnNetworkInstantiate(*child, info);
}

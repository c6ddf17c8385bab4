/*
 * Lets a script write or read its own state by calling its method with a managed stream object
 * that wraps the packer. The packer's address is put into the stream before the call and taken out
 * after it, and the packer's own mode decides the direction.
 */
#include "Runtime/Networking/ObservedScript.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Networking/ManagedMessageInfo.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

void SerializeScriptState(ZiviDozavadod& script, StatePacker& packer, const NetworkMessageInfo& info)
{
    GameObject* gameObject = script.GetGameObject();
    ScriptingObjectPtr instance = script.Instance();
    ScriptingMethodPtr method = script.Method(kSlotOnSerializeNetworkView);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (gameObject == nullptr || !gameObject->ComputeActiveInHierarchy() || instance == nullptr || method == nullptr ||
        core.bitStream == nullptr)
        return;
    ScriptingObjectPtr stream = ScriptingObjectNew(core.bitStream);
    if (stream == nullptr)
        return;
    StatePacker* target = &packer;
    ScriptingSetFieldByName(stream, core.bitStream, "m_Ptr", target);
    // Passed by address below, so this local has to live until Invoke returns.
    ManagedMessageInfo managedInfo = ToManagedMessageInfo(info);
    ScriptingMethodCall call = ScriptingMethodCall::OnObject(instance, method);
    call.AddObject(stream);
    // The message info is handed over only to a method that declares two parameters; any other
    // gets the stream alone.
    if (ScriptingMethodParameterCount(method) == 2)
        call.AddValueByAddress(&managedInfo);
    call.contextInstanceID = script.GetInstanceID();
    call.endProcessOnException = false;
    ScriptingObjectPtr exception = nullptr;
    // An exception is received in a local, and m_Ptr is cleared without looking at it.
    call.Invoke(&exception);
    // The stream may outlive the call in the script's hands: it must not reach the packer afterwards.
    StatePacker* none = nullptr;
    ScriptingSetFieldByName(stream, core.bitStream, "m_Ptr", none);
}

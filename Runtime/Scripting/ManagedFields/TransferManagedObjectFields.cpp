/*
 * Gives each kind of transfer its entry for running a script object's field commands, and pairs it
 * with the key that selects that kind's operations. The overloads pass the transfer on as an
 * untyped pointer, so key and transfer type must always match. Plain stream reads and writes first
 * try the run held in the script cache and fall back to the general route; the others go there
 * directly. Either way the calling thread is attached to the scripting runtime before the commands
 * run.
 */
#include "Runtime/Scripting/ManagedFields/TransferManagedObjectFields.h"

#include "Runtime/Scripting/ManagedFields/ManagedFieldTransferEntry.h"

#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/StreamReadTransfer.h"
#include "Runtime/Serialize/StreamWriteTransfer.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
// The stream kinds' entry: the cached list's run taken in, with the key a constant.
template<uint16_t kKey>
[[gnu::always_inline]] inline void RunStreamAttached(void* transfer, ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                                                     MonoScriptCache* cache)
{
    // Unpacks the key from its two bytes, low byte first: 0x0201 gives {0x01, 0x02}. Value() must
    // pack them the same way.
    constexpr ManagedTransferKey key{static_cast<uint8_t>(kKey & 0xff), static_cast<uint8_t>(kKey >> 8)};
    if (!ScriptingIsThreadAttached())
        ScriptingThreadAttach(ScriptingDomain());
    // The null checks come first so that the cached run never sees a null object or class. A true
    // result means the cached run did the work; going on would transfer the fields twice.
    if (object == nullptr || scriptClass == nullptr || RunCachedManagedFieldCommands(key, transfer, object, scriptClass, cache))
        return;
    TransferManagedObjectFieldsWithKey(key, transfer, object, scriptClass, cache);
}

void RunAttached(ManagedTransferKey key, void* transfer, ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                 MonoScriptCache* cache)
{
    // The loading thread reads script objects too: managed objects are only touched from attached threads.
    if (!ScriptingIsThreadAttached())
        ScriptingThreadAttach(ScriptingDomain());
    // Null objects and classes are passed on from here, unlike in RunStreamAttached, which returns
    // early.
    TransferManagedObjectFieldsWithKey(key, transfer, object, scriptClass, cache);
}
} // namespace

void TransferManagedObjectFields(StreamReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                                 MonoScriptCache* cache)
{
    RunStreamAttached<kKeyStreamRead.Value()>(&transfer, object, scriptClass, cache);
}

void TransferManagedObjectFields(SwappedStreamReadTransfer& transfer, ScriptingObjectPtr object,
                                 ScriptingClassPtr scriptClass, MonoScriptCache*)
{
    // The script cache is deliberately not passed on: this kind always runs with a null cache.
    RunAttached(kKeySwappedStreamRead, &transfer, object, scriptClass, nullptr);
}

void TransferManagedObjectFields(StreamWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                                 MonoScriptCache* cache)
{
    RunStreamAttached<kKeyStreamWrite.Value()>(&transfer, object, scriptClass, cache);
}

void TransferManagedObjectFields(TypeTreeGenerateTransfer& transfer, ScriptingObjectPtr object,
                                 ScriptingClassPtr scriptClass, MonoScriptCache* cache)
{
    // Nodes of fields in the instance record where in it they lie.
    if (object != nullptr && scriptClass != nullptr)
        transfer.SetScriptInstance(object, static_cast<size_t>(ScriptingClassInstanceSize(scriptClass)));
    // Runs for a null object too; the nodes are then generated without a script instance set here.
    RunAttached(kKeyTypeTreeGenerate, &transfer, object, scriptClass, cache);
}

void TransferManagedObjectFields(ReferenceRemapTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                                 MonoScriptCache* cache)
{
    RunAttached(kKeyReferenceRemap, &transfer, object, scriptClass, cache);
}

void TransferManagedObjectFields(TypeTreeReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                                 MonoScriptCache* cache)
{
    // Has to be set before the commands run. It names the outermost object's class; nested objects
    // bring their class name with the node that NestedField opens.
    if (object != nullptr && scriptClass != nullptr)
        transfer.SetOwnerTypeName(ScriptingClassName(scriptClass));
    RunAttached(kKeyTypeTreeRead, &transfer, object, scriptClass, cache);
}

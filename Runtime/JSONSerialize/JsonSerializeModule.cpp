/*
 * Connects JSON reading and writing of script objects to the engine and offers the calls that run
 * them. Registration hooks up the initialise callback, which has the converter tables made once
 * the scripting manager is ready and adds a command cache extension for both directions. A read
 * parses the text into a heap-allocated reader, transfers the fields and destroys the reader; a
 * write collects the fields in a writer and then prints them.
 */
#include "Runtime/JSONSerialize/JsonSerializeModule.h"

#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/JSONSerialize/JsonManagedValues.h"
#include "Runtime/JSONSerialize/JsonUtilityBindings.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <new>

namespace
{
constexpr ManagedTransferKey kKeyJsonRead{kTransferKindJsonRead, 0};
constexpr ManagedTransferKey kKeyJsonWrite{kTransferKindJsonWrite, 0};

void NothingToDo() {}

// Both builds share one depthErrorReported flag, so whatever the read build leaves in it is what
// the write build starts from.
void BuildJsonCommandLists(ScriptingClassPtr klass, ManagedFieldCommandCache& cache, bool& depthErrorReported)
{
    BuildCommandListForKey(kKeyJsonRead, klass, cache, depthErrorReported);
    BuildCommandListForKey(kKeyJsonWrite, klass, cache, depthErrorReported);
}
} // namespace

void CreateJsonConverterTables()
{
    CreateManagedFieldConverterTable(kTransferKindJsonRead, JsonReadFieldOperations());
    CreateManagedFieldConverterTable(kTransferKindJsonWrite, JsonWriteFieldOperations());
}

void InitializeJSONSerializeModule()
{
    // Initialising again must not add the table callback a second time, so its presence is tested
    // first.
    CallbackList<>& ready = GetEngineCallbacks().scriptingManagerReady;
    if (!ready.IsRegistered(&CreateJsonConverterTables))
        ready.Register(&CreateJsonConverterTables);
    RegisterCommandCacheExtension(&BuildJsonCommandLists);
}

void CleanupJSONSerializeModule()
{
    GetEngineCallbacks().scriptingManagerReady.Unregister(&CreateJsonConverterTables);
    UnregisterCommandCacheExtension(&BuildJsonCommandLists);
}

void RegisterJSONSerializeModule(EngineEventHooks& hooks)
{
    // JsonUtility's calls are registered when the runtime starts; a runtime already running takes them now.
    AddInternalCallRegistrar(&RegisterJsonUtilityInternalCalls);
    RegisterJsonUtilityInternalCalls();
    hooks.secondary.Register(&NothingToDo);
    hooks.initialize.Register(&InitializeJSONSerializeModule);
    hooks.cleanup.Register(&CleanupJSONSerializeModule);
}

JsonReadTransfer* ParseJsonObject(char* text, core::string& error, uint32_t options)
{
    // Raw memory plus placement new, so the label here must match the one DestroyJsonReader frees
    // with.
    void* block = VELMO_MALLOC(kMemTempAlloc, sizeof(JsonReadTransfer));
    JsonReadTransfer* reader = new (block) JsonReadTransfer(text, options | kJsonOptionModuleEntry, kMemDefault, true);
    // Tested before the root: a failed parse leaves a null root, which would otherwise be reported
    // as not being an object. The text [1,2] parses and gets the second message.
    if (reader->ParseErrorCode() != kJsonParseOk)
    {
        error.assign("JSON parse error: ");
        error.append(JsonParseErrorText(reader->ParseErrorCode()));
        DestroyJsonReader(reader);
        return nullptr;
    }
    if (!reader->RootIsObject())
    {
        error.assign("JSON must represent an object type.");
        DestroyJsonReader(reader);
        return nullptr;
    }
    return reader;
}

void DestroyJsonReader(JsonReadTransfer* reader)
{
    VELMO_DELETE(reader, kMemTempAlloc);
}

void ReadManagedObjectFromJson(JsonReadTransfer& reader, ScriptingObjectPtr object, ScriptingClassPtr klass,
                               MonoScriptCache* cache)
{
    TransferManagedObjectFieldsWithKey(kKeyJsonRead, &reader, object, klass, cache);
}

void WriteManagedObjectToJson(JsonWriteTransfer& writer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                              MonoScriptCache* cache)
{
    TransferManagedObjectFieldsWithKey(kKeyJsonWrite, &writer, object, klass, cache);
}

// Parsing comes first, so unusable text creates no object. The reader must stay alive until the
// fields are read, and is destroyed whether or not an object was made.
ScriptingObjectPtr JsonToNewManagedObject(char* text, ScriptingClassPtr klass, core::string& error, uint32_t options)
{
    JsonReadTransfer* reader = ParseJsonObject(text, error, options);
    if (reader == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNewLogged(klass);
    if (object != nullptr)
        ReadManagedObjectFromJson(*reader, object, klass, nullptr);
    DestroyJsonReader(reader);
    return object;
}

bool JsonOverwriteManagedObject(char* text, ScriptingObjectPtr object, core::string& error, uint32_t options)
{
    // Returns before parsing, so the text and error stay as they were.
    if (object == nullptr)
        return false;
    JsonReadTransfer* reader = ParseJsonObject(text, error, options);
    if (reader == nullptr)
        return false;
    // The class is taken from the object itself, not named by the caller.
    ReadManagedObjectFromJson(*reader, object, ScriptingObjectGetClass(object), nullptr);
    DestroyJsonReader(reader);
    return true;
}

void ManagedObjectToJson(ScriptingObjectPtr object, core::string& out, bool pretty, uint32_t options)
{
    if (object == nullptr)
        return;
    // The writer gathers the fields first; out is not touched until the last step.
    JsonWriteTransfer writer(options | kJsonOptionModuleEntry, nullptr, pretty);
    WriteManagedObjectToJson(writer, object, ScriptingObjectGetClass(object), nullptr);
    writer.WriteToString(out, pretty);
}

// The JSON module's registration and entry points: script objects read from JSON text into new or existing objects
// and written as compact or pretty text, through the command lists of kinds 9 and 8.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/JSONSerialize/JsonReadTransfer.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Scripting/ScriptingTypes.h"

struct EngineEventHooks;
struct MonoScriptCache;

// Adds the module's initialise and clean-up callbacks to the engine's module lists.
void RegisterJSONSerializeModule(EngineEventHooks& hooks);
// What the module's initialise and clean-up callbacks do (the converter tables follow the scripting manager's).
void InitializeJSONSerializeModule();
void CleanupJSONSerializeModule();
// Creates (or refills) the converter tables of kinds 9 and 8.
void CreateJsonConverterTables();

// A reader over the text parsed in place (the text is changed and must outlive the reader), or null with the
// message in `error`: the parse error, or "JSON must represent an object type.". Free it with DestroyJsonReader.
JsonReadTransfer* ParseJsonObject(char* text, core::string& error, uint32_t options);
void DestroyJsonReader(JsonReadTransfer* reader);

void ReadManagedObjectFromJson(JsonReadTransfer& reader, ScriptingObjectPtr object, ScriptingClassPtr klass,
                               MonoScriptCache* cache);
void WriteManagedObjectToJson(JsonWriteTransfer& writer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                              MonoScriptCache* cache);

// A new object of the class (its constructor run) filled from the text; null with the message in `error`.
ScriptingObjectPtr JsonToNewManagedObject(char* text, ScriptingClassPtr klass, core::string& error, uint32_t options);
bool JsonOverwriteManagedObject(char* text, ScriptingObjectPtr object, core::string& error, uint32_t options);
// The object's fields as JSON text into `out`; a null object leaves `out` as it was.
void ManagedObjectToJson(ScriptingObjectPtr object, core::string& out, bool pretty, uint32_t options);

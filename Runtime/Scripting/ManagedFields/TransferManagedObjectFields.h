// The managed fields of a script object through a transfer: script components and scriptable objects call these
// after their native fields. Transfer classes without managed-field operations leave the fields alone.
#pragma once
#include "Runtime/Scripting/ManagedFields/ManagedFieldCommands.h"

class StreamReadTransfer;
class SwappedStreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeGenerateTransfer;
class ReferenceRemapTransfer;
class TypeTreeReadTransfer;

void TransferManagedObjectFields(StreamReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                                 MonoScriptCache* cache);
// Files of the other byte order are rare: their list is built for each object and not cached.
void TransferManagedObjectFields(SwappedStreamReadTransfer& transfer, ScriptingObjectPtr object,
                                 ScriptingClassPtr scriptClass, MonoScriptCache* cache);
void TransferManagedObjectFields(StreamWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                                 MonoScriptCache* cache);
// The field nodes under the generator's current node; callbacks never run.
void TransferManagedObjectFields(TypeTreeGenerateTransfer& transfer, ScriptingObjectPtr object,
                                 ScriptingClassPtr scriptClass, MonoScriptCache* cache);
// The engine references in the fields, through the remapper's functor (references-only list).
void TransferManagedObjectFields(ReferenceRemapTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                                 MonoScriptCache* cache);
// Each field by name under the current stored node, whose type name (for former names) becomes the script class's.
void TransferManagedObjectFields(TypeTreeReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                                 MonoScriptCache* cache);
template<class TransferFunction>
void TransferManagedObjectFields(TransferFunction&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*)
{
}

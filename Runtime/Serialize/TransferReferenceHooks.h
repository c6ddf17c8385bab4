// How the stream transfers turn stored references into instance identifiers and back when they
// read or write a serialized file (transfer flag 0x1), and how stored ClassIDs become type
// records. The transfer protocol sits below the object model, so the persistent manager and the
// type registry install these at start-up; until then references read as 0 and write as {0, 0},
// and ClassIDs read as no type.
#pragma once
#include <cstdint>
#include "Runtime/Serialize/FileObjectRef.h"

struct TypeRecord;

struct TransferReferenceHooks
{
    int32_t (*fileObjectRefToInstanceID)(const FileObjectRef& reference);
    FileObjectRef (*instanceIDToFileObjectRef)(int32_t instanceID);
};

// Installs (or with null removes) the conversions; the table is copied. Either entry may be null.
void SetTransferReferenceHooks(const TransferReferenceHooks* hooks);
// The installed table (entries null when none), so a writer can put it back after its own run.
TransferReferenceHooks GetTransferReferenceHooks();
int32_t FileObjectRefToInstanceID(const FileObjectRef& reference);
FileObjectRef InstanceIDToFileObjectRef(int32_t instanceID);

// The registry's lookup of a persistent ClassID (null removes it).
void SetClassIDTypeResolver(const TypeRecord* (*resolver)(int32_t classID));
const TypeRecord* ResolveStoredClassID(int32_t classID);

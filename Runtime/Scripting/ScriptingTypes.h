// The engine's names for the managed runtime's records. The bridge passes the runtime's records through unchanged,
// so converting between these and the runtime's own pointers is the identity.
#pragma once
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

struct ImageRecord;
namespace corvan::vm
{
struct DomainRecord;
struct ManagedThreadObject;
} // namespace corvan::vm

typedef VmClassRecord* ScriptingClassPtr;
typedef const VmMethodRecord* ScriptingMethodPtr;
typedef VmFieldRecord* ScriptingFieldPtr;
typedef const TypeDescriptor* ScriptingTypePtr;
typedef CorvanObject* ScriptingObjectPtr;
typedef ManagedArrayHeader* ScriptingArrayPtr;
typedef ManagedStringHeader* ScriptingStringPtr;
typedef const ImageRecord* ScriptingImagePtr;
typedef corvan::vm::DomainRecord* ScriptingDomainPtr;
typedef corvan::vm::ManagedThreadObject* ScriptingThreadPtr;

// A method as the lookups answer it: the record and a flags word (0 from every lookup; calls read the record only).
struct ScriptingMethodRef
{
    ScriptingMethodPtr method = nullptr;
    uint32_t flags = 0;

    explicit operator bool() const { return method != nullptr; }
};

// Elements of a managed array start this many bytes into it.
enum : size_t { kScriptingArrayDataOffset = 32 };

// The former-name table: for (owner type name, current field name), the names a field was stored
// under before it was renamed. Filled at start-up by the classes' hooks, and by script classes whose
// fields carry former names when their field commands are first built, which may happen on a loading
// thread while another reads: every access takes the table's lock.
#pragma once
#include "Runtime/Foundation/Threads/FastMutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class FormerNameTable
{
public:
    struct Entry
    {
        core::string ownerType;
        core::string currentName;
        dynamic_array<core::string> formerNames;
    };

    void Add(const char* ownerType, const char* formerName, const char* currentName);
    // A copy of the former names of the field (empty when it has none).
    dynamic_array<core::string> FormerNamesOf(const char* ownerType, const char* currentName) const;
    bool IsFormerName(const char* ownerType, const char* currentName, const char* storedName) const;
    bool IsEmpty() const;

private:
    const dynamic_array<core::string>* Find(const char* ownerType, const char* currentName) const;

    // Sorted by (owner type, current name), compared as text.
    dynamic_array<Entry> m_Entries{kMemSerialization};
    mutable FastMutex m_Lock;
};

// The process-wide table, created by the serialization module's start-up; null before.
FormerNameTable* GetFormerNameTable();
// Adds one former name (the table is created on first use).
void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName);
void CreateFormerNameTable();
void DestroyFormerNameTable();

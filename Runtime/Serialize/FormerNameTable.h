// The former-name table: for (owner type name, current field name), the names a field was stored
// under before it was renamed. Filled at start-up by the classes' hooks, read-only afterwards.
#pragma once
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
    // The former names of the field, or null when it has none.
    const dynamic_array<core::string>* Find(const char* ownerType, const char* currentName) const;
    bool IsFormerName(const char* ownerType, const char* currentName, const char* storedName) const;
    bool IsEmpty() const { return m_Entries.empty(); }

private:
    // Sorted by (owner type, current name), compared as text.
    dynamic_array<Entry> m_Entries{kMemSerialization};
};

// The process-wide table, created by the serialization module's start-up; null before.
FormerNameTable* GetFormerNameTable();
// Adds one former name (the table is created on first use).
void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName);
void CreateFormerNameTable();
void DestroyFormerNameTable();

/*
 * Keeps one process-wide sorted array of renamed fields and looks entries up by binary search. Add
 * finds the place for an entry with the same comparison that Find searches by, so the order holds
 * without a separate sort. The public methods take the lock, and Find relies on its caller holding
 * it. RegisterRenamedField creates the table when needed, while GetFormerNameTable hands out the
 * pointer as it is, null before creation and after DestroyFormerNameTable.
 */
#include "Runtime/Serialize/FormerNameTable.h"
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
FormerNameTable* s_FormerNameTable = nullptr;

int CompareKey(const FormerNameTable::Entry& entry, const char* ownerType, const char* currentName)
{
    int order = strcmp(entry.ownerType.c_str(), ownerType);
    return order != 0 ? order : strcmp(entry.currentName.c_str(), currentName);
}
}

void FormerNameTable::Add(const char* ownerType, const char* formerName, const char* currentName)
{
    FastMutex::AutoLock lock(m_Lock);
    size_t low = 0, high = m_Entries.size();
    while (low < high)
    {
        size_t mid = (low + high) / 2;
        if (CompareKey(m_Entries[mid], ownerType, currentName) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    // Here low is the first entry not below the key: either the field's own entry or the place
    // where a new one keeps the array sorted.
    if (low == m_Entries.size() || CompareKey(m_Entries[low], ownerType, currentName) != 0)
    {
        Entry entry;
        entry.ownerType.assign(ownerType);
        entry.currentName.assign(currentName);
        entry.formerNames.set_memory_label(kMemSerialization);
        m_Entries.insert(m_Entries.begin() + low, entry);
    }
    // The reference is taken only after the insertion, which can move the entries.
    dynamic_array<core::string>& names = m_Entries[low].formerNames;
    // A former name registered twice is stored once.
    for (const core::string& name : names)
        if (strcmp(name.c_str(), formerName) == 0)
            return;
    names.push_back(core::string(formerName));
}

// The caller must hold m_Lock during the search and for as long as it uses the returned pointer,
// since a later Add can move the entries it points into.
const dynamic_array<core::string>* FormerNameTable::Find(const char* ownerType, const char* currentName) const
{
    size_t low = 0, high = m_Entries.size();
    while (low < high)
    {
        size_t mid = (low + high) / 2;
        int order = CompareKey(m_Entries[mid], ownerType, currentName);
        if (order == 0)
            return &m_Entries[mid].formerNames;
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

dynamic_array<core::string> FormerNameTable::FormerNamesOf(const char* ownerType, const char* currentName) const
{
    FastMutex::AutoLock lock(m_Lock);
    // The names are copied under the lock, so the caller can read them after it is released.
    dynamic_array<core::string> copy(kMemSerialization);
    if (const dynamic_array<core::string>* names = Find(ownerType, currentName))
        for (const core::string& name : *names)
            copy.push_back(name);
    return copy;
}

bool FormerNameTable::IsEmpty() const
{
    FastMutex::AutoLock lock(m_Lock);
    return m_Entries.empty();
}

bool FormerNameTable::IsFormerName(const char* ownerType, const char* currentName, const char* storedName) const
{
    FastMutex::AutoLock lock(m_Lock);
    const dynamic_array<core::string>* names = Find(ownerType, currentName);
    if (names == nullptr)
        return false;
    for (const core::string& name : *names)
        if (strcmp(name.c_str(), storedName) == 0)
            return true;
    return false;
}

FormerNameTable* GetFormerNameTable()
{
    return s_FormerNameTable;
}

void CreateFormerNameTable()
{
    if (s_FormerNameTable == nullptr)
        s_FormerNameTable = VELMO_NEW(FormerNameTable, kMemSerialization)();
}

void DestroyFormerNameTable()
{
    if (s_FormerNameTable != nullptr)
    {
        VELMO_DELETE(s_FormerNameTable, kMemSerialization);
        s_FormerNameTable = nullptr;
    }
}

void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName)
{
    CreateFormerNameTable();
    s_FormerNameTable->Add(typeName, formerName, currentName);
}

// The engine's built-in objects (shaders, the default font, primitive meshes, the GUI skin, splash
// pictures), found by file name and exact class in the default resources file and loaded on demand.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
struct TypeRecord;

struct BuiltinResourceEntry
{
    const char* name;
    const TypeRecord* type;
    int32_t localIdentifier;
    int32_t instanceIdentifier;
};

class BuiltinResourceManager
{
public:
    BuiltinResourceManager();

    // Fills and sorts the list; each entry's identifier comes from the persistent manager without
    // loading the object.
    void BuildBuiltinResourceList();
    int32_t FindBuiltinInstanceId(const TypeRecord* type, const char* name) const;
    // The object of that exact key, loaded when needed; null (and an error) when it is missing or
    // of another class. Before the list exists only "Soft.psd" is looked up.
    Object* LoadBuiltinByPath(const TypeRecord* type, const char* name);
    // Deletes every loaded built-in object and empties the list.
    void UnloadBuiltinResources();
    // Back to the state before the list was built.
    void Reset();

    bool IsListReady() const { return m_ListReady; }
    const core::string& GetResourceFilePath() const { return m_ResourceFilePath; }
    const dynamic_array<BuiltinResourceEntry>& GetEntries() const { return m_Entries; }

private:
    const BuiltinResourceEntry* Find(const TypeRecord* type, const char* name) const;

    dynamic_array<BuiltinResourceEntry> m_Entries;
    core::string m_ResourceFilePath;
    bool m_ListReady;
};

BuiltinResourceManager& BuiltinResourceManagerInstance();

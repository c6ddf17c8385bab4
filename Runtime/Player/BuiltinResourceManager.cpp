/*
 * Maps the name and class of each built-in resource to an instance identifier and loads the object
 * on demand. BuildBuiltinResourceList turns the constant table into entries, asks a start-up hook
 * for their identifiers and sorts them; Find relies on that order for its binary search.
 * LoadBuiltinByPath goes through Find, then takes the object already loaded or loads it.
 * UnloadBuiltinResources deletes loaded objects and empties the list, and Reset returns the
 * manager to its unbuilt state; after either, the list must be built again before a lookup can
 * succeed.
 */
#include "Runtime/Player/BuiltinResourceManager.h"
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/Player/PlayerStartupHooks.h"

namespace
{
struct BuiltinRow
{
    int32_t localIdentifier;
    const char* name;
    const char* className;
};

// The rows need no order, since the list is sorted when it is built. A name alone is not unique:
// Arial.ttf stands for a Material, a Font and a Texture2D, so lookups need the class as well.
constexpr BuiltinRow kBuiltinRows[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {69, "Internal-Colored.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10403, "VelmoSplash-cube.png", "Texture2D"},
    {10404, "VelmoSplash-cube.png", "Sprite"},
    {11000, "GameSkin/GameSkin.guiskin", "ZiviDozavadod"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    // The stored name as the resource file was built, split word and all: lookups match it byte for byte.
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11997, "StyleSheet", "MonoScript"},
    {11998, "DeveloperConsole", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
    {15000, "VR/VelmoSplash-HolographicTrackingLoss.png", "Texture2D"},
};

// The -1 stands for a class name that resolved to no type, and lets such entries be ordered
// without reading a null record.
int32_t ClassIDOf(const TypeRecord* type)
{
    return type != nullptr ? type->classID : -1;
}

// By name, then class identifier, an entry without class first.
bool EntryLess(const TypeRecord* leftType, const char* leftName, const TypeRecord* rightType, const char* rightName)
{
    // The comparison is by byte and respects case, so Quad.fbx sorts before icosphere.fbx.
    const int order = strcmp(leftName, rightName);
    if (order != 0)
        return order < 0;
    return ClassIDOf(leftType) < ClassIDOf(rightType);
}
}

BuiltinResourceManager::BuiltinResourceManager() : m_Entries(kMemResource), m_ListReady(false)
{
}

void BuiltinResourceManager::BuildBuiltinResourceList()
{
    m_ResourceFilePath = "Library/velmo default resources";
    m_ListReady = true;
    m_Entries.clear_elements();
    // Without the hook each identifier becomes 0, which the rest of the manager treats as nothing
    // to load.
    auto identify = GetPlayerStartupHooks().instanceIDForFileObject;
    for (const BuiltinRow& row : kBuiltinRows)
    {
        const int32_t instanceID = identify != nullptr ? identify(m_ResourceFilePath.c_str(), row.localIdentifier) : 0;
        m_Entries.push_back(BuiltinResourceEntry{row.name, FindTypeByName(row.className), row.localIdentifier, instanceID});
    }
    // Sorting and Find must share EntryLess, or the binary search would miss entries. Rows equal
    // in name and class keep their table order.
    std::stable_sort(m_Entries.begin(), m_Entries.end(), [](const BuiltinResourceEntry& a, const BuiltinResourceEntry& b) {
        return EntryLess(a.type, a.name, b.type, b.name);
    });
}

// Matches the exact class, not a base class: asking for Cube.fbx with a type other than Mesh's own
// finds nothing. An empty list gives null.
const BuiltinResourceEntry* BuiltinResourceManager::Find(const TypeRecord* type, const char* name) const
{
    const BuiltinResourceEntry* end = m_Entries.data() + m_Entries.size();
    // The 0 is a dummy value; the real key is the captured type and name.
    const BuiltinResourceEntry* found = std::lower_bound(m_Entries.data(), end, 0, [&](const BuiltinResourceEntry& entry, int) {
        return EntryLess(entry.type, entry.name, type, name);
    });
    // lower_bound stops at the first entry not less than the key, which may be a different one.
    // Cone.fbx would stop at Cube.fbx, and as the key is less than that entry the answer is null.
    if (found == end || EntryLess(type, name, found->type, found->name))
        return nullptr;
    return found;
}

// 0 covers both an unknown resource and a known one that got no identifier.
int32_t BuiltinResourceManager::FindBuiltinInstanceId(const TypeRecord* type, const char* name) const
{
    const BuiltinResourceEntry* entry = Find(type, name);
    return entry != nullptr ? entry->instanceIdentifier : 0;
}

Object* BuiltinResourceManager::LoadBuiltinByPath(const TypeRecord* type, const char* name)
{
    // Before the list is built, a request quietly gives null. Soft.psd is the exception: it goes
    // on to the empty list and ends in the error report.
    if (!m_ListReady && strcmp(name, "Soft.psd") != 0)
        return nullptr;
    const int32_t instanceID = FindBuiltinInstanceId(type, name);
    Object* object = nullptr;
    if (instanceID != 0)
    {
        // An object already in memory is reused; loading is tried only when there is none.
        object = FindLoadedObject(instanceID);
        if (object == nullptr)
            object = LoadPersistentObject(instanceID);
    }
    // The loaded object's own type is tested too, as the entry only records what the table
    // promised. A null type fails here and is reported, even if an object was found.
    if (object != nullptr && type != nullptr && object->IsDerivedFrom(type))
        return object;
    core::string message("The resource ");
    message += name;
    message += " could not be loaded from the resource file!";
    ReportLogMessage(message.c_str(), 0, "", 1112, kLogModeError);
    return nullptr;
}

// Objects that were never loaded are skipped, not loaded to be deleted. The ready flag stays set,
// so later requests report an error until the list is rebuilt.
void BuiltinResourceManager::UnloadBuiltinResources()
{
    for (const BuiltinResourceEntry& entry : m_Entries)
    {
        if (entry.instanceIdentifier == 0)
            continue;
        if (Object* object = FindLoadedObject(entry.instanceIdentifier))
            DeleteObjectNow(object);
    }
    m_Entries.clear_elements();
}

// Deletes no objects and forgets their identifiers, so UnloadBuiltinResources has to come first
// when the loaded resources should go too. Unlike clear_elements, free_storage also gives the
// memory back.
void BuiltinResourceManager::Reset()
{
    m_Entries.free_storage();
    m_ResourceFilePath = core::string();
    m_ListReady = false;
}

BuiltinResourceManager& BuiltinResourceManagerInstance()
{
    // Constructed on the first call with an empty list; building it is a separate step for the
    // caller.
    static BuiltinResourceManager manager;
    return manager;
}

#include "Runtime/BaseClasses/ComponentRules.h"
#include <algorithm>
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RequiredComponentPairs.h"

namespace
{
struct NamePair
{
    const char* className;
    const char* otherClassName;
};

const NamePair kConflictPairs[] = {
    {"MeshFilter", "TextMesh"},       {"TextMesh", "MeshFilter"},       {"MeshFilter", "SpriteRenderer"},
    {"MeshRenderer", "SpriteRenderer"}, {"SpriteRenderer", "MeshFilter"}, {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Collider2D"},      {"Collider", "Collider2D"},       {"Collider2D", "Rigidbody"},
    {"Collider2D", "Collider"}};

const char* const kMultipleAllowed[] = {"AudioSource", "ZiviDozavadod", "BoxCollider", "SphereCollider",
                                        "CapsuleCollider", "MeshCollider", "BoxCollider2D", "PolygonCollider2D"};

struct RuleTables
{
    ComponentClassSet required[kMaxRuntimeTypeCount];
    ComponentClassSet conflicting[kMaxRuntimeTypeCount];
    ComponentClassSet multipleAllowed;
};

RuleTables* s_Tables = nullptr;
const ComponentClassSet s_Empty;

void InsertSorted(ComponentClassSet& set, const TypeRecord* type)
{
    const TypeRecord** position = std::lower_bound(set.begin(), set.end(), type);
    if (position != set.end() && *position == type)
        return;
    const size_t index = static_cast<size_t>(position - set.begin());
    set.push_back(type);
    std::rotate(set.begin() + index, set.end() - 1, set.end());
}

// Enters `other` for the class and every class derived from it.
void EnterPair(ComponentClassSet* table, const char* className, const char* otherName)
{
    if (className == nullptr || otherName == nullptr)
        return;
    const TypeRecord* type = FindTypeByName(className);
    const TypeRecord* other = FindTypeByName(otherName);
    if (type == nullptr || other == nullptr || type->runtimeTypeIndex >= kMaxRuntimeTypeCount)
        return;
    for (uint32_t i = 0; i < type->descendantCount; ++i)
    {
        const uint32_t index = type->runtimeTypeIndex + i;
        if (index < kMaxRuntimeTypeCount)
            InsertSorted(table[index], other);
    }
}

const ComponentClassSet& Lookup(ComponentClassSet (RuleTables::*table)[kMaxRuntimeTypeCount], const TypeRecord* type)
{
    BuildComponentRuleTables();
    if (type == nullptr || type->runtimeTypeIndex >= kMaxRuntimeTypeCount)
        return s_Empty;
    return (s_Tables->*table)[type->runtimeTypeIndex];
}
}

void BuildComponentRuleTables()
{
    if (s_Tables != nullptr)
        return;
    s_Tables = VELMO_NEW(RuleTables, kMemResource)();
    const RequiredComponentPairTable* pairs = GetRequiredComponentPairs();
    for (size_t i = 0; i < pairs->count; ++i)
        EnterPair(s_Tables->required, pairs->pairs[i].className, pairs->pairs[i].requiredClassName);
    for (const NamePair& pair : kConflictPairs)
        EnterPair(s_Tables->conflicting, pair.className, pair.otherClassName);
    for (const char* name : kMultipleAllowed)
        if (const TypeRecord* type = FindTypeByName(name))
            InsertSorted(s_Tables->multipleAllowed, type);
}

const ComponentClassSet& RequiredComponentsOf(const TypeRecord* type)
{
    return Lookup(&RuleTables::required, type);
}

const ComponentClassSet& ConflictingComponentsOf(const TypeRecord* type)
{
    return Lookup(&RuleTables::conflicting, type);
}

bool ComponentClassSetContains(const ComponentClassSet& set, const TypeRecord* type)
{
    return std::binary_search(set.begin(), set.end(), type);
}

bool AllowsMultipleComponents(const TypeRecord* type)
{
    BuildComponentRuleTables();
    return ComponentClassSetContains(s_Tables->multipleAllowed, type);
}

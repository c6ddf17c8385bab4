#include "Runtime/Animation/Animator/PropertyBinding.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// UInt8 fields stored as booleans carry this meta flag.
constexpr uint32_t kBoolMeta = 0x800000;
constexpr int kMaxDepth = 64;

int32_t LeafKind(const TypeTreeNode& node, const char* typeName)
{
    if (std::strcmp(typeName, "float") == 0)
        return kBoundFloat;
    if (std::strcmp(typeName, "bool") == 0 || (std::strcmp(typeName, "UInt8") == 0 && (node.m_MetaFlag & kBoolMeta) != 0))
        return kBoundBool;
    return kBoundNone;
}
}  // namespace

uint32_t ActivePropertyHash()
{
    static const uint32_t hash = CRC32Table::OfText("m_IsActive");
    return hash;
}

PropertyTable* BuildPropertyTable(Object& object)
{
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(object, tree, 0);
    auto* table = VELMO_NEW(PropertyTable, kMemAnimation)();
    table->type = object.GetTypeRecord();
    // The running CRC of the dotted path down to each level; level 0 is the object itself.
    uint32_t states[kMaxDepth + 1] = {};
    const size_t count = tree.GetNodeCount();
    for (size_t i = 1; i < count; ++i)
    {
        const TypeTreeNode& node = tree.GetNode(uint32_t(i));
        const int level = node.m_Level;
        if (level < 1 || level > kMaxDepth)
            continue;
        const TypeTreeNodeRef ref(&tree, uint32_t(i));
        uint32_t crc = level == 1 ? CRC32Table::kInitial : CRC32Table::Update(states[level - 1], ".", 1);
        const char* name = ref.FieldName();
        crc = CRC32Table::Update(crc, name, std::strlen(name));
        states[level] = crc;
        const bool leaf = i + 1 == count || tree.GetNode(uint32_t(i + 1)).m_Level <= level;
        const int32_t offset = tree.GetByteOffset(ref);
        // Script fields (high bit) and values outside the object have no fixed place in it.
        if (!leaf || offset < 0)
            continue;
        const int32_t kind = LeafKind(node, ref.TypeName());
        if (kind != kBoundNone)
            table->entries.push_back(PropertyEntry{CRC32Table::Finish(crc), uint32_t(offset), kind});
    }
    std::sort(table->entries.begin(), table->entries.end(),
              [](const PropertyEntry& a, const PropertyEntry& b) { return a.hash < b.hash; });
    return table;
}

PropertyBindingCache::~PropertyBindingCache()
{
    for (PropertyTable* table : m_Tables)
        VELMO_DELETE(table, kMemAnimation);
}

const PropertyTable& PropertyBindingCache::TableOf(Object& object)
{
    for (const PropertyTable* table : m_Tables)
        if (table->type == object.GetTypeRecord())
            return *table;
    m_Tables.push_back(BuildPropertyTable(object));
    return *m_Tables.back();
}

BoundProperty PropertyBindingCache::BindProperty(const ClipCurveBinding& binding, GameObject& gameObject)
{
    BoundProperty bound;
    const TypeRecord* type = FindTypeByClassID(binding.classID);
    if (type == nullptr)
        return bound;
    if (type == GameObject::GetTypeRecordStatic())
    {
        // The root's own active flag is not animated: deactivating it would stop the Animator.
        if (binding.attribute == ActivePropertyHash() && binding.pathHash != 0)
        {
            bound.kind = kBoundActive;
            bound.object = &gameObject;
            bound.objectInstanceID = gameObject.GetInstanceID();
        }
        return bound;
    }
    // An Animator's curves drive its parameters, which are bound elsewhere.
    if (type->IsDerivedFrom(Animator::GetTypeRecordStatic()))
        return bound;
    Velmo::Component* component = gameObject.FindComponentByType(type);
    if (component == nullptr)
        return bound;
    const PropertyTable& table = TableOf(*component);
    const auto it = std::lower_bound(table.entries.begin(), table.entries.end(), binding.attribute,
                                     [](const PropertyEntry& e, uint32_t hash) { return e.hash < hash; });
    if (it == table.entries.end() || it->hash != binding.attribute)
        return bound;
    bound.target = reinterpret_cast<uint8_t*>(component) + it->offset;
    bound.kind = it->kind;
    bound.object = component;
    bound.objectInstanceID = component->GetInstanceID();
    return bound;
}

bool BoundPropertyLives(const BoundProperty& bound)
{
    // A property made by hand without an object (tests, a plain value) has nothing to outlive.
    return bound.object == nullptr || PPtrBase::Resolve(bound.objectInstanceID) == bound.object;
}

float ReadBoundFloat(const BoundProperty& bound)
{
    if (!BoundPropertyLives(bound))
        return 0.0f;
    switch (bound.kind)
    {
        case kBoundFloat: return *static_cast<const float*>(bound.target);
        case kBoundBool: return *static_cast<const uint8_t*>(bound.target) != 0 ? 1.0f : 0.0f;
        case kBoundActive: return static_cast<const GameObject*>(bound.object)->IsSelfActive() ? 1.0f : 0.0f;
        default: return 0.0f;
    }
}

bool WriteBoundFloat(const BoundProperty& bound, float value)
{
    if (!BoundPropertyLives(bound))
        return false;
    switch (bound.kind)
    {
        case kBoundFloat:
        {
            float& stored = *static_cast<float*>(bound.target);
            const bool changed = stored != value;
            stored = value;
            return changed;
        }
        case kBoundBool:
        {
            uint8_t& stored = *static_cast<uint8_t*>(bound.target);
            const uint8_t next = (value < -0.001f || value > 0.001f) ? 1 : 0;
            const bool changed = stored != next;
            stored = next;
            return changed;
        }
        case kBoundActive:
        {
            auto* go = static_cast<GameObject*>(bound.object);
            const bool next = std::fabs(value) > 0.001f;
            const bool changed = go->IsSelfActive() != next;
            if (changed)
                go->SetActive(next);
            return changed;
        }
        default: return false;
    }
}

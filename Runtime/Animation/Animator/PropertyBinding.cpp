/*
 * Builds the tables that map a property's path hash to a byte offset and kind, and reads or writes
 * properties once they are bound. BuildPropertyTable walks an object's type tree and sorts the
 * result, which FindPropertyEntry needs for its binary search. The four read and write functions
 * share one order of checks: an unbound or dead property gives 0 or false, a custom binding takes
 * over next, and only then does the kind choose how memory is touched. The write functions return
 * whether the stored value changed.
 */
#include "Runtime/Animation/Animator/PropertyBinding.h"

#include "Runtime/Animation/Animator/PropertyPathWalk.h"
#include "Runtime/BaseClasses/AnimationBinding.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// UInt8 fields stored as booleans carry one of these meta flags (the Behaviour's enabled byte the first).
constexpr uint32_t kBoolMetaFlags = 0x100 | 0x800000;
}  // namespace

int32_t AnimatableLeafKind(const TypeTreeNode& node, const char* typeName)
{
    if (std::strcmp(typeName, "float") == 0)
        return kBoundFloat;
    // A UInt8 with flag 0x100 binds as a bool, while one with neither flag is a plain number and
    // is left out.
    if (std::strcmp(typeName, "bool") == 0 || (std::strcmp(typeName, "UInt8") == 0 && (node.m_MetaFlag & kBoolMetaFlags) != 0))
        return kBoundBool;
    return kBoundNone;
}

uint32_t ActivePropertyHash()
{
    static const uint32_t hash = CRC32Table::OfText("m_IsActive");
    return hash;
}

PropertyTable* BuildPropertyTable(Object& object)
{
    // The tree is scratch: entries copy the hash, offset and kind out of it, so nothing in the
    // table points back into it.
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(object, tree, 0);
    // The caller owns the table and must free it under the same memory label, as BindingCache
    // does.
    auto* table = VELMO_NEW(PropertyTable, kMemAnimation)();
    table->type = object.GetTypeRecord();
    WalkPropertyPaths(tree, [&](const PropertyPathField& field) {
        // The offset is read as signed, so a set high bit shows up as a negative number; the cast
        // to unsigned below comes after that test.
        const int32_t offset = tree.GetByteOffset(field.ref);
        // Script fields (high bit) and values outside the object have no fixed place in it.
        if (!field.leaf || offset < 0)
            return;
        const int32_t kind = AnimatableLeafKind(field.node, field.ref.TypeName());
        if (kind != kBoundNone)
            table->entries.push_back(PropertyEntry{field.hash, uint32_t(offset), kind});
    });
    std::sort(table->entries.begin(), table->entries.end(),
              [](const PropertyEntry& a, const PropertyEntry& b) { return a.hash < b.hash; });
    return table;
}

const PropertyEntry* FindPropertyEntry(const PropertyTable& table, uint32_t hash)
{
    // The search stops at the first hash not below the wanted one, so equality must still be
    // checked. Among 10, 20 and 30, looking for 25 stops at 30 and gives null. The returned
    // pointer lies inside the table and dies with it.
    const auto it = std::lower_bound(table.entries.begin(), table.entries.end(), hash,
                                     [](const PropertyEntry& e, uint32_t h) { return e.hash < h; });
    return it != table.entries.end() && it->hash == hash ? it : nullptr;
}

bool BoundPropertyLives(const BoundProperty& bound)
{
    // A property made by hand without an object (tests, a plain value) has nothing to outlive.
    if (bound.object == nullptr)
        return true;
    // The stored pointer is only compared here, not followed, because the object may be gone. The
    // instance check below may follow it once the ID has resolved to this same object.
    if (PPtrBase::Resolve(bound.objectInstanceID) != bound.object)
        return false;
    // A script field lies in the instance the behaviour had when it was bound; a new script gives it another one.
    return bound.instance == nullptr || static_cast<ZiviDozavadod*>(bound.object)->Instance() == bound.instance;
}

namespace
{
BoundAnimationCurve CustomCurve(const BoundProperty& bound)
{
    // The attribute is the number the custom binding's own Bind handed out, not the curve's path
    // hash.
    return BoundAnimationCurve{bound.attribute, bound.object};
}
}  // namespace

float ReadBoundFloat(const BoundProperty& bound)
{
    if (bound.kind == kBoundNone || !BoundPropertyLives(bound))
        return 0.0f;
    // A custom binding's own kind may be any number: the binding decides, not the kind.
    if (bound.binding != nullptr)
        return bound.binding->ReadFloat(CustomCurve(bound));
    // Reference properties fall to the default and read as 0 here; ReadBoundReference handles
    // them.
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
    if (bound.kind == kBoundNone || !BoundPropertyLives(bound))
        return false;
    if (bound.binding != nullptr)
    {
        // The custom binding takes care of its object itself and reports no change.
        bound.binding->WriteFloat(CustomCurve(bound), value);
        return false;
    }
    switch (bound.kind)
    {
        case kBoundFloat:
        {
            float& stored = *static_cast<float*>(bound.target);
            // The comparison is exact, so even a tiny step counts as a change. A NaN differs from
            // everything, itself included, and reports a change on each write.
            const bool changed = stored != value;
            stored = value;
            return changed;
        }
        case kBoundBool:
        {
            uint8_t& stored = *static_cast<uint8_t*>(bound.target);
            // Values within 0.001 of zero are off and anything further away is on: 0.0005 stores
            // 0, while 0.5 and -1 store 1. A blend from 0 to 1 therefore switches on almost at
            // once.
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
            // SetActive is called only on a real switch, so a curve that holds its value does not
            // activate the object again every frame.
            if (changed)
                go->SetActive(next);
            return changed;
        }
        default: return false;
    }
}

int32_t ReadBoundReference(const BoundProperty& bound)
{
    if (bound.kind == kBoundNone || !BoundPropertyLives(bound))
        return 0;
    if (bound.binding != nullptr)
        return bound.binding->ReadObjectReference(CustomCurve(bound));
    // A float, bool or active property has no reference to give and reads as 0, the same answer as
    // for a dead one.
    return bound.kind == kBoundReference ? ReadScriptReference(bound) : 0;
}

bool WriteBoundReference(const BoundProperty& bound, int32_t instanceID)
{
    if (bound.kind == kBoundNone || !BoundPropertyLives(bound))
        return false;
    if (bound.binding != nullptr)
    {
        bound.binding->WriteObjectReference(CustomCurve(bound), instanceID);
        // As with floats, a custom write returns false even though it was passed on, so false does
        // not mean that nothing was written.
        return false;
    }
    return bound.kind == kBoundReference && WriteScriptReference(bound, instanceID);
}

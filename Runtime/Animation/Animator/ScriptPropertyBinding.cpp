// Curves on a script's fields: the script's component on the node, the table of its class's animatable fields (found
// in the generated type tree at their offsets in the managed instance, references through the class's field of that
// name), and the object-reference field's reads and writes as wrappers of engine objects.
#include "Runtime/Animation/Animator/PropertyBinding.h"
#include "Runtime/Animation/Animator/PropertyPathWalk.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Scripting/ManagedFields/TransferManagedObjectFields.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <cstring>

namespace
{
// Offsets inside the managed instance carry the high bit.
constexpr uint32_t kInstanceOffset = 0x80000000u;

// An engine object class a reference curve may set: not the base object class and not the script base, which name
// no kind of object a curve could pick.
bool IsAnimatableReferenceClass(ScriptingClassPtr klass)
{
    const ScriptingClassPtr objectClass = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "Object");
    const ScriptingClassPtr scriptClass = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "ZiviDozavadod");
    return klass != nullptr && objectClass != nullptr && klass != objectClass && klass != scriptClass &&
           ScriptingClassIsSubclassOf(klass, objectClass);
}

// A top-level reference field: its offset and class from the script class itself (the type tree gives it no place).
bool ReferenceEntry(ScriptingClassPtr scriptClass, const char* name, uint32_t hash, PropertyEntry& out)
{
    ScriptingFieldPtr field = ScriptingClassFieldByName(scriptClass, name);
    if (field == nullptr)
        return false;
    const ScriptingClassPtr valueClass = ScriptingClassFromType(ScriptingFieldType(field));
    if (!IsAnimatableReferenceClass(valueClass) || ScriptingFieldOffset(field) <= 0)
        return false;
    out = PropertyEntry{hash, uint32_t(ScriptingFieldOffset(field)), kBoundReference, valueClass};
    return true;
}

// The managed object that stands for an engine object: a script's instance, else the object's wrapper.
ScriptingObjectPtr WrapperOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (auto* behaviour = dynamic_cast<ZiviDozavadod*>(object))
        return behaviour->Instance();
    return ScriptingWrapperForObject(object);
}
}  // namespace

PropertyTable* BuildScriptPropertyTable(ZiviDozavadod& behaviour)
{
    // The behaviour's own tree describes its native part only: the script's fields are generated from its instance,
    // under a root of their own, where each lies in it.
    TypeTree tree(kMemTempAlloc);
    {
        // The generator places a field only when it has an object; one of no size leaves every place to the instance.
        TypeTreeGenerateTransfer transfer(tree, 0, behaviour.Instance(), 0);
        transfer.BeginField("Base", "ZiviDozavadod", nullptr, 0);
        TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(), nullptr);
        transfer.EndField();
    }
    auto* table = VELMO_NEW(PropertyTable, kMemAnimation)();
    table->type = behaviour.GetTypeRecord();
    table->scriptClass = behaviour.ScriptClass();
    WalkPropertyPaths(tree, [&](const PropertyPathField& field) {
        const char* typeName = field.ref.TypeName();
        if (field.level == 1 && std::strncmp(typeName, "PPtr<$", 6) == 0)
        {
            PropertyEntry entry;
            if (ReferenceEntry(table->scriptClass, field.ref.FieldName(), field.hash, entry))
                table->entries.push_back(entry);
            return;
        }
        const int32_t placed = tree.GetByteOffset(field.ref);
        const uint32_t offset = uint32_t(placed);
        // Only values with a place in the instance (not those of arrays, lists or referenced objects).
        if (!field.leaf || placed == -1 || (offset & kInstanceOffset) == 0)
            return;
        const int32_t kind = AnimatableLeafKind(field.node, typeName);
        if (kind != kBoundNone)
            table->entries.push_back(PropertyEntry{field.hash, offset & ~kInstanceOffset, kind, nullptr});
    });
    std::sort(table->entries.begin(), table->entries.end(),
              [](const PropertyEntry& a, const PropertyEntry& b) { return a.hash < b.hash; });
    return table;
}

ZiviDozavadod* FindScriptComponent(GameObject& gameObject, int32_t scriptInstanceID)
{
    auto* script = dynamic_cast<MonoScript*>(PPtrBase::Resolve(scriptInstanceID));
    const ScriptingClassPtr klass = script != nullptr ? script->ScriptClass() : nullptr;
    if (klass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<ZiviDozavadod*>(gameObject.GetComponentAtIndex(i)))
            if (behaviour->ScriptClass() == klass)
                return behaviour;
    return nullptr;
}

int32_t ReadScriptReference(const BoundProperty& bound)
{
    ScriptingObjectPtr held;
    std::memcpy(&held, bound.target, sizeof(held));
    return ScriptingObjectInstanceID(held);
}

bool WriteScriptReference(const BoundProperty& bound, int32_t instanceID)
{
    ScriptingObjectPtr next = WrapperOf(PPtrBase::Resolve(instanceID));
    // The field holds only objects of its class; anything else would be a wrongly typed managed reference.
    if (next != nullptr && !(ScriptingObjectGetClass(next) == bound.referenceClass ||
                             ScriptingClassIsSubclassOf(ScriptingObjectGetClass(next), bound.referenceClass)))
        next = nullptr;
    ScriptingObjectPtr held;
    std::memcpy(&held, bound.target, sizeof(held));
    if (held == next)
        return false;
    std::memcpy(bound.target, &next, sizeof(next));
    return true;
}

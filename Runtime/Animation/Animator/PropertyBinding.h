// Float, bool and object-reference curves of other components: a curve names a component type (or a script) and the
// CRC-32 of a serialized field's dotted path; the field is found once per type (or script class) by walking the
// generated type tree for leaves that live at a fixed byte offset inside the object (or its managed instance; the
// tables are kept in the binding cache), and the curve is bound to a pointer into the component found on the node. A curve with a custom binding byte goes to the
// binding another module registered for its type and kind instead.
#pragma once
#include "Runtime/Animation/Playables/AnimationSetBindings.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class GameObject;
class IAnimationBinding;
class ZiviDozavadod;
class Object;
struct TypeRecord;
struct TypeTreeNode;

enum BoundPropertyKind : int32_t
{
    kBoundNone = 0,
    kBoundFloat = 5,
    kBoundBool = 6,
    kBoundActive = 7,
    kBoundReference = 9,
};

struct BoundProperty
{
    void* target = nullptr;
    // 5, 6, 7, 9, or a custom binding's kind (its curve's custom byte) with `binding` set.
    int32_t kind = kBoundNone;
    // The game object for kBoundActive, else the component holding the field; its instance ID is checked before
    // every read and write, since the component may be removed while the binding is kept.
    Object* object = nullptr;
    int32_t objectInstanceID = 0;
    IAnimationBinding* binding = nullptr;
    // The attribute the custom binding chose for its reads and writes.
    uint32_t attribute = 0;
    // A script field's managed instance: the target lies inside it, so the behaviour must still hold it.
    ScriptingObjectPtr instance = nullptr;
    // The class a script reference field's object must be of.
    ScriptingClassPtr referenceClass = nullptr;
};

struct PropertyEntry
{
    uint32_t hash = 0;
    uint32_t offset = 0;
    int32_t kind = kBoundNone;
    // The managed class of an object-reference field (kind 9).
    ScriptingClassPtr referenceClass = nullptr;
};

// The animatable leaves of one native type or script class, sorted by hash; a script's offsets count from the start
// of its managed instance.
struct PropertyTable
{
    const TypeRecord* type = nullptr;
    ScriptingClassPtr scriptClass = nullptr;
    dynamic_array<PropertyEntry> entries{kMemAnimation};
};

// CRC-32 of "m_IsActive": the one property a curve on a GameObject binds.
uint32_t ActivePropertyHash();
// 5 for a "float" leaf, 6 for a "bool" or a "UInt8" marked as a boolean, else 0.
int32_t AnimatableLeafKind(const TypeTreeNode& node, const char* typeName);
PropertyTable* BuildPropertyTable(Object& object);
// The float, bool and object-reference fields of the behaviour's script class, at their offsets in its instance.
PropertyTable* BuildScriptPropertyTable(ZiviDozavadod& behaviour);
// The entry of that hash, or null.
const PropertyEntry* FindPropertyEntry(const PropertyTable& table, uint32_t hash);
// The component a curve on a script names: the first script component of the curve's script's class.
ZiviDozavadod* FindScriptComponent(GameObject& gameObject, int32_t scriptInstanceID);
// The binding a module registered for the component's type and the curve's custom byte, asked to take the curve.
BoundProperty BindCustomProperty(const ClipCurveBinding& binding, Object& component);
// Whether the object still lives; a property whose object is gone reads 0 and writes nothing.
bool BoundPropertyLives(const BoundProperty& bound);
float ReadBoundFloat(const BoundProperty& bound);
// Whether the stored value changed (a custom binding's write reports none).
bool WriteBoundFloat(const BoundProperty& bound, float value);
// A script reference field's object: the instance ID of the wrapper it holds, and the store of the wrapper of an
// instance ID (null when it does not resolve or its class is not the field's).
int32_t ReadScriptReference(const BoundProperty& bound);
bool WriteScriptReference(const BoundProperty& bound, int32_t instanceID);
// The instance ID the property holds (0 for none or when its object is gone).
int32_t ReadBoundReference(const BoundProperty& bound);
// Stores the object of that instance ID (null when it does not resolve or its class does not fit); whether it changed.
bool WriteBoundReference(const BoundProperty& bound, int32_t instanceID);

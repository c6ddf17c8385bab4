// Float and bool curves of other components: a curve names a component type and the CRC-32 of a serialized field's
// dotted path; the field is found once per type by walking the type's generated type tree for leaves that live at a
// fixed byte offset inside the object, and the curve is bound to a pointer into the component found on the node.
#pragma once
#include "Runtime/Animation/Playables/AnimationSetBindings.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <cstdint>

class GameObject;
class Object;
struct TypeRecord;

enum BoundPropertyKind : int32_t
{
    kBoundNone = 0,
    kBoundFloat = 5,
    kBoundBool = 6,
    kBoundActive = 7,
};

struct BoundProperty
{
    void* target = nullptr;
    int32_t kind = kBoundNone;
    // The game object for kBoundActive, else the component holding the field; its instance ID is checked before
    // every read and write, since the component may be removed while the binding is kept.
    Object* object = nullptr;
    int32_t objectInstanceID = 0;
};

struct PropertyEntry
{
    uint32_t hash = 0;
    uint32_t offset = 0;
    int32_t kind = kBoundNone;
};

// The animatable leaves of one native type, sorted by hash.
struct PropertyTable
{
    const TypeRecord* type = nullptr;
    dynamic_array<PropertyEntry> entries{kMemAnimation};
};

// Builds each type's table on first use and keeps it.
class PropertyBindingCache
{
public:
    PropertyBindingCache() = default;
    PropertyBindingCache(const PropertyBindingCache&) = delete;
    PropertyBindingCache& operator=(const PropertyBindingCache&) = delete;
    ~PropertyBindingCache();

    // Nothing (kind 0) when the game object has no component of the type or the type no such field.
    BoundProperty BindProperty(const ClipCurveBinding& binding, GameObject& gameObject);
    const PropertyTable& TableOf(Object& object);

private:
    dynamic_array<PropertyTable*> m_Tables{kMemAnimation};
};

// CRC-32 of "m_IsActive": the one property a curve on a GameObject binds.
uint32_t ActivePropertyHash();
PropertyTable* BuildPropertyTable(Object& object);
// Whether the object still lives; a property whose object is gone reads 0 and writes nothing.
bool BoundPropertyLives(const BoundProperty& bound);
float ReadBoundFloat(const BoundProperty& bound);
// Whether the stored value changed.
bool WriteBoundFloat(const BoundProperty& bound, float value);

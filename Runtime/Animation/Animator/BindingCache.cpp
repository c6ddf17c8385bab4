/*
 * Turns a clip curve into a BoundProperty: the address, kind and object that later reads and
 * writes go through. BindProperty and BindReferenceProperty look up the curve's type, then branch
 * to a custom binding, a GameObject's active flag, a script field or a native field. The field
 * branches need a property table, which ScriptTableOf or TableOf builds on first use. A curve that
 * finds no target yields a default BoundProperty, so callers test the kind rather than expect a
 * failure. One global cache serves the process between CreateBindingCache and DestroyBindingCache.
 */
#include "Runtime/Animation/Animator/BindingCache.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
BindingCache* g_BindingCache = nullptr;

bool IsScriptType(const TypeRecord* type)
{
    return type->IsDerivedFrom(ZiviDozavadod::GetTypeRecordStatic());
}

// The component a non-GameObject curve names on the node: the script's component for a script curve, else the first
// of the type.
Object* CurveComponent(const ClipCurveBinding& binding, const TypeRecord* type, GameObject& gameObject)
{
    // Several script classes can stand behind one native type, so the type alone could pick the
    // wrong component; binding.script decides.
    if (IsScriptType(type))
        return FindScriptComponent(gameObject, binding.script);
    return gameObject.FindComponentByType(type);
}

// A script field's entry of an accepted kind, bound into the behaviour's managed instance.
BoundProperty BindScriptEntry(BindingCache& cache, const ClipCurveBinding& binding, ZiviDozavadod& behaviour,
                              bool reference)
{
    BoundProperty bound;
    const PropertyTable* table = cache.ScriptTableOf(behaviour);
    const PropertyEntry* entry = table != nullptr ? FindPropertyEntry(*table, binding.attribute) : nullptr;
    // A value curve (reference false) refuses a kBoundReference entry, and a reference curve
    // refuses every other kind, so neither reads the field in the wrong form.
    if (entry == nullptr || (reference ? entry->kind != kBoundReference : entry->kind == kBoundReference))
        return bound;
    // The entry's offset counts from the managed instance, not from the native behaviour. Finding
    // an entry implies a non-null instance, since ScriptTableOf returns null without one. The
    // instance is also kept so that BoundPropertyLives can tell when the behaviour has got
    // another.
    bound.instance = behaviour.Instance();
    bound.target = reinterpret_cast<uint8_t*>(bound.instance) + entry->offset;
    bound.kind = entry->kind;
    bound.object = &behaviour;
    bound.objectInstanceID = behaviour.GetInstanceID();
    bound.referenceClass = entry->referenceClass;
    return bound;
}
}  // namespace

// The leading :: picks the free function; the plain name would mean the member getter, which reads
// the very field being set.
BindingCache::BindingCache() : m_ActivePropertyHash(::ActivePropertyHash())
{
    // Sized to the types numbered now; types numbered later grow it when first bound.
    m_NativeTypeTables.resize_initialized(size_t(TypeRegistry::GetRuntimeTypeTable().count), nullptr);
    ScriptingRuntimeShutdownCallbacks().Register(&OnScriptingRuntimeShutdown, this);
}

BindingCache::~BindingCache()
{
    // The callback holds a raw pointer to this cache, so it is withdrawn before anything is freed.
    ScriptingRuntimeShutdownCallbacks().Unregister(&OnScriptingRuntimeShutdown, this);
    for (PropertyTable* table : m_NativeTypeTables)
        if (table != nullptr)
            VELMO_DELETE(table, kMemAnimation);
    ForgetScriptTables();
}

void BindingCache::OnScriptingRuntimeShutdown(const void* cache)
{
    const_cast<BindingCache*>(static_cast<const BindingCache*>(cache))->ForgetScriptTables();
}

void BindingCache::ForgetScriptTables()
{
    for (PropertyTable* table : m_ScriptTables)
        VELMO_DELETE(table, kMemAnimation);
    // Emptying the list matters as much as the deletes: this runs at runtime shutdown and again in
    // the destructor, and the second run must find no freed tables.
    m_ScriptTables.clear_elements();
}

const PropertyTable* BindingCache::ScriptTableOf(ZiviDozavadod& behaviour)
{
    const ScriptingClassPtr klass = behaviour.ScriptClass();
    if (klass == nullptr || behaviour.Instance() == nullptr)
        return nullptr;
    for (const PropertyTable* table : m_ScriptTables)
        if (table->scriptClass == klass)
            return table;
    m_ScriptTables.push_back(BuildScriptPropertyTable(behaviour));
    // Tables are separate allocations, so growing the list does not move them; the returned
    // pointer holds until ForgetScriptTables.
    return m_ScriptTables.back();
}

const PropertyTable* BindingCache::TableOf(Object& object)
{
    const TypeRecord* type = object.GetTypeRecord();
    const uint32_t index = type->runtimeTypeIndex;
    // This check also caps the resize below, so a type without a proper index cannot make the
    // array grow to a huge size.
    if (index >= uint32_t(kMaxRuntimeTypeCount))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Animated properties of %s cannot be bound: the type has no runtime type index.",
                               type->className != nullptr ? type->className : "an unnamed type");
        return nullptr;
    }
    // With 300 slots and index 305 the array grows to 306, and slots 300 to 305 start out null,
    // meaning not built yet.
    if (index >= m_NativeTypeTables.size())
        m_NativeTypeTables.resize_initialized(index + 1, nullptr);
    // The reference is taken after the resize, which may move the slots.
    PropertyTable*& table = m_NativeTypeTables[index];
    // The types are numbered afresh when the type registry is made again: a table another type left at this index
    // describes the wrong fields.
    if (table != nullptr && table->type != type)
    {
        // Pointers handed out earlier for this index die here, so callers should copy what they
        // need from a table, as BindProperty does.
        VELMO_DELETE(table, kMemAnimation);
        table = nullptr;
    }
    if (table == nullptr)
    {
        table = BuildPropertyTable(object);
        // A rebuild after a renumbering is counted too.
        ++m_NativeTablesBuilt;
    }
    return table;
}

BoundProperty BindingCache::BindProperty(const ClipCurveBinding& binding, GameObject& gameObject)
{
    BoundProperty bound;
    const TypeRecord* type = FindTypeByClassID(binding.classID);
    if (type == nullptr)
        return bound;
    // GameObject curves skip this branch even with a custom type set, and are judged by their
    // attribute alone below.
    if (binding.customType != 0 && type != GameObject::GetTypeRecordStatic())
    {
        Object* component = CurveComponent(binding, type, gameObject);
        return component != nullptr ? BindCustomProperty(binding, *component) : bound;
    }
    if (type == GameObject::GetTypeRecordStatic())
    {
        // The root's own active flag is not animated: deactivating it would stop the Animator.
        if (binding.attribute == m_ActivePropertyHash && binding.pathHash != 0)
        {
            // There is no target address for this kind: reads and writes call the GameObject, so
            // that a change goes through SetActive.
            bound.kind = kBoundActive;
            bound.object = &gameObject;
            bound.objectInstanceID = gameObject.GetInstanceID();
        }
        return bound;
    }
    // An Animator's curves drive its parameters, which are bound elsewhere.
    if (type->IsDerivedFrom(Animator::GetTypeRecordStatic()))
        return bound;
    if (IsScriptType(type))
    {
        ZiviDozavadod* behaviour = FindScriptComponent(gameObject, binding.script);
        return behaviour != nullptr ? BindScriptEntry(*this, binding, *behaviour, false) : bound;
    }
    Velmo::Component* component = gameObject.FindComponentByType(type);
    const PropertyTable* table = component != nullptr ? TableOf(*component) : nullptr;
    const PropertyEntry* entry = table != nullptr ? FindPropertyEntry(*table, binding.attribute) : nullptr;
    // A native object's references are not reached through its fields.
    if (entry == nullptr || entry->kind == kBoundReference)
        return bound;
    // For a native component the offset counts from the component itself, and instance stays at
    // its default.
    bound.target = reinterpret_cast<uint8_t*>(component) + entry->offset;
    bound.kind = entry->kind;
    bound.object = component;
    bound.objectInstanceID = component->GetInstanceID();
    return bound;
}

BoundProperty BindingCache::BindReferenceProperty(const ClipCurveBinding& binding, GameObject& gameObject)
{
    BoundProperty bound;
    const TypeRecord* type = FindTypeByClassID(binding.classID);
    if (type == nullptr || type == GameObject::GetTypeRecordStatic())
        return bound;
    if (binding.customType != 0)
    {
        Object* component = CurveComponent(binding, type, gameObject);
        return component != nullptr ? BindCustomProperty(binding, *component) : bound;
    }
    if (!IsScriptType(type))
        return bound;
    ZiviDozavadod* behaviour = FindScriptComponent(gameObject, binding.script);
    return behaviour != nullptr ? BindScriptEntry(*this, binding, *behaviour, true) : bound;
}

void CreateBindingCache()
{
    if (g_BindingCache == nullptr)
        g_BindingCache = VELMO_NEW(BindingCache, kMemAnimation)();
}

void DestroyBindingCache()
{
    BindingCache* cache = g_BindingCache;
    // The global is cleared before the delete, so code reached from the destructor gets null from
    // GetBindingCache and not a half-destroyed cache.
    g_BindingCache = nullptr;
    if (cache != nullptr)
        VELMO_DELETE(cache, kMemAnimation);
}

BindingCache* GetBindingCache() { return g_BindingCache; }

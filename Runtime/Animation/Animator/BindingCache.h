// The property tables curves bind through, kept for the whole process: one per native type (indexed by its runtime
// type index, walked once however many Animators bind it) and one per script class. A script class's table names the
// class and offsets inside its instances, which a shutdown of the managed runtime invalidates: every cache drops its
// script tables then and builds them again on next use.
#pragma once
#include "Runtime/Animation/Animator/PropertyBinding.h"

class BindingCache
{
public:
    BindingCache();
    BindingCache(const BindingCache&) = delete;
    BindingCache& operator=(const BindingCache&) = delete;
    ~BindingCache();

    // Nothing (kind 0) when the game object has no component of the type or the type no such field.
    BoundProperty BindProperty(const ClipCurveBinding& binding, GameObject& gameObject);
    // An object-reference curve: a script's reference field or a custom binding; nothing for other types.
    BoundProperty BindReferenceProperty(const ClipCurveBinding& binding, GameObject& gameObject);
    // Null (with an error) for an object whose type has no runtime type index.
    const PropertyTable* TableOf(Object& object);
    // Null when the behaviour has no script class or no managed instance to read the layout from.
    const PropertyTable* ScriptTableOf(ZiviDozavadod& behaviour);
    void ForgetScriptTables();

    uint32_t ActivePropertyHash() const { return m_ActivePropertyHash; }
    // How many tables were walked out of type trees since the cache was made (each native type once).
    uint32_t NativeTablesBuilt() const { return m_NativeTablesBuilt; }
    size_t ScriptTableCount() const { return m_ScriptTables.size(); }

private:
    static void OnScriptingRuntimeShutdown(const void* cache);

    dynamic_array<PropertyTable*> m_NativeTypeTables{kMemAnimation};
    dynamic_array<PropertyTable*> m_ScriptTables{kMemAnimation};
    uint32_t m_ActivePropertyHash = 0;
    uint32_t m_NativeTablesBuilt = 0;
};

// The process's cache: made when the animation module starts, freed with every table when it stops. A second create
// or destroy finds nothing to do.
void CreateBindingCache();
void DestroyBindingCache();
// Null while the module is stopped.
BindingCache* GetBindingCache();

#include "Runtime/Scripting/ComponentClassRecord.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
// Records are kept in an open-addressed table by the object's address (an entry whose object was destroyed stays until
// its address is met again, when its instance id tells it apart); past kMaxSlots the table starts afresh, which bounds
// its memory whatever the number of objects asked about.
constexpr size_t kFirstSlots = 1024;
constexpr size_t kMaxSlots = 32768;

size_t HashOf(const GameObject& gameObject)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(&gameObject);
    return static_cast<size_t>((a >> 4) ^ (a >> 17) ^ (a >> 29));
}

ComponentClassRecord* s_FirstRecord = nullptr; // main thread, as the records are

int32_t ScriptTypeIndex()
{
    return static_cast<int32_t>(ZiviDozavadod::GetTypeRecordStatic()->runtimeTypeIndex);
}

// The managed class a search by class tests the component by: a script's class, else the engine class's.
ScriptingClassPtr ManagedClassOf(const Velmo::Component& component, bool script)
{
    if (script)
        return static_cast<const ZiviDozavadod&>(component).ScriptClass();
    const ScriptingManager* manager = ScriptingManagerInstance();
    return manager != nullptr ? manager->ManagedClassForNativeType(component.GetTypeRecord()) : nullptr;
}

bool TakesPart(Velmo::Component& component, bool behaviour)
{
    return !behaviour || static_cast<Behaviour&>(component).IsAddedToManager();
}

bool StillMatches(const ComponentClassRecord::Kept& kept, const GameObject& gameObject)
{
    if (kept.object != &gameObject || kept.instanceID != gameObject.GetInstanceID() || kept.componentCount != gameObject.GetComponentCount())
        return false;
    for (int i = 0; i < kept.componentCount; ++i)
    {
        const ComponentEntry& entry = gameObject.GetComponentEntry(static_cast<size_t>(i));
        if (entry.component != kept.components[i] || entry.typeIndex != kept.typeIndex[i])
            return false;
        if ((kept.scripts & (1u << i)) != 0 && static_cast<const ZiviDozavadod*>(entry.component)->ScriptClass() != kept.scriptClass[i])
            return false;
    }
    return true;
}
} // namespace

ComponentClassRecord::ComponentClassRecord() : m_Kept(kMemScriptManager), m_NextRecord(s_FirstRecord)
{
    s_FirstRecord = this;
}

ComponentClassRecord::~ComponentClassRecord()
{
    for (ComponentClassRecord** link = &s_FirstRecord; *link != nullptr; link = &(*link)->m_NextRecord)
        if (*link == this)
        {
            *link = m_NextRecord;
            break;
        }
}

void ComponentClassRecord::ForgetAll()
{
    for (ComponentClassRecord* record = s_FirstRecord; record != nullptr; record = record->m_NextRecord)
    {
        record->m_ClassCount = 0;
        record->m_BehaviourClass = nullptr;
        record->ForgetKept();
    }
}

void ComponentClassRecord::SetClasses(const ScriptingClassPtr* classes, int count, ScriptingClassPtr behaviourClass)
{
    count = count < 0 ? 0 : (count > kMaxClasses ? kMaxClasses : count);
    bool same = count == m_ClassCount && behaviourClass == m_BehaviourClass;
    for (int i = 0; i < count && same; ++i)
        same = classes[i] == m_Classes[i];
    if (same)
        return;
    for (int i = 0; i < count; ++i)
        m_Classes[i] = classes[i];
    m_ClassCount = count;
    m_BehaviourClass = behaviourClass;
    ForgetKept();
}

void ComponentClassRecord::ForgetKept()
{
    m_Kept.clear();
    m_Used = 0;
    m_RecordsMade = 0;
    m_Checks = 0;
}

uint8_t ComponentClassRecord::BitsOf(Velmo::Component& component, ScriptingClassPtr own, bool& behaviour) const
{
    behaviour = own != nullptr && m_BehaviourClass != nullptr && ScriptingClassIsSubclassOf(own, m_BehaviourClass) &&
                component.IsDerivedFrom(Behaviour::GetTypeRecordStatic());
    uint8_t bits = 0;
    if (own != nullptr)
        for (int i = 0; i < m_ClassCount; ++i)
            if (m_Classes[i] != nullptr && ScriptingClassIsSubclassOf(own, m_Classes[i]))
                bits |= static_cast<uint8_t>(1u << i);
    return bits;
}

bool ComponentClassRecord::Make(Kept& kept, GameObject& gameObject)
{
    kept.object = nullptr;
    kept.checked = false;
    const size_t count = gameObject.GetComponentCount();
    if (count > static_cast<size_t>(kKeptComponents))
        return false;
    kept.componentCount = static_cast<uint8_t>(count);
    kept.anyBits = kept.behaviours = kept.scripts = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ComponentEntry& entry = gameObject.GetComponentEntry(i);
        kept.components[i] = entry.component;
        kept.typeIndex[i] = entry.typeIndex;
        kept.bits[i] = 0;
        kept.scriptClass[i] = nullptr;
        if (entry.component == nullptr)
            continue;
        const bool script = entry.typeIndex == ScriptTypeIndex();
        const ScriptingClassPtr own = ManagedClassOf(*entry.component, script);
        if (script)
        {
            kept.scripts |= static_cast<uint8_t>(1u << i);
            kept.scriptClass[i] = own;
        }
        bool behaviour = false;
        kept.bits[i] = BitsOf(*entry.component, own, behaviour);
        if (behaviour)
            kept.behaviours |= static_cast<uint8_t>(1u << i);
        kept.anyBits |= kept.bits[i];
    }
    kept.object = &gameObject;
    kept.instanceID = gameObject.GetInstanceID();
    ++m_RecordsMade;
    return true;
}

// An object with more components than a record holds is answered by testing each one.
int ComponentClassRecord::FindWithoutRecord(GameObject& gameObject, uint32_t wanted, bool enabledOnly, Match* out, int capacity) const
{
    int found = 0;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const ComponentEntry& entry = gameObject.GetComponentEntry(i);
        if (entry.component == nullptr)
            continue;
        bool behaviour = false;
        const uint8_t bits = BitsOf(*entry.component, ManagedClassOf(*entry.component, entry.typeIndex == ScriptTypeIndex()), behaviour);
        if ((bits & wanted) == 0)
            continue;
        const bool takesPart = TakesPart(*entry.component, behaviour);
        if (enabledOnly && !takesPart)
            continue;
        if (found < capacity)
            out[found] = Match{entry.component, static_cast<uint8_t>(bits | (takesPart ? kTakesPart : 0))};
        ++found;
    }
    return found;
}

[[gnu::noinline]] ComponentClassRecord::Kept& ComponentClassRecord::SlotFor(GameObject& gameObject)
{
    if (m_Kept.empty() || (m_Used + 1) * 2 > m_Kept.size())
        Grow();
    const size_t mask = m_Kept.size() - 1;
    for (size_t i = HashOf(gameObject) & mask;; i = (i + 1) & mask)
    {
        Kept& kept = m_Kept[i];
        if (kept.key == &gameObject)
            return kept;
        if (kept.key == nullptr)
        {
            kept.key = &gameObject;
            ++m_Used;
            return kept;
        }
    }
}

// Twice the slots, every entry placed again; at the largest size, an empty table instead.
void ComponentClassRecord::Grow()
{
    const size_t size = m_Kept.empty() ? kFirstSlots : m_Kept.size() * 2;
    dynamic_array<Kept> old(kMemScriptManager);
    old.swap(m_Kept);
    m_Kept.resize_initialized(size > kMaxSlots ? kMaxSlots : size, Kept(), true);
    m_Used = 0;
    if (size > kMaxSlots)
        return;
    const size_t mask = m_Kept.size() - 1;
    for (const Kept& kept : old)
    {
        if (kept.key == nullptr)
            continue;
        size_t i = HashOf(*kept.key) & mask;
        while (m_Kept[i].key != nullptr)
            i = (i + 1) & mask;
        m_Kept[i] = kept;
        ++m_Used;
    }
}

// Whether the record may be trusted without looking at the object's list or its behaviours: the same object (its
// instance id tells a new object at a freed one's address apart) with the structure count where it was last checked.
bool ComponentClassRecord::StillChecked(const Kept& kept, const GameObject& gameObject, uint64_t changes)
{
    return kept.checked && kept.checkedAt == changes && kept.object == &gameObject && kept.instanceID == gameObject.GetInstanceID();
}

// The record checked against the object (made again where it no longer matches) and each component's part read; false
// when the object has more components than a record holds. Out of line: the common question needs none of it.
[[gnu::noinline]] bool ComponentClassRecord::Check(Kept& kept, GameObject& gameObject, uint64_t changes)
{
    if (!StillMatches(kept, gameObject) && !Make(kept, gameObject))
        return false;
    kept.takesPart = 0;
    for (int i = 0; i < kept.componentCount; ++i)
        if (kept.bits[i] != 0 && TakesPart(*kept.components[i], (kept.behaviours & (1u << i)) != 0))
            kept.takesPart |= static_cast<uint8_t>(1u << i);
    kept.checkedAt = changes;
    kept.checked = true;
    ++m_Checks;
    return true;
}

int ComponentClassRecord::Find(GameObject& gameObject, uint32_t wanted, bool enabledOnly, Match* out, int capacity)
{
    if (m_ClassCount == 0)
        return 0;
    // The object's slot where it was placed first (the common case) without the table's own search.
    Kept* first = m_Kept.empty() ? nullptr : &m_Kept[HashOf(gameObject) & (m_Kept.size() - 1)];
    Kept& kept = first != nullptr && first->key == &gameObject ? *first : SlotFor(gameObject);
    // Read before anything is asked of the object: a change made while the record is checked or made moves the count
    // past it, so the record is checked again next time.
    const uint64_t changes = g_GameObjectStructureChanges.Current();
    if (!StillChecked(kept, gameObject, changes) && !Check(kept, gameObject, changes))
        return FindWithoutRecord(gameObject, wanted, enabledOnly, out, capacity);
    if ((kept.anyBits & wanted) == 0)
        return 0;
    int found = 0;
    for (int i = 0; i < kept.componentCount; ++i)
    {
        if ((kept.bits[i] & wanted) == 0)
            continue;
        const bool takesPart = (kept.takesPart & (1u << i)) != 0;
        if (enabledOnly && !takesPart)
            continue;
        if (found < capacity)
            out[found] = Match{kept.components[i], static_cast<uint8_t>(kept.bits[i] | (takesPart ? kTakesPart : 0))};
        ++found;
    }
    return found;
}

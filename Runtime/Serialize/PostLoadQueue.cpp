/*
 * Sorts loaded or cloned objects into class groups and then registers, checks and wakes them in
 * group order. Add and AddAll ask GroupOf for the group, which falls back from a small cache to
 * the row table, and they store the object's pointer, identifier and type as an entry. RegisterAll
 * works on the stored pointers, while checking and waking look the object up again by identifier,
 * so unregistered objects have to go through RegisterAll first. PostLoadAll checks the whole queue
 * before the first object wakes; CheckConsistencyAndPostLoad checks most groups just before their
 * own turn.
 */
#include "Runtime/Serialize/PostLoadQueue.h"
#include <algorithm>
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Threads/Mutex.h"

namespace
{
// Exact takes the named class alone; Derived takes it and its descendants.
enum class Match { Derived, Exact };

struct GroupRow
{
    const char* className;
    Match match;
    int group;
};

// The first row that applies wins.
constexpr GroupRow kGroupRows[] = {
    {"Transform", Match::Derived, 2},  {"ZiviDozavadod", Match::Exact, 15}, {"GameObject", Match::Exact, 1},
    {"Animator", Match::Exact, 13},     {"Rigidbody", Match::Exact, 9},      {"Collider2D", Match::Derived, 11},
    {"Canvas", Match::Exact, 8},        {"Component", Match::Derived, 12},   {"GameManager", Match::Derived, 0},
    {"Material", Match::Exact, 5},      {"Shader", Match::Exact, 4},         {"Texture", Match::Derived, 3},
};
constexpr int kOtherAssetGroup = 7;

// Relies on a class and its descendants having consecutive indices that begin with the class
// itself. With base index 10 and descendantCount 4, indices 10 to 13 match, so the base counts as
// derived from itself.
bool IsDerived(const TypeRecord* type, const TypeRecord* base)
{
    return type->runtimeTypeIndex - base->runtimeTypeIndex < base->descendantCount;
}

// The rows' records, looked up by name once per type registry (records are the classes' own
// static objects; a registry brought up again is looked up again).
const TypeRecord* RowType(size_t row)
{
    constexpr size_t kRowCount = sizeof(kGroupRows) / sizeof(kGroupRows[0]);
    static const TypeRegistry* s_Registry = nullptr;
    static const TypeRecord* s_Types[kRowCount];
    const TypeRegistry* registry = TypeRegistry::Get();
    // A row still null is looked up again even under the same registry, so a class that was not
    // found earlier is picked up once its name resolves.
    if (registry != s_Registry || s_Types[row] == nullptr)
    {
        for (size_t i = 0; i < kRowCount; ++i)
            s_Types[i] = FindTypeByName(kGroupRows[i].className);
        s_Registry = registry;
    }
    return s_Types[row];
}

// Goes by identifier and not by entry.object, because the stored pointer dangles once the object
// has been destroyed.
Object* ResolveEntry(const PostLoadQueue::Entry& entry)
{
    return PPtrBase::Resolve(entry.instanceID);
}
}  // namespace

// Row order decides between overlapping rows: a type that satisfies both the Transform and the
// Component row gets 2, not 12, because Transform stands first. A broad Derived row therefore has
// to come after the narrower ones it covers.
int GetPostLoadGroup(const TypeRecord* type)
{
    if (type == nullptr)
        return kOtherAssetGroup;
    for (size_t i = 0; i < sizeof(kGroupRows) / sizeof(kGroupRows[0]); ++i)
    {
        const GroupRow& row = kGroupRows[i];
        const TypeRecord* rowType = RowType(i);
        // A class the registry does not know cannot match anything, and IsDerived would
        // dereference the null record.
        if (rowType == nullptr)
            continue;
        if (row.match == Match::Exact ? type == rowType : IsDerived(type, rowType))
            return row.group;
    }
    return kOtherAssetGroup;
}

PostLoadQueue::PostLoadQueue(MemoryLabel label)
{
    for (dynamic_array<Entry>& group : m_Groups)
        group.set_memory_label(label);
}

void PostLoadQueue::Clear()
{
    for (dynamic_array<Entry>& group : m_Groups)
        group.clear();
}

void PostLoadQueue::Reserve(size_t count)
{
    // How the objects will spread over the groups is unknown here, so each of these groups gets
    // room for the full count, while group 0 grows on demand.
    for (int i = 1; i < kPostLoadGroupCount; ++i)
        m_Groups[i].reserve(count);
}

int PostLoadQueue::GroupOf(const TypeRecord* type)
{
    // Has to come before the cache: unused slots hold a null type with group 0, so a null type
    // would match one and get 0 instead of 7.
    if (type == nullptr)
        return GetPostLoadGroup(type);
    for (const CachedGroup& cached : m_GroupCache)
        if (cached.type == type)
            return cached.group;
    const int group = GetPostLoadGroup(type);
    // Slots are overwritten in turn, so a fifth distinct type replaces the first one cached.
    m_GroupCache[m_GroupCacheNext] = CachedGroup{type, group};
    m_GroupCacheNext = (m_GroupCacheNext + 1) % kGroupCacheSize;
    return group;
}

void PostLoadQueue::Add(Object* object)
{
    if (object == nullptr)
        return;
    const TypeRecord* type = object->GetTypeRecord();
    m_Groups[GroupOf(type)].push_back(Entry{object, object->GetInstanceID(), type});
}

void PostLoadQueue::AddAll(Object* const* objects, size_t count)
{
    // Remembers each object's group from the counting pass for the filling pass. Elements for null
    // objects stay uninitialized, which is fine because the filling pass skips the same objects. A
    // byte is enough for groups 0 to 15.
    dynamic_array<uint8_t> groupOf(kMemTempAlloc);
    groupOf.resize_uninitialized(count);
    size_t counts[kPostLoadGroupCount] = {};
    for (size_t i = 0; i < count; ++i)
        if (objects[i] != nullptr)
            ++counts[groupOf[i] = static_cast<uint8_t>(GroupOf(objects[i]->GetTypeRecord()))];
    // The count is added to what the group already holds: with 3 entries present and 5 coming,
    // room for 8 is reserved.
    for (int g = 0; g < kPostLoadGroupCount; ++g)
        if (counts[g] != 0)
            m_Groups[g].reserve(m_Groups[g].size() + counts[g]);
    for (size_t i = 0; i < count; ++i)
        if (Object* object = objects[i])
            m_Groups[groupOf[i]].push_back(Entry{object, object->GetInstanceID(), object->GetTypeRecord()});
}

size_t PostLoadQueue::Size() const
{
    size_t size = 0;
    for (const dynamic_array<Entry>& group : m_Groups)
        size += group.size();
    return size;
}

void PostLoadQueue::RegisterAll()
{
    RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
    for (dynamic_array<Entry>& group : m_Groups)
        for (Entry& entry : group)
            Object::RegisterExistingHeld(entry.object);
}

// Size and entry are read afresh on every turn, so a check that destroys objects or lengthens the
// group leaves no stale iterator behind. Entries that no longer resolve are skipped.
void PostLoadQueue::CheckConsistencyOfGroup(int group)
{
    for (size_t i = 0; i < m_Groups[group].size(); ++i)
        if (Object* object = ResolveEntry(m_Groups[group][i]))
            object->CheckConsistency();
}

void PostLoadQueue::PostLoadAll()
{
    // Loaded data are outside input: links a damaged file breaks (a game object listing another's component, a
    // component its game object does not list, a transform of another object) are repaired before anything wakes,
    // or destroying one object would free a component another still holds. Consistent data pass unchanged.
    {
        // The earlier flags are kept and put back afterwards, so a restriction the caller had set
        // survives this block.
        const uint32_t previousGuard = ExchangeObjectGuardFlags(kObjectGuardForbidSendMessage);
        CheckConsistencyOfGroup(kPostLoadGameObjectGroup);
        CheckConsistencyOfGroup(kPostLoadTransformGroup);
        for (int g = 0; g < kPostLoadGroupCount; ++g)
            if (g != kPostLoadGameObjectGroup && g != kPostLoadTransformGroup)
                CheckConsistencyOfGroup(g);
        ExchangeObjectGuardFlags(previousGuard);
    }
    for (int g = 0; g < kPostLoadGroupCount; ++g)
    {
        dynamic_array<Entry>& group = m_Groups[g];
        // Makes the waking order within a group depend on identifiers and not on the order in
        // which objects were added.
        std::sort(group.begin(), group.end(), [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
        uint32_t previousGuard = 0;
        if (g == kPostLoadGameObjectGroup)
            previousGuard = ExchangeObjectGuardFlags(kObjectGuardForbidSendMessage);
        // Waking may add or destroy objects; walk by index and find each object again.
        for (size_t i = 0; i < group.size(); ++i)
            if (Object* object = ResolveEntry(group[i]))
                object->PostLoad(3);
        if (g == kPostLoadGameObjectGroup)
            ExchangeObjectGuardFlags(previousGuard);
    }
}

void PostLoadQueue::CheckConsistencyAndPostLoad(int mode, bool checkConsistency, bool entriesRegistered)
{
    // Waking may destroy objects; while none has left the registry the entries' objects are still theirs.
    const InstanceIdMap* map = entriesRegistered ? GetInstanceIdMap() : nullptr;
    const uint64_t erasures = map != nullptr ? map->EraseCount() : 0;
    // The stored pointer is used only while the same map exists and its erase count has not moved.
    // After the first erasure the rest of the walk resolves by identifier.
    auto find = [&](const Entry& entry) {
        return map != nullptr && GetInstanceIdMap() == map && map->EraseCount() == erasures ? entry.object : ResolveEntry(entry);
    };
    if (checkConsistency)
    {
        CheckConsistencyOfGroup(kPostLoadGameObjectGroup);
        CheckConsistencyOfGroup(kPostLoadTransformGroup);
    }
    for (int g = 0; g < kPostLoadGroupCount; ++g)
    {
        dynamic_array<Entry>& group = m_Groups[g];
        if (g == kPostLoadScriptBehaviourGroup && group.size() > 1)
        {
            dynamic_array<std::pair<int32_t, Entry>> ordered(kMemTempAlloc);
            ordered.reserve(group.size());
            // The execution order is fetched once per entry before sorting, so the comparison does
            // not have to ask for it repeatedly. As order and identifier, (0, 10), (0, 20), (-5,
            // 4) come out as (-5, 4), (0, 20), (0, 10).
            for (const Entry& entry : group)
                ordered.push_back({GetScriptExecutionOrder(entry.instanceID, entry.type), entry});
            std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first < b.first : a.second.instanceID > b.second.instanceID;
            });
            for (size_t i = 0; i < group.size(); ++i)
                group[i] = ordered[i].second;
        }
        if (checkConsistency && g != kPostLoadGameObjectGroup && g != kPostLoadTransformGroup)
            CheckConsistencyOfGroup(g);
        // The size is read on each turn, so entries added to this group while it is being woken
        // are woken too.
        for (size_t i = 0; i < group.size(); ++i)
            if (Object* object = find(group[i]))
                object->PostLoad(mode);
    }
}

void PostLoadSingle(Object& object, int mode)
{
    object.PostLoad(mode);
}

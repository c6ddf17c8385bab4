/*
 * Answers component queries from managed code and delivers messages by method name. A query turns
 * the searched class into a Matcher, walks one object, its descendants or its ancestors with it,
 * and hands back one wrapper, a new array or the caller's refilled list. GetComponentFastPath
 * answers engine types by type record and falls back to that search for the rest. The message
 * functions call scripts, which may destroy objects, so they carry instance ids across calls and
 * resolve them again. Only the per-thread class answers outlive a call.
 */
#include "Runtime/Scripting/ComponentQueries.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptMethodCalls.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
// A native search compares type records, a script search follows the parents of a script's class,
// and an interface search also counts implemented interfaces and takes engine components into
// account.
enum SearchKind { kNativeSearch, kScriptSearch, kInterfaceSearch };

// Answers of "is this class the searched class or below it" (by parents only for a script search, with interfaces
// for an interface search), remembered per thread: the UI's walks ask the same few pairs thousands of times a frame,
// and the class walk behind each answer was most of a search. Class records live as long as the runtime, which runs
// once per process, and a class's bases and interfaces never change, so an answer stays true; a slot holds the last
// pair that hashed to it.
struct ClassAnswer
{
    // An unused slot holds null here, and IsClassBelow turns null classes away before it looks, so
    // an empty slot cannot pass for an answer.
    ScriptingClassPtr own = nullptr;
    ScriptingClassPtr searched = nullptr;
    bool byParentsOnly = false;
    bool answer = false;
};
// Two pairs that share a slot replace each other. That costs a repeated class walk but no wrong
// answer, since a hit needs all three parts of the question to be equal.
constexpr size_t kClassAnswerSlots = 256;
thread_local ClassAnswer t_ClassAnswers[kClassAnswerSlots];

bool IsClassBelow(ScriptingClassPtr own, ScriptingClassPtr searched, bool byParentsOnly)
{
    if (own == nullptr || searched == nullptr)
        return false;
    // The shift keeps the two classes from cancelling out: without it every class asked about
    // itself would give the same key, and (A, B) would share a slot with (B, A). With own 0x1000,
    // searched 0x2000 and interfaces counted, the key is 0x1400 and the slot 0x141 % 256 = 65;
    // swapped, the slot is 34.
    const uintptr_t key = reinterpret_cast<uintptr_t>(own) ^ (reinterpret_cast<uintptr_t>(searched) >> 3) ^ (byParentsOnly ? 0x9E37u : 0u);
    ClassAnswer& slot = t_ClassAnswers[((key >> 4) ^ (key >> 12)) % kClassAnswerSlots];
    if (slot.own == own && slot.searched == searched && slot.byParentsOnly == byParentsOnly)
        return slot.answer;
    const bool answer = byParentsOnly ? ScriptingClassHasParent(own, searched) : ScriptingClassIsSubclassOf(own, searched);
    slot = ClassAnswer{own, searched, byParentsOnly, answer};
    return answer;
}

// Made once per search and then applied to each component. `native` is set for a native search
// alone; a null `klass` is allowed and matches nothing, because IsClassBelow answers false for it.
struct Matcher
{
    SearchKind kind;
    const TypeRecord* native;
    ScriptingClassPtr klass;
    // Asked once per search rather than once per component.
    const ScriptingManager* manager;

    bool Matches(Velmo::Component& component) const
    {
        switch (kind)
        {
        case kNativeSearch: return component.IsDerivedFrom(native);
        case kScriptSearch:
            // The type record is compared first, since the cast to a script behaviour is valid
            // only after that test.
            return component.GetTypeRecord() == ZiviDozavadod::GetTypeRecordStatic() &&
                   IsClassBelow(static_cast<ZiviDozavadod&>(component).ScriptClass(), klass, true);
        case kInterfaceSearch:
        {
            ScriptingClassPtr own = nullptr;
            // A script is judged by its script class, an engine component by the managed class
            // registered for its type. Without a manager, `own` stays null and an engine component
            // does not match.
            if (component.Is<ZiviDozavadod>())
                own = static_cast<ZiviDozavadod&>(component).ScriptClass();
            else if (manager != nullptr)
                own = manager->ManagedClassForNativeType(component.GetTypeRecord());
            return IsClassBelow(own, klass, false);
        }
        }
        return false;
    }
};

Matcher MatcherFor(ScriptingClassPtr klass)
{
    const ScriptingManager* manager = ScriptingManagerInstance();
    const TypeRecord* native = manager != nullptr ? manager->NativeTypeForManagedClass(klass) : nullptr;
    // The native type is tried first, so a class that stands for an engine type is matched by type
    // record and never reaches the script or interface search.
    if (native != nullptr)
        return Matcher{kNativeSearch, native, klass, manager};
    // A generic parameter has no class record of its own here: it is searched as an interface.
    if (klass == nullptr || ScriptingClassIsInterface(klass))
        return Matcher{kInterfaceSearch, nullptr, klass, manager};
    return Matcher{kScriptSearch, nullptr, klass, manager};
}

typedef dynamic_array<Velmo::Component*> ComponentList;

// The matches: the first one alone in single mode, else every one in order; the first few stay in place, so a search
// of one object (the UI's walks ask thousands a frame) allocates nothing.
struct Found
{
    explicit Found(bool single) : single(single), overflow(kMemTempAlloc) {}

    // True when a single search is done.
    bool Add(Velmo::Component* component)
    {
        // Single mode leaves `count` at 0, so its caller must read `first` and not the indexed
        // matches.
        if (single)
        {
            first = component;
            return true;
        }
        if (count < kInPlace)
            inPlace[count] = component;
        else
        {
            // The 17th match makes the first allocation, with room for 32, so a search allocates
            // again only past 48 matches.
            if (overflow.empty())
                overflow.reserve(kInPlace * 2);
            overflow.push_back(component);
        }
        ++count;
        return false;
    }
    // Joins the two stores into one sequence: of 18 matches, 0 to 15 are in place, and 16 and 17
    // are overflow[0] and overflow[1]. Entries at or past `count` are not initialized.
    Velmo::Component* operator[](size_t i) const { return i < kInPlace ? inPlace[i] : overflow[i - kInPlace]; }

    static constexpr size_t kInPlace = 16;
    bool single;
    Velmo::Component* first = nullptr;
    size_t count = 0;
    Velmo::Component* inPlace[kInPlace];
    ComponentList overflow;
};

// True means that a single search is done, not that something was found: a collecting search
// returns false however many matches it added.
bool SearchObject(GameObject& gameObject, const Matcher& matcher, Found& found)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && matcher.Matches(*component) && found.Add(component))
            return true;
    }
    return false;
}

// Depth first: a child's own components, then everything below it, then the next sibling. This
// fixes the order of the results and which match a single search returns.
bool SearchChildren(GameObject& gameObject, const Matcher& matcher, const ComponentSearch& search, Found& found)
{
    Velmo::Component* transform = gameObject.GetTransformComponent();
    if (transform == nullptr)
        return false;
    for (size_t i = 0; i < TransformChildCount(*transform); ++i)
    {
        Velmo::Component* child = TransformChildAt(*transform, i);
        GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr;
        // Skipping an inactive child skips its whole subtree. The child's own flag is enough,
        // because the walk has already passed each parent between it and the start object.
        if (childObject == nullptr || (!childObject->IsSelfActive() && !search.includeInactive))
            continue;
        if (SearchObject(*childObject, matcher, found) ||
            SearchChildren(*childObject, matcher, search, found))
            return true;
    }
    return false;
}

void Search(const ComponentSearch& search, const Matcher& matcher, Found& found)
{
    // Dereferenced without a test: FindComponentsOfManagedType has already raised for a null
    // object.
    GameObject& start = *search.gameObject;
    if (!search.recursive)
    {
        SearchObject(start, matcher, found);
        return;
    }
    if (search.direction == kSearchChildren)
    {
        // The start object is searched here even when it is inactive; the activity test applies to
        // its descendants.
        if (!SearchObject(start, matcher, found))
            SearchChildren(start, matcher, search, found);
        return;
    }
    // Upwards, the start object is tested for activity like its ancestors. One that is left out
    // does not end the climb, which goes on to the root or to a single search's first match.
    for (GameObject* current = &start; current != nullptr;)
    {
        if ((search.includeInactive || current->ComputeActiveInHierarchy()) &&
            SearchObject(*current, matcher, found))
            return;
        Velmo::Component* transform = current->GetTransformComponent();
        Velmo::Component* parent = transform != nullptr ? TransformParentOf(*transform) : nullptr;
        current = parent != nullptr ? parent->GetGameObject() : nullptr;
    }
}

// The core library's List<T>: the item array, the count and the version.
struct ListLayout
{
    // These fields lie directly over the managed list's memory, 16 bytes into the object, so their
    // order and widths must match the runtime's. With 8-byte pointers, `size` is 8 bytes and
    // `version` 12 bytes past that point.
    ScriptingArrayPtr items;
    int32_t size;
    int32_t version;
};

ScriptingObjectPtr FillResult(const ComponentSearch& search, ScriptingClassPtr klass, const Found& found)
{
    ScriptingClassPtr elementClass = search.useSearchTypeAsArrayType ? klass : GetCoreScriptingClasses().component;
    const size_t count = found.count;
    if (search.resultList == nullptr)
    {
        // With no matches the caller gets an array of length 0, not null.
        ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(count));
        for (size_t i = 0; i < count; ++i)
            ScriptingArraySetObject(array, i, ScriptingWrapperForObject(found[i]));
        return reinterpret_cast<ScriptingObjectPtr>(array);
    }
    // The list keeps its item array while it is long enough (a reused list costs nothing after warm-up); a longer
    // one keeps the list's own element class, so a List<object> still takes any item afterwards. Items past the new
    // count are cleared, as the list's own Clear would: they must not keep old components alive.
    ListLayout& list = *reinterpret_cast<ListLayout*>(reinterpret_cast<uint8_t*>(search.resultList) + 16);
    // Kept before `size` is overwritten, because the clearing loop below needs to know how far the
    // old items reached.
    const int32_t previous = list.size;
    if (ScriptingArrayLength(list.items) < static_cast<int32_t>(count))
    {
        if (list.items != nullptr)
            elementClass = ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(list.items))->element_class;
        list.items = ScriptingArrayNew(elementClass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(count));
    }
    for (size_t i = 0; i < count; ++i)
        ScriptingArraySetObject(list.items, i, ScriptingWrapperForObject(found[i]));
    // Read again because the array may have been replaced. For a list of 5 in an array of 8 and 2
    // matches, items 0 and 1 are written, 2 to 4 are cleared and 3 slots past them are left alone;
    // a new array is exactly `count` long and needs no clearing.
    const int32_t length = ScriptingArrayLength(list.items);
    for (int32_t i = static_cast<int32_t>(count); i < previous && i < length; ++i)
        ScriptingArraySetObject(list.items, static_cast<size_t>(i), nullptr);
    list.size = static_cast<int32_t>(count);
    // The list's enumerators compare the version, so a loop running over the list notices that its
    // content was replaced.
    list.version += 1;
    return nullptr;
}

// Asks by instance id because a pointer held across a script call may name a destroyed object.
bool ResolvesStill(int32_t instanceID)
{
    return InstanceIDToObjectLocked(instanceID, kInstanceIDLookupLocked) != nullptr;
}
} // namespace

ScriptingObjectPtr FindComponentsOfManagedType(const ComponentSearch& search)
{
    // Both checks rely on the raise not returning, since the values are used right after.
    if (search.type == nullptr)
        RaiseArgumentException("Type cannot be null.");
    if (search.gameObject == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    ScriptingClassPtr klass = ScriptingClassFromReflectionType(search.type);
    const Matcher matcher = MatcherFor(klass);
    Found found(search.single);
    Search(search, matcher, found);
    // A single search looks at neither the result list nor the array type.
    if (search.single)
        return found.first != nullptr ? ScriptingWrapperForObject(found.first) : nullptr;
    return FillResult(search, klass, found);
}

ScriptingObjectPtr GetComponentFastPath(GameObject& gameObject, ScriptingObjectPtr type)
{
    if (type == nullptr)
        RaiseArgumentException("Type cannot be null.");
    const ScriptingManager* manager = ScriptingManagerInstance();
    ScriptingClassPtr klass = ScriptingClassFromReflectionType(type);
    if (const TypeRecord* native = manager != nullptr ? manager->NativeTypeForManagedClass(klass) : nullptr)
    {
        Velmo::Component* component = gameObject.FindComponentByType(native);
        return component != nullptr ? ScriptingWrapperForObject(component) : nullptr;
    }
    // Only the object and the type are set, so this path depends on the defaults of
    // ComponentSearch for everything else, and changing them changes GetComponent for scripts.
    ComponentSearch search;
    search.gameObject = &gameObject;
    search.type = type;
    return FindComponentsOfManagedType(search);
}

ScriptingObjectPtr GetComponentByName(GameObject& gameObject, const core::string& name)
{
    // Names are tried in order: engine type, the manager's scripts, then the qualified class names
    // of the scripts on this object. An engine component type settles the answer even when the
    // object has none; a type that is not a component falls through.
    const TypeRecord* native = FindTypeByName(name.c_str());
    if (native != nullptr && native->IsDerivedFrom(Velmo::Component::GetTypeRecordStatic()))
    {
        Velmo::Component* component = gameObject.FindComponentByType(native);
        return component != nullptr ? ScriptingWrapperForObject(component) : nullptr;
    }
    ScriptingClassPtr wanted = nullptr;
    const ScriptingManager* manager = ScriptingManagerInstance();
    MonoScript* script = manager != nullptr ? FindScriptByClassName(manager->Scripts(), name.c_str()) : nullptr;
    if (script != nullptr)
        wanted = script->ScriptClass();
    else if (name.empty())
        return nullptr;
    else
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Velmo::Component* component = gameObject.GetComponentAtIndex(i);
            if (component != nullptr && component->Is<ZiviDozavadod>() &&
                static_cast<ZiviDozavadod*>(component)->QualifiedScriptClassName() == name)
                wanted = static_cast<ZiviDozavadod*>(component)->ScriptClass();
        }
    if (wanted == nullptr)
        return nullptr;
    // The name gave only a class; this pass finds the component. Derived classes count too, so a
    // derived script earlier in the list wins over one of exactly the named class.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !component->Is<ZiviDozavadod>())
            continue;
        // Returns the script's own instance, and passes over a behaviour that has none.
        ScriptingObjectPtr instance = static_cast<ZiviDozavadod*>(component)->Instance();
        if (instance != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), wanted))
            return instance;
    }
    return nullptr;
}

bool SendMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr argument, int32_t /*options*/)
{
    if (!gameObject.ComputeActiveInHierarchy())
        return false;
    // The flag only adds a warning; the message is still delivered.
    if ((ReadObjectGuardFlags() & kObjectGuardForbidSendMessage) != 0)
        ReportLogMessage("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.", 0, __FILE__, __LINE__,
                         kLogModeWarning);
    // Taken before any script runs, since the object may no longer be there to ask afterwards.
    const int32_t instanceID = gameObject.GetInstanceID();
    bool received = false;
    // The count is read on every turn because a receiver may add or remove components.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || component->GetTypeRecord() != ZiviDozavadod::GetTypeRecordStatic())
            continue;
        ZiviDozavadod& behaviour = *static_cast<ZiviDozavadod*>(component);
        // A behaviour without a live instance is passed over before its method is looked up.
        if (!behaviour.IsInstanceAlive(behaviour.Instance()))
            continue;
        ScriptingMethodPtr method = FindScriptMethodCached(behaviour.ScriptClass(), name);
        if (method == nullptr)
            continue;
        CallMethodMaybeCoroutine(behaviour, method, argument);
        received = true;
        // If the receiver destroyed the object, return before the loop condition touches it again.
        // The answer is true because a method was called.
        if (!ResolvesStill(instanceID))
            return true;
    }
    return received;
}

bool BroadcastMessageToHierarchy(GameObject& gameObject, const char* name, ScriptingObjectPtr argument, int32_t options)
{
    bool received = SendMessageToGameObject(gameObject, name, argument, options);
    // The children are noted as ids before the first of them is called, so a script that reorders,
    // adds or destroys siblings does not disturb the loop. A child destroyed meanwhile no longer
    // resolves and is skipped.
    dynamic_array<int32_t> children(kMemTempAlloc);
    if (Velmo::Component* transform = gameObject.GetTransformComponent())
        for (size_t i = 0; i < TransformChildCount(*transform); ++i)
            if (Velmo::Component* child = TransformChildAt(*transform, i))
                if (GameObject* childObject = child->GetGameObject())
                    children.push_back(childObject->GetInstanceID());
    for (int32_t id : children)
    {
        Object* child = InstanceIDToObjectLocked(id, kInstanceIDLookupLocked);
        // The call stands to the left of `||` so that it runs even when an earlier child has
        // received the message.
        if (child != nullptr && child->Is<GameObject>())
            received = BroadcastMessageToHierarchy(*static_cast<GameObject*>(child), name, argument, options) || received;
    }
    return received;
}

bool SendMessageUpwardsToHierarchy(GameObject& gameObject, const char* name, ScriptingObjectPtr argument, int32_t options)
{
    bool received = false;
    for (GameObject* current = &gameObject; current != nullptr;)
    {
        const int32_t id = current->GetInstanceID();
        received = SendMessageToGameObject(*current, name, argument, options) || received;
        Object* still = InstanceIDToObjectLocked(id, kInstanceIDLookupLocked);
        // A destroyed object has no transform left to climb from, so the walk ends with what was
        // received so far.
        if (still == nullptr)
            break;
        // The parent is read after the message is sent, so if a receiver moves the object, the
        // climb follows its new parent.
        Velmo::Component* transform = current->GetTransformComponent();
        Velmo::Component* parent = transform != nullptr ? TransformParentOf(*transform) : nullptr;
        current = parent != nullptr ? parent->GetGameObject() : nullptr;
    }
    return received;
}

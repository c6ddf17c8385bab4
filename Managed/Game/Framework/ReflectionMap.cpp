// Bodies of Game.ReflectionMap, Game.ClassDescription and Game.PriorityOrder: what the injector needs of a class, read
// once through the class library's reflection (constructors, after-injection methods, injectable properties) and kept
// as the value of a binding keyed by the class. A class that cannot be described leaves nothing cached.
#include "Managed/Game/Framework/BindingLookups.h"
#include "Managed/Game/Framework/KeptDescriptions.h"
#include "Managed/Game/Framework/ReflectionSupport.h"

#include <algorithm>
#include <vector>

namespace
{
using namespace game::framework;

// Combines the reflection flags Public (16) and Instance (4); static members are left out.
constexpr int32_t kPublicInstance = 16 | 4;
// The same with NonPublic (32) in place of Public, used to find annotated properties that must be
// refused.
constexpr int32_t kNonPublicInstance = 32 | 4;

// Picks the constructor used for injection. A single public one is taken with or without the
// annotation; among several, the first annotated one wins, and failing that the one with the
// fewest parameters.
System_Reflection_ConstructorInfo* PreferredConstructor(System_Type* type, System_Type* preferred, VmClassRecord* errorClass)
{
    ManagedArrayHeader* constructors = System_Type_GetConstructors(type, nullptr);
    const int32_t count = static_cast<int32_t>(corvan::vm::ArrayLength(constructors));
    if (count == 0)
        RaiseError(errorClass, "The class " + TextOf(&type->object) + " has no public constructor.", Game_ReflectionErrorKind_NoConstructor);
    auto at = [&](int32_t i) { return corvan::vm::LoadArrayElement<System_Reflection_ConstructorInfo*>(constructors, i); };
    if (count == 1)
        return at(0);
    for (int32_t i = 0; i < count; ++i)
        if (Carries(&at(i)->object, preferred))
            return at(i);
    System_Reflection_ConstructorInfo* fewest = at(0);
    // The strict comparison keeps the earliest on a tie: parameter counts 3, 1, 1 give the second
    // constructor.
    for (int32_t i = 1; i < count; ++i)
        if (ParameterCount(&at(i)->object) < ParameterCount(&fewest->object))
            fewest = at(i);
    return fewest;
}

// Asking for a fifth class replaces the slot filled longest ago; finding a kept class does not
// change the turn.
constexpr int32_t kRecentClasses = 4;

// The class's binding through the map's kept lookups of the last few classes asked for: the one kept for this class
// when there is one, else the next in turn is replaced.
Game_Binding* RecentLookup(Game_ReflectionMap* map, CorvanObject* type)
{
    auto* registry = corvan::vm::AsBase<Game_BindingRegistry>(corvan::vm::CodegenNullCheck(map));
    ManagedArrayHeader* recent = KeptLookups(&map->m_recentLookups, kRecentClasses);
    int32_t slot = -1;
    for (int32_t i = 0; i < kRecentClasses && slot < 0; ++i)
    {
        Game_BindingLookup* kept = corvan::vm::ArrayElementAt<Game_BindingLookup*>(recent, i);
        // Keys are compared by address, so the class must be given as the same type object each
        // time.
        if (kept != nullptr && kept->m_key == type)
            slot = i;
    }
    if (slot < 0)
    {
        // Slots are taken round robin. From 3 the slot is 3 and the next turn is 0; a negative
        // value counts as 0, so the index stays within the array.
        slot = (map->m_nextRecent < 0 ? 0 : map->m_nextRecent) % kRecentClasses;
        map->m_nextRecent = (slot + 1) % kRecentClasses;
    }
    return KeptLookup(&corvan::vm::ArrayElementAt<Game_BindingLookup*>(recent, slot), registry, type, nullptr);
}

} // namespace

// Answers from the kept lookups alone: it creates no description, takes no slot and raises nothing
// for a null map or type. Null means the caller has to go through Get.
Game_ClassDescription* game::framework::KeptDescription(Game_ReflectionMap* map, System_Type* type)
{
    if (map == nullptr || type == nullptr || map->m_recentLookups == nullptr)
        return nullptr;
    auto* registry = corvan::vm::AsBase<Game_BindingRegistry>(map);
    ManagedArrayHeader* recent = map->m_recentLookups;
    const int32_t count = static_cast<int32_t>(corvan::vm::ArrayLength(recent));
    for (int32_t i = 0; i < count; ++i)
    {
        const Game_BindingLookup* kept = corvan::vm::ArrayElementAt<Game_BindingLookup*>(recent, i);
        // The first slot with this key settles the answer. If its lookup no longer holds, or holds
        // no binding, the result is null and the remaining slots are not searched.
        if (kept != nullptr && kept->m_key == &type->object)
            return StillHolds(kept, registry, &type->object, nullptr) && kept->m_binding != nullptr
                       ? reinterpret_cast<Game_ClassDescription*>(ValueOfBinding(kept->m_binding))
                       : nullptr;
    }
    return nullptr;
}

namespace
{
// A method without the annotation ranks as 0, so negative priorities come before it and positive
// ones after.
int32_t PriorityOf(CorvanObject* method, System_Type* afterInject)
{
    System_Attribute* annotation = AnnotationOf(method, afterInject);
    return annotation != nullptr ? reinterpret_cast<Game_AfterInjectAnnotation*>(annotation)->m_priority : 0;
}
} // namespace

// Returns the description bound to the class, or builds it by reflection and binds it. The steps
// that can refuse the class all come before the binding is made.
Game_ClassDescription* Game_ReflectionMap_Get(Game_ReflectionMap* receiver, System_Type* type, const VmMethodRecord*)
{
    const auto uses = Game_ReflectionMap_Get_Uses();
    auto* registry = corvan::vm::AsBase<Game_BindingRegistry>(receiver);
    if (Game_Binding* found = RecentLookup(receiver, &corvan::vm::CodegenNullCheck(type)->object))
    {
        auto* cached = reinterpret_cast<Game_ClassDescription*>(ValueOfBinding(found));
        // Tells callers that the description existed before this call. The object is shared, so a
        // caller who got it when it was built sees the flag change too.
        if (cached != nullptr)
            cached->m_preGenerated = true;
        return cached;
    }
    System_Type* injectType = TypeObjectOf(uses.InjectAnnotationType);
    System_Type* afterInjectType = TypeObjectOf(uses.AfterInjectAnnotationType);

    // The preferred constructor and its parameter classes.
    System_Reflection_ConstructorInfo* constructor =
        PreferredConstructor(type, TypeObjectOf(uses.PreferredConstructorAnnotationType), uses.ReflectionError);
    // Only the parameter classes are kept, in declaration order, so index i belongs to argument i
    // of the constructor.
    ManagedArrayHeader* parameters =
        System_Reflection_MethodBase_GetParameters(corvan::vm::AsBase<System_Reflection_MethodBase>(constructor), nullptr);
    const int32_t parameterCount = static_cast<int32_t>(corvan::vm::ArrayLength(parameters));
    ManagedArrayHeader* parameterTypes = corvan::vm::CodegenNewVector(uses.Type_Array, parameterCount);
    for (int32_t i = 0; i < parameterCount; ++i)
        corvan::vm::StoreArrayReference(parameterTypes, i, System_Reflection_ParameterInfo_get_ParameterType(
                                                               corvan::vm::LoadArrayElement<System_Reflection_ParameterInfo*>(parameters, i), nullptr));

    // After-injection methods in the class's order, sorted stably by priority.
    std::vector<CorvanObject*> after;  // reflection objects, cached by the runtime
    // Only public instance methods are looked at; an annotated private method is not picked up.
    ManagedArrayHeader* methods = System_Type_GetMethods_Flags(type, static_cast<System_Reflection_BindingFlags>(kPublicInstance), nullptr);
    for (int32_t i = 0; i < static_cast<int32_t>(corvan::vm::ArrayLength(methods)); ++i)
        if (CorvanObject* method = corvan::vm::LoadArrayElement<CorvanObject*>(methods, i); Carries(method, afterInjectType))
            after.push_back(method);
    // Stability matters for equal priorities, which keep reflection order: priorities 2, 0, 2, -1
    // become -1, 0, then the two 2s as they were found.
    std::stable_sort(after.begin(), after.end(), [&](CorvanObject* a, CorvanObject* b) {
        return PriorityOf(a, afterInjectType) < PriorityOf(b, afterInjectType);
    });
    // Sized exactly to the methods found, so a class with none gets an empty array and not null.
    ManagedArrayHeader* postConstructors = corvan::vm::CodegenNewVector(uses.MethodInfo_Array, static_cast<int64_t>(after.size()));
    for (size_t i = 0; i < after.size(); ++i)
        corvan::vm::StoreArrayReference(postConstructors, static_cast<int32_t>(i), after[i]);

    // Injectable properties: an annotated one without a public setter is refused, naming it.
    auto refuse = [&](CorvanObject* property) {
        RaiseError(uses.ReflectionError,
                   "The class " + TextOf(&type->object) + " marks the non-public property " + MemberName(property) + " for injection.",
                   Game_ReflectionErrorKind_NonPublicInjectProperty);
    };
    // Non-public properties are searched only to report a misplaced annotation, and this runs
    // before any setter is collected.
    ManagedArrayHeader* hidden = System_Type_GetProperties_Flags(type, static_cast<System_Reflection_BindingFlags>(kNonPublicInstance), nullptr);
    for (int32_t i = 0; i < static_cast<int32_t>(corvan::vm::ArrayLength(hidden)); ++i)
    {
        auto* property = corvan::vm::LoadArrayElement<System_Reflection_PropertyInfo*>(hidden, i);
        // Only writable properties can be refused; an annotated one without a setter is passed
        // over.
        if (System_Reflection_PropertyInfo_get_CanWrite(property, nullptr) && Carries(&property->object, injectType))
            refuse(&property->object);
    }
    ManagedArrayHeader* properties = System_Type_GetProperties_Flags(type, static_cast<System_Reflection_BindingFlags>(kPublicInstance), nullptr);
    ManagedArrayHeader* settersArray = nullptr;
    ManagedArrayHeader* namesArray = nullptr;
    {
        std::vector<System_Reflection_PropertyInfo*> injected;  // cached reflection objects
        for (int32_t i = 0; i < static_cast<int32_t>(corvan::vm::ArrayLength(properties)); ++i)
        {
            auto* property = corvan::vm::LoadArrayElement<System_Reflection_PropertyInfo*>(properties, i);
            // Properties that are read-only or not annotated are skipped without an error.
            if (!System_Reflection_PropertyInfo_get_CanWrite(property, nullptr) || !Carries(&property->object, injectType))
                continue;
            // Passing false asks for a public setter only, so a public property with a private set
            // accessor passes CanWrite but gives null here and is refused.
            if (System_Reflection_PropertyInfo_GetSetMethod(property, false, nullptr) == nullptr)
                refuse(&property->object);
            injected.push_back(property);
        }
        const int64_t count = static_cast<int64_t>(injected.size());
        // The two arrays run in parallel: entry i of the names belongs to entry i of the setters,
        // so they must keep the same length and order.
        settersArray = corvan::vm::CodegenNewVector(uses.Game_Pair_2_Object_Object_Array, count);
        namesArray = corvan::vm::CodegenNewVector(uses.System_Object_Array, count);
        for (int32_t i = 0; i < static_cast<int32_t>(count); ++i)
        {
            auto* pair = corvan::vm::NewObject<Game_Pair_2_Object_Object>(uses.Game_Pair_2_Object_Object);
            // The pair's first value is the property's type, which tells what to inject, and its
            // second is the property itself, which tells where.
            Game_Pair_2_Object_Object_ctor(pair, &System_Reflection_PropertyInfo_get_PropertyType(injected[i], nullptr)->object,
                                           &injected[i]->object, uses.Game_Pair_2_Object_Object_ctor);
            corvan::vm::StoreArrayReference(settersArray, i, &pair->object);
            auto* annotation = reinterpret_cast<Game_InjectAnnotation*>(AnnotationOf(&injected[i]->object, injectType));
            // The annotation's name is stored as it is, with null when there is no annotation to
            // read.
            corvan::vm::StoreArrayReference(namesArray, i, annotation != nullptr ? annotation->m_name : nullptr);
        }
    }

    auto* description = corvan::vm::NewObject<Game_ClassDescription>(uses.ClassDescription);
    Game_ClassDescription_ctor(description, nullptr);
    description->m_constructor = constructor;
    description->m_constructorParameters = parameterTypes;
    description->m_postConstructors = postConstructors;
    description->m_setters = settersArray;
    description->m_setterNames = namesArray;
    // Binding comes last, once the description is filled in, so a lookup cannot meet a half-built
    // one.
    Game_Binding* binding = Game_BindingRegistry_Bind_Virtual(registry, &type->object);
    Game_Binding_To(binding, &description->object, nullptr);
    // False marks the call that built the description; the cached path above sets it to true from
    // the next Get on.
    description->m_preGenerated = false;
    return description;
}

// Makes a new binding without registering it, wired to this registry's resolver and limited to one
// value, matching one description for each class.
Game_Binding* Game_ReflectionMap_GetRawBinding(Game_ReflectionMap* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ReflectionMap_GetRawBinding_Uses();
    auto* binding = corvan::vm::NewObject<Game_Binding>(uses.Binding);
    Game_Binding_ctor_Resolver(binding, Game_BindingRegistry_MakeResolver(corvan::vm::AsBase<Game_BindingRegistry>(receiver), nullptr),
                               nullptr);
    Game_Binding_set_valueConstraint(binding, Game_BindingConstraint_One, nullptr);
    return binding;
}

// -1, 0 or 1 by the priorities of the methods' AfterInjectAnnotation: a consistent order for any sort.
int32_t Game_PriorityOrder_Compare(Game_PriorityOrder*, System_Reflection_MethodInfo* a, System_Reflection_MethodInfo* b,
                                   const VmMethodRecord*)
{
    const auto uses = Game_PriorityOrder_Compare_Uses();
    System_Type* afterInject = TypeObjectOf(uses.AfterInjectAnnotationType);
    const int32_t left = PriorityOf(&corvan::vm::CodegenNullCheck(a)->object, afterInject);
    const int32_t right = PriorityOf(&corvan::vm::CodegenNullCheck(b)->object, afterInject);
    // Comparing instead of subtracting avoids overflow for priorities far apart, such as the
    // smallest and largest 32-bit values. Equal priorities give 0, so their order is left to the
    // sort.
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Writes a getter and a setter for one field, pasting the name into both functions and the m_
// member, so the name given must match the field exactly. Both raise on a null receiver.
#define GAME_CLASS_DESCRIPTION_FIELD(Name, Type)                                                                          \
    Type Game_ClassDescription_get_##Name(Game_ClassDescription* receiver, const VmMethodRecord*)                           \
    {                                                                                                                      \
        return corvan::vm::CodegenNullCheck(receiver)->m_##Name;                                                           \
    }                                                                                                                      \
    void Game_ClassDescription_set_##Name(Game_ClassDescription* receiver, Type value, const VmMethodRecord*)               \
    {                                                                                                                      \
        corvan::vm::CodegenNullCheck(receiver)->m_##Name = value;                                                          \
    }
// This line, for example, yields Game_ClassDescription_get_constructor and
// Game_ClassDescription_set_constructor over m_constructor. The array accessors pass the reference
// itself, so changing an element of a returned array changes the cached description.
GAME_CLASS_DESCRIPTION_FIELD(constructor, System_Reflection_ConstructorInfo*)
GAME_CLASS_DESCRIPTION_FIELD(constructorParameters, ManagedArrayHeader*)
GAME_CLASS_DESCRIPTION_FIELD(postConstructors, ManagedArrayHeader*)
GAME_CLASS_DESCRIPTION_FIELD(setters, ManagedArrayHeader*)
GAME_CLASS_DESCRIPTION_FIELD(setterNames, ManagedArrayHeader*)
GAME_CLASS_DESCRIPTION_FIELD(preGenerated, bool)
#undef GAME_CLASS_DESCRIPTION_FIELD

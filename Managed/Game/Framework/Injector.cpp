// Bodies of Game.Injector: turns a binding into an object (constructor arguments resolved, the factory making or
// fetching it, properties injected, after-injection methods called) and injects or clears objects made elsewhere.
// The circularity counts are dropped on every exit of an instantiation, an error included, so a failed request
// leaves nothing that later requests would trip over.
#include "Managed/Game/Framework/BindingLookups.h"
#include "Managed/Game/Framework/KeptDescriptions.h"
#include "Managed/Game/Framework/ReflectionSupport.h"
#include "Managed/Game/Framework/TypeObjectTest.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"
#include "Libraries/libcorvan/vm/TypeTests.h"
#include "Managed/mscorlib/System.Reflection/MemberKinds.h"

namespace
{
using namespace game::framework;

constexpr int32_t kCircularityLimit = 10;

// The binding's keys by name: its key reads as the key list itself when the binding may take several.
std::string KeysText(Game_Binding* binding)
{
    ManagedArrayHeader* keys = binding->m_keySlot != nullptr ? binding->m_keySlot->m_values : nullptr;
    if (keys == nullptr)
        return "null";
    std::string text;
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(keys); ++i)
        text += (i == 0 ? "" : ", ") + TextOf(corvan::vm::LoadArrayElement<CorvanObject*>(keys, i));
    return text;
}

struct Known
{
    VmClassRecord* error;
    VmClassRecord* objectArray;
    VmClassRecord* typeClass;
    const TypeDescriptor* decimalType;
    const TypeDescriptor* stringType;
    VmClassRecord* planArray;  // intptr[], for the descriptions' injection plans (null where nothing is injected)
};

void Require(bool present, VmClassRecord* error, const char* message, int32_t kind)
{
    if (!present)
        RaiseError(error, message, kind);
}

Game_InjectionBinding* AsInjectionBinding(Game_Binding* binding)
{
    return reinterpret_cast<Game_InjectionBinding*>(binding);
}

Game_Binding* Base(Game_InjectionBinding* binding)
{
    return corvan::vm::AsBase<Game_Binding>(binding);
}

// A value for a constructor parameter or a property: from the binding of its class and name, found through the
// description's kept lookup for that entry (`kept`, null when there is none).
CorvanObject* ResolveValue(Game_Injector* injector, const Known& known, System_Type* type, CorvanObject* name, CorvanObject* target,
                           ManagedArrayHeader* kept, int32_t entry)
{
    auto* registry = corvan::vm::AsBase<Game_BindingRegistry>(injector->m_map);
    Game_InjectionBinding* binding = AsInjectionBinding(
        kept != nullptr ? KeptLookup(&corvan::vm::ArrayElementAt<Game_BindingLookup*>(kept, entry), corvan::vm::CodegenNullCheck(registry), &type->object, name)
                        : Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(registry, &type->object, name));
    if (binding == nullptr)
        RaiseError(known.error,
                   "No binding to inject. target: " + TextOf(target) + " class: " + TextOf(&type->object) + " name: " + TextOf(name),
                   Game_InjectionErrorKind_NullBinding);
    switch (binding->m_kind)
    {
        case Game_InjectionBindingKind_Value:
            if (binding->m_toInject)
            {
                CorvanObject* injected = Game_Injector_Inject_Constructor(injector, ValueOfBinding(Base(binding)), false, nullptr);
                binding->m_toInject = false;
                return injected;
            }
            return ValueOfBinding(Base(binding));
        case Game_InjectionBindingKind_Singleton:
        {
            CorvanObject* value = ValueOfBinding(Base(binding));
            if (value == nullptr || IsTypeObjectByBases(value, known.typeClass))
                Game_Injector_Instantiate(injector, binding, nullptr);
            return ValueOfBinding(Base(binding));
        }
        default: return Game_Injector_Instantiate(injector, binding, nullptr);
    }
}

// The usual property value, read in place: the entry's kept lookup still holds and answers a value binding whose
// value is not to be injected first. Null when ResolveValue must decide (and raise where it raises).
CorvanObject* KeptValue(Game_Injector* injector, System_Type* type, CorvanObject* name, ManagedArrayHeader* kept, int32_t entry)
{
    auto* registry = corvan::vm::AsBase<Game_BindingRegistry>(injector->m_map);
    const Game_BindingLookup* lookup = corvan::vm::ArrayElementAt<Game_BindingLookup*>(kept, entry);
    if (registry == nullptr || !StillHolds(lookup, registry, &type->object, name))
        return nullptr;
    Game_InjectionBinding* binding = AsInjectionBinding(lookup->m_binding);
    if (binding == nullptr || binding->m_kind != Game_InjectionBindingKind_Value || binding->m_toInject)
        return nullptr;
    return ValueOfBinding(Base(binding));
}

// The values for the parameter classes; null when there are none, which the factory and constructor injection read
// as no arguments (most classes are made through their parameterless constructor on every request).
ManagedArrayHeader* ResolveAll(Game_Injector* injector, const Known& known, Game_ClassDescription* description, CorvanObject* target)
{
    ManagedArrayHeader* types = description->m_constructorParameters;
    const int32_t count = types != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(types)) : 0;
    if (count == 0)
        return nullptr;
    ManagedArrayHeader* kept = KeptLookups(&description->m_parameterLookups, count);
    ManagedArrayHeader* values = corvan::vm::CodegenNewVector(known.objectArray, count);
    for (int32_t i = 0; i < count; ++i)
        corvan::vm::StoreArrayReference(
            values, i, ResolveValue(injector, known, corvan::vm::LoadArrayElement<System_Type*>(types, i), nullptr, target, kept, i));
    return values;
}

// The description of the target's class: the one the reflection map keeps, marked pre-generated as the map's own hit
// marks it, or else the map's answer.
Game_ClassDescription* DescriptionOf(Game_Injector* injector, CorvanObject* target)
{
    System_Type* type = TypeOfObject(target);
    if (Game_ClassDescription* kept = KeptDescription(injector->m_reflectionMap, type))
    {
        kept->m_preGenerated = true;
        return kept;
    }
    return Game_ReflectionMap_Get(injector->m_reflectionMap, type, nullptr);
}

// IsSkippedClass for an object: the primitives and decimal are value types and string is the core string class, so
// any other reference object is not skipped and needs no type objects for the answer.
bool IsSkippedObject(CorvanObject* target, const TypeDescriptor* decimalType, const TypeDescriptor* stringType)
{
    VmClassRecord* klass = target->klass;
    if (!klass->valuetype && klass != corvan::vm::CoreClasses().string_class)
        return false;
    return IsSkippedClass(TypeOfObject(target), decimalType, stringType);
}

CorvanObject* ConstructorInjection(Game_Injector* injector, const Known& known, CorvanObject* target, Game_ClassDescription* description)
{
    Require(target != nullptr, known.error, "Constructor injection into a null target.", Game_InjectionErrorKind_NullTarget);
    Require(description != nullptr, known.error, "Constructor injection without a class description.", Game_InjectionErrorKind_NullClassDescription);
    Require(description->m_constructor != nullptr, known.error, "The class description has no constructor.",
            Game_InjectionErrorKind_NullConstructor);
    ManagedArrayHeader* values = ResolveAll(injector, known, description, target);
    if (values == nullptr)
        return target;
    CorvanObject* made = System_Reflection_ConstructorInfo_Invoke(description->m_constructor, values, nullptr);
    return made != nullptr ? made : target;
}

// The setter's call for a target class, as SetProperty below works it out: the method reached virtually and the
// property's class, when the direct call applies. Method and class records live as long as the process (the runtime
// starts once), so each thread keeps the answers for the setters and target classes it met last.
struct SetterCall
{
    const VmMethodRecord* setter;
    VmClassRecord* targetClass;
    const VmMethodRecord* called;
    VmClassRecord* propertyClass;
};

constexpr size_t kSetterCallSlots = 64;
thread_local SetterCall t_setterCalls[kSetterCallSlots];

SetterCall& SetterCallSlot(const VmMethodRecord* setter, VmClassRecord* targetClass)
{
    const auto mixed = (reinterpret_cast<uintptr_t>(setter) >> 4) ^ (reinterpret_cast<uintptr_t>(targetClass) >> 3);
    return t_setterCalls[(mixed ^ (mixed >> 7)) % kSetterCallSlots];
}

// A setter the injector calls itself rather than through PropertyInfo.SetValue: a one-parameter instance setter of a
// reference-typed property, declared by a class of the target. Gives the method reached virtually from the target
// and the property's class (a value must be of it); false when SetValue must decide.
bool DirectSetter(const VmMethodRecord* setter, CorvanObject* target, const VmMethodRecord** called, VmClassRecord** propertyClass)
{
    if (!corvan::vm::MethodIsInstance(setter) || corvan::vm::MethodParameterCount(setter) != 1 || setter->declaring_class == nullptr ||
        corvan::vm::IsInstanceOfClass(target, setter->declaring_class) == nullptr)
        return false;
    const TypeDescriptor* type = corvan::vm::MethodGetParameterType(setter, 0);
    VmClassRecord* klass = type != nullptr && !type->byref ? corvan::vm::ClassFromType(type) : nullptr;
    if (klass == nullptr || klass->valuetype)
        return false;
    const VmMethodRecord* reached = corvan::vm::VirtualMethodOf(target, setter);
    *called = reached != nullptr ? reached : setter;
    *propertyClass = klass;
    return true;
}

// Whether the method, of a reference class, returns nothing: compiled code's own call fits it.
bool ReturnsNothing(const VmMethodRecord* method)
{
    return !method->declaring_class->valuetype && method->return_type != nullptr && method->return_type->type == kElementVoid &&
           !method->return_type->byref;
}

// PropertyInfo.SetValue's effect. A one-parameter instance setter of a reference-typed property, given a target of
// its class and a value of the property's class, is called directly (virtually, as reflection does), without the
// argument array; any other case goes through SetValue with its checks and errors.
void SetProperty(System_Reflection_PropertyInfo* property, CorvanObject* target, CorvanObject* value)
{
    const VmMethodRecord* setter = corvan::classlib::reflection::PropertyOf(property)->set;
    if (setter != nullptr && target != nullptr && value != nullptr)
    {
        // A setter of a class returning nothing, met before with this target class: called as compiled code calls it.
        const SetterCall& known = SetterCallSlot(setter, target->klass);
        if (known.setter == setter && known.targetClass == target->klass && corvan::vm::IsInstanceOfClass(value, known.propertyClass) != nullptr)
        {
            corvan::vm::CallMethod<void>(known.called, target, value);
            return;
        }
    }
    const VmMethodRecord* called = nullptr;
    VmClassRecord* klass = nullptr;
    if (setter != nullptr && target != nullptr && value != nullptr && DirectSetter(setter, target, &called, &klass) &&
        corvan::vm::IsInstanceOfClass(value, klass) != nullptr)
    {
        // A setter of a class returning nothing is called as compiled code calls it; anything else through its
        // invoker.
        if (ReturnsNothing(called))
        {
            SetterCallSlot(setter, target->klass) = SetterCall{setter, target->klass, called, klass};
            corvan::vm::CallMethod<void>(called, target, value);
            return;
        }
        void* arguments[1] = {value};
        corvan::vm::RuntimeInvokeUnchecked(called, target, arguments);
        return;
    }
    System_Reflection_PropertyInfo_SetValue(property, target, value, nullptr);
}

// How one property's setter is called on objects of the planned class: the property object it was worked out for,
// the setter's code called directly with the value (null where SetProperty must decide) and the class the value
// must be of for that call. Property objects of the runtime live as long as the process (it caches them), so an
// entry whose property is the one at hand with a direct call was worked out for that very property.
struct PlannedSetter
{
    CorvanObject* property;
    const VmMethodRecord* called;
    VmClassRecord* propertyClass;
};

// The plan's intptr[] holds the planned class's record, then a PlannedSetter per property.
constexpr int64_t kPlanEntriesPerProperty = static_cast<int64_t>(sizeof(PlannedSetter) / sizeof(intptr_t));
static_assert(sizeof(PlannedSetter) == 3 * sizeof(intptr_t), "a planned setter is three entries of the plan");

// What SetProperty would call for this property and target class, less the value's test: the setter's override for
// the target's class when it is a one-parameter instance setter of a reference-typed property returning nothing,
// declared by a class of the target.
PlannedSetter WorkOutSetter(System_Reflection_PropertyInfo* property, CorvanObject* target)
{
    PlannedSetter planned{&property->object, nullptr, nullptr};
    if (corvan::vm::IsInstanceOfClass(&property->object, corvan::classlib::reflection::Classes().property) == nullptr)
        return planned;
    const VmMethodRecord* setter = corvan::classlib::reflection::PropertyOf(property)->set;
    const VmMethodRecord* called = nullptr;
    VmClassRecord* klass = nullptr;
    if (setter == nullptr || !DirectSetter(setter, target, &called, &klass) || !ReturnsNothing(called))
        return planned;
    planned.called = called;
    planned.propertyClass = klass;
    return planned;
}

// The description's injection plan for the target's class, made (empty: every entry is worked out on first use)
// when there is none, when the number of properties changed, or when it was made for another class. Null when there
// is nothing to inject.
PlannedSetter* PlanOf(Game_ClassDescription* description, CorvanObject* target, int32_t count, VmClassRecord* planArray)
{
    if (count == 0)
        return nullptr;
    const int64_t length = 1 + kPlanEntriesPerProperty * count;
    ManagedArrayHeader* plan = description->m_injectionPlan;
    auto* entries = plan != nullptr ? static_cast<intptr_t*>(ManagedArrayElements(plan)) : nullptr;
    if (plan == nullptr || static_cast<int64_t>(corvan::vm::ArrayLength(plan)) != length ||
        entries[0] != reinterpret_cast<intptr_t>(target->klass))
    {
        plan = corvan::vm::CodegenNewVector(planArray, length);
        entries = static_cast<intptr_t*>(ManagedArrayElements(plan));
        entries[0] = reinterpret_cast<intptr_t>(target->klass);
        description->m_injectionPlan = plan;
    }
    return reinterpret_cast<PlannedSetter*>(entries + 1);
}

bool IsPlanOf(Game_ClassDescription* description, const PlannedSetter* plan)
{
    ManagedArrayHeader* current = description->m_injectionPlan;
    return current != nullptr && reinterpret_cast<const intptr_t*>(plan) - 1 == static_cast<intptr_t*>(ManagedArrayElements(current));
}

// The value set into the property: through the plan's direct call when it applies (the property planned, the value
// of the planned class), else as SetProperty decides. A property not planned yet (or replaced in the description)
// is worked out again first.
void SetPlannedProperty(PlannedSetter& planned, System_Reflection_PropertyInfo* property, CorvanObject* target, CorvanObject* value)
{
    if (planned.property != &property->object)
        planned = WorkOutSetter(property, target);
    if (planned.called != nullptr &&
        (value->klass == planned.propertyClass || corvan::vm::IsInstanceOfClass(value, planned.propertyClass) != nullptr))
    {
        corvan::vm::CallMethod<void>(planned.called, target, value);
        return;
    }
    SetProperty(property, target, value);
}

void PropertyInjection(Game_Injector* injector, const Known& known, CorvanObject* target, Game_ClassDescription* description)
{
    Require(target != nullptr, known.error, "Property injection into a null target.", Game_InjectionErrorKind_NullTarget);
    Require(description != nullptr, known.error, "Property injection without a class description.", Game_InjectionErrorKind_NullClassDescription);
    const int32_t count = description->m_setters != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(description->m_setters)) : 0;
    const int32_t names = description->m_setterNames != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(description->m_setterNames)) : 0;
    Require(count == names, known.error, "The class description's properties and names differ in number.",
            Game_InjectionErrorKind_PropertyNameMismatch);
    ManagedArrayHeader* kept = KeptLookups(&description->m_setterLookups, count);
    PlannedSetter* plan = PlanOf(description, target, count, known.planArray);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* setter = corvan::vm::LoadArrayElement<Game_Pair_2_Object_Object*>(description->m_setters, i);
        CorvanObject* name = corvan::vm::LoadArrayElement<CorvanObject*>(description->m_setterNames, i);
        auto* property = setter != nullptr ? reinterpret_cast<System_Reflection_PropertyInfo*>(setter->m_Second) : nullptr;
        Require(property != nullptr, known.error, "Injection into a missing property.", Game_InjectionErrorKind_NullInjectionPoint);
        auto* type = reinterpret_cast<System_Type*>(setter->m_First);
        CorvanObject* value = KeptValue(injector, type, name, kept, i);
        if (value == nullptr)
        {
            value = ResolveValue(injector, known, type, name, target, kept, i);
            // An injection made for the value may have given the description another plan (an object of another
            // class injected with it): this one's entries are taken from the plan as it is now.
            if (!IsPlanOf(description, plan))
                plan = PlanOf(description, target, count, known.planArray);
        }
        if (value == nullptr)
            RaiseError(known.error, "A null value to inject into " + MemberName(&property->object) + " of " + TextOf(target) + ".",
                       Game_InjectionErrorKind_NullValueInjection);
        SetPlannedProperty(plan[i], property, target, value);
    }
}

bool IsEmptyArray(const ManagedArrayHeader* array)
{
    return array == nullptr || corvan::vm::ArrayLength(array) == 0;
}

void AfterInjection(const Known& known, CorvanObject* target, Game_ClassDescription* description)
{
    Require(target != nullptr, known.error, "After-injection calls on a null target.", Game_InjectionErrorKind_NullTarget);
    Require(description != nullptr, known.error, "After-injection calls without a class description.",
            Game_InjectionErrorKind_NullClassDescription);
    ManagedArrayHeader* methods = description->m_postConstructors;
    const int32_t count = methods != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(methods)) : 0;
    for (int32_t i = 0; i < count; ++i)
        System_Reflection_MethodBase_Invoke(corvan::vm::LoadArrayElement<System_Reflection_MethodBase*>(methods, i), target, nullptr, nullptr);
}

// Constructor injection (when asked), property injection and the after-injection calls, with the target's
// description already at hand.
CorvanObject* InjectDescribed(Game_Injector* injector, const Known& known, CorvanObject* target, Game_ClassDescription* description,
                              bool attemptConstructorInjection)
{
    // Most views have nothing injected: no property, no after-injection method, no constructor asked for.
    if (!attemptConstructorInjection && target != nullptr && description != nullptr && IsEmptyArray(description->m_setters) &&
        IsEmptyArray(description->m_setterNames) && IsEmptyArray(description->m_postConstructors))
        return target;
    if (attemptConstructorInjection)
        target = ConstructorInjection(injector, known, target, description);
    PropertyInjection(injector, known, target, description);
    AfterInjection(known, target, description);
    return target;
}

void CheckForInjection(Game_Injector* injector, VmClassRecord* error, CorvanObject* target)
{
    Require(injector->m_map != nullptr, error, "The injector has no injection map.", Game_InjectionErrorKind_NoMap);
    Require(injector->m_reflectionMap != nullptr, error, "The injector has no reflection map.", Game_InjectionErrorKind_NoReflectionMap);
    Require(target != nullptr, error, "Injection into a null target.", Game_InjectionErrorKind_NullTarget);
}
} // namespace

void Game_Injector_ctor(Game_Injector* receiver, const VmMethodRecord*)
{
    const auto uses = Game_Injector_ctor_Uses();
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    auto* factory = corvan::vm::NewObject<Game_InstanceFactory>(uses.InstanceFactory);
    Game_InstanceFactory_ctor(factory, nullptr);
    receiver->m_factory = factory;
}

Game_InstanceFactory* Game_Injector_get_factory(Game_Injector* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_factory; }
void Game_Injector_set_factory(Game_Injector* receiver, Game_InstanceFactory* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_factory = value; }
Game_InjectionMap* Game_Injector_get_map(Game_Injector* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_map; }
void Game_Injector_set_map(Game_Injector* receiver, Game_InjectionMap* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_map = value; }
Game_ReflectionMap* Game_Injector_get_reflectionMap(Game_Injector* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_reflectionMap; }
void Game_Injector_set_reflectionMap(Game_Injector* receiver, Game_ReflectionMap* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_reflectionMap = value; }

CorvanObject* Game_Injector_Instantiate(Game_Injector* receiver, Game_InjectionBinding* binding, const VmMethodRecord*)
{
    const auto uses = Game_Injector_Instantiate_Uses();
    Require(corvan::vm::CodegenNullCheck(receiver)->m_map != nullptr, uses.InjectionError, "The injector has no injection map.",
            Game_InjectionErrorKind_NoMap);
    Require(receiver->m_factory != nullptr, uses.InjectionError, "The injector has no instance factory.", Game_InjectionErrorKind_NoFactory);
    CorvanObject* result = nullptr;
    corvan::vm::TryFinally(
        [&] {
            if (binding != nullptr)
            {
                if (receiver->m_circularityCounts == nullptr)
                {
                    auto* counts = corvan::vm::NewObject<System_Collections_Generic_Dictionary_2_Object_Int32>(
                        uses.System_Collections_Generic_Dictionary_2_Object_Int32);
                    System_Collections_Generic_Dictionary_2_Object_Int32_ctor_0(counts, nullptr);
                    receiver->m_circularityCounts = counts;
                }
                // Emptied at every exit, so an outermost request finds nothing to count from.
                int32_t count = 0;
                if (System_Collections_Generic_Dictionary_2_Object_Int32_get_Count(receiver->m_circularityCounts, nullptr) > 0)
                    System_Collections_Generic_Dictionary_2_Object_Int32_TryGetValue(receiver->m_circularityCounts, &binding->object, &count,
                                                                                     nullptr);
                System_Collections_Generic_Dictionary_2_Object_Int32_set_Item(receiver->m_circularityCounts, &binding->object, ++count, nullptr);
                if (count > kCircularityLimit)
                    RaiseError(uses.InjectionError,
                               "A dependency cycle: the binding of " + KeysText(Base(binding)) +
                                   " entered instantiation more than " + std::to_string(kCircularityLimit) + " times.",
                               Game_InjectionErrorKind_CircularDependency);
            }
            CorvanObject* value = binding != nullptr ? Game_Binding_get_value(Base(binding), nullptr) : nullptr;
            System_Type* type = nullptr;
            Game_ClassDescription* description = nullptr;  // the made class's, when this request made the object
            if (IsTypeObjectByBases(value, uses.Type))
                type = reinterpret_cast<System_Type*>(value);
            else if (value == nullptr && binding != nullptr)
            {
                auto* keys = reinterpret_cast<ManagedArrayHeader*>(Game_Binding_get_key(Base(binding), nullptr));
                CorvanObject* first = keys != nullptr && corvan::vm::ArrayLength(keys) > 0 ? corvan::vm::LoadArrayElement<CorvanObject*>(keys, 0) : nullptr;
                type = IsTypeObjectByBases(first, uses.Type) ? reinterpret_cast<System_Type*>(first) : nullptr;
            }
            else
                result = value;
            if (type != nullptr)
            {
                if (System_Type_get_IsInterface(type, nullptr) || System_Type_get_IsAbstract(type, nullptr))
                    RaiseError(uses.InjectionError, "No class is bound to make an instance of " + TextOf(&type->object) + ".",
                               Game_InjectionErrorKind_AbstractNotBound);
                Require(receiver->m_reflectionMap != nullptr, uses.InjectionError, "The injector has no reflection map.",
                        Game_InjectionErrorKind_NoReflectionMap);
                description = Game_ReflectionMap_Get(receiver->m_reflectionMap, type, nullptr);
                const Known known{uses.InjectionError, uses.System_Object_Array, uses.Type, nullptr, nullptr, nullptr};
                ManagedArrayHeader* arguments = ResolveAll(receiver, known, description, nullptr);
                result = Game_InstanceFactory_Get_Arguments(receiver->m_factory, binding, arguments, nullptr);
            }
            if (result != nullptr && binding != nullptr)
            {
                // An object of the described class is injected with that description: one lookup per request. Any
                // other (a singleton made before, a value, a factory's substitute) is injected as Inject does it.
                if (binding->m_toInject && description != nullptr &&
                    TypeOfObject(result) == type)
                {
                    const auto injecting = Game_Injector_Inject_Constructor_Uses();
                    const Known known{injecting.InjectionError, injecting.System_Object_Array, injecting.Type, injecting.DecimalType,
                                      injecting.System_StringType, injecting.System_IntPtr_Array};
                    CheckForInjection(receiver, known.error, result);
                    if (!IsSkippedClass(type, known.decimalType, known.stringType))
                        result = InjectDescribed(receiver, known, result, description, false);
                }
                else if (binding->m_toInject)
                    result = Game_Injector_Inject_Constructor(receiver, result, false, nullptr);
                if (binding->m_kind == Game_InjectionBindingKind_Singleton || binding->m_kind == Game_InjectionBindingKind_Value)
                    binding->m_toInject = false;
            }
        },
        [&] {
            // Dropped by emptying: the next request counts from nothing again without making a new table.
            if (receiver->m_circularityCounts != nullptr)
                System_Collections_Generic_Dictionary_2_Object_Int32_Clear(receiver->m_circularityCounts, nullptr);
        });
    return result;
}

CorvanObject* Game_Injector_Inject(Game_Injector* receiver, CorvanObject* target, const VmMethodRecord*)
{
    return Game_Injector_Inject_Constructor(receiver, target, true, nullptr);
}

CorvanObject* Game_Injector_Inject_Constructor(Game_Injector* receiver, CorvanObject* target, bool attemptConstructorInjection,
                                               const VmMethodRecord*)
{
    return InjectWithKeptDescription(receiver, target, nullptr, attemptConstructorInjection);
}

CorvanObject* game::framework::InjectWithKeptDescription(Game_Injector* injector, CorvanObject* target, Game_ClassDescription* description,
                                                         bool attemptConstructorInjection)
{
    const auto uses = Game_Injector_Inject_Constructor_Uses();
    CheckForInjection(corvan::vm::CodegenNullCheck(injector), uses.InjectionError, target);
    if (IsSkippedObject(target, uses.DecimalType, uses.System_StringType))
        return target;
    const Known known{uses.InjectionError, uses.System_Object_Array, uses.Type, uses.DecimalType, uses.System_StringType,
                      uses.System_IntPtr_Array};
    if (description != nullptr)
        description->m_preGenerated = true;
    else
        description = DescriptionOf(injector, target);
    return InjectDescribed(injector, known, target, description, attemptConstructorInjection);
}

// Every injectable property back to null; nothing is called.
void Game_Injector_Uninject(Game_Injector* receiver, CorvanObject* target, const VmMethodRecord*)
{
    const auto uses = Game_Injector_Uninject_Uses();
    CheckForInjection(corvan::vm::CodegenNullCheck(receiver), uses.InjectionError, target);
    if (IsSkippedClass(TypeOfObject(target), uses.DecimalType, uses.System_StringType))
        return;
    Game_ClassDescription* description = DescriptionOf(receiver, target);
    const int32_t count = description->m_setters != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(description->m_setters)) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* setter = corvan::vm::LoadArrayElement<Game_Pair_2_Object_Object*>(description->m_setters, i);
        System_Reflection_PropertyInfo_SetValue(reinterpret_cast<System_Reflection_PropertyInfo*>(setter->m_Second), target, nullptr, nullptr);
    }
}

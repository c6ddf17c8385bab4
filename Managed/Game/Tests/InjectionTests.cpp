// Injection through the real runtime: class descriptions read from the fixtures' annotations, the injection map's
// providers (new instance, singleton, value; local and shared maps), the injector's checks, constructor and property
// injection, after-injection order, uninjection, and the factory's handling of constructors that fail.
#include "Managed/Game/Tests/FrameworkTestSupport.h"

#include "Managed/Game/Framework/ReflectionSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <functional>
#include <vector>

namespace game_tests
{
namespace
{
// Each test builds its own injection maps out of managed fixture classes, binds keys, then either
// asks the map for an instance or hands an object to the map's injector, and reads the outcome
// from the object's fields. The helpers wrap the runtime's raw calls so that binding reads as a
// chain ending in one binding. Some tests go beneath the map and edit the injector's fields or a
// cached class description, because the injector works from those same objects on its next call.
// The after-injection order is read from one static number that the holder objects share, so it
// must be zeroed before a stretch of a test that reads it.
class InjectionTest : public GameTest
{
protected:
    // The log belongs to the managed Holder class and not to any one holder, so digits written
    // before would mix with this test's own. It is zeroed after the base set-up has run.
    void SetUp() override
    {
        GameTest::SetUp();
        Log() = 0;
    }
    // Gives a reference into the class's static storage, so the same call serves to read the log
    // and to assign to it.
    static int32_t& Log()
    {
        return corvan::vm::StaticFieldsOf<GameTests_Wiring_Holder_StaticFields>(FixtureClass("Holder"))->s_Log;
    }
    // Type objects serve both as binding keys and as the values that say which class to make.
    // SystemType returns the same object under its more exact type, for calls that take a
    // System_Type.
    static CorvanObject* Type(const char* fixture) { return TypeObject(FixtureClass(fixture)); }
    static System_Type* SystemType(const char* fixture) { return reinterpret_cast<System_Type*>(Type(fixture)); }
    // Allocating and constructing are separate steps. The tests read m_injector, and the
    // reflection map and factory behind it, straight from the result, so the constructor has to
    // run before the map is handed out.
    static Game_InjectionMap* NewMap()
    {
        auto* map = corvan::vm::NewObject<Game_InjectionMap>(GameClass("InjectionMap"));
        Game_InjectionMap_ctor(map, nullptr);
        return map;
    }
    // The tests put a map behind this one by assigning m_sharedMap themselves after the
    // constructor has run.
    static Game_SharedInjectionMap* NewSharedMap()
    {
        auto* map = corvan::vm::NewObject<Game_SharedInjectionMap>(GameClass("SharedInjectionMap"));
        Game_SharedInjectionMap_ctor(map, nullptr);
        return map;
    }
    static Game_BindingRegistry* Registry(Game_InjectionMap* map) { return corvan::vm::AsBase<Game_BindingRegistry>(map); }
    // Goes through the virtual entry of the registry, so the class of the map decides what runs
    // and the helper serves local and shared maps alike. The cast relies on these maps handing out
    // injection bindings.
    static Game_InjectionBinding* Bind(Game_InjectionMap* map, CorvanObject* key)
    {
        return reinterpret_cast<Game_InjectionBinding*>(Game_BindingRegistry_Bind_Virtual(Registry(map), key));
    }
    // A null name asks for the unnamed binding of the key. Being a virtual call, it reaches into
    // the shared map when given a map that has one, unlike the plain GetBinding_Named call used
    // further down.
    static Game_InjectionBinding* Get(Game_InjectionMap* map, CorvanObject* key, CorvanObject* name = nullptr)
    {
        return reinterpret_cast<Game_InjectionBinding*>(Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(Registry(map), key, name));
    }
    // To and Named both return an injection binding, so they can be nested in either order: most
    // callers give the value first, while the ReflectAll test gives the name first.
    static Game_InjectionBinding* To(Game_InjectionBinding* binding, CorvanObject* value)
    {
        return reinterpret_cast<Game_InjectionBinding*>(Game_Binding_To(corvan::vm::AsBase<Game_Binding>(binding), value, nullptr));
    }
    static Game_InjectionBinding* Named(Game_InjectionBinding* binding, CorvanObject* name)
    {
        return reinterpret_cast<Game_InjectionBinding*>(Game_Binding_ToName(corvan::vm::AsBase<Game_Binding>(binding), name, nullptr));
    }
    // Closes the open List`1 over System.Object. The argument vector has one element because the
    // definition has one type parameter.
    static System_Type* ListOfObjects()
    {
        auto* definition = reinterpret_cast<System_Type*>(TypeObject(ClassOf("mscorlib", "System.Collections.Generic", "List`1")));
        ManagedArrayHeader* arguments = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().systemtype_class, 1);
        corvan::vm::StoreArrayReference(arguments, 0, TypeObject(corvan::vm::CoreClasses().object_class));
        return System_Type_MakeGenericType(definition, arguments, nullptr);
    }
    static System_Collections_Generic_List_1_Object* NewObjectList()
    {
        return reinterpret_cast<System_Collections_Generic_List_1_Object*>(System_Activator_CreateInstance(ListOfObjects(), nullptr));
    }
    // Makes the object through its parameterless constructor with no injector involved, so
    // whatever an injector is later expected to set has not been set by one yet.
    static CorvanObject* New(const char* fixture) { return System_Activator_CreateInstance(SystemType(fixture), nullptr); }
    // Leaf as a new instance per request, IService (named "named") and the context key 2 to singletons.
    static Game_InjectionMap* HolderMap()
    {
        Game_InjectionMap* map = NewMap();
        To(Bind(map, Type("Leaf")), Type("Leaf"));
        Game_InjectionBinding_ToSingleton(Named(To(Bind(map, Type("IService")), Type("Service")), Text("named")), nullptr);
        Game_ContextKey bus = Game_ContextKey_ContextBus;
        // This is the second binding of the Leaf key and has no name until Named runs. Two strong
        // bindings under one key and name are a held conflict, so the name must be in place before
        // anything is requested. The name is a freshly boxed enum value, and the annotation's own
        // box still finds it, so names match by value and not by object.
        Game_InjectionBinding_ToSingleton(Named(To(Bind(map, Type("Leaf")), Type("Leaf")), corvan::vm::BoxValue(GameClass("ContextKey"), &bus)), nullptr);
        return map;
    }
    // The circularity counts an injector still holds (none when it never made its table).
    static int32_t CountsLeft(Game_InjectionMap* map)
    {
        auto* counts = map->m_injector->m_circularityCounts;
        // Zero stands for a missing table as well as an empty one, so it does not show that a
        // request ever ran. The callers establish that first through the error the request raised.
        return counts != nullptr ? System_Collections_Generic_Dictionary_2_Object_Int32_get_Count(counts, nullptr) : 0;
    }
    // Asks the injector's own reflection map, so the result is the very description that the next
    // injection uses. Tests depend on this when they clear a field of it or reorder its arrays.
    static Game_ClassDescription* Describe(Game_InjectionMap* map, const char* fixture)
    {
        return Game_ReflectionMap_Get(map->m_injector->m_reflectionMap, SystemType(fixture), nullptr);
    }
};

TEST_F(InjectionTest, DescriptionsChooseTheConstructorAndListAnnotatedPropertiesAndMethods)
{
    Game_InjectionMap* map = NewMap();
    // A constructor without parameters is chosen here, which is also why the injector hands a
    // ManyConstructors object back unchanged in a later test.
    Game_ClassDescription* many = Describe(map, "ManyConstructors");
    EXPECT_EQ(corvan::vm::ArrayLength(many->m_constructorParameters), 0u);
    Game_ClassDescription* preferring = Describe(map, "Preferring");
    ASSERT_EQ(corvan::vm::ArrayLength(preferring->m_constructorParameters), 2u);
    // The parameter array holds types in the constructor's order, so index 1 is the second
    // parameter.
    EXPECT_EQ(&corvan::vm::LoadArrayElement<System_Type*>(preferring->m_constructorParameters, 1)->object, Type("IService"));

    Game_ClassDescription* holder = Describe(map, "Holder");
    // The order of these three checks matters. The first Get builds the description with the flag
    // off; the second returns the same object and turns the flag on, so the flag has to be read as
    // false before Holder is described again.
    EXPECT_FALSE(holder->m_preGenerated);
    EXPECT_EQ(Describe(map, "Holder"), holder);
    EXPECT_TRUE(holder->m_preGenerated);
    // leaf (no name), service ("named"), bus (the boxed context key); the plain count is not injected.
    ASSERT_EQ(corvan::vm::ArrayLength(holder->m_setters), 3u);
    // Setters and names are parallel arrays: the name at index i belongs to the property at index
    // i. A difference in length is an error of its own when injecting.
    ASSERT_EQ(corvan::vm::ArrayLength(holder->m_setterNames), 3u);
    // The first half of a pair is the type to look up. The second half is the property to set,
    // which a later test clears to provoke a missing injection point.
    auto setterType = [&](int32_t i) { return corvan::vm::LoadArrayElement<Game_Pair_2_Object_Object*>(holder->m_setters, i)->m_First; };
    EXPECT_EQ(setterType(0), Type("Leaf"));
    EXPECT_EQ(setterType(1), Type("IService"));
    EXPECT_EQ(corvan::vm::LoadArrayElement<CorvanObject*>(holder->m_setterNames, 0), nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(corvan::vm::LoadArrayElement<ManagedStringHeader*>(holder->m_setterNames, 1)), "named");
    CorvanObject* key = corvan::vm::LoadArrayElement<CorvanObject*>(holder->m_setterNames, 2);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->klass, GameClass("ContextKey"));
    // The annotation's box is an object of its own, so the value inside is compared and not the
    // reference.
    EXPECT_EQ(*static_cast<int32_t*>(corvan::vm::UnboxValuePointer(key)), Game_ContextKey_ContextBus);
    // These four methods are the source of the four digits in 1523, the log's value after one
    // holder has been injected.
    EXPECT_EQ(corvan::vm::ArrayLength(holder->m_postConstructors), 4u);
}

TEST_F(InjectionTest, ClassesThatCannotBeDescribedRaiseAndCacheNothing)
{
    struct Case
    {
        const char* fixture;
        int32_t kind;
        // Text that the message must contain: the full class name where no constructor can be
        // used, and the property's name where the property is at fault.
        const char* named;
    };
    const Case cases[] = {
        {"IService", Game_ReflectionErrorKind_NoConstructor, "GameTests.Wiring.IService"},
        {"Abstract", Game_ReflectionErrorKind_NoConstructor, "GameTests.Wiring.Abstract"},
        {"HiddenInject", Game_ReflectionErrorKind_NonPublicInjectProperty, "leaf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        Game_InjectionMap* map = NewMap();
        // The second attempt matters: a half-built description kept by the first would be found in
        // the cache and returned without an error.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const RaisedError raised = ErrorRaisedBy([&] { Describe(map, c.fixture); });
            EXPECT_EQ(raised.type, "ReflectionError");
            EXPECT_EQ(raised.kind, c.kind);
            EXPECT_NE(raised.message.find(c.named), std::string::npos) << raised.message;
        }
        // The reflection map is itself a binding registry keyed by type, so the absence of a
        // binding for the class shows directly that nothing was cached.
        EXPECT_EQ(Game_BindingRegistry_GetBinding_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map->m_injector->m_reflectionMap),
                                                                        Type(c.fixture)),
                  nullptr);
    }
}

TEST_F(InjectionTest, InjectedPropertiesAndAfterInjectionCallsInPriorityOrder)
{
    Game_InjectionMap* map = HolderMap();
    // HolderMap leaves Holder itself unbound, so each test chooses how holders are provided. Bound
    // like this, with no singleton call, each request makes and injects a new one.
    To(Bind(map, Type("Holder")), Type("Holder"));
    auto* holder = reinterpret_cast<GameTests_Wiring_Holder*>(Game_InjectionMap_GetInstance(map, Type("Holder"), nullptr));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Log(), 1523);  // priorities 1, 1, 2, 3; the two 1s in declaration order
    ASSERT_NE(holder->leaf_k__BackingField, nullptr);
    EXPECT_EQ(holder->leaf_k__BackingField->object.klass, FixtureClass("Leaf"));
    ASSERT_NE(holder->service_k__BackingField, nullptr);
    // The property is declared as IService, so the class check shows that the binding's value was
    // made and not just that something was set.
    EXPECT_EQ(holder->service_k__BackingField->klass, FixtureClass("Service"));
    ASSERT_NE(holder->bus_k__BackingField, nullptr);
    EXPECT_NE(holder->bus_k__BackingField, holder->leaf_k__BackingField);  // a singleton, not a new instance

    // A new instance per request; the singleton service is shared between them.
    auto* other = reinterpret_cast<GameTests_Wiring_Holder*>(Game_InjectionMap_GetInstance(map, Type("Holder"), nullptr));
    EXPECT_NE(other, holder);
    // Leaf is bound without a singleton call, so the two holders get separate leaves although both
    // lookups end at the same binding.
    EXPECT_NE(other->leaf_k__BackingField, holder->leaf_k__BackingField);
    EXPECT_EQ(other->service_k__BackingField, holder->service_k__BackingField);

    // Uninjection clears every injected property and calls nothing.
    Log() = 0;
    // Two holders have written to the log by now, which is why it was zeroed just before. If it is
    // still zero afterwards, no after-injection method ran.
    Game_Injector_Uninject(map->m_injector, &holder->object, nullptr);
    EXPECT_EQ(holder->leaf_k__BackingField, nullptr);
    EXPECT_EQ(holder->service_k__BackingField, nullptr);
    EXPECT_EQ(holder->bus_k__BackingField, nullptr);
    EXPECT_EQ(Log(), 0);
}

TEST_F(InjectionTest, SingletonsAndValuesAreInjectedOnce)
{
    Game_InjectionMap* map = HolderMap();
    // The returned binding is kept so that its m_toInject flag can be read after the requests.
    Game_InjectionBinding* singleton = Game_InjectionBinding_ToSingleton(To(Bind(map, Type("Holder")), Type("Holder")), nullptr);
    CorvanObject* first = Game_InjectionMap_GetInstance(map, Type("Holder"), nullptr);
    EXPECT_EQ(Game_InjectionMap_GetInstance(map, Type("Holder"), nullptr), first);
    // Read after two requests: one round of the four methods gives 1523, so the second request
    // returned the object without injecting it again.
    EXPECT_EQ(Log(), 1523);
    // The flag is what keeps later requests from injecting again. It is off once the first request
    // has injected the instance.
    EXPECT_FALSE(singleton->m_toInject);

    Game_InjectionMap* values = HolderMap();
    // Made outside the map, so its properties are still to be injected when the binding receives
    // it. The first request does that and the second must not repeat it.
    CorvanObject* given = New("Holder");
    Game_InjectionBinding* value = Game_InjectionBinding_ToValue(Bind(values, Type("Holder")), given, nullptr);
    // Asking for a singleton on a binding that already holds a value leaves its kind as Value.
    // Otherwise the object given here could be taken for a class still to be made.
    Game_InjectionBinding_ToSingleton(value, nullptr);
    EXPECT_EQ(value->m_kind, Game_InjectionBindingKind_Value);
    Log() = 0;
    // The given object itself comes back. Injecting Holder fills properties but builds no
    // replacement, because it needs no constructor parameters.
    EXPECT_EQ(Game_InjectionMap_GetInstance(values, Type("Holder"), nullptr), given);
    EXPECT_EQ(Game_InjectionMap_GetInstance(values, Type("Holder"), nullptr), given);
    EXPECT_EQ(Log(), 1523);
}

TEST_F(InjectionTest, ConstructorInjectionReplacesTheTargetOnlyWithParameters)
{
    Game_InjectionMap* map = HolderMap();
    // HolderMap has IService only under the name "named". This adds an unnamed singleton beside it
    // before the constructor's parameters are looked up.
    Game_InjectionBinding_ToSingleton(To(Bind(map, Type("IService")), Type("Service")), nullptr);
    // The activator uses the parameterless constructor, whereas the class description chose the
    // one with two parameters. Inject therefore builds a second object with the chosen constructor
    // and returns that, so a caller has to go on with the returned reference and not the one it
    // passed in.
    CorvanObject* target = New("Preferring");
    auto* made = reinterpret_cast<GameTests_Wiring_Preferring*>(Game_Injector_Inject(map->m_injector, target, nullptr));
    EXPECT_NE(&made->object, target);
    EXPECT_NE(made->m_Leaf, nullptr);
    EXPECT_NE(made->m_Service, nullptr);
    CorvanObject* plain = New("ManyConstructors");
    // The constructor chosen for this class has no parameters, so there is nothing to build anew
    // and the same object is returned.
    EXPECT_EQ(Game_Injector_Inject(map->m_injector, plain, nullptr), plain);
    // Skipped classes come back as they are.
    CorvanObject* text = Text("text");
    EXPECT_EQ(Game_Injector_Inject(map->m_injector, text, nullptr), text);
    CorvanObject* number = BoxInt(4);
    EXPECT_EQ(Game_Injector_Inject(map->m_injector, number, nullptr), number);
    // Nothing is compared here: the check is that uninjecting a boxed number returns without
    // raising an error.
    Game_Injector_Uninject(map->m_injector, number, nullptr);
}

TEST_F(InjectionTest, EveryCheckOfTheInjectorRaisesItsKind)
{
    struct Case
    {
        const char* what;
        int32_t kind;
        // Receives a fresh HolderMap, breaks one thing in it and then makes the call that should
        // raise the kind.
        std::function<void(Game_InjectionMap*)> call;
    };
    // Describing Holder first puts its description into the cache, so what a case then changes is
    // met by the injection that follows.
    auto holderDescription = [](Game_InjectionMap* map) { return Describe(map, "Holder"); };
    const Case cases[] = {
        {"no map", Game_InjectionErrorKind_NoMap,
         [](Game_InjectionMap* map) {
             Game_Injector* injector = map->m_injector;
             injector->m_map = nullptr;
             // The binding comes from a second, intact map. The missing map of this injector is
             // thus the one thing wrong with the call.
             Game_Injector_Instantiate(injector, Get(HolderMap(), Type("Leaf")), nullptr);
         }},
        {"no factory", Game_InjectionErrorKind_NoFactory,
         [](Game_InjectionMap* map) {
             map->m_injector->m_factory = nullptr;
             Game_InjectionMap_GetInstance(map, Type("Leaf"), nullptr);
         }},
        {"no reflection map", Game_InjectionErrorKind_NoReflectionMap,
         [](Game_InjectionMap* map) {
             map->m_injector->m_reflectionMap = nullptr;
             Game_Injector_Inject(map->m_injector, New("Holder"), nullptr);
         }},
        {"null target", Game_InjectionErrorKind_NullTarget, [](Game_InjectionMap* map) { Game_Injector_Inject(map->m_injector, nullptr, nullptr); }},
        {"no binding", Game_InjectionErrorKind_NullBinding,
         [](Game_InjectionMap* map) { Game_InjectionMap_GetInstance_Named(map, Type("Unbound"), Text("nobody"), nullptr); }},
        {"no binding for a property", Game_InjectionErrorKind_NullBinding,
         [](Game_InjectionMap* map) { Game_Injector_Inject(map->m_injector, New("NeedsUnbound"), nullptr); }},
        {"an interface without a class", Game_InjectionErrorKind_AbstractNotBound,
         [](Game_InjectionMap* map) {
             // The interface is bound to itself, so a binding is found but its value names nothing
             // that can be constructed. That separates this case from a missing binding.
             Game_InjectionBinding_ToSingleton(To(Bind(map, Type("IExtra")), Type("IExtra")), nullptr);
             Game_InjectionMap_GetInstance(map, Type("IExtra"), nullptr);
         }},
        {"a null value to inject", Game_InjectionErrorKind_NullValueInjection,
         [](Game_InjectionMap* map) {
             // HolderMap already binds Leaf, so the old binding goes first; a second strong one
             // would raise a conflict instead. The constructor of Throwing fails and the factory
             // gives null. A direct request would pass that null on, but setting a property with
             // it is an error.
             Game_BindingRegistry_Unbind_System_Object_Virtual(Registry(map), Type("Leaf"));
             To(Bind(map, Type("Leaf")), Type("Throwing"));
             Game_Injector_Inject(map->m_injector, New("Holder"), nullptr);
         }},
        {"no description", Game_InjectionErrorKind_NullClassDescription,
         [&](Game_InjectionMap* map) {
             Game_ClassDescription* description = holderDescription(map);
             // Only the value is taken out and the cached binding stays. The reflection map then
             // finds an entry with nothing in it, instead of finding no entry and describing the
             // class anew.
             Game_Binding* cached = Game_BindingRegistry_GetBinding_System_Object_Virtual(
                 corvan::vm::AsBase<Game_BindingRegistry>(map->m_injector->m_reflectionMap), Type("Holder"));
             Game_Binding_RemoveValue(cached, &description->object, nullptr);
             Game_Injector_Inject(map->m_injector, New("Holder"), nullptr);
         }},
        {"no constructor", Game_InjectionErrorKind_NullConstructor,
         [&](Game_InjectionMap* map) {
             holderDescription(map)->m_constructor = nullptr;
             Game_Injector_Inject(map->m_injector, New("Holder"), nullptr);
         }},
        {"names and properties differ", Game_InjectionErrorKind_PropertyNameMismatch,
         [&](Game_InjectionMap* map) {
             Game_ClassDescription* description = holderDescription(map);
             // Holder has three injected properties, so a vector with one name makes the lengths 3
             // and 1. The elements are not looked at by this case, only the difference counts.
             description->m_setterNames = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, 1);
             Game_Injector_Inject(map->m_injector, New("Holder"), nullptr);
         }},
        {"a missing property", Game_InjectionErrorKind_NullInjectionPoint,
         [&](Game_InjectionMap* map) {
             // The type half of the pair stays, so the property's value can still be looked up;
             // only the property to set is gone.
             corvan::vm::LoadArrayElement<Game_Pair_2_Object_Object*>(holderDescription(map)->m_setters, 0)->m_Second = nullptr;
             Game_Injector_Inject(map->m_injector, New("Holder"), nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new map per case, because several cases break the injector or its cached descriptions
        // and would spoil the next one.
        Game_InjectionMap* map = HolderMap();
        const RaisedError raised = ErrorRaisedBy([&] { c.call(map); });
        EXPECT_EQ(raised.type, "InjectionError") << raised.message;
        EXPECT_EQ(raised.kind, c.kind) << raised.message;
    }
}

TEST_F(InjectionTest, MessagesNameTheKeyNameAndClass)
{
    Game_InjectionMap* map = NewMap();
    const RaisedError missing = ErrorRaisedBy([&] { Game_InjectionMap_GetInstance_Named(map, Type("Unbound"), Text("nobody"), nullptr); });
    EXPECT_NE(missing.message.find("GameTests.Wiring.Unbound"), std::string::npos) << missing.message;
    EXPECT_NE(missing.message.find("nobody"), std::string::npos) << missing.message;
    // Bound with no value, so the key itself stands as the class to make. The message can
    // therefore name Abstract although no To call mentioned it.
    Game_InjectionBinding_ToSingleton(Bind(map, Type("Abstract")), nullptr);
    const RaisedError abstract = ErrorRaisedBy([&] { Game_InjectionMap_GetInstance(map, Type("Abstract"), nullptr); });
    EXPECT_EQ(abstract.kind, Game_InjectionErrorKind_AbstractNotBound);
    EXPECT_NE(abstract.message.find("GameTests.Wiring.Abstract"), std::string::npos) << abstract.message;
    // The factory itself refuses an interface key too.
    Game_InjectionBinding* plain = Bind(map, Type("IService"));
    // Calls the factory directly, past the map and the injector, so the refusal seen here is its
    // own check and not one of theirs.
    const RaisedError direct = ErrorRaisedBy([&] { Game_InstanceFactory_Get(map->m_injector->m_factory, plain, nullptr); });
    EXPECT_EQ(direct.kind, Game_InjectionErrorKind_AbstractNotBound);
    EXPECT_NE(direct.message.find("GameTests.Wiring.IService"), std::string::npos) << direct.message;
}

TEST_F(InjectionTest, ACycleOfConstructorsRaisesCircularDependency)
{
    Game_InjectionMap* map = NewMap();
    // Both classes are bound as new instances, so no finished object can end the round. The
    // injector's circularity counts are what stop it.
    To(Bind(map, Type("Chicken")), Type("Chicken"));
    To(Bind(map, Type("Egg")), Type("Egg"));
    const RaisedError raised = ErrorRaisedBy([&] { Game_InjectionMap_GetInstance(map, Type("Chicken"), nullptr); });
    EXPECT_EQ(raised.kind, Game_InjectionErrorKind_CircularDependency) << raised.message;
    // The message names the class whose binding went round, not the binding's key list.
    EXPECT_NE(raised.message.find("the binding of GameTests.Wiring."), std::string::npos) << raised.message;
    EXPECT_EQ(raised.message.find("[]"), std::string::npos) << raised.message;
    // The error passes through several nested requests on its way out. Each must take back its
    // count, or a later valid request would start from a raised one.
    EXPECT_EQ(CountsLeft(map), 0);
}

// Failed requests leave no counts behind: ten of them, then an eleventh fails with its own kind.
TEST_F(InjectionTest, FailedRequestsLeaveNoCircularityCounts)
{
    Game_InjectionMap* map = NewMap();
    To(Bind(map, Type("NeedsUnbound")), Type("NeedsUnbound"));
    for (int i = 0; i < 11; ++i)
    {
        SCOPED_TRACE(i);
        const RaisedError raised = ErrorRaisedBy([&] { Game_InjectionMap_GetInstance(map, Type("NeedsUnbound"), nullptr); });
        // Counts left by the earlier failures would add up on the same binding until
        // CircularDependency was raised instead. The kind has to stay NullBinding in all eleven
        // rounds.
        EXPECT_EQ(raised.kind, Game_InjectionErrorKind_NullBinding) << raised.message;
    }
    EXPECT_EQ(CountsLeft(map), 0);
}

TEST_F(InjectionTest, AFailingConstructorGivesNullAndIsLogged)
{
    Game_InjectionMap* map = NewMap();
    To(Bind(map, Type("Leaf")), Type("Throwing"));
    // The constructor's exception does not reach the caller. A null result is the sign of failure
    // here, so code that asks the map directly has to check for it.
    EXPECT_EQ(Game_InjectionMap_GetInstance(map, Type("Leaf"), nullptr), nullptr);
    bool logged = false;
    // All three texts must stand in one and the same log line: the class, the exception's type and
    // its message. Spread over separate lines they would not count.
    for (const auto& [level, line] : Recorded().logLines)
        logged = logged || (line.find("GameTests.Wiring.Throwing") != std::string::npos && line.find("InvalidOperationException") != std::string::npos &&
                            line.find("no leaf today") != std::string::npos);
    EXPECT_TRUE(logged);
    // A singleton stays unmade.
    Game_InjectionMap* singletons = NewMap();
    Game_InjectionBinding* binding = Game_InjectionBinding_ToSingleton(To(Bind(singletons, Type("Leaf")), Type("Throwing")), nullptr);
    EXPECT_EQ(Game_InjectionMap_GetInstance(singletons, Type("Leaf"), nullptr), nullptr);
    // The binding still holds the class and not a null or half-made instance, so the failed
    // attempt has not overwritten what is to be made.
    EXPECT_EQ(Game_Binding_get_value(corvan::vm::AsBase<Game_Binding>(binding), nullptr), Type("Throwing"));
}

TEST_F(InjectionTest, SetValueRefusesAValueNoKeyAcceptsAndKeepsTheOldOne)
{
    Game_InjectionMap* map = NewMap();
    CorvanObject* service = New("Service");
    Game_InjectionBinding* binding = Game_InjectionBinding_ToValue(Bind(map, Type("IService")), service, nullptr);
    // A Leaf does not satisfy the IService key the binding was made under. The check comes before
    // the value is stored, which is why the service is still there afterwards.
    const RaisedError raised = ErrorRaisedBy([&] { Game_InjectionBinding_SetValue(binding, New("Leaf"), nullptr); });
    EXPECT_EQ(raised.kind, Game_InjectionErrorKind_IllegalBindingValue);
    EXPECT_EQ(Game_Binding_get_value(corvan::vm::AsBase<Game_Binding>(binding), nullptr), service);
    // Null is refused as well, but with the runtime's own exception type and not as an
    // InjectionError, so a handler for the one does not catch the other.
    EXPECT_EQ(ErrorRaisedBy([&] { Game_InjectionBinding_SetValue(binding, nullptr, nullptr); }).type, "NullReferenceException");
}

TEST_F(InjectionTest, GenericClassTests)
{
    auto* definition = reinterpret_cast<System_Type*>(TypeObject(ClassOf("mscorlib", "System.Collections.Generic", "List`1")));
    System_Type* listOfObjects = ListOfObjects();
    // The next two calls swap their arguments: the answer is true with the generic type first and
    // false with it second, so the order at a call site matters.
    EXPECT_TRUE(Game_InjectionBinding_HasGenericAssignableFrom(listOfObjects, SystemType("Leaf"), nullptr));
    EXPECT_FALSE(Game_InjectionBinding_HasGenericAssignableFrom(SystemType("Leaf"), listOfObjects, nullptr));
    // Compares a closed type, the list of objects, with an open definition. Leaf fails the same
    // comparison just below.
    EXPECT_TRUE(Game_InjectionBinding_IsGenericClassAssignable(listOfObjects, definition, nullptr));
    EXPECT_FALSE(Game_InjectionBinding_IsGenericClassAssignable(SystemType("Leaf"), definition, nullptr));
    ManagedArrayHeader* interfaces = System_Type_GetInterfaces(listOfObjects, nullptr);
    bool checkedInterface = false;
    // Stops at the first generic interface found. The flag is checked after the loop so that a
    // list without one fails the test instead of passing with nothing compared.
    for (uint32_t i = 0; i < interfaces->max_length && !checkedInterface; ++i)
    {
        System_Type* candidate = corvan::vm::LoadArrayElement<System_Type*>(interfaces, static_cast<int32_t>(i));
        if (System_Type_get_IsGenericType(candidate, nullptr))
        {
            checkedInterface = true;
            EXPECT_TRUE(Game_InjectionBinding_IsGenericClassAssignable(listOfObjects, System_Type_GetGenericTypeDefinition(candidate, nullptr), nullptr));
        }
    }
    EXPECT_TRUE(checkedInterface);
}

TEST_F(InjectionTest, ReflectCountsDescribableClassesOnce)
{
    Game_InjectionMap* map = NewMap();
    System_Collections_Generic_List_1_Object* classes = NewObjectList();
    for (CorvanObject* type : {TypeObject(corvan::vm::CoreClasses().int32_class), TypeObject(corvan::vm::CoreClasses().string_class), Type("Leaf"), Type("Holder")})
        System_Collections_Generic_List_1_Object_Add(classes, type, nullptr);
    // Four types go in and two are counted: the integer and string classes are skipped, Leaf and
    // Holder are described.
    EXPECT_EQ(Game_InjectionMap_Reflect(map, classes, nullptr), 2);
    // A first Get would return a description with the flag off. Finding it on shows that Reflect
    // had already put the description in the cache.
    EXPECT_TRUE(Describe(map, "Leaf")->m_preGenerated);
    EXPECT_TRUE(Describe(map, "Holder")->m_preGenerated);

    Game_InjectionMap* all = NewMap();
    To(Bind(all, Type("Leaf")), Type("Leaf"));
    Game_InjectionBinding_ToValue(Bind(all, Type("IService")), New("Service"), nullptr);
    To(Named(Bind(all, Type("Leaf")), Text("again")), Type("Leaf"));
    // Three bindings give two classes: Leaf is bound twice, unnamed and as "again", and counts
    // once, while the bound service object counts through its class.
    EXPECT_EQ(Game_InjectionMap_ReflectAll(all, nullptr), 2);  // Leaf once, Service
}

TEST_F(InjectionTest, TheSharedMapServesWhatTheLocalOneLacksAndTakesSharedBindings)
{
    Game_SharedInjectionMap* local = NewSharedMap();
    Game_InjectionMap* shared = NewMap();
    local->m_sharedMap = shared;
    auto* localMap = corvan::vm::AsBase<Game_InjectionMap>(local);
    Game_InjectionBinding* sharedLeaf = To(Bind(shared, Type("Leaf")), Type("Leaf"));
    // The local map has no Leaf yet, so the very binding object of the shared map is returned, not
    // a copy of it.
    EXPECT_EQ(Get(localMap, Type("Leaf")), sharedLeaf);
    Game_InjectionBinding* localLeaf = To(Bind(localMap, Type("Leaf")), Type("Leaf"));
    EXPECT_EQ(Get(localMap, Type("Leaf")), localLeaf);

    Game_InjectionBinding* service = To(Bind(localMap, Type("IService")), Type("Service"));
    // This call is not the virtual one and looks at the local map's own bindings alone. That makes
    // it the way to tell where a binding is kept, since Get also finds shared ones.
    EXPECT_EQ(Game_BindingRegistry_GetBinding_Named(Registry(localMap), Type("IService"), nullptr, nullptr), corvan::vm::AsBase<Game_Binding>(service));
    // Moves the binding from the local map to the shared one. Afterwards the local map's own table
    // lacks it, yet both maps still serve the same object through Get.
    Game_InjectionBinding_Shared(service, nullptr);
    EXPECT_EQ(Game_BindingRegistry_GetBinding_Named(Registry(localMap), Type("IService"), nullptr, nullptr), nullptr);
    EXPECT_EQ(Get(shared, Type("IService")), service);
    EXPECT_EQ(Get(localMap, Type("IService")), service);
    // The injector follows the map that holds the binding: the shared map's for the moved service,
    // the local map's own for the leaf bound there.
    EXPECT_EQ(Game_InjectionMap_InjectorFor_Virtual(localMap, service), shared->m_injector);
    EXPECT_EQ(Game_InjectionMap_InjectorFor_Virtual(localMap, localLeaf), localMap->m_injector);
}
// The injector keeps each property's lookup in the class description; a binding added, removed or replaced under the
// key, a conflict held, or a change in the shared map behind a local one is seen by the next injection.
TEST_F(InjectionTest, KeptPropertyLookupsFollowBindingsAddedRemovedAndReplaced)
{
    Game_InjectionMap* map = HolderMap();
    To(Bind(map, Type("Holder")), Type("Holder"));
    // Holder is bound as a new instance, so each call injects another holder and goes through the
    // leaf property's lookup again.
    auto leafOf = [&] {
        auto* holder = reinterpret_cast<GameTests_Wiring_Holder*>(Game_InjectionMap_GetInstance(map, Type("Holder"), nullptr));
        return holder != nullptr ? &holder->leaf_k__BackingField->object : nullptr;
    };
    // This first request makes the injector keep its lookups. Without it the changes below would
    // be met by a first lookup and prove nothing about kept ones.
    ASSERT_NE(leafOf(), nullptr);

    // Unbound and bound again, weakly, to a value.
    CorvanObject* first = New("Leaf");
    Game_BindingRegistry_Unbind_System_Object_Virtual(Registry(map), Type("Leaf"));
    Game_Binding_Weak(corvan::vm::AsBase<Game_Binding>(Game_InjectionBinding_ToValue(Bind(map, Type("Leaf")), first, nullptr)), nullptr);
    EXPECT_EQ(leafOf(), first);
    // A strong binding replaces the weak one.
    CorvanObject* second = New("Leaf");
    // No unbinding is needed here because the binding in place is weak. With a strong one in place
    // the same line would create a conflict, as the end of this test shows.
    Game_InjectionBinding_ToValue(Bind(map, Type("Leaf")), second, nullptr);
    EXPECT_EQ(leafOf(), second);
    // The named service replaced by a value under the same name.
    CorvanObject* service = New("Service");
    // Unbinds under the name, which is where HolderMap put the service. The new value is then
    // given the same name, so that the property's annotation finds it.
    Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(Registry(map), Type("IService"), Text("named"));
    Named(Game_InjectionBinding_ToValue(Bind(map, Type("IService")), service, nullptr), Text("named"));
    auto* holder = reinterpret_cast<GameTests_Wiring_Holder*>(Game_InjectionMap_GetInstance(map, Type("Holder"), nullptr));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->service_k__BackingField, service);

    // Removed: the next injection finds no binding.
    Game_BindingRegistry_Unbind_System_Object_Virtual(Registry(map), Type("Leaf"));
    EXPECT_EQ(ErrorRaisedBy([&] { leafOf(); }).kind, Game_InjectionErrorKind_NullBinding);
    // Two strong bindings are a held conflict: injecting raises it, though the property's lookup was kept.
    Game_InjectionBinding_ToValue(Bind(map, Type("Leaf")), first, nullptr);
    EXPECT_EQ(leafOf(), first);
    // Binding the second strong value raises nothing by itself. The conflict is held in the
    // registry and comes out at the injection below, as a BindingError and not an InjectionError.
    Game_InjectionBinding_ToValue(Bind(map, Type("Leaf")), second, nullptr);
    CorvanObject* target = New("Holder");
    EXPECT_EQ(ErrorRaisedBy([&] { Game_Injector_Inject(map->m_injector, target, nullptr); }).type, "BindingError");
}

// One key under several names: a change under one name moves the key's table of names that the other names' kept
// lookups were read from; each property still gets its own name's binding, and a replaced or removed one is seen.
TEST_F(InjectionTest, KeptLookupsOfOneKeyFollowChangesUnderItsOtherNames)
{
    Game_InjectionMap* map = HolderMap();
    To(Bind(map, Type("Holder")), Type("Holder"));
    auto holder = [&] { return reinterpret_cast<GameTests_Wiring_Holder*>(Game_InjectionMap_GetInstance(map, Type("Holder"), nullptr)); };
    auto leafOf = [](GameTests_Wiring_Holder* made) { return &made->leaf_k__BackingField->object; };
    auto busOf = [](GameTests_Wiring_Holder* made) { return &made->bus_k__BackingField->object; };
    Game_ContextKey busKey = Game_ContextKey_ContextBus;
    // A new box of the same enum value as in HolderMap. It works as the name for unbinding and
    // binding since names are matched by value.
    CorvanObject* busName = corvan::vm::BoxValue(GameClass("ContextKey"), &busKey);
    GameTests_Wiring_Holder* first = holder();
    ASSERT_NE(first, nullptr);
    // The bus is a singleton, so any later holder must show this same object for as long as its
    // binding is left alone.
    CorvanObject* bus = busOf(first);
    ASSERT_NE(bus, nullptr);
    CorvanObject* service = first->service_k__BackingField;
    ASSERT_NE(service, nullptr);

    // The unnamed Leaf replaced by a value: the bus, named under the same key, stays the singleton.
    CorvanObject* leaf = New("Leaf");
    // Unbinding without a name removes the unnamed binding and leaves the one named with the
    // context key, although both stand under Leaf.
    Game_BindingRegistry_Unbind_System_Object_Virtual(Registry(map), Type("Leaf"));
    Game_InjectionBinding_ToValue(Bind(map, Type("Leaf")), leaf, nullptr);
    GameTests_Wiring_Holder* second = holder();
    EXPECT_EQ(leafOf(second), leaf);
    EXPECT_EQ(busOf(second), bus);
    // An unnamed IService bound beside the named one: the named property keeps its binding.
    Game_InjectionBinding_ToValue(Bind(map, Type("IService")), New("Service"), nullptr);
    EXPECT_EQ(holder()->service_k__BackingField, service);

    // The bus replaced under its name: the unnamed leaf stays, the bus is the new value.
    CorvanObject* otherBus = New("Leaf");
    Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(Registry(map), Type("Leaf"), busName);
    // The new binding has no name until Named runs, and an unnamed Leaf is already bound. Naming
    // it before the next request keeps the two from meeting as a conflict.
    Named(Game_InjectionBinding_ToValue(Bind(map, Type("Leaf")), otherBus, nullptr), busName);
    GameTests_Wiring_Holder* third = holder();
    EXPECT_EQ(leafOf(third), leaf);
    EXPECT_EQ(busOf(third), otherBus);
    // The bus removed: nothing to inject, though the key's table still holds the leaf.
    Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(Registry(map), Type("Leaf"), busName);
    // A named lookup does not fall back to the unnamed binding of the same key: the leaf is still
    // there, but the request fails.
    EXPECT_EQ(ErrorRaisedBy([&] { holder(); }).kind, Game_InjectionErrorKind_NullBinding);
}

// The framework remembers the type objects of the classes it met last per class; more classes than it remembers,
// met in turn and in reverse, each get their own class's type object.
TEST_F(InjectionTest, TypeObjectsOfManyClassesAreEachTheirOwn)
{
    std::vector<VmClassRecord*> classes;
    for (const char* name : {"InjectionMap", "SharedInjectionMap", "MediationMap", "Binding", "InjectionBinding", "BindingSlot",
                             "BindingLookup", "EventBus", "Injector", "ReflectionMap", "ClassDescription", "InstanceFactory",
                             "MediationBinding", "BindingRegistry"})
        classes.push_back(GameClass(name));
    for (const char* name : {"Leaf", "Service", "Holder", "ManyConstructors", "Unbound"})
        classes.push_back(FixtureClass(name));
    std::vector<CorvanObject*> objects;
    for (VmClassRecord* klass : classes)
    {
        ASSERT_NE(klass, nullptr);
        // The objects are allocated without running a constructor, which is enough here because
        // only their class is looked at.
        objects.push_back(corvan::vm::NewObject<CorvanObject>(klass));
    }
    // Guards the point of the test: 14 framework classes and 5 fixtures make 19 objects, and
    // unless that exceeds the number of slots, no remembered entry would have to give way to
    // another.
    ASSERT_GT(objects.size(), game::framework::kClassTypeObjectSlots);
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < objects.size(); ++i)
        {
            // Passes 0 and 2 go forward and pass 1 goes backward: with 19 objects, i = 0 takes
            // index 18 and i = 18 takes index 0. Classes are thus met both soon after and long
            // after they were last remembered.
            CorvanObject* object = objects[pass == 1 ? objects.size() - 1 - i : i];
            EXPECT_EQ(&game::framework::TypeOfObject(object)->object, TypeObject(object->klass)) << object->klass->name << " pass " << pass;
        }
}

TEST_F(InjectionTest, KeptPropertyLookupsThroughASharedMapFollowBothMaps)
{
    Game_SharedInjectionMap* local = NewSharedMap();
    auto* localMap = corvan::vm::AsBase<Game_InjectionMap>(local);
    Game_InjectionMap* shared = HolderMap();
    local->m_sharedMap = shared;
    // Holder is bound locally while its leaf, service and bus are bound in the shared map, so one
    // injection draws on both maps.
    To(Bind(localMap, Type("Holder")), Type("Holder"));
    auto leafOf = [&] {
        auto* holder = reinterpret_cast<GameTests_Wiring_Holder*>(Game_InjectionMap_GetInstance(localMap, Type("Holder"), nullptr));
        return holder != nullptr ? &holder->leaf_k__BackingField->object : nullptr;
    };
    // Unbinds before binding, so the value replaces what was there and does not conflict with it.
    // On the local map's first use there is nothing to unbind, and the call passes quietly.
    auto valueIn = [&](Game_InjectionMap* map, CorvanObject* value) {
        Game_BindingRegistry_Unbind_System_Object_Virtual(Registry(map), Type("Leaf"));
        Game_InjectionBinding_ToValue(Bind(map, Type("Leaf")), value, nullptr);
    };
    CorvanObject* inShared = New("Leaf");
    valueIn(shared, inShared);
    EXPECT_EQ(leafOf(), inShared);
    // Bound locally: the local binding is served; unbound locally: the shared one again.
    CorvanObject* inLocal = New("Leaf");
    valueIn(localMap, inLocal);
    EXPECT_EQ(leafOf(), inLocal);
    // Unbinding on the local map leaves the shared map's binding alone, which is why the shared
    // leaf is served again.
    Game_BindingRegistry_Unbind_System_Object_Virtual(Registry(localMap), Type("Leaf"));
    EXPECT_EQ(leafOf(), inShared);
    // Replaced in the shared map, then another shared map put behind the local one.
    CorvanObject* replaced = New("Leaf");
    valueIn(shared, replaced);
    EXPECT_EQ(leafOf(), replaced);
    Game_InjectionMap* other = HolderMap();
    CorvanObject* inOther = New("Leaf");
    valueIn(other, inOther);
    // A plain write to the field, with no call that tells the injector of it. A kept lookup must
    // therefore notice by itself that another map now stands behind the local one.
    local->m_sharedMap = other;
    EXPECT_EQ(leafOf(), inOther);
    // No shared map: nothing to inject.
    local->m_sharedMap = nullptr;
    // Holder is still bound locally, so the request gets as far as its properties, and it is there
    // that a binding is missing.
    EXPECT_EQ(ErrorRaisedBy([&] { leafOf(); }).kind, Game_InjectionErrorKind_NullBinding);
}

// Each class is injected by its own description's plan of setter calls: a class below another, overriding the other's
// setter and adding a property, gets its override called and its own property set; the class above, injected by
// turns with it, gets its own setter. Keys bound again between injections are seen by the next one, and a plan whose
// description lists its properties in another order is worked out again for them.
TEST_F(InjectionTest, AClassBelowAnotherWithOtherPropertiesIsInjectedByItsOwnPlan)
{
    Game_InjectionMap* map = NewMap();
    // Replaces whatever is bound under the key and name with a value. A null name selects the
    // unnamed binding, and the matching unbind comes first so that two strong bindings never stand
    // side by side.
    auto rebind = [&](const char* key, CorvanObject* value, CorvanObject* name) {
        if (name != nullptr)
            Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(Registry(map), Type(key), name);
        else
            Game_BindingRegistry_Unbind_System_Object_Virtual(Registry(map), Type(key));
        Game_InjectionBinding* binding = Game_InjectionBinding_ToValue(Bind(map, Type(key)), value, nullptr);
        if (name != nullptr)
            Named(binding, name);
    };
    // Injects a newly made target each time, so a value left from an earlier injection cannot make
    // a check pass. The classes themselves need no binding, because Inject is given the object.
    auto injectBase = [&] {
        return reinterpret_cast<GameTests_Wiring_PlannedBase*>(Game_Injector_Inject(map->m_injector, New("PlannedBase"), nullptr));
    };
    auto injectDerived = [&] {
        return reinterpret_cast<GameTests_Wiring_PlannedDerived*>(Game_Injector_Inject(map->m_injector, New("PlannedDerived"), nullptr));
    };
    // Injects the class above and then the class below, so repeated calls alternate between the
    // two plans and a plan kept for the wrong class would show.
    auto expectInjected = [&](CorvanObject* leaf, CorvanObject* service, const char* when) {
        GameTests_Wiring_PlannedBase* base = injectBase();
        EXPECT_EQ(&base->m_Leaf->object, leaf) << when;
        GameTests_Wiring_PlannedDerived* derived = injectDerived();
        // A fatal check leaves this lambda and not the whole test, so later calls of
        // expectInjected still run and report under their own label.
        ASSERT_NE(derived->m_OwnLeaf, nullptr) << when;
        EXPECT_EQ(&derived->m_OwnLeaf->object, leaf) << when;
        // The override stores into a field of the derived class. The base class's field staying
        // null proves that the base setter was not the one called.
        EXPECT_EQ(corvan::vm::AsBase<GameTests_Wiring_PlannedBase>(derived)->m_Leaf, nullptr) << when;
        EXPECT_EQ(derived->service_k__BackingField, service) << when;
    };
    CorvanObject* leaf = New("Leaf");
    CorvanObject* service = New("Service");
    rebind("Leaf", leaf, nullptr);
    rebind("IService", service, Text("named"));
    ASSERT_EQ(corvan::vm::ArrayLength(Describe(map, "PlannedBase")->m_setters), 1u);
    // Two entries: the overridden leaf is listed once, not once per class, and the service is the
    // property added.
    ASSERT_EQ(corvan::vm::ArrayLength(Describe(map, "PlannedDerived")->m_setters), 2u);
    expectInjected(leaf, service, "first");
    // Nothing has changed since the first round, so this one runs on whatever the injector kept
    // from it.
    expectInjected(leaf, service, "again");

    CorvanObject* otherLeaf = New("Leaf");
    CorvanObject* otherService = New("Service");
    rebind("Leaf", otherLeaf, nullptr);
    rebind("IService", otherService, Text("named"));
    expectInjected(otherLeaf, otherService, "bound again");

    // The class below's properties listed the other way round: each still gets its own value through its own setter.
    Game_ClassDescription* derived = Describe(map, "PlannedDerived");
    // Names and setters are matched by index, so both arrays are swapped together. Swapping just
    // one would look up Leaf under "named" and IService with no name.
    for (ManagedArrayHeader* entries : {derived->m_setters, derived->m_setterNames})
    {
        CorvanObject* first = corvan::vm::LoadArrayElement<CorvanObject*>(entries, 0);
        corvan::vm::StoreArrayReference(entries, 0, corvan::vm::LoadArrayElement<CorvanObject*>(entries, 1));
        corvan::vm::StoreArrayReference(entries, 1, first);
    }
    // Uses the same values as the round before, so the order of the properties is the only thing
    // that differs.
    expectInjected(otherLeaf, otherService, "reordered");
}
} // namespace
} // namespace game_tests

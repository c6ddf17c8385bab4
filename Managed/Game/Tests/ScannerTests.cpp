// The annotation scanner over the fixtures' assembly: the types under the prefixes in order, weak singletons for
// providers and default providers (a class's own annotation winning), shared scope, mismatches refused before
// anything is bound, mediation annotations bound into the given registry, and the scanner's own assembly by default.
#include "Managed/Game/Tests/FrameworkTestSupport.h"

namespace game_tests
{
namespace
{
class ScannerTest : public GameTest
{
protected:
    // These tests compare keys and values by pointer, so they rely on a class leading to the same
    // type object each time it is asked for.
    static CorvanObject* Type(const char* ns, const char* name)
    {
        VmClassRecord* klass = ClassOf("GameTests", ns, name);
        corvan::vm::EnsureClassInitialized(klass);
        return TypeObject(klass);
    }
    static CorvanObject* Wiring(const char* name) { return Type("GameTests.Wiring", name); }
    static Game_InjectionMap* NewMap()
    {
        auto* map = corvan::vm::NewObject<Game_InjectionMap>(GameClass("InjectionMap"));
        Game_InjectionMap_ctor(map, nullptr);
        return map;
    }
    static Game_AnnotationScanner* NewScanner(Game_InjectionMap* map)
    {
        auto* scanner = corvan::vm::NewObject<Game_AnnotationScanner>(GameClass("AnnotationScanner"));
        Game_AnnotationScanner_ctor(scanner, nullptr);
        // The fields that injection would fill are set by hand. The assembly is taken from a
        // fixture type, so scans cover the fixtures and not the game's own classes. The mediation
        // registry is left to the tests that need one.
        scanner->m_injectionMap = map;
        scanner->m_assembly = System_Type_get_Assembly(reinterpret_cast<System_Type*>(Wiring("Leaf")), nullptr);
        return scanner;
    }
    static ManagedArrayHeader* Prefixes(std::initializer_list<const char*> prefixes)
    {
        ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().string_class, prefixes.size());
        int32_t i = 0;
        for (const char* prefix : prefixes)
            corvan::vm::StoreArrayReference(array, i++, Text(prefix));
        return array;
    }
    static Game_InjectionBinding* Get(Game_InjectionMap* map, CorvanObject* key, CorvanObject* name = nullptr)
    {
        // The lookup goes through the virtual call, so a map of a derived class answers with its
        // own override where it has one. A null name asks for the unnamed binding.
        return reinterpret_cast<Game_InjectionBinding*>(
            Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), key, name));
    }
    static CorvanObject* ValueOf(Game_InjectionBinding* binding)
    {
        return Game_Binding_get_value(corvan::vm::AsBase<Game_Binding>(binding), nullptr);
    }
};

TEST_F(ScannerTest, TypesUnderThePrefixesComeInPrefixOrder)
{
    Game_AnnotationScanner* scanner = NewScanner(NewMap());
    // Prefixes are matched as plain text: GameTests.Medi ends in the middle of a name and still
    // finds the types. A type under two prefixes is listed twice, so three, three and none make
    // six names.
    System_Collections_Generic_List_1_Object* types =
        Game_AnnotationScanner_TypesUnder(scanner, Prefixes({"GameTests.Mediation", "GameTests.Medi", "GameTests.Nowhere"}), nullptr);
    std::vector<std::string> names;
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(types, nullptr); ++i)
        names.push_back(game::framework::TextOf(System_Collections_Generic_List_1_Object_get_Item(types, i, nullptr)));
    // Within one prefix the types are not sorted by name: BoardView comes before BoardMediator.
    // Sorting them in the scanner would fail here.
    const std::vector<std::string> mediation = {"GameTests.Mediation.BoardView", "GameTests.Mediation.BoardMediator", "GameTests.Mediation.PanelView"};
    std::vector<std::string> expected = mediation;
    expected.insert(expected.end(), mediation.begin(), mediation.end());
    EXPECT_EQ(names, expected);
}

TEST_F(ScannerTest, ProvidersBecomeWeakSingletonsAndAClassOwnAnnotationWins)
{
    Game_InjectionMap* map = NewMap();
    Game_AnnotationScanner_Scan(NewScanner(map), Prefixes({"GameTests.Wiring"}), nullptr);
    // Two Provides on one class: one binding under both interfaces.
    Game_InjectionBinding* service = Get(map, Wiring("IService"));
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(Get(map, Wiring("IExtra")), service);
    EXPECT_TRUE(corvan::vm::AsBase<Game_Binding>(service)->m_isWeak);
    EXPECT_EQ(service->m_kind, Game_InjectionBindingKind_Singleton);
    // The value is the class's type, not an object of it: the scan only records what to make, and
    // the object comes from the GetInstance call further down.
    EXPECT_EQ(ValueOf(service), Wiring("Service"));
    EXPECT_EQ(ValueOf(Get(map, Wiring("IDefaulted"))), Wiring("DefaultedImpl"));
    // The default provider of IReplaced gives way to the class that carries its own annotation for
    // it, while IDefaulted just above keeps its default.
    EXPECT_EQ(ValueOf(Get(map, Wiring("IReplaced"))), Wiring("Replacing"));
    // Scoped shared and named, in a map without a shared one: filed locally under the name.
    Game_InjectionBinding* shared = Get(map, Wiring("SharedThing"), Text("shared"));
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->m_isShared);
    // A scanned singleton is made on request.
    CorvanObject* made = Game_InjectionMap_GetInstance(map, Wiring("IExtra"), nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TypeObject(made->klass), Wiring("Service"));

    // An explicit strong binding of the same key and name replaces the scanned one.
    auto* registry = corvan::vm::AsBase<Game_BindingRegistry>(map);
    // Being weak is what lets the scanned binding give way instead of clashing with this one. The
    // lookup has to return this very binding, hence the comparison of pointers rather than of
    // values.
    Game_Binding* explicitBinding = Game_Binding_To(Game_BindingRegistry_Bind_Virtual(registry, Wiring("IDefaulted")), Wiring("Replacing"), nullptr);
    EXPECT_EQ(corvan::vm::AsBase<Game_Binding>(Get(map, Wiring("IDefaulted"))), explicitBinding);
}

TEST_F(ScannerTest, SharedScopeFilesTheBindingInTheSharedMap)
{
    auto* local = corvan::vm::NewObject<Game_SharedInjectionMap>(GameClass("SharedInjectionMap"));
    Game_SharedInjectionMap_ctor(local, nullptr);
    Game_InjectionMap* shared = NewMap();
    // Set before the scan, because the scan files shared bindings as it meets them. With no shared
    // map they stay local, as the test above shows.
    local->m_sharedMap = shared;
    Game_AnnotationScanner_Scan(NewScanner(corvan::vm::AsBase<Game_InjectionMap>(local)), Prefixes({"GameTests.Wiring"}), nullptr);
    EXPECT_NE(Get(shared, Wiring("SharedThing"), Text("shared")), nullptr);
    // This asks the local map through the registry's own lookup, called directly and not through
    // the virtual form that Get uses, so an answer fetched from the shared map cannot pass for a
    // local binding.
    EXPECT_EQ(Game_BindingRegistry_GetBinding_Named(corvan::vm::AsBase<Game_BindingRegistry>(local), Wiring("SharedThing"), Text("shared"), nullptr),
              nullptr);
    // The reverse check: a provider without shared scope stays out of the shared map.
    EXPECT_EQ(Get(shared, Wiring("IService")), nullptr);
}

TEST_F(ScannerTest, MismatchesAreRefusedBeforeAnythingIsBound)
{
    struct Case
    {
        const char* prefix;
        int32_t kind;
        const char* named;
    };
    // The message has to carry the full name of the offending type, which is a class in the first
    // case and an interface in the second.
    const Case cases[] = {
        {"GameTests.Mismatch.Provided", Game_InjectionErrorKind_ProvidedInterfaceMismatch, "GameTests.Mismatch.Provided.Liar"},
        {"GameTests.Mismatch.Default", Game_InjectionErrorKind_DefaultProviderMismatch, "GameTests.Mismatch.Default.IOrphan"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prefix);
        Game_InjectionMap* map = NewMap();
        // The sound prefix GameTests.Wiring is listed first. If the scan bound types as it went,
        // IService would already be in the map when the second prefix failed; its absence below
        // shows that the checks for all prefixes come before the first binding.
        const RaisedError raised = ErrorRaisedBy([&] { Game_AnnotationScanner_Scan(NewScanner(map), Prefixes({"GameTests.Wiring", c.prefix}), nullptr); });
        EXPECT_EQ(raised.type, "InjectionError");
        EXPECT_EQ(raised.kind, c.kind);
        EXPECT_NE(raised.message.find(c.named), std::string::npos) << raised.message;
        EXPECT_EQ(Get(map, Wiring("IService")), nullptr);
    }
    Game_AnnotationScanner* scanner = NewScanner(NewMap());
    // A missing assembly is an error of its own kind, not treated as an assembly without types.
    scanner->m_assembly = nullptr;
    const RaisedError raised = ErrorRaisedBy([&] { Game_AnnotationScanner_Scan(scanner, Prefixes({"GameTests"}), nullptr); });
    EXPECT_EQ(raised.kind, Game_InjectionErrorKind_NoAssembly);
}

TEST_F(ScannerTest, MediationAnnotationsAreBoundIntoTheGivenRegistry)
{
    Game_AnnotationScanner* scanner = NewScanner(NewMap());
    auto* recorder = corvan::vm::NewObject<GameTests_Wiring_MediationRecorder>(FixtureClass("MediationRecorder"));
    GameTests_Wiring_MediationRecorder_ctor(recorder, nullptr);
    // The field holds a plain object, so the recorder is passed by its base object. The lambda
    // below reads the same recorder as a binding registry.
    scanner->m_mediationMap = &recorder->object;
    Game_AnnotationScanner_Scan(scanner, Prefixes({"GameTests.Mediation"}), nullptr);
    auto mediatorsOf = [&](CorvanObject* view) {
        Game_Binding* binding = Game_BindingRegistry_GetBinding_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(recorder), view);
        std::vector<CorvanObject*> mediators;
        // A view without a binding, or a binding without a value, gives an empty list, so the
        // comparison fails with a readable difference instead of reading through null. The value
        // here is an array of types, where the injection bindings above held the type itself.
        if (binding != nullptr)
            if (auto* values = reinterpret_cast<ManagedArrayHeader*>(Game_Binding_get_value(binding, nullptr)))
                for (uint32_t i = 0; i < values->max_length; ++i)
                    mediators.push_back(corvan::vm::LoadArrayElement<CorvanObject*>(values, static_cast<int32_t>(i)));
        return mediators;
    };
    // One mediator serves two views: BoardMediator is bound once under BoardView and once under
    // PanelView.
    EXPECT_EQ(mediatorsOf(Type("GameTests.Mediation", "BoardView")), std::vector<CorvanObject*>{Type("GameTests.Mediation", "BoardMediator")});
    EXPECT_EQ(mediatorsOf(Type("GameTests.Mediation", "PanelView")), std::vector<CorvanObject*>{Type("GameTests.Mediation", "BoardMediator")});

    // An annotation naming no class is refused, with or without a registry.
    for (CorvanObject* registry : {&recorder->object, static_cast<CorvanObject*>(nullptr)})
    {
        // The second pass has nowhere to bind to and must still raise the same error, so the check
        // cannot depend on a registry being set.
        scanner->m_mediationMap = registry;
        const RaisedError raised = ErrorRaisedBy([&] { Game_AnnotationScanner_Scan(scanner, Prefixes({"GameTests.Broken"}), nullptr); });
        EXPECT_EQ(raised.type, "MediationError");
        EXPECT_EQ(raised.kind, Game_MediationErrorKind_MediatorIsView);
        EXPECT_NE(raised.message.find("GameTests.Broken.Nameless"), std::string::npos) << raised.message;
    }
    // Without a registry the mediation annotations bind nothing and the scan goes on.
    scanner->m_mediationMap = nullptr;
    // The call is not wrapped in ErrorRaisedBy and no expectation follows it: returning normally
    // is what is tested.
    Game_AnnotationScanner_Scan(scanner, Prefixes({"GameTests.Mediation"}), nullptr);
}

TEST_F(ScannerTest, AnInjectedScannerScansItsOwnAssembly)
{
    Game_InjectionMap* map = NewMap();
    auto* registry = corvan::vm::AsBase<Game_BindingRegistry>(map);
    // The map is bound under its own class as a ready value, so the scanner it makes receives this
    // very map and not a new one. The pointer check on m_injectionMap depends on this.
    Game_InjectionBinding_ToValue(reinterpret_cast<Game_InjectionBinding*>(Game_BindingRegistry_Bind_Virtual(registry, TypeObject(GameClass("InjectionMap")))),
                                  &map->object, nullptr);
    // Binding the scanner's class to itself lets the map make the scanner and fill the fields that
    // NewScanner sets by hand.
    Game_InjectionBinding_ToSingleton(
        reinterpret_cast<Game_InjectionBinding*>(Game_Binding_To(Game_BindingRegistry_Bind_Virtual(registry, TypeObject(GameClass("AnnotationScanner"))),
                                                                 TypeObject(GameClass("AnnotationScanner")), nullptr)),
        nullptr);
    auto* scanner = reinterpret_cast<Game_AnnotationScanner*>(Game_InjectionMap_GetInstance(map, TypeObject(GameClass("AnnotationScanner")), nullptr));
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->m_injectionMap, map);
    // The test does not set m_assembly. It has to be the assembly that holds the game's Binding
    // class, in contrast to the fixtures' assembly that NewScanner assigns.
    EXPECT_EQ(scanner->m_assembly, System_Type_get_Assembly(reinterpret_cast<System_Type*>(TypeObject(GameClass("Binding"))), nullptr));
}
} // namespace
} // namespace game_tests

namespace game_tests
{
namespace
{
// The start-up's level request: a map of its own each time, the game's one provider scanned into it, and the given
// parameter set and generator injected as they are.
class StartupRequestTest : public GameTest
{
};

TEST_F(StartupRequestTest, ReceivesTheBoundValuesAndCountsTheScan)
{
    Game_HexMapGeneratorParameters* parameters = Game_OfflineLevels_NewParameters(nullptr);
    Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(parameters, nullptr);
    Game_StartupLevelRequest* request = Game_StartupLevelRequest_Wire(parameters, generator, nullptr);
    ASSERT_NE(request, nullptr);
    // Pointers are compared: the request has to hold the very objects passed to Wire, not copies
    // or newly made ones.
    EXPECT_EQ(request->parameters_k__BackingField, parameters);
    EXPECT_EQ(request->generator_k__BackingField, generator);
    EXPECT_EQ(Game_StartupLevelRequest_get_scannedBindings(request, nullptr), 1);
    Game_StartupLevelRequest* again = Game_StartupLevelRequest_Wire(parameters, generator, nullptr);
    // A second wiring gives a different request, and its count is 1 again rather than 2, so
    // nothing scanned for the first request is carried over.
    EXPECT_NE(again, request);
    EXPECT_EQ(again->m_scannedBindings, 1);
}
} // namespace
} // namespace game_tests

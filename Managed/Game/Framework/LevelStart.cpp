// Body of Game.StartupLevelRequest: the start-up's level request, asked for through an injection map.
#include "Managed/Game/Framework/ReflectionSupport.h"

#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"

namespace
{
using namespace game::framework;

// Binds `value` as it is (not injected) under the type object of `key`.
void BindValue(Game_InjectionMap* map, const TypeDescriptor* key, CorvanObject* value)
{
    auto* binding = reinterpret_cast<Game_InjectionBinding*>(
        Game_BindingRegistry_Bind_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), &TypeObjectOf(key)->object));
    Game_InjectionBinding_ToInject(Game_InjectionBinding_ToValue(binding, value, nullptr), false, nullptr);
}
} // namespace

// The order matters: the map is bound under its own class before anything is injected from it, and
// the request is asked for last, after the scan and once the parameters and the generator are
// bound.
Game_StartupLevelRequest* Game_StartupLevelRequest_Wire(Game_HexMapGeneratorParameters* parameters, Game_LevelGenerator* generator,
                                                        const VmMethodRecord*)
{
    const auto uses = Game_StartupLevelRequest_Wire_Uses();
    auto* map = corvan::vm::NewObject<Game_InjectionMap>(uses.InjectionMap);
    Game_InjectionMap_ctor(map, nullptr);
    BindValue(map, uses.InjectionMapType, &map->object);
    auto* scanner = corvan::vm::NewObject<Game_AnnotationScanner>(uses.AnnotationScanner);
    Game_AnnotationScanner_ctor(scanner, nullptr);
    // The scanner is constructed by hand and not by the map, so it has to be injected explicitly,
    // and before Scan runs.
    Game_Injector_Inject(map->m_injector, &scanner->object, nullptr);
    // An array of one element: the scan is given the single prefix "Game".
    ManagedArrayHeader* prefixes = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().string_class, 1);
    corvan::vm::StoreArrayReference(prefixes, 0, &corvan::vm::NewStringFromUtf8("Game")->object);
    Game_AnnotationScanner_Scan(scanner, prefixes, nullptr);
    BindValue(map, uses.HexMapGeneratorParametersType, &parameters->object);
    BindValue(map, uses.LevelGeneratorType, &generator->object);
    auto* request = reinterpret_cast<Game_StartupLevelRequest*>(
        Game_InjectionMap_GetInstance(map, &TypeObjectOf(uses.StartupLevelRequestType)->object, nullptr));
    // The count is copied because the scanner is local to this call and is not handed out with the
    // request. A null request raises here, so the caller does not get null back.
    corvan::vm::CodegenNullCheck(request)->m_scannedBindings = scanner->m_scannedBindings;
    return request;
}

int32_t Game_StartupLevelRequest_get_scannedBindings(Game_StartupLevelRequest* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_scannedBindings;
}

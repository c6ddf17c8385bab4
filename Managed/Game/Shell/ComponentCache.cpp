// Bodies of Game.ComponentCache.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"

using corvan::vm::CodegenNullCheck;

namespace
{
using Cache = System_Collections_Generic_Dictionary_2_Object_Object;
}

void Game_ComponentCache_ctor(Game_ComponentCache* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ComponentCache_ctor_Uses();
    // The dictionary exists before the base constructor runs, so GetCached finds it from the
    // start.
    auto* cache = corvan::vm::NewObject<Cache>(uses.System_Collections_Generic_Dictionary_2_System_Type_VelmoEngine_Component);
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(cache, nullptr);
    receiver->m_cache = reinterpret_cast<System_Collections_Generic_Dictionary_2_System_Type_VelmoEngine_Component*>(cache);
    VelmoEngine_ZiviDozavadod_ctor(corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

// if (cache.TryGetValue(type, out c)) return type.IsInstanceOfType(c) ? c : null; c = GetComponent(type); cache[type] = c; return c;
VelmoEngine_Component* Game_ComponentCache_GetCached(Game_ComponentCache* receiver, System_Type* type, const VmMethodRecord*)
{
    auto* cache = reinterpret_cast<Cache*>(CodegenNullCheck(CodegenNullCheck(receiver)->m_cache));
    CorvanObject* kept = nullptr;
    // A stored null is a hit too: once a type was asked for and not found, later calls return null
    // without searching, even if such a component has been added since. A null type raises the
    // error before the lookup.
    if (System_Collections_Generic_Dictionary_2_Object_Object_TryGetValue(cache, &CodegenNullCheck(type)->object, &kept, nullptr))
        return kept != nullptr && System_Type_IsInstanceOfType(type, kept, nullptr) ? reinterpret_cast<VelmoEngine_Component*>(kept) : nullptr;
    // Reached only the first time a type is asked for; later calls skip this search.
    VelmoEngine_Component* found = VelmoEngine_Component_GetComponentOfType(corvan::vm::AsBase<VelmoEngine_Component>(receiver), type, nullptr);
    // Stored even when nothing was found, which is what makes the miss permanent for this object.
    System_Collections_Generic_Dictionary_2_Object_Object_set_Item(cache, &type->object, reinterpret_cast<CorvanObject*>(found), nullptr);
    return found;
}

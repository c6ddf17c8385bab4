// Bodies of Game.ContextStatics: the process-wide first context and the cache of views that asked for mediation
// before a mediation map existed.
#include "Managed/Game/Framework/FrameworkSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace
{
Game_BindingSlot* NewCache(VmClassRecord* slotClass)
{
    // The slot comes from the class record the caller passes in, so each caller takes it from its
    // own uses record.
    auto* slot = corvan::vm::NewObject<Game_BindingSlot>(slotClass);
    Game_BindingSlot_ctor(slot, nullptr);
    return slot;
}

Game_ContextStatics_StaticFields* Statics(VmClassRecord* statics)
{
    return corvan::vm::StaticFieldsOf<Game_ContextStatics_StaticFields>(statics);
}
} // namespace

// Only the view cache needs making here. The first context is left alone and so starts out null.
void Game_ContextStatics_cctor(const VmMethodRecord*)
{
    const auto uses = Game_ContextStatics_cctor_Uses();
    static_cast<Game_ContextStatics_StaticFields*>(uses.ContextStatics->static_data)->s_viewCache = NewCache(uses.BindingSlot);
}

CorvanObject* Game_ContextStatics_get_firstContext(const VmMethodRecord*)
{
    return Statics(Game_ContextStatics_get_firstContext_Uses().ContextStatics)->s_firstContext;
}

// Overwrites whatever is stored, with no test for an earlier context. Null is accepted and clears
// it.
void Game_ContextStatics_set_firstContext(CorvanObject* value, const VmMethodRecord*)
{
    Statics(Game_ContextStatics_set_firstContext_Uses().ContextStatics)->s_firstContext = value;
}

// Hands out the live slot, not a copy. MediateViewCache and Reset put a new slot in its place, so
// a pointer kept across either of them no longer refers to the current cache.
Game_BindingSlot* Game_ContextStatics_get_viewCache(const VmMethodRecord*)
{
    return Statics(Game_ContextStatics_get_viewCache_Uses().ContextStatics)->s_viewCache;
}

// static void CacheView(object view) { if (viewCache.constraint == One) viewCache.constraint = Many; viewCache.Add(view); }
void Game_ContextStatics_CacheView(CorvanObject* view, const VmMethodRecord*)
{
    Game_BindingSlot* cache = Statics(Game_ContextStatics_CacheView_Uses().ContextStatics)->s_viewCache;
    // A slot under One does not keep its values as an array, and MediateViewCache reads only a
    // slot under Many. The switch therefore has to come before Add.
    if (Game_BindingSlot_get_constraint(cache, nullptr) == Game_BindingConstraint_One)
        Game_BindingSlot_set_constraint(cache, Game_BindingConstraint_Many, nullptr);
    Game_BindingSlot_Add(cache, view, nullptr);
}

void Game_ContextStatics_MediateViewCache(CorvanObject* mediationMap, const VmMethodRecord*)
{
    const auto uses = Game_ContextStatics_MediateViewCache_Uses();
    Game_ContextStatics_StaticFields* statics = Statics(uses.ContextStatics);
    Game_BindingSlot* cache = statics->s_viewCache;
    // CacheView is what turns the slot to Many. Under another constraint the value must not be
    // read as an array, which the cast below does unchecked.
    if (Game_BindingSlot_get_constraint(cache, nullptr) != Game_BindingConstraint_Many)
        return;
    auto* views = reinterpret_cast<ManagedArrayHeader*>(Game_BindingSlot_get_value(cache, nullptr));
    if (views == nullptr)
        return;
    // Array and length are read once, before the first trigger, so the loop runs over the views
    // cached up to this point, in array order.
    const int32_t count = static_cast<int32_t>(corvan::vm::ArrayLength(views));
    for (int32_t i = 0; i < count; ++i)
        Game_IMediationMap_Trigger_Interface(mediationMap, Game_ViewEvent_Awake, corvan::vm::LoadArrayElement<CorvanObject*>(views, i));
    // Reached only after the last trigger has returned. An early return above, or a trigger that
    // raises, leaves the old slot in place.
    statics->s_viewCache = NewCache(uses.BindingSlot);
}

// Restores the state the static constructor leaves. Views still waiting in the old slot are
// dropped without an Awake trigger.
void Game_ContextStatics_Reset(const VmMethodRecord*)
{
    const auto uses = Game_ContextStatics_Reset_Uses();
    Game_ContextStatics_StaticFields* statics = Statics(uses.ContextStatics);
    statics->s_firstContext = nullptr;
    statics->s_viewCache = NewCache(uses.BindingSlot);
}

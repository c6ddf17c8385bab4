// Bodies of the pool fixtures (declared in PoolFixtures.json); restores are noted as "restore#<id>".
#include "GameTests.gen.h"

#include "Managed/GameTests/FixtureLog.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <string>

// Implements the pooled item's state changes and the provider that makes the items. The provider
// numbers the items it makes by counting up, and Restore writes that number to the shared fixture
// log, so an entry tells which item was restored. Retain and Release only flip a flag that the
// getter reads back, and leave no log entry.
void GameTests_Pools_Item_Restore(GameTests_Pools_Item* receiver, const VmMethodRecord*)
{
    game_fixtures::Log().push_back("restore#" + std::to_string(receiver->m_id));
}

void GameTests_Pools_Item_Retain(GameTests_Pools_Item* receiver, const VmMethodRecord*) { receiver->m_retained = true; }
void GameTests_Pools_Item_Release(GameTests_Pools_Item* receiver, const VmMethodRecord*) { receiver->m_retained = false; }
bool GameTests_Pools_Item_get_retained(GameTests_Pools_Item* receiver, const VmMethodRecord*) { return receiver->m_retained; }

// The requested type is ignored: the provider's own fields alone decide what is made.
CorvanObject* GameTests_Pools_Provider_GetInstance(GameTests_Pools_Provider* receiver, System_Type*, const VmMethodRecord*)
{
    const auto uses = GameTests_Pools_Provider_GetInstance_Uses();
    // A negative m_wrongFrom turns the wrong type off. With m_wrongFrom 2 and m_made starting at
    // 0, two calls make items 1 and 2, and later calls return an Other, since that branch leaves
    // m_made at 2.
    if (receiver->m_wrongFrom >= 0 && receiver->m_made >= receiver->m_wrongFrom)
    {
        auto* other = corvan::vm::NewObject<GameTests_Pools_Other>(uses.Other);
        GameTests_Pools_Other_ctor(other, nullptr);
        return &other->object;
    }
    auto* item = corvan::vm::NewObject<GameTests_Pools_Item>(uses.Item);
    GameTests_Pools_Item_ctor(item, nullptr);
    // The count goes up before it is copied, so the first item gets 1 when m_made starts at 0.
    // Setting the id after the constructor keeps the constructor from overwriting it.
    item->m_id = ++receiver->m_made;
    return &item->object;
}

// Pools over the real runtime: growth by doubling and by one, fixed pools and their overflow policies, type checks
// from every way in, the missing provider, the order of reuse and restores, and the typed pool over a class made at
// run time.
#include "Managed/Game/Tests/CallbackTestSupport.h"

namespace game_tests
{
namespace
{
// Each test builds a managed pool by hand, points it at a provider that counts what it makes, and
// then takes and returns instances through the pool's virtual calls. Results are read from both
// sides: the provider's m_made tells how many instances were asked of it, while m_instanceCount,
// the available count and the m_inUse list tell what the pool believes it owns. Failures come back
// as RaisedError values from ErrorRaisedBy, so a test can go on to check that a refused call left
// those counts alone. The typed pool is driven through the same fields, since its object is also
// read as a plain Game_Pool.
class PoolTest : public GameTest
{
protected:
    // The log is emptied last, so a test that compares the whole of TakeLog sees only the restores
    // it caused itself.
    void SetUp() override
    {
        GameTest::SetUp();
        GameTests_ConsoleText_Install(nullptr);
        TakeLog();
    }
    static VmClassRecord* Fixture(const char* name) { return FixtureClassIn("GameTests.Pools", name); }
    static System_Type* TypeOf(const char* name) { return reinterpret_cast<System_Type*>(TypeObject(Fixture(name))); }
    // wrongFrom is the zero-based number of the first instance that comes out as the other class:
    // 2 gives two right ones and then a wrong one, 0 makes the very first wrong, and the default
    // -1 leaves them all right.
    static GameTests_Pools_Provider* Provider(int32_t wrongFrom = -1)
    {
        auto* provider = Make<GameTests_Pools_Provider>(Fixture("Provider"));
        provider->m_wrongFrom = wrongFrom;
        return provider;
    }
    // The constructor runs before the fields are set, so it cannot overwrite them. m_size keeps
    // the constructor's value, which gives a pool that grows; a test that wants a fixed pool sets
    // the size itself. A null provider is stored as null for the test of that error.
    static Game_Pool* ItemPool(GameTests_Pools_Provider* provider)
    {
        auto* pool = corvan::vm::NewObject<Game_Pool>(GameClass("Pool"));
        Game_Pool_ctor(pool, nullptr);
        pool->m_poolType = TypeOf("Item");
        pool->m_instanceProvider = provider != nullptr ? &provider->object : nullptr;
        return pool;
    }
    static CorvanObject* Get(Game_Pool* pool) { return Game_Pool_GetInstance_Virtual(pool); }
    // The cast is unchecked, so the argument has to be an Item and not null.
    static int32_t IdOf(CorvanObject* item) { return reinterpret_cast<GameTests_Pools_Item*>(item)->m_id; }
    static int32_t InUse(Game_Pool* pool) { return System_Collections_Generic_List_1_Object_get_Count(pool->m_inUse, nullptr); }
    // Closes the generic definition over Item by reflection, as managed code would at run time,
    // and lets the activator run the constructor. That constructor fills in the pool type, so
    // unlike ItemPool nothing is set here.
    static Game_TypedPool_1_Object* TypedItemPool()
    {
        auto* definition = reinterpret_cast<System_Type*>(TypeObject(GameClass("TypedPool`1")));
        ManagedArrayHeader* arguments = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().systemtype_class, 1);
        corvan::vm::StoreArrayReference(arguments, 0, &TypeOf("Item")->object);
        return reinterpret_cast<Game_TypedPool_1_Object*>(
            System_Activator_CreateInstance(System_Type_MakeGenericType(definition, arguments, nullptr), nullptr));
    }
};

TEST_F(PoolTest, AGrowingPoolDoublesWhatItOwnsOrAddsOnePerExhaustion)
{
    struct Case
    {
        Game_PoolGrowth growth;
        // How many instances each exhaustion adds, in order.
        std::vector<int32_t> growths;
    };
    // Doubling adds as many as are already owned, except that an empty pool starts with one: 1, 1,
    // 2, 4, 8 take the total through 1, 2, 4, 8 and 16. Growth by one takes it from 1 to 5.
    for (const Case& c : {Case{Game_PoolGrowth_Double, {1, 1, 2, 4, 8}}, Case{Game_PoolGrowth_Increment, {1, 1, 1, 1, 1}}})
    {
        GameTests_Pools_Provider* provider = Provider();
        Game_Pool* pool = ItemPool(provider);
        pool->m_inflationType = c.growth;
        std::vector<int32_t> growths;
        int32_t made = 0;
        // Nothing is returned, so the pool keeps running dry. Calls served from spare instances
        // leave m_made unchanged and record nothing: doubling needs nine calls for its five
        // growths, as the fourth and the sixth to eighth find spares.
        while (growths.size() < c.growths.size())
        {
            ASSERT_NE(Get(pool), nullptr);
            if (provider->m_made != made)
                growths.push_back(provider->m_made - made);
            made = provider->m_made;
        }
        EXPECT_EQ(growths, c.growths) << c.growth;
        EXPECT_EQ(pool->m_instanceCount, made);
    }
}

TEST_F(PoolTest, AFixedPoolFillsAtOnceAndWhenExhaustedRaisesWarnsOrGivesNullByPolicyLeavingItsState)
{
    for (Game_PoolOverflowPolicy policy : {Game_PoolOverflowPolicy_Error, Game_PoolOverflowPolicy_Warning, Game_PoolOverflowPolicy_Ignore})
    {
        GameTests_Pools_Provider* provider = Provider();
        Game_Pool* pool = ItemPool(provider);
        pool->m_size = 3;
        pool->m_overflowBehavior = policy;
        ASSERT_NE(Get(pool), nullptr);
        // One request makes all three instances and hands out one, which leaves two.
        EXPECT_EQ(provider->m_made, 3);
        EXPECT_EQ(Game_Pool_get_available(pool, nullptr), 2);
        Get(pool);
        Get(pool);
        // Drops anything printed so far, so that the text read after the next call belongs to the
        // overflow alone.
        game_fixtures::TakeConsoleText();
        // Under the error policy the call raises before the inner check is reached; under the
        // other two that check proves the result is null.
        const RaisedError raised = ErrorRaisedBy([&] { EXPECT_EQ(Get(pool), nullptr); });
        const std::string out = game_fixtures::TakeConsoleText();
        if (policy == Game_PoolOverflowPolicy_Error)
        {
            EXPECT_EQ(raised.kind, Game_PoolErrorKind_Overflow);
            EXPECT_NE(raised.message.find("GameTests.Pools.Item"), std::string::npos) << raised.message;
        }
        else
            EXPECT_EQ(raised.type, "");
        if (policy == Game_PoolOverflowPolicy_Warning)
            EXPECT_NE(out.find("GameTests.Pools.Item"), std::string::npos) << out;
        else
            EXPECT_EQ(out, "");
        // Whatever the policy, the refused request neither makes an instance nor counts one as
        // handed out.
        EXPECT_EQ(provider->m_made, 3);
        EXPECT_EQ(pool->m_instanceCount, 3);
        EXPECT_EQ(InUse(pool), 3);
    }
}

TEST_F(PoolTest, InstancesOfAnotherTypeAreRefusedWhereverTheyComeFrom)
{
    Game_Pool* pool = ItemPool(Provider());
    CorvanObject* other = &Make<GameTests_Pools_Other>(Fixture("Other"))->object;
    const RaisedError added = ErrorRaisedBy([&] { Game_Pool_Add(pool, other, nullptr); });
    EXPECT_EQ(added.kind, Game_PoolErrorKind_TypeMismatch);
    EXPECT_NE(added.message.find("GameTests.Pools.Item"), std::string::npos) << added.message;
    EXPECT_NE(added.message.find("GameTests.Pools.Other"), std::string::npos) << added.message;
    // Removal checks the type before anything else could decide the matter, so an object the pool
    // has not held still gives the mismatch error.
    EXPECT_EQ(ErrorRaisedBy([&] { Game_Pool_RemoveInstance_Virtual(pool, other); }).kind, Game_PoolErrorKind_TypeMismatch);
    EXPECT_EQ(pool->m_instanceCount, 0);

    // The provider's third instance is of the other class: the two made before it stay.
    Game_Pool* fixed = ItemPool(Provider(2));
    fixed->m_size = 3;
    // The error stops the filling before anything is handed out, which is why both accepted
    // instances are still available afterwards.
    EXPECT_EQ(ErrorRaisedBy([&] { Get(fixed); }).kind, Game_PoolErrorKind_TypeMismatch);
    EXPECT_EQ(fixed->m_instanceCount, 2);
    EXPECT_EQ(Game_Pool_get_available(fixed, nullptr), 2);
}

TEST_F(PoolTest, MakingInstancesWithoutAProviderRaisesNoInstanceProvider)
{
    Game_Pool* pool = ItemPool(nullptr);
    // The missing provider is noticed when the pool first needs an instance, not when it is built.
    const RaisedError raised = ErrorRaisedBy([&] { Get(pool); });
    EXPECT_EQ(raised.kind, Game_PoolErrorKind_NoInstanceProvider);
    EXPECT_NE(raised.message.find("GameTests.Pools.Item"), std::string::npos) << raised.message;
}

TEST_F(PoolTest, TheLastReturnedIsRestoredOnReturnAndHandedOutFirstDoubleAndForeignReturnsAreIgnored)
{
    Game_Pool* pool = ItemPool(Provider());
    // With growth by one the last request below makes exactly one instance, so its number is
    // certain to be 3.
    pool->m_inflationType = Game_PoolGrowth_Increment;
    CorvanObject* a = Get(pool);
    CorvanObject* b = Get(pool);
    Game_Pool_ReturnInstance_Virtual(pool, a);
    Game_Pool_ReturnInstance_Virtual(pool, b);
    // The second return of b and the return of an item the pool did not make both leave the log
    // and the available count untouched.
    Game_Pool_ReturnInstance_Virtual(pool, b);
    Game_Pool_ReturnInstance_Virtual(pool, &Make<GameTests_Pools_Item>(Fixture("Item"))->object);
    EXPECT_EQ(TakeLog(), (Log{"restore#1", "restore#2"}));
    EXPECT_EQ(Game_Pool_get_available(pool, nullptr), 2);
    EXPECT_EQ(Get(pool), b);
    EXPECT_EQ(Get(pool), a);
    // A third request has to make a new instance. Had the double return put b in twice, b would
    // come out again here.
    EXPECT_EQ(IdOf(Get(pool)), 3);
}

TEST_F(PoolTest, RestoreEmptiesThePoolAndMakesItGrowAgain)
{
    Game_Pool* pool = ItemPool(Provider());
    pool->m_size = 2;
    Get(pool);
    // One instance is in use and one is spare at this point, and both are forgotten. The size
    // drops from 2 to 0, which turns the fixed pool back into a growing one.
    Game_IPoolable_Restore_Interface(&pool->object);
    EXPECT_EQ(pool->m_instanceCount, 0);
    EXPECT_EQ(pool->m_size, 0);
    EXPECT_EQ(Game_Pool_get_available(pool, nullptr), 0);
    EXPECT_EQ(InUse(pool), 0);
    Game_IPoolable_Retain_Interface(&pool->object);
    EXPECT_TRUE(Game_IPoolable_get_retained_Interface(&pool->object));
    Game_IPoolable_Release_Interface(&pool->object);
    EXPECT_FALSE(pool->m_retained);
}

TEST_F(PoolTest, ATypedPoolOverAClassMadeAtRunTimeReportsItsTypeAndCastsWhatItHandsOut)
{
    Game_TypedPool_1_Object* typed = TypedItemPool();
    auto* pool = reinterpret_cast<Game_Pool*>(typed);
    EXPECT_EQ(pool->m_poolType, TypeOf("Item"));
    pool->m_instanceProvider = &Provider()->object;
    CorvanObject* item = Game_TypedPool_1_Object_GetInstance(typed, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->klass, Fixture("Item"));

    // An exhausted fixed pool that gives null: null again, without an error.
    Game_TypedPool_1_Object* quiet = TypedItemPool();
    reinterpret_cast<Game_Pool*>(quiet)->m_instanceProvider = &Provider()->object;
    reinterpret_cast<Game_Pool*>(quiet)->m_size = 1;
    reinterpret_cast<Game_Pool*>(quiet)->m_overflowBehavior = Game_PoolOverflowPolicy_Ignore;
    Game_TypedPool_1_Object_GetInstance(quiet, nullptr);
    // The cast to the item type lets null through, so the quiet policy stays quiet in the typed
    // pool too.
    EXPECT_EQ(ErrorRaisedBy([&] { EXPECT_EQ(Game_TypedPool_1_Object_GetInstance(quiet, nullptr), nullptr); }).type, "");

    // A pool whose type was changed to another class hands that class out: the cast names both.
    Game_TypedPool_1_Object* changed = TypedItemPool();
    reinterpret_cast<Game_Pool*>(changed)->m_poolType = TypeOf("Other");
    // Pool type and provider agree on the other class, so the pool's own type check passes and the
    // typed pool's cast is the one that fails.
    reinterpret_cast<Game_Pool*>(changed)->m_instanceProvider = &Provider(0)->object;
    const RaisedError raised = ErrorRaisedBy([&] { Game_TypedPool_1_Object_GetInstance(changed, nullptr); });
    EXPECT_EQ(raised.type, "InvalidCastException");
    EXPECT_EQ(raised.message, "Unable to cast object of type 'Other' to type 'Item'.");
}
} // namespace
} // namespace game_tests

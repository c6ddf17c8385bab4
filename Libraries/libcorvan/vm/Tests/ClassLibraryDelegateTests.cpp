// Delegates: combining, removal of the last matching run, equality, the invocation list, Invoke's order and result,
// and event accessors' compare-and-exchange loops under two threads.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryTestSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"

#include <thread>
#include <vector>

namespace
{
using namespace corvan::classlib::testing;
using corvan::vm::AsBase;

// Every test builds its chains from Step delegates. Each step answers its own number and logs it,
// so one call to Run shows both which delegate answered last and the order in which they ran.
class DelegateTest : public ClassLibraryTest
{
protected:
    void SetUp() override
    {
        ClassLibraryTest::SetUp();
        // The log is a static field, not part of the fixture, so it is cleared for each test. The
        // BeginInvoke test relies on this, because it reads the log without going through Run.
        Log() = 0;
    }
    static int32_t& Log() { return corvan::vm::StaticFieldsOf<ClassLibraryTests_Steps_StaticFields>(TestClass("Steps"))->s_Log; }
    // Generic instance structs are laid out over their base but have no declared ancestry.
    static System_Delegate* Step(int32_t which) { return reinterpret_cast<System_Delegate*>(ClassLibraryTests_Steps_Make(which, nullptr)); }
    static System_Delegate* Combine(System_Delegate* a, System_Delegate* b) { return System_Delegate_Combine(a, b, nullptr); }
    static System_Delegate* Remove(System_Delegate* a, System_Delegate* b) { return System_Delegate_Remove(a, b, nullptr); }
    // Runs the chain; answers the result and the steps in the order they ran (as digits).
    static std::pair<int32_t, int32_t> Run(System_Delegate* chain)
    {
        // Cleared before each call so the digits belong to this run alone. Steps 1, 2 and 3 then
        // leave 1, 12 and finally 123.
        Log() = 0;
        const int32_t result = System_Func_2_Int32_Int32_Invoke(reinterpret_cast<System_Func_2_Int32_Int32*>(chain), 0, nullptr);
        return {result, Log()};
    }
    static int32_t Length(System_Delegate* chain)
    {
        // An empty chain is a null pointer, which has no object to dispatch the virtual call on,
        // so it is counted as zero here.
        return chain == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(System_Delegate_GetInvocationList_Virtual(chain)));
    }
};

TEST_F(DelegateTest, AChainRunsOldestFirstAndAnswersTheLastResult)
{
    System_Delegate* chain = Combine(Combine(Step(1), Step(2)), Step(3));
    EXPECT_EQ(Run(chain), std::make_pair(3, 123));
    EXPECT_EQ(Length(chain), 3);
    // Only the class is compared, since the two sides come from separate Step calls and need not
    // be the same object.
    EXPECT_EQ(Combine(nullptr, Step(1))->object.klass, Step(1)->object.klass);
    System_Delegate* one = Step(1);
    EXPECT_EQ(Combine(one, nullptr), one);
    // Combining copies: the parts are left as they were.
    System_Delegate* pair = Combine(Step(1), Step(2));
    // The right operand is itself a chain, and its entries are appended one by one: 1, 2 followed
    // by 3, 1 logs 1231, and the last step answers 1.
    System_Delegate* longer = Combine(pair, Combine(Step(3), Step(1)));
    EXPECT_EQ(Run(longer), std::make_pair(1, 1231));
    // Run after the longer chain was built, so an append made in place would show here as extra
    // digits.
    EXPECT_EQ(Run(pair), std::make_pair(2, 12));
}

// The generic delegates' asynchronous pair: the argument is boxed for the pool thread, the result unboxed for the caller.
TEST_F(DelegateTest, BeginInvokeRunsTheCallAndEndInvokeAnswersItsResult)
{
    auto* step = reinterpret_cast<System_Func_2_Int32_Int32*>(Step(3));
    CorvanObject* state = &Managed("state")->object;
    CorvanObject* pending = System_Func_2_Int32_Int32_BeginInvoke(step, 0, nullptr, state, nullptr);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(System_Func_2_Int32_Int32_EndInvoke(step, pending, nullptr), 3);
    // Read only after EndInvoke, which waits for the pool thread's call to finish; before that the
    // step might not have logged yet.
    EXPECT_EQ(Log(), 3);
    // A pending result can be ended once. The second call has to raise, not hand out the stored 3
    // again.
    ExpectRaises([&] { System_Func_2_Int32_Int32_EndInvoke(step, pending, nullptr); }, "InvalidOperationException",
                 "Cannot call EndInvoke() repeatedly or concurrently on the same AsyncResult!");
}

TEST_F(DelegateTest, RemoveTakesOutTheLastMatchingRun)
{
    System_Delegate* chain = Combine(Combine(Step(1), Step(2)), Step(3));
    EXPECT_EQ(Run(Remove(chain, Step(2))), std::make_pair(3, 13)) << "the middle";
    EXPECT_EQ(Run(Remove(chain, Combine(Step(2), Step(3)))), std::make_pair(1, 1)) << "a two-delegate run";
    // A run matches only as neighbouring entries in the same order. With no match the source
    // itself comes back, hence the pointer comparison.
    EXPECT_EQ(Remove(chain, Combine(Step(3), Step(2))), chain) << "a run in another order is not present";
    // Removing every entry gives null, not an empty delegate. The operand is nested the other way
    // round from the chain, which makes no difference because both hold the flat list 1, 2, 3.
    EXPECT_EQ(Remove(chain, Combine(Step(1), Combine(Step(2), Step(3)))), nullptr) << "everything";
    EXPECT_EQ(Run(chain), std::make_pair(3, 123)) << "the source is unchanged";

    // The list is 1, 2, 1, 3. Taking out the later 1 leaves 123, whereas taking out the first
    // would leave 213; RemoveAll drops both and leaves 23.
    System_Delegate* twice = Combine(Combine(Combine(Step(1), Step(2)), Step(1)), Step(3));
    EXPECT_EQ(Run(Remove(twice, Step(1))), std::make_pair(3, 123)) << "the last of two equal entries";
    EXPECT_EQ(Run(System_Delegate_RemoveAll(twice, Step(1), nullptr)), std::make_pair(3, 23));
    EXPECT_EQ(Remove(nullptr, Step(1)), nullptr);
    System_Delegate* one = Step(1);
    EXPECT_EQ(Remove(one, nullptr), one);
}

TEST_F(DelegateTest, EqualityIsByTargetAndMethodEntryByEntry)
{
    EXPECT_TRUE(System_Delegate_op_Equality(Step(1), Step(1), nullptr));
    EXPECT_FALSE(System_Delegate_op_Equality(Step(1), Step(2), nullptr));
    EXPECT_TRUE(System_Delegate_op_Equality(Combine(Step(1), Step(2)), Combine(Step(1), Step(2)), nullptr));
    EXPECT_FALSE(System_Delegate_op_Equality(Combine(Step(1), Step(2)), Combine(Step(2), Step(1)), nullptr));
    // A chain does not equal its own last entry, even though both would answer 2.
    EXPECT_FALSE(System_Delegate_op_Equality(Combine(Step(1), Step(2)), Step(2), nullptr));
    EXPECT_TRUE(System_Delegate_op_Inequality(Step(1), nullptr, nullptr));
    // Delegates that compare equal must hash alike, or lookups in hashed collections would miss
    // them.
    EXPECT_EQ(System_Object_GetHashCode_Virtual(Step(3)), System_Object_GetHashCode_Virtual(Step(3)));

    // Two counters of one class give delegates with the same method and different targets, so the
    // target alone decides the comparisons below.
    auto* counter = corvan::vm::NewObject<ClassLibraryTests_Counter>(TestClass("Counter"));
    auto* other = corvan::vm::NewObject<ClassLibraryTests_Counter>(TestClass("Counter"));
    System_Action* hit = ClassLibraryTests_Counter_MakeHit(counter, nullptr);
    EXPECT_TRUE(System_Object_Equals_System_Object_Virtual(hit, &ClassLibraryTests_Counter_MakeHit(counter, nullptr)->object));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(hit, &ClassLibraryTests_Counter_MakeHit(other, nullptr)->object));
    EXPECT_EQ(System_Delegate_get_Target(AsBase<System_Delegate>(hit), nullptr), &counter->object);
    EXPECT_EQ(System_Delegate_get_Target(Step(1), nullptr), nullptr);
    EXPECT_NE(System_Delegate_get_Method(Step(1), nullptr), nullptr);
    // A step is a Func and hit is an Action. Combining them must raise, because one invocation
    // list is called through a single signature.
    ExpectRaises([&] { Combine(Step(1), AsBase<System_Delegate>(hit)); }, "ArgumentException",
                 "Delegates must be of the same type.");
}

TEST_F(DelegateTest, TheInvocationListHoldsSingleDelegatesOldestFirst)
{
    ManagedArrayHeader* list = System_Delegate_GetInvocationList_Virtual(Combine(Combine(Step(1), Step(2)), Step(3)));
    // Fatal on failure, since the loop below loads three elements without checking the length
    // again.
    ASSERT_EQ(corvan::vm::ArrayLength(list), 3u);
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* single = corvan::vm::LoadArrayElement<System_Delegate*>(list, i);
        // Element 0 must answer 1 and log 1, and so on. An element that was still a chain would
        // log more than one digit.
        EXPECT_EQ(Run(single), std::make_pair(i + 1, i + 1));
    }
}

TEST_F(DelegateTest, EventAccessorsUnderTwoThreadsLoseNoHandler)
{
    constexpr int kPerThread = 10000;
    auto* board = corvan::vm::NewObject<ClassLibraryTests_Board>(TestClass("Board"));
    auto* counter = corvan::vm::NewObject<ClassLibraryTests_Counter>(TestClass("Counter"));
    // The objects stay reachable through a collector handle while the threads run.
    const uint32_t boardHandle = EmbedApiGcHandleNew(&board->object, false);
    const uint32_t counterHandle = EmbedApiGcHandleNew(&counter->object, false);
    auto add = [&] {
        // A new std::thread is unknown to the runtime, so it is attached before it allocates its
        // first delegate and stays attached until the lambda returns.
        corvan::vm::ThreadAttachScope attached;
        for (int i = 0; i < kPerThread; ++i)
            ClassLibraryTests_Board_add_Changed(board, ClassLibraryTests_Counter_MakeHit(counter, nullptr), nullptr);
    };
    std::thread first(add);
    std::thread second(add);
    // Both joins come before the field is read, and before the locals that the lambda captured by
    // reference go away.
    first.join();
    second.join();
    // If both threads read the same old list and each stored its own extension, one handler would
    // vanish and the length would fall short of 20000.
    EXPECT_EQ(Length(AsBase<System_Delegate>(board->Changed)), 2 * kPerThread);
    ClassLibraryTests_Board_Raise(board, nullptr);
    // Raise runs on this thread alone after the joins, so the plain count needs no
    // synchronisation: one hit for each of the 20000 handlers.
    EXPECT_EQ(counter->m_Count, 2 * kPerThread);

    // The delegate passed here is newly made and matches by target and method. All 20000 entries
    // equal it, yet just one goes, leaving 19999.
    ClassLibraryTests_Board_remove_Changed(board, ClassLibraryTests_Counter_MakeHit(counter, nullptr), nullptr);
    EXPECT_EQ(Length(AsBase<System_Delegate>(board->Changed)), 2 * kPerThread - 1);
    // The handles are released after the last use of board and counter, since they keep both
    // objects reachable until then.
    EmbedApiGcHandleFree(boardHandle);
    EmbedApiGcHandleFree(counterHandle);
}
} // namespace

// The helpers bodies use for what C# means and C++ does not: try/catch/finally, wrapping and checked integer
// arithmetic, and the iterator state; over the real core library's exception classes.
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <climits>
#include <string>

namespace corvan::vm
{
namespace
{
using testing::ClassNameOf;
using testing::RaisedBy;

class CodegenHelperTest : public testing::ObjectRuntimeTest
{
};

TEST_F(CodegenHelperTest, CatchTakesItsClassAndFinallyRunsOnEveryExit)
{
    VmClassRecord* argumentClass = Class("System", "ArgumentException");
    std::string trace;
    // Caught: a subclass matches its base's clause; the finally runs after the handler.
    TryCatchFinally([&] { trace += "body "; RaiseManagedException(MakeArgumentNullException("p")); },
                    argumentClass, [&](CorvanObject* e) { trace += "catch:" + ClassNameOf(e) + " "; },
                    [&] { trace += "finally"; });
    EXPECT_EQ(trace, "body catch:System.ArgumentNullException finally");

    // Not caught: another class passes through the clause, the finally still runs, the same object goes on.
    trace.clear();
    CorvanObject* thrown = MakeInvalidCastException("m");
    CorvanObject* escaped = RaisedBy([&] {
        TryCatchFinally([&] { RaiseManagedException(thrown); }, argumentClass, [&](CorvanObject*) { trace += "catch "; },
                        [&] { trace += "finally"; });
    });
    EXPECT_EQ(escaped, thrown);
    EXPECT_EQ(trace, "finally");

    // Normal exit, and a handler that raises: the finally runs once in each.
    trace.clear();
    TryFinally([&] { trace += "body "; }, [&] { trace += "finally"; });
    EXPECT_EQ(trace, "body finally");
    trace.clear();
    CorvanObject* fromHandler = RaisedBy([&] {
        TryCatchFinally([&] { RaiseManagedException(MakeArgumentException("p", "m")); }, argumentClass,
                        [&](CorvanObject*) { RaiseManagedException(MakeFormatException("again")); },
                        [&] { trace += "finally"; });
    });
    EXPECT_EQ(ClassNameOf(fromHandler), "System.FormatException");
    EXPECT_EQ(trace, "finally");
}

TEST_F(CodegenHelperTest, RethrowKeepsTheFramesOfTheFirstRaise)
{
    CorvanObject* exception = MakeSystemException();
    // Stands for the frame array of a first raise.
    ManagedArrayHeader* first = NewVectorOf(CoreClasses().intptr_class, 2);
    ExceptionField<ManagedArrayHeader*>(exception, kExceptionFramesOffset) = first;
    CorvanObject* escaped = RaisedBy([&] {
        TryCatch([&] { RaiseManagedException(exception); }, Class("System", "Exception"),
                 [&](CorvanObject* caught) { Rethrow(caught); });
    });
    EXPECT_EQ(escaped, exception);
    EXPECT_EQ(ExceptionField<ManagedArrayHeader*>(exception, kExceptionFramesOffset), first);
}

TEST_F(CodegenHelperTest, IntegerArithmeticBehavesAsInCSharp)
{
    // Unchecked arithmetic wraps instead of being undefined.
    EXPECT_EQ(WrappingAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrappingSubtract(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(WrappingMultiply(INT32_MAX, 2), -2);
    EXPECT_EQ(WrappingNegate(INT64_MIN), INT64_MIN);
    EXPECT_EQ(WrappingAdd<uint8_t>(255, 1), 0);

    EXPECT_EQ(Divide(-7, 2), -3);
    EXPECT_EQ(Remainder(-7, 2), -1);
    EXPECT_EQ(Remainder(INT32_MIN, -1), 0);
    EXPECT_EQ(Divide(7u, 2u), 3u);
    struct Case { const char* what; CorvanObject* (*raise)(); const char* expected; };
    const Case cases[] = {
        {"int / 0", [] { return RaisedBy([] { Divide(1, 0); }); }, "System.DivideByZeroException"},
        {"long % 0", [] { return RaisedBy([] { Remainder<int64_t>(1, 0); }); }, "System.DivideByZeroException"},
        {"uint / 0", [] { return RaisedBy([] { Divide(1u, 0u); }); }, "System.DivideByZeroException"},
        {"int.MinValue / -1", [] { return RaisedBy([] { Divide(INT32_MIN, -1); }); }, "System.OverflowException"},
        {"long.MinValue / -1", [] { return RaisedBy([] { Divide(INT64_MIN, int64_t{-1}); }); }, "System.OverflowException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassNameOf(c.raise()), c.expected) << c.what;
    EXPECT_EQ(ExceptionMessageUtf8(RaisedBy([] { Divide(1, 0); })), "Attempted to divide by zero.");
}

TEST_F(CodegenHelperTest, IteratorsYieldFinishAndRefuseReset)
{
    IteratorState<int32_t> iterator;
    EXPECT_TRUE(iterator.Yield(4, 1));
    EXPECT_EQ(iterator.Current(), 4);
    EXPECT_FALSE(iterator.Finish());
    EXPECT_TRUE(iterator.Finished());
    CorvanObject* reset = RaisedBy([&] { iterator.Reset(); });
    EXPECT_EQ(ClassNameOf(reset), "System.NotSupportedException");
    IteratorState<int32_t> disposed;
    disposed.Dispose();
    EXPECT_TRUE(disposed.Finished());
}
} // namespace
} // namespace corvan::vm

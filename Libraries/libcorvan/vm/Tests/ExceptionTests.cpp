// Making, raising and mapping managed exceptions over the real core library declaration.
#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <thread>
#include <vector>

namespace corvan::vm
{
namespace
{
using testing::ClassNameOf;
using testing::RaisedBy;
using testing::Units;

class ExceptionTest : public testing::ObjectRuntimeTest
{
};

uint64_t FieldOffset(const metagen::Program& program, const std::string& type, const std::string& field)
{
    for (const metagen::ResolvedType& resolved : program.types)
        if (resolved.fullName == type)
            for (const metagen::ResolvedField& candidate : resolved.fields)
                if (candidate.name == field)
                    return candidate.blockOffset;
    return ~uint64_t{0};
}

TEST_F(ExceptionTest, CoreLibraryLaysOutTheFieldsTheRuntimeWrites)
{
    const metagen::Program& program = m_Fixture.program;
    EXPECT_EQ(FieldOffset(program, "System.Exception", "m_frames"), kExceptionFramesOffset);
    EXPECT_EQ(FieldOffset(program, "System.Exception", "m_innerException"), kExceptionInnerOffset);
    EXPECT_EQ(FieldOffset(program, "System.Exception", "m_message"), kExceptionMessageOffset);
    EXPECT_EQ(FieldOffset(program, "System.Exception", "m_HResult"), kExceptionHResultOffset);
    EXPECT_EQ(FieldOffset(program, "System.ArgumentException", "m_paramName"), kArgumentExceptionParamNameOffset);
}

TEST_F(ExceptionTest, EveryFactoryMakesItsNamedCoreClass)
{
    struct Case
    {
        CorvanObject* (*make)();
        const char* className;
    };
    const Case cases[] = {
        {[] { return MakeOutOfMemoryException(); }, "System.OutOfMemoryException"},
        {[] { return MakeNullReferenceException(); }, "System.NullReferenceException"},
        {[] { return MakeArgumentException("p", "m"); }, "System.ArgumentException"},
        {[] { return MakeArgumentNullException("p"); }, "System.ArgumentNullException"},
        {[] { return MakeTypeInitializationException("m", nullptr); }, "System.TypeInitializationException"},
        {[] { return MakeInvalidCastException("m"); }, "System.InvalidCastException"},
        {[] { return MakeIndexOutOfRangeException(); }, "System.IndexOutOfRangeException"},
        {[] { return MakeTypeLoadException(); }, "System.TypeLoadException"},
        {[] { return MakeOverflowException("m"); }, "System.OverflowException"},
        {[] { return MakeFormatException("m"); }, "System.FormatException"},
        {[] { return MakeSystemException(); }, "System.SystemException"},
        {[] { return MakeNotSupportedException("m"); }, "System.NotSupportedException"},
        {[] { return MakeArrayTypeMismatchException(); }, "System.ArrayTypeMismatchException"},
        {[] { return MakeEntryPointNotFoundException("m"); }, "System.EntryPointNotFoundException"},
        {[] { return MakeDllNotFoundException("m"); }, "System.DllNotFoundException"},
        {[] { return MakeInvalidOperationException("m"); }, "System.InvalidOperationException"},
        {[] { return MakeThreadInterruptedException(); }, "System.Threading.ThreadInterruptedException"},
        {[] { return MakeThreadAbortException(); }, "System.Threading.ThreadAbortException"},
        {[] { return MakeThreadStateException("m"); }, "System.Threading.ThreadStateException"},
        {[] { return MakeSynchronizationLockException("m"); }, "System.Threading.SynchronizationLockException"},
        {[] { return MakeMissingMethodException("m"); }, "System.MissingMethodException"},
        {[] { return MakeMarshalDirectiveException("m"); }, "System.Runtime.InteropServices.MarshalDirectiveException"},
        {[] { return MakeTargetException("m"); }, "System.Reflection.TargetException"},
        {[] { return MakeExecutionEngineException("m"); }, "System.ExecutionEngineException"},
        {[] { return MakeMethodAccessException("m"); }, "System.MethodAccessException"},
        {[] { return MakeMaximumGenericDepthException(); }, "System.NotSupportedException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassNameOf(c.make()), c.className);
}

TEST_F(ExceptionTest, StoresOnlyNonEmptyMessages)
{
    EXPECT_EQ(ExceptionMessage(MakeInvalidCastException("")), nullptr);
    EXPECT_EQ(ExceptionMessage(MakeInvalidCastException(nullptr)), nullptr);
    EXPECT_EQ(ExceptionMessage(MakeNullReferenceException(u"x", 0)), nullptr);
    EXPECT_EQ(Units(ExceptionMessage(MakeFormatException("bad digit \xc3\xa9"))), u"bad digit \u00e9");
    EXPECT_EQ(Units(ExceptionMessage(MakeOutOfMemoryException(u"heap", 4))), u"heap");
    EXPECT_EQ(ExceptionMessage(MakeIndexOutOfRangeException()), nullptr);
    EXPECT_EQ(ExceptionMessageUtf8(MakeMaximumGenericDepthException()).rfind("CORVAN encountered a managed type", 0), 0u);
}

TEST_F(ExceptionTest, ArgumentExceptionsCarryTheParameterNameAndInnerExceptionsAreKept)
{
    CorvanObject* argument = MakeArgumentException("count", "must be positive");
    EXPECT_EQ(Units(ExceptionField<ManagedStringHeader*>(argument, kArgumentExceptionParamNameOffset)), u"count");
    EXPECT_EQ(Units(ExceptionMessage(argument)), u"must be positive");

    CorvanObject* wide = MakeArgumentException(u"name", 4, u"", 0);
    EXPECT_EQ(Units(ExceptionField<ManagedStringHeader*>(wide, kArgumentExceptionParamNameOffset)), u"name");
    EXPECT_EQ(ExceptionMessage(wide), nullptr);

    CorvanObject* null = MakeArgumentNullException("value");
    EXPECT_EQ(Units(ExceptionField<ManagedStringHeader*>(null, kArgumentExceptionParamNameOffset)), u"value");
    EXPECT_EQ(ExceptionMessage(null), nullptr);

    CorvanObject* inner = MakeSystemException();
    CorvanObject* outer = MakeTypeInitializationException("failed", inner);
    EXPECT_EQ(ExceptionField<CorvanObject*>(outer, kExceptionInnerOffset), inner);
}

TEST_F(ExceptionTest, MapsHResults)
{
    struct Case
    {
        uint32_t hresult;
        bool defaultToCom;
        const char* className;
        const char16_t* message;  // null: none
        uint32_t storedHResult;   // 0: left as constructed
    };
    const Case cases[] = {
        {0x80004005u, false, "System.Runtime.InteropServices.COMException", u"Unspecified error", 0x80004005u},
        {0x12345678u, false, "System.Exception", nullptr, 0x12345678u},
        {0x12345678u, true, "System.Runtime.InteropServices.COMException", nullptr, 0x12345678u},
        {0x80000013u, false, "System.ObjectDisposedException", nullptr, 0x80000013u},
        {0x80131622u, false, "System.ObjectDisposedException", nullptr, 0x80131622u},
        {0x80004001u, false, "System.NotImplementedException", nullptr, 0},
        {0x80004002u, false, "System.InvalidCastException", nullptr, 0},
        {0x80004003u, false, "System.NullReferenceException", nullptr, 0},
        {0x80070005u, false, "System.UnauthorizedAccessException", nullptr, 0},
        {0x8007000Eu, true, "System.OutOfMemoryException", nullptr, 0},
        {0x80070057u, false, "System.ArgumentException", nullptr, 0},
        {0x80131539u, false, "System.PlatformNotSupportedException", u"Operation is not supported on this platform.", 0},
        {0x8013153Bu, false, "System.OperationCanceledException", nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hresult);
        CorvanObject* exception = MakeExceptionForHResult(static_cast<int32_t>(c.hresult), c.defaultToCom);
        EXPECT_EQ(ClassNameOf(exception), c.className);
        if (c.message == nullptr)
            EXPECT_EQ(ExceptionMessage(exception), nullptr);
        else
            EXPECT_EQ(Units(ExceptionMessage(exception)), c.message);
        EXPECT_EQ(static_cast<uint32_t>(ExceptionHResult(exception)), c.storedHResult);
    }
    CorvanObject* raised = RaisedBy([] { RaiseExceptionForHResult(static_cast<int32_t>(0x80004003u), false); });
    EXPECT_EQ(ClassNameOf(raised), "System.NullReferenceException");
}

TEST_F(ExceptionTest, RaisesTheExceptionItselfAndNullAsNullReference)
{
    CorvanObject* exception = MakeInvalidOperationException("stop");
    EXPECT_EQ(RaisedBy([&] { RaiseManagedException(exception); }), exception);
    EXPECT_EQ(ClassNameOf(RaisedBy([] { RaiseManagedException(nullptr); })), "System.NullReferenceException");
    EXPECT_EQ(ClassNameOf(RaisedBy([] { RaiseNullReferenceException(); })), "System.NullReferenceException");
    CorvanObject* overflow = RaisedBy([] { RaiseOverflowException(); });
    EXPECT_EQ(ClassNameOf(overflow), "System.OverflowException");
    EXPECT_EQ(ExceptionMessageUtf8(overflow), "Arithmetic operation resulted in an overflow.");
}

__attribute__((noinline)) void RaiseWatched(uint32_t* weakHandle)
{
    CorvanObject* exception = MakeInvalidOperationException("in flight");
    *weakHandle = gc::GCHandleNewWeak(exception, false);
    RaiseManagedException(exception);
}

// Overwrites what the raise left below the handler's frame, so only real roots keep the exception. Without the
// address sanitizer's red zones around the array, which it never writes, so the array covers the dead frames.
__attribute__((noinline, no_sanitize("address"))) void ScrubStackAndCollect()
{
    volatile char scrub[64 * 1024];
    for (size_t i = 0; i < sizeof(scrub); ++i)
        scrub[i] = 0;
    for (int i = 0; i < 3; ++i)
        gc::Collect();
}

// Raises, and collects in the handler: whether the exception was still alive there. Its own frame, so that what
// the handler's code keeps in it (an unoptimised build spills the handle's target there) is gone once it returns,
// overwritten by the next scrub, and no stale copy keeps the exception past its handler.
__attribute__((noinline)) bool CollectInHandler(uint32_t* weakHandle)
{
    try
    {
        RaiseWatched(weakHandle);
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        ScrubStackAndCollect();
        return gc::GCHandleGetTarget(*weakHandle) == raised.exception;
    }
    return false;
}

// The thrown wrapper lives where the collector does not look; a handler (or a finally block run by the unwinding)
// that collects must still find its exception alive.
TEST_F(ExceptionTest, TheExceptionInFlightSurvivesCollectionsInItsHandler)
{
    // Each round after the first reuses the root block the one before released; a released block holds nothing.
    int freedAfterHandler = 0;
    for (int round = 0; round < 8; ++round)
    {
        bool aliveInHandler = false;
        bool freed = false;
        std::thread thread([&] {
            int stackMarker = 0;
            gc::RegisterThread(&stackMarker);
            uint32_t handle = 0;
            aliveInHandler = CollectInHandler(&handle);
            ScrubStackAndCollect();
            freed = gc::GCHandleGetTarget(handle) == nullptr;
            gc::GCHandleFree(handle);
            gc::UnregisterThread();
        });
        thread.join();
        EXPECT_TRUE(aliveInHandler) << round;
        freedAfterHandler += freed ? 1 : 0;
    }
    // The collector scans conservatively, so a stray word may keep one now and then; a kept block keeps them all.
    // Where one thread marks (fewer than four usable processors) the handler's collections leave the exception's
    // address where the next collection's own frames go: the collector clears that stack as marking starts, or that
    // word would keep the exception in every round.
    EXPECT_GE(freedAfterHandler, 4);
}

TEST_F(ExceptionTest, OutOfMemoryRaisesThePreparedExceptionEveryTime)
{
    CorvanObject* first = RaisedBy([] { RaiseOutOfMemoryException(); });
    EXPECT_EQ(ClassNameOf(first), "System.OutOfMemoryException");
    EXPECT_EQ(RaisedBy([] { RaiseOutOfMemoryException(); }), first);
}

// Three frames, outermost first, standing in for the stack-trace service.
VmMethodRecord s_Frames[3];
uint32_t CaptureThreeFrames(const VmMethodRecord** frames, uint32_t capacity)
{
    for (uint32_t i = 0; i < 3 && i < capacity; ++i)
        frames[i] = &s_Frames[i];
    return 3;
}

TEST_F(ExceptionTest, FirstRaiseStoresTheFramesInnermostFirstAndLaterRaisesKeepThem)
{
    // Without a capture service the frame array stays null.
    CorvanObject* plain = MakeSystemException();
    RaisedBy([&] { RaiseManagedException(plain); });
    EXPECT_EQ(ExceptionField<ManagedArrayHeader*>(plain, kExceptionFramesOffset), nullptr);

    SetManagedFrameCapture(&CaptureThreeFrames);
    CorvanObject* exception = MakeSystemException();
    RaisedBy([&] { RaiseManagedException(exception); });
    ManagedArrayHeader* frames = ExceptionField<ManagedArrayHeader*>(exception, kExceptionFramesOffset);
    ASSERT_NE(frames, nullptr) << "needs the System.IntPtr vector class";
    ASSERT_EQ(frames->max_length, 3u);
    auto* elements = static_cast<const VmMethodRecord**>(ManagedArrayElements(frames));
    EXPECT_EQ(elements[0], &s_Frames[2]);
    EXPECT_EQ(elements[2], &s_Frames[0]);

    RaisedBy([&] { RaiseManagedException(exception); });
    EXPECT_EQ(ExceptionField<ManagedArrayHeader*>(exception, kExceptionFramesOffset), frames);
    SetManagedFrameCapture(nullptr);
}

// The cheap form a raise takes once the stack-trace service runs: return addresses only, made into method records
// when the trace is asked for.
void* const s_Addresses[] = {reinterpret_cast<void*>(0x1000), reinterpret_cast<void*>(0x2000),
                             reinterpret_cast<void*>(0x3000)};
int s_Resolutions = 0;

uint32_t RecordFakeAddresses(void** addresses, uint32_t capacity)
{
    for (uint32_t i = 0; i < 3 && i < capacity; ++i)
        addresses[i] = s_Addresses[i];
    return 3;
}

// 0x2000 is a native frame: it maps to no method.
uint32_t ResolveFakeAddresses(void* const* addresses, uint32_t count, const VmMethodRecord** frames)
{
    ++s_Resolutions;
    uint32_t found = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (addresses[i] != s_Addresses[1])
            frames[found++] = &s_Frames[addresses[i] == s_Addresses[0] ? 0 : 2];
    return found;
}

TEST_F(ExceptionTest, RaisesRecordReturnAddressesAndResolveThemOnceWhenAsked)
{
    SetReturnAddressRecorder(&RecordFakeAddresses, &ResolveFakeAddresses);
    s_Resolutions = 0;
    CorvanObject* exception = MakeSystemException();
    RaisedBy([&] { RaiseManagedException(exception); });
    ManagedArrayHeader* recorded = ExceptionField<ManagedArrayHeader*>(exception, kExceptionFramesOffset);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->max_length, 3u);
    EXPECT_EQ(s_Resolutions, 0) << "the raise itself symbolises nothing";

    ManagedArrayHeader* frames = ExceptionFrames(exception);
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->max_length, 2u);
    auto* elements = static_cast<const VmMethodRecord**>(ManagedArrayElements(frames));
    EXPECT_EQ(elements[0], &s_Frames[0]);
    EXPECT_EQ(elements[1], &s_Frames[2]);
    // Resolved once: the method records replace the addresses, and a rethrow keeps them.
    EXPECT_EQ(ExceptionFrames(exception), frames);
    RaisedBy([&] { RaiseManagedException(exception); });
    EXPECT_EQ(ExceptionFrames(exception), frames);
    EXPECT_EQ(s_Resolutions, 1);
    SetReturnAddressRecorder(nullptr, nullptr);
}

// A core exception class whose constructor has no code: a build fault, reported as such instead of an exception
// handed out half made.
class ExceptionWithoutConstructorCodeTest : public ExceptionTest
{
protected:
    void Prepare() override
    {
        for (const metagen::ResolvedType& type : m_Fixture.program.types)
            if (type.fullName == "System.InvalidCastException")
                for (const metagen::ResolvedMethod& method : type.methods)
                    if (method.name == ".ctor" && method.methodPointerIndex >= 0)
                        m_Fixture.methodPointers[method.methodPointerIndex] = nullptr;
    }
};

TEST_F(ExceptionWithoutConstructorCodeTest, FactoryRaisesTheNoCodeErrorNamingTheConstructor)
{
    CorvanObject* raised = RaisedBy([] { MakeInvalidCastException("m"); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassNameOf(raised), "System.ExecutionEngineException");
    EXPECT_EQ(ExceptionMessageUtf8(raised), "Attempting to call method 'System.InvalidCastException::.ctor' for which "
                                            "no ahead of time (AOT) code was generated.");
    // Other factories are unaffected.
    EXPECT_EQ(ClassNameOf(MakeOverflowException("m")), "System.OverflowException");
}
} // namespace
} // namespace corvan::vm

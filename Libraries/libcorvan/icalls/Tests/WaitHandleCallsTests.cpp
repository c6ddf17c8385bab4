// The class library's mutex, event and wait calls, and where a wait handle object keeps its native handle.
#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Mutex.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/NativeEventCalls.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Waiting.h"
#include "Libraries/libcorvan/vm/Tests/ThreadPoolTestRuntime.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace corvan::icalls::mscorlib::System::Threading
{
namespace
{
using vm::testing::ClassNameOf;
using vm::testing::Eventually;
using vm::testing::ExceptionMessageOf;
using vm::testing::RaisedBy;

// Native handles made by the create calls go through Kept, and TearDown destroys them, also when a
// failed assertion ends a test early.
class WaitHandleCallsTest : public vm::testing::PoolRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "WaitHandleCallsTests",
          "types": [
            { "namespace": "Tests", "name": "LegacyWaitHandle", "parent": "System.Threading.WaitHandle",
              "fields": [ { "name": "os_handle", "type": "intptr" } ] }
          ]
        })";
    }

    void TearDown() override
    {
        for (os::Handle* handle : m_Handles)
            NativeEventCalls::Destroy(handle);
        PoolRuntimeTest::TearDown();
    }

    // Answers the same pointer with its own type, so a mutex stays a mutex handle for the caller
    // while the list holds it as os::Handle. Register a handle once only, since each entry is
    // destroyed.
    template <typename Handle>
    Handle* Kept(Handle* handle)
    {
        m_Handles.push_back(handle);
        return handle;
    }

    os::Handle* NewEvent(bool manualReset, bool initialState)
    {
        bool created = false;
        return Kept(NativeEventCalls::CreateEvent_internal(manualReset, initialState, nullptr, &created));
    }

    // Elements are stored in list order through a raw pointer without a check, which lets tests
    // place null or an object without a native handle.
    ManagedArrayHeader* ArrayOf(std::initializer_list<CorvanObject*> objects)
    {
        ManagedArrayHeader* array = vm::NewVectorOf(Class("System.Threading", "WaitHandle"), static_cast<int64_t>(objects.size()));
        auto* elements = static_cast<CorvanObject**>(vm::ArrayFirstElement(array));
        for (CorvanObject* object : objects)
            *elements++ = object;
        return array;
    }

    // Runs `body` on a new attached thread and answers what it raised (null when nothing).
    template <typename Body>
    static CorvanObject* OnAttachedThread(Body body)
    {
        CorvanObject* raised = nullptr;
        std::thread thread([&] {
            vm::ManagedThreadObject* attached = vm::AttachThread(nullptr);
            // RaisedBy catches the exception, so the detach below still runs and nothing escapes
            // the thread, which would end the process.
            raised = RaisedBy(body);
            vm::DetachThread(attached);
        });
        // Until the join returns, the thread uses raised and whatever body captured by reference;
        // after it, their values can be read without a lock.
        thread.join();
        return raised;
    }

    std::vector<os::Handle*> m_Handles;
};

TEST_F(WaitHandleCallsTest, AMutexIsOwnedByOneThreadAndReleasedOnlyByItsOwner)
{
    bool created = false;
    os::MutexHandle* mutex = Kept(Mutex::CreateMutex_internal(true, nullptr, &created));
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(created);
    // Starts as true so that the false expected below can only come from the wait.
    bool acquiredElsewhere = true;
    OnAttachedThread([&] {
        acquiredElsewhere = Waiting::One(nullptr, mutex, 10, false);
        EXPECT_FALSE(Mutex::Unlock(mutex)) << "a thread that does not hold it cannot release it";
    });
    EXPECT_FALSE(acquiredElsewhere);
    EXPECT_TRUE(Mutex::Unlock(mutex));
    EXPECT_FALSE(Mutex::Unlock(mutex)) << "released already";
    // The mutex is free now, so a time limit of 0 is enough. The same thread must unlock it again,
    // since only the owner can.
    OnAttachedThread([&] {
        acquiredElsewhere = Waiting::One(nullptr, mutex, 0, false);
        Mutex::Unlock(mutex);
    });
    EXPECT_TRUE(acquiredElsewhere);
    EXPECT_FALSE(Mutex::Unlock(NewEvent(true, true))) << "an event is no mutex";
}

TEST_F(WaitHandleCallsTest, NamedMutexesAndEventsAreUnsupportedAndSetTheCreatedFlagFirst)
{
    struct Case
    {
        const char* what;
        std::function<void(bool*)> create;
        std::string source;  // followed by the stub's line in parentheses
        std::string rest;
    };
    ManagedStringHeader* name = vm::NewStringFromUtf8("Global\\shared");
    // The text is compared character by character: the event's reason ends in a full stop inside
    // the quotation marks, the mutex's does not.
    const Case cases[] = {
        {"mutex", [&](bool* created) { Mutex::CreateMutex_internal(false, name, created); },
         "libcorvan/icalls/mscorlib/System.Threading/Mutex",
         " : Unsupported internal call for CORVAN:Mutex::CreateMutex_internal - \"Named mutexes are not supported\""},
        {"event", [&](bool* created) { NativeEventCalls::CreateEvent_internal(true, false, name, created); },
         "libcorvan/icalls/mscorlib/System.Threading/NativeEventCalls",
         " : Unsupported internal call for CORVAN:NativeEventCalls::CreateEvent_internal - \"Named events are not supported.\""},
    };
    for (const Case& c : cases)
    {
        bool created = false;
        CorvanObject* raised = RaisedBy([&] { c.create(&created); });
        EXPECT_TRUE(created) << c.what;
        EXPECT_EQ(ClassNameOf(raised), "System.NotSupportedException") << c.what;
        const std::string message = ExceptionMessageOf(raised);
        // The source path is followed directly by the bracket, so its length is the bracket's
        // index. For "ab(17) : x" open is 2, close is 5 and the text between is "17"; the line
        // number's value is left open so that the stubs may move.
        const size_t open = c.source.size();
        const size_t close = message.find(')', open);
        ASSERT_TRUE(message.compare(0, open + 1, c.source + "(") == 0 && close != std::string::npos) << message;
        const std::string line = message.substr(open + 1, close - open - 1);
        EXPECT_FALSE(line.empty()) << message;
        // npos means that no character other than a digit was found. An empty text would pass this
        // too, hence the check above.
        EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << message;
        EXPECT_EQ(message.substr(close + 1), c.rest) << message;
    }
}

TEST_F(WaitHandleCallsTest, EventsAreSetAndResetAndLetWaitersThroughByTheirKind)
{
    os::Handle* manual = NewEvent(true, false);
    os::Handle* automatic = NewEvent(false, true);
    EXPECT_FALSE(Waiting::One(nullptr, manual, 0, false));
    EXPECT_TRUE(NativeEventCalls::Signal(manual));
    EXPECT_TRUE(Waiting::One(nullptr, manual, 0, false));
    EXPECT_TRUE(Waiting::One(nullptr, manual, 0, false)) << "a manual-reset event stays set";
    EXPECT_TRUE(NativeEventCalls::Unsignal(manual));
    EXPECT_FALSE(Waiting::One(nullptr, manual, 0, false));

    // Created set: the first successful wait resets it, so the second finds it unset.
    EXPECT_TRUE(Waiting::One(nullptr, automatic, 0, false));
    EXPECT_FALSE(Waiting::One(nullptr, automatic, 0, false)) << "an auto-reset event lets one waiter through";

    bool created = false;
    os::MutexHandle* mutex = Kept(Mutex::CreateMutex_internal(false, nullptr, &created));
    EXPECT_FALSE(NativeEventCalls::Signal(mutex)) << "a mutex is no event";
    EXPECT_FALSE(NativeEventCalls::Unsignal(nullptr));
    NativeEventCalls::Destroy(nullptr);
}

TEST_F(WaitHandleCallsTest, WaitingOnOneHandleCountsAsWaitingAndMayBeInterrupted)
{
    os::Handle* event = NewEvent(true, false);
    vm::ManagedThreadObject* waiter = nullptr;
    // Set after waiter is assigned and read before it, so the polling thread never reads the plain
    // pointer while it is being written.
    std::atomic<bool> waiting{false};
    std::promise<CorvanObject*> raised;
    std::thread thread([&] {
        waiter = vm::AttachThread(nullptr);
        waiting.store(true);
        raised.set_value(RaisedBy([&] { Waiting::One(nullptr, event, -1, false); }));
        EXPECT_EQ(vm::GetThreadState(waiter) & vm::kThreadStateWaitSleepJoin, 0) << "cleared on the way out";
        vm::DetachThread(waiter);
    });
    // Interrupting only once the state shows the wait means that a waiting thread is woken, not
    // one yet to wait. The wait has no time limit, so nothing else here would end it.
    ASSERT_TRUE(Eventually([&] {
        return waiting.load() && (vm::GetThreadState(waiter) & vm::kThreadStateWaitSleepJoin) != 0;
    }));
    vm::InterruptThread(waiter);
    CorvanObject* exception = raised.get_future().get();
    thread.join();
    EXPECT_EQ(ClassNameOf(exception), "System.Threading.ThreadInterruptedException");

    // An interruption asked for before the wait ends it at once, even without a time limit to wait out.
    vm::ManagedThreadObject* self = vm::GetCurrentManagedThread();
    {
        // The request is set by hand under the thread's lock, and the inner block gives the lock
        // back before the wait starts.
        vm::ManagedThreadLock lock(self);
        self->interruption_requested = 1;
    }
    // Without the request this wait would simply answer false, as the event is unset and the limit
    // is 0.
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Waiting::One(nullptr, event, 0, false); })),
              "System.Threading.ThreadInterruptedException");
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Waiting::One(nullptr, nullptr, 0, false); })), "System.ArgumentNullException");
}

TEST_F(WaitHandleCallsTest, WaitingOnAnyAnswersTheFirstSignalledIndexOrTheTimeOut)
{
    CorvanObject* unset = vm::NewManualResetEvent(false);
    CorvanObject* set = vm::NewManualResetEvent(true);
    EXPECT_EQ(Waiting::Any(ArrayOf({unset, set}), -1, false), 1);
    EXPECT_EQ(Waiting::Any(ArrayOf({set, unset}), 0, false), 0);

    CorvanObject* other = vm::NewManualResetEvent(false);
    const auto start = std::chrono::steady_clock::now();
    // The limit is looked at between passes: at 20 ms the 25 are not used up, so a third sleep
    // follows and the wait ends at about 30 ms.
    EXPECT_EQ(Waiting::Any(ArrayOf({unset, other}), 25, false), kWaitTimeout);
    // Passes at 0, 10 and 20 ms, each followed by a 10 ms sleep.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    // A handle set while the others are polled is found at the next pass.
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        vm::WaitHandleNativeHandle(other)->Signal();
    });
    // With no time limit this returns only when the polling notices the signal, due at about 15 ms
    // and so between the passes at 10 and 20.
    EXPECT_EQ(Waiting::Any(ArrayOf({unset, other}), -1, false), 1);
    // A std::thread that is destroyed while still joinable ends the process.
    setter.join();
}

TEST_F(WaitHandleCallsTest, WaitingOnAnyRefusesWhatHoldsNoWaitHandle)
{
    CorvanObject* event = vm::NewManualResetEvent(true);
    // Not made by NewManualResetEvent, so no native handle was put into it.
    CorvanObject* withoutHandle = vm::AllocateManagedObject(Class("System.Threading", "ManualResetEvent"));
    struct Case
    {
        const char* what;
        std::function<ManagedArrayHeader*()> array;
        const char* exception;
    };
    // In the second and third rows the first element is already signalled, yet the call raises
    // instead of answering 0: the later elements are checked before an index is answered.
    const Case cases[] = {
        {"no array", []() -> ManagedArrayHeader* { return nullptr; }, "System.ArgumentNullException"},
        {"a null element", [&] { return ArrayOf({event, nullptr}); }, "System.ArgumentNullException"},
        {"no native handle", [&] { return ArrayOf({event, withoutHandle}); }, "System.ArgumentException"},
        {"not an array of objects", [] { return vm::NewVectorOf(vm::CoreClasses().int64_class, 2); }, "System.ArgumentException"},
    };
    for (const Case& c : cases)
    {
        ManagedArrayHeader* array = c.array();
        EXPECT_EQ(ClassNameOf(RaisedBy([&] { Waiting::Any(array, 0, false); })), c.exception) << c.what;
    }
}

TEST_F(WaitHandleCallsTest, TheNativeHandleIsTheOsHandleFieldOrTheSafeWaitHandlesHandle)
{
    os::Handle* event = NewEvent(true, false);
    CorvanObject* legacy = vm::AllocateManagedObject(Class("Tests", "LegacyWaitHandle"));
    *static_cast<os::Handle**>(vm::ObjectFieldAddress(legacy, "os_handle")) = event;
    EXPECT_EQ(vm::WaitHandleNativeHandle(legacy), event) << "os_handle first";

    CorvanObject* current = vm::NewManualResetEvent(false);
    // The managed event holds a safe handle object, and that object's handle field holds the
    // native pointer.
    CorvanObject* safeHandle = *static_cast<CorvanObject**>(vm::ObjectFieldAddress(current, "safe_wait_handle"));
    ASSERT_NE(safeHandle, nullptr);
    EXPECT_EQ(vm::WaitHandleNativeHandle(current), *static_cast<os::Handle**>(vm::ObjectFieldAddress(safeHandle, "handle")));
    EXPECT_NE(vm::WaitHandleNativeHandle(current), nullptr);

    // A class with neither field, and no object at all, answer null instead of raising.
    EXPECT_EQ(vm::WaitHandleNativeHandle(vm::AllocateManagedObject(Core().object_class)), nullptr);
    EXPECT_EQ(vm::WaitHandleNativeHandle(nullptr), nullptr);
}
} // namespace
} // namespace corvan::icalls::mscorlib::System::Threading

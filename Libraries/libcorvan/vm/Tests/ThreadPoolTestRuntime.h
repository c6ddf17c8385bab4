// The runtime of the thread, wait-handle, pool and asynchronous-delegate tests: the invocation runtime plus the
// thread services with the test thread attached and the thread pools, and a constructor for
// System.Threading.ManualResetEvent as the core library's body works (a manual-reset event kept in a SafeWaitHandle).
// Tear-down ends every thread the tests left and destroys the events the constructor made.
#pragma once

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/NativeEventCalls.h"
#include "Libraries/libcorvan/os/OsHandle.h"
#include "Libraries/libcorvan/vm/AsyncDelegates.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/SocketPolling.h"
#include "Libraries/libcorvan/vm/ThreadPool.h"
#include "Libraries/libcorvan/vm/ThreadStaticData.h"
#include "Libraries/libcorvan/vm/Tests/InvocationTestRuntime.h"
#include "Libraries/libcorvan/vm/Tests/ThreadTestRuntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvan::vm::testing
{
struct MadeEvents
{
    std::mutex mutex;
    std::vector<os::Handle*> handles;
    VmClassRecord* safeWaitHandleClass = nullptr;
};
inline MadeEvents& EventsMadeByConstructor()
{
    static MadeEvents events;
    return events;
}

inline void ManualResetEventConstructor(CorvanObject* self, bool initialState, const VmMethodRecord*)
{
    MadeEvents& made = EventsMadeByConstructor();
    CorvanObject* safeHandle = AllocateManagedObject(made.safeWaitHandleClass);
    bool created = false;
    os::Handle* event = icalls::mscorlib::System::Threading::NativeEventCalls::CreateEvent_internal(
        true, initialState, nullptr, &created);
    {
        std::lock_guard<std::mutex> lock(made.mutex);
        made.handles.push_back(event);
    }
    *static_cast<os::Handle**>(ObjectFieldAddress(safeHandle, "handle")) = event;
    *static_cast<CorvanObject**>(ObjectFieldAddress(self, "safe_wait_handle")) = safeHandle;
}

inline CorvanObject* InvokeInstanceBool(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void** args)
{
    // The body's own type: a call through another function type is undefined behaviour.
    corvan::vm::CallCodeOfMethod<void>(code, method, static_cast<CorvanObject*>(self), *static_cast<bool*>(args[0]));
    return nullptr;
}

class PoolRuntimeTest : public InvocationRuntimeTest
{
protected:
    // Derived tests that override Prepare call this one too.
    void Prepare() override
    {
        SetBody<&ManualResetEventConstructor>("System.Threading.ManualResetEvent", ".ctor");
        SetInvoker("System.Threading.ManualResetEvent", ".ctor", &InvokeInstanceBool);
    }

    void SetUp() override
    {
        InvocationRuntimeTest::SetUp();
        if (HasFatalFailure())
            return;
        EventsMadeByConstructor().safeWaitHandleClass = Class("System.Threading", "SafeWaitHandle");
        InitializeManagedThreads();
        ASSERT_NE(AttachThread(nullptr), nullptr);
        InitializeThreadPools();
    }

    void TearDown() override
    {
        // A call still parked at the gate would keep its pool thread from ending.
        m_Gate.Open();
        ShutdownSocketPolling();
        ReleaseThreadStaticData();
        ShutdownManagedThreads();
        ForgetRootDomain();
        {
            MadeEvents& made = EventsMadeByConstructor();
            std::lock_guard<std::mutex> lock(made.mutex);
            for (os::Handle* handle : made.handles)
                delete handle;
            made.handles.clear();
        }
        InvocationRuntimeTest::TearDown();
    }

    // A delegate of `delegateClass` over the method `methodName` of `ownerClass`, bound to `target`.
    CorvanObject* NewDelegate(const char* delegateNamespace, const char* delegateClass, const char* ownerNamespace,
                              const char* ownerClass, const char* methodName, CorvanObject* target = nullptr)
    {
        const VmMethodRecord* method = MethodOf(ownerNamespace, ownerClass, methodName);
        CorvanObject* delegate = AllocateManagedObject(Class(delegateNamespace, delegateClass));
        InitializeDelegate(delegate, target, method != nullptr ? method->code : nullptr, method);
        return delegate;
    }

    static CorvanObject* Boxed(int32_t value) { return BoxValue(CoreClasses().int32_class, &value); }

    // Where test calls wait until the test lets them go; opened at tear-down at the latest.
    Gate m_Gate;
};

// Waits until `condition` holds, for at most 10 s; false when it never did.
inline bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace corvan::vm::testing

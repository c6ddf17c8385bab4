// The thread pools in the end-to-end program: the runtime started through the embedding interface brings them up,
// an asynchronous call runs through the generated invokers and the core library's own ManualResetEvent constructor,
// and shutdown ends the pool threads without waiting for them.
#include "Libraries/libcorvan/os/OsHandle.h"
#include "Libraries/libcorvan/vm/AsyncDelegates.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Runtime.h"
#include "Libraries/libcorvan/vm/ThreadPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace corvan::vm::testing
{
namespace
{
const VmMethodRecord* ScenarioMethod(const char* className, const char* name)
{
    const ImageRecord* image = EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "CorvanEndToEnd"));
    VmClassRecord* klass = EmbedApiClassFromName(image, "CorvanEndToEnd", className);
    void* iterator = nullptr;
    while (const VmMethodRecord* method = klass != nullptr ? EmbedApiClassGetMethods(klass, &iterator) : nullptr)
        if (strcmp(EmbedApiMethodGetName(method), name) == 0)
            return method;
    return nullptr;
}

int32_t UnboxedInt32(CorvanObject* box)
{
    int32_t value = 0;
    if (box != nullptr)
        memcpy(&value, EmbedApiObjectUnbox(box), sizeof(value));
    return value;
}

TEST(ThreadPoolEndToEnd, AsynchronousCallsRunOnThePoolsOfTheRunningRuntimeAndShutdownEndsThem)
{
    EmbedApiSetDataDirectory(CORVAN_END_TO_END_DATA_DIR);
    ASSERT_TRUE(EmbedApiInitialize("CORVAN Root Domain"));
    ASSERT_NE(WorkerThreadPool(), nullptr);
    ASSERT_NE(AsyncIoThreadPool(), nullptr);

    // The core library's constructor keeps a new event of the state asked for.
    for (const bool initialState : {false, true})
    {
        CorvanObject* event = NewManualResetEvent(initialState);
        os::Handle* handle = WaitHandleNativeHandle(event);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->Wait(0u), initialState);
        delete handle;
    }

    // IntFunc f = Scenarios.AddToTotal; f.EndInvoke(f.BeginInvoke(5, null, null))
    const VmMethodRecord* add = ScenarioMethod("Scenarios", "AddToTotal");
    ASSERT_NE(add, nullptr);
    CorvanObject* delegate = EmbedApiNewObject(
        EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "CorvanEndToEnd")),
                              "CorvanEndToEnd", "IntFunc"));
    InitializeDelegate(delegate, nullptr, add->code, add);
    const auto addAsynchronously = [delegate](int32_t x) {
        void* arguments[] = {EmbedApiBoxValue(CoreClasses().int32_class, &x)};
        CorvanObject* asyncResult = AsyncDelegateBeginInvoke(delegate, arguments, nullptr, nullptr);
        const int32_t total = UnboxedInt32(AsyncDelegateEndInvoke(asyncResult, nullptr));
        if (CorvanObject* event = reinterpret_cast<AsyncResultObject*>(asyncResult)->handle)
            delete WaitHandleNativeHandle(event);
        return total;
    };
    // Other tests in this process may have added to the shared total already: count from what it holds now.
    const int32_t before = addAsynchronously(0);
    for (int round = 1; round <= 3; ++round)
        EXPECT_EQ(addAsynchronously(5), before + 5 * round);
    EXPECT_GE(WorkerThreadPool()->ThreadCount(), 1);

    const auto start = std::chrono::steady_clock::now();
    EmbedApiShutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(WorkerThreadPool()->ThreadCount(), 0);
    EXPECT_EQ(GetRuntimeState(), RuntimeState::kShutDown);
}
} // namespace
} // namespace corvan::vm::testing

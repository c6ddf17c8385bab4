// The main thread's synchronization context: work posted from any thread runs, in posting order, when the main
// thread runs ExecuteTasks; work posted meanwhile runs in the same call; a failing callback ends the call and leaves
// the rest queued.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include <string>
#include <thread>
#include <vector>

extern void (*g_PostedWorkRecorder)(CorvanObject* state);

namespace
{
std::vector<std::string> s_Ran;
System_Threading_SendOrPostCallback* s_Repost = nullptr;
VelmoEngine_VelmoSynchronizationContext* s_Context = nullptr;

// The state is the request's name; P1 posts P4 when asked to.
void Record(CorvanObject* state)
{
    const std::string name = corvan::vm::StringToUtf8(reinterpret_cast<ManagedStringHeader*>(state));
    s_Ran.push_back(name);
    if (name == "P1" && s_Repost != nullptr)
    {
        System_Threading_SendOrPostCallback* repost = s_Repost;
        s_Repost = nullptr;
        VelmoEngine_VelmoSynchronizationContext_Post(s_Context, repost, &corvan::vm::NewStringFromUtf8("P4")->object, nullptr);
    }
}

class SynchronizationContextTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ScriptingRuntimeTest::SetUp();
        s_Ran.clear();
        const std::string raised = Raised([] { VelmoEngine_VelmoSynchronizationContext_InitializeSynchronizationContext(nullptr); });
        ASSERT_EQ(raised, "");
        s_Context = reinterpret_cast<VelmoEngine_VelmoSynchronizationContext*>(System_Threading_SynchronizationContext_get_Current(nullptr));
        ASSERT_NE(s_Context, nullptr);
        g_PostedWorkRecorder = &Record;
        callback = BindingsTests_PostedWork_MakeCallback(nullptr);
        // The fixture lives on the native heap, which the collector does not scan: a handle keeps the callback.
        callbackHandle = EmbedApiGcHandleNew(&callback->object, false);
    }
    void TearDown() override
    {
        s_Repost = nullptr;
        s_Context = nullptr;
        g_PostedWorkRecorder = nullptr;
        if (callbackHandle != 0)
            EmbedApiGcHandleFree(callbackHandle);
    }

    void PostFromWorker(std::vector<int> numbers)
    {
        std::thread worker([&] {
            corvan::vm::ThreadAttachScope attach;
            for (int n : numbers)
                System_Threading_SynchronizationContext_Post_Virtual(s_Context, callback,
                                                                     &corvan::vm::NewStringFromUtf8(("P" + std::to_string(n)).c_str())->object);
        });
        worker.join();
    }

    System_Threading_SendOrPostCallback* callback = nullptr;
    uint32_t callbackHandle = 0;
};

TEST_F(SynchronizationContextTest, WorkerPostsRunInOrderOnTheMainThreadAndPostsDuringTheRunRunInTheSameCall)
{
    PostFromWorker({1, 2, 3});
    EXPECT_TRUE(s_Ran.empty()) << "posting runs nothing";
    s_Repost = callback;
    VelmoEngine_VelmoSynchronizationContext_ExecuteTasks(nullptr);
    EXPECT_EQ(s_Ran, (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    s_Ran.clear();
    VelmoEngine_VelmoSynchronizationContext_ExecuteTasks(nullptr);
    EXPECT_TRUE(s_Ran.empty()) << "the queue was emptied";
}

TEST_F(SynchronizationContextTest, AFailingCallbackEndsTheRunAndTheRestRunsNextTime)
{
    // A null callback fails when it is run, like any callback that raises.
    PostFromWorker({1});
    VelmoEngine_VelmoSynchronizationContext_Post(s_Context, nullptr, nullptr, nullptr);
    PostFromWorker({3});
    EXPECT_EQ(Raised([] { VelmoEngine_VelmoSynchronizationContext_ExecuteTasks(nullptr); }).rfind("NullReferenceException", 0), 0u);
    EXPECT_EQ(s_Ran, (std::vector<std::string>{"P1"}));
    VelmoEngine_VelmoSynchronizationContext_ExecuteTasks(nullptr);
    EXPECT_EQ(s_Ran, (std::vector<std::string>{"P1", "P3"}));
}

TEST_F(SynchronizationContextTest, ASecondInitializationKeepsTheFirstContext)
{
    VelmoEngine_VelmoSynchronizationContext_InitializeSynchronizationContext(nullptr);
    EXPECT_EQ(reinterpret_cast<VelmoEngine_VelmoSynchronizationContext*>(System_Threading_SynchronizationContext_get_Current(nullptr)), s_Context);
}

TEST_F(SynchronizationContextTest, TheQueueGrowsPastItsFirstRoomKeepingTheOrder)
{
    std::vector<int> many;
    for (int i = 10; i < 60; ++i)
        many.push_back(i);
    PostFromWorker(many);
    VelmoEngine_VelmoSynchronizationContext_ExecuteTasks(nullptr);
    ASSERT_EQ(s_Ran.size(), many.size());
    for (size_t i = 0; i < many.size(); ++i)
        EXPECT_EQ(s_Ran[i], "P" + std::to_string(many[i]));
}

// The first reference field it meets is named: the state (an object), before the wait handle.
TEST_F(SynchronizationContextTest, AWorkRequestCannotBeMarshalled)
{
    VmClassRecord* request = FindManagedClassNested("VelmoEngine.dll", "VelmoEngine", "VelmoSynchronizationContext/WorkRequest");
    ASSERT_NE(request, nullptr);
    VelmoEngine_VelmoSynchronizationContext_WorkRequest value{};
    VelmoEngine_VelmoSynchronizationContext_WorkRequest_Native native{};
    EXPECT_EQ(Raised([&] { VelmoEngine_VelmoSynchronizationContext_WorkRequest_ToNative(&value, &native); }),
              "MarshalDirectiveException: Cannot marshal field 'm_State' of type 'WorkRequest': Reference type field marshaling is not supported.");
}
} // namespace

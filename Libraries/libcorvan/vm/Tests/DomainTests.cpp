// The root domain's names and configuration, the configuration directory, and the delivery of unhandled exceptions
// to the AppDomain.UnhandledException handlers.
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/Runtime.h"
#include "Libraries/libcorvan/vm/RuntimeSettings.h"
#include "Libraries/libcorvan/vm/Tests/InvocationTestRuntime.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <thread>

namespace corvan::vm
{
namespace
{
TEST(DomainNames, FriendlyNameIsWhatFollowsTheLastSlash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"CORVAN Root Domain", "CORVAN Root Domain"}, {"some/dir/Game", "Game"}, {"/Game", "Game"}, {"dir/", ""}};
    for (const auto& [name, friendly] : cases)
        EXPECT_EQ(FriendlyNameOfDomain(name), friendly) << name;
}

TEST(DomainNames, ApplicationConfigurationSplitsThePath)
{
    struct Case
    {
        const char* path;
        const char* base;
        const char* file;
    };
    const Case cases[] = {
        {"unused_application_configuration", ".", "unused_application_configuration.config"},
        {"/app.exe", "/", "app.exe.config"},
        {"/data/game/app.exe", "/data/game", "app.exe.config"},
    };
    for (const Case& c : cases)
    {
        const ApplicationConfigurationNames names = ApplicationConfigurationNamesOf(c.path);
        EXPECT_EQ(names.applicationBase, c.base) << c.path;
        EXPECT_EQ(names.configurationFile, c.file) << c.path;
    }
}

TEST(RuntimeSettings, ConfigDirectoryFallsBackToTheDataDirectory)
{
    utils::SetDataDirectory("/data/Managed");
    SetConfigDirectory("");
    EXPECT_EQ(GetConfigDirectory(), "/data/Managed/etc");
    SetConfigDirectory("/etc/corvan");
    EXPECT_EQ(GetConfigDirectory(), "/etc/corvan");
    SetConfigDirectory(nullptr);
    EXPECT_EQ(GetConfigDirectory(), "/data/Managed/etc");
}

// The handler's Invoke: records what it was given and throws when asked to.
struct HandlerCall
{
    CorvanObject* sender = nullptr;
    CorvanObject* args = nullptr;
    int calls = 0;
    bool raise = false;
};
HandlerCall s_Handler;

void HandlerInvoke(DelegateObject*, CorvanObject* sender, CorvanObject* args, const VmMethodRecord*)
{
    s_Handler.sender = sender;
    s_Handler.args = args;
    s_Handler.calls += 1;
    if (s_Handler.raise)
        RaiseManagedException(MakeInvalidOperationException("handler failed"));
}

CorvanObject* InvokeHandler(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void** args)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, self, static_cast<CorvanObject*>(args[0]), static_cast<CorvanObject*>(args[1]));
    return nullptr;
}

// A native thread's first look at the root domain, before it attaches, makes the record: that allocation must not
// start a collection on a thread the collector does not know (it aborts the process), and the thread is left unknown.
TEST(RootDomain, FirstLookupFromAThreadTheCollectorDoesNotKnow)
{
    gc::Initialize();
    for (int round = 0; round < 64; ++round)
    {
        ForgetRootDomain();
        // Garbage, so that a collection is due when the record is made.
        for (int k = 0; k < 2048; ++k)
            static_cast<void>(gc::Allocate(256));
        DomainRecord* made = nullptr;
        bool unknownAfter = false;
        std::thread native([&] {
            made = GetRootDomain();
            unknownAfter = GC_thread_is_registered() == 0;
        });
        native.join();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(GetRootDomain(), made);
        EXPECT_TRUE(unknownAfter);
    }
    ForgetRootDomain();
}

class UnhandledExceptionDelivery : public testing::InvocationRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "DomainTests",
          "types": [
            { "namespace": "Tests", "name": "Handler", "parent": "System.MulticastDelegate", "attributes": ["sealed"],
              "methods": [ { "name": "Invoke", "attributes": ["virtual"],
                             "parameters": [ { "name": "sender", "type": "object" },
                                             { "name": "e", "type": "System.UnhandledExceptionEventArgs" } ] } ] }
          ]
        })";
    }

    void Prepare() override
    {
        SetBody<&HandlerInvoke>("Tests.Handler", "Invoke");
        SetInvoker("Tests.Handler", "Invoke", &InvokeHandler);
    }

    void SetUp() override
    {
        s_Handler = HandlerCall{};
        InvocationRuntimeTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Domain = GetRootDomain();
        ASSERT_TRUE(CreateDomainObjects(m_Domain));
    }

    void TearDown() override
    {
        ForgetRootDomain();
        InvocationRuntimeTest::TearDown();
    }

    // Stored as the event's delegate: the runtime calls whatever delegate the field holds.
    void AddHandler()
    {
        CorvanObject* handler = AllocateManagedObject(Class("Tests", "Handler"));
        InitializeDelegate(handler, nullptr, reinterpret_cast<CorvanMethodPointer>(&HandlerInvoke),
                           MethodOf("Tests", "Handler", "Invoke"));
        *static_cast<CorvanObject**>(ObjectFieldAddress(m_Domain->domain, "UnhandledException")) = handler;
    }

    DomainRecord* m_Domain = nullptr;
};

TEST_F(UnhandledExceptionDelivery, WithoutHandlersNothingHappens)
{
    DeliverUnhandledException(MakeInvalidOperationException("lost"));
    EXPECT_EQ(s_Handler.calls, 0);
}

TEST_F(UnhandledExceptionDelivery, HandlersGetTheDomainAndTheEventArguments)
{
    AddHandler();
    for (const bool raise : {false, true})
    {
        s_Handler.raise = raise;
        CorvanObject* exception = MakeInvalidOperationException("unhandled");
        // A handler that throws does not stop the delivery call.
        EXPECT_NO_THROW(DeliverUnhandledException(exception)) << raise;
        EXPECT_EQ(s_Handler.sender, m_Domain->domain) << raise;
        ASSERT_NE(s_Handler.args, nullptr) << raise;
        EXPECT_EQ(testing::ClassNameOf(s_Handler.args), "System.UnhandledExceptionEventArgs") << raise;
    }
    EXPECT_EQ(s_Handler.calls, 2);
}
} // namespace
} // namespace corvan::vm

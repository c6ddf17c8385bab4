// What the class library's tests share: the runtime started once over the class library's test program, managed
// text in and out, and the check that a call raises a managed exception of a class with a message.
#pragma once

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Runtime.h"

#include "ClassLibraryTests.gen.h"

#include <gtest/gtest.h>

#include <string>

namespace corvan::classlib::testing
{
inline std::string Utf8(const ManagedStringHeader* text)
{
    return text == nullptr ? std::string("<null>") : vm::StringToUtf8(text);
}

inline ManagedStringHeader* Managed(const char* text)
{
    return vm::NewStringFromUtf8(text);
}

// Set up (its vtable and static block made).
inline VmClassRecord* ClassNamed(const char* assembly, const char* namespaze, const char* name)
{
    VmClassRecord* klass = EmbedApiClassFromName(
        EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), assembly)), namespaze, name);
    if (klass != nullptr)
        vm::EnsureClassInitialized(klass);
    return klass;
}

inline VmClassRecord* TestClass(const char* name)
{
    return ClassNamed("ClassLibraryTests", "ClassLibraryTests", name);
}

inline bool g_RuntimeUp = false;

// The runtime over the program, started by the first test that needs it and kept until the tests end. The other
// class library fixture of the executable may have started it already: one runtime per process serves both. A
// repeated run of the tests (a second iteration in the process) starts it again after the last run shut it down.
inline bool RuntimeStarted()
{
    if (vm::GetRuntimeState() == vm::RuntimeState::kInitialized)
        return true;
    EmbedApiSetDataDirectory(CORVAN_PROGRAM_DATA_DIR);
    g_RuntimeUp = EmbedApiInitialize("ClassLibraryTests");
    return g_RuntimeUp;
}

// Shuts the runtime down after the last test of each run, so nothing it holds is left behind.
class RuntimeEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (g_RuntimeUp)
            EmbedApiShutdown();
        g_RuntimeUp = false;
    }
};
inline ::testing::Environment* const g_RuntimeEnvironment = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

class ClassLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(RuntimeStarted()); }
};

// Runs `call`, expecting a managed exception of the class named `className` (its simple name) whose Message is
// `message` (unless `message` is null).
template <typename Call>
void ExpectRaises(Call call, const char* className, const char* message = nullptr)
{
    try
    {
        call();
        ADD_FAILURE() << "expected " << className;
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        EXPECT_STREQ(raised.exception->klass->name, className);
        if (message != nullptr)
        {
            auto* exception = reinterpret_cast<System_Exception*>(raised.exception);
            EXPECT_EQ(Utf8(System_Exception_get_Message_Virtual(exception)), message);
        }
    }
}
} // namespace corvan::classlib::testing

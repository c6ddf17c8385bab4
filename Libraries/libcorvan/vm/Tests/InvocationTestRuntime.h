// The runtime of the invocation, type-initializer and delegate tests: the object runtime plus hand-written invokers,
// entered into the code registration and the test assembly's method definitions before the cache starts, as the
// generated registration would hold them.
#pragma once

#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace corvan::vm::testing
{
class InvocationRuntimeTest : public ObjectRuntimeTest
{
protected:
    // Call from Prepare(): the invoker of the method definition (the first of that name).
    void SetInvoker(const std::string& typeName, const std::string& methodName, CorvanInvoker invoker)
    {
        const int32_t definition = MethodDefinition(typeName, methodName);
        ASSERT_GE(definition, 0) << typeName << "::" << methodName;
        m_Invokers.reserve(256);  // the registration keeps a pointer to the table
        ASSERT_LT(m_Invokers.size(), m_Invokers.capacity());
        m_Fixture.Patch<MethodDefinitionRecord>(kTableMethods, static_cast<uint32_t>(definition)).invoker_index =
            static_cast<int32_t>(m_Invokers.size());
        m_Invokers.push_back(invoker);
        m_Fixture.code.invoker_pointers = m_Invokers.data();
        m_Fixture.code.invoker_pointers_count = static_cast<uint32_t>(m_Invokers.size());
    }

    // The method named `name` of the class (any parameter count), completing the class.
    const VmMethodRecord* MethodOf(const char* namespaze, const char* className, const char* name)
    {
        const VmMethodRecord* method = ClassMethodByName(Class(namespaze, className), name, -1, 0);
        EXPECT_NE(method, nullptr) << namespaze << "." << className << "::" << name;
        return method;
    }

    template <typename Value>
    static Value Unboxed(CorvanObject* box)
    {
        Value value{};
        if (box != nullptr)
            memcpy(&value, UnboxValuePointer(box), sizeof(value));
        return value;
    }

    std::vector<CorvanInvoker> m_Invokers;
};

// Runs `body` on a new thread registered with the collector; the future is ready when it returns.
template <typename Body>
std::future<void> StartRegisteredThread(Body body)
{
    return std::async(std::launch::async, [body] {
        int stackMarker = 0;
        gc::RegisterThread(&stackMarker);
        body();
        gc::UnregisterThread();
    });
}

// A wait that never ends cannot be reported by a failing expectation: the test would hang instead.
inline void WaitOrAbort(std::future<void>& done, const char* what)
{
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    {
        fprintf(stderr, "%s did not finish: stopping the test process.\n", what);
        std::abort();
    }
    done.get();
}
} // namespace corvan::vm::testing

// A small running runtime for the object, string, exception and usage tests: the collector, the metadata cache over
// the real core library declaration plus a test assembly, the core classes, the shared empty string and the
// pre-made out-of-memory exception.
#pragma once

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/CallShape.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"
#include "Libraries/libcorvan/vm/Tests/RuntimeFixtureTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace corvan::vm::testing
{
class ObjectRuntimeTest : public RuntimeFixtureTest
{
protected:
    void SetUp() override
    {
        RuntimeFixtureTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallStringLiteralFactories();
        if (CoreLibraryImage() == nullptr)
            for (uint32_t i = 0; i < ImageCount(); ++i)
                if (strcmp(ImageName(ImageByIndex(static_cast<int32_t>(i))), "mscorlib.dll") == 0)
                    SetCoreLibraryImage(ImageByIndex(static_cast<int32_t>(i)));
        ASSERT_TRUE(CreateEmptyString());
        ASSERT_TRUE(PrepareOutOfMemoryException());
        InstallObjectFinalizer();
    }

    void TearDown() override
    {
        ReleaseOutOfMemoryException();
        ReleaseEmptyString();
        RuntimeFixtureTest::TearDown();
    }

    VmClassRecord* Class(const char* namespaze, const char* name)
    {
        for (uint32_t i = 0; i < ImageCount(); ++i)
            if (VmClassRecord* klass = ImageClassFromName(ImageByIndex(static_cast<int32_t>(i)), namespaze, name))
            {
                EnsureClassInitialized(klass);
                return klass;
            }
        ADD_FAILURE() << "no class " << namespaze << "." << name;
        return nullptr;
    }

    int32_t MethodDefinition(const std::string& typeName, const std::string& methodName) const
    {
        const int32_t type = m_Fixture.TypeIndexNamed(typeName);
        if (type < 0)
            return -1;
        for (const metagen::ResolvedMethod& method : m_Fixture.program.types[type].methods)
            if (method.name == methodName)
                return method.definitionIndex;
        return -1;
    }

    // Makes `Body` the code of the method with its call entry, as the generated registration holds them: the
    // runtime's and the invokers' calls, which do not know the body's exact type, reach it through the entry.
    template <auto Body>
    void SetBody(const std::string& typeName, const std::string& methodName)
    {
        static const CorvanMethodPointer kEntry = CallEntryOf<Body>();
        const int32_t definition = MethodDefinition(typeName, methodName);
        ASSERT_GE(definition, 0) << typeName << "::" << methodName;
        const int32_t pointer = m_Fixture.program.Method(definition).methodPointerIndex;
        ASSERT_GE(pointer, 0) << typeName << "::" << methodName << " has no code";
        m_Fixture.methodPointers[pointer] = reinterpret_cast<CorvanMethodPointer>(Body);
        m_Fixture.methodCallEntries[pointer] = &kEntry;
    }

};

// Runs `body` on a short-lived registered thread, so no pointer it made stays on the test's own stack.
template <typename Body>
void RunOnRegisteredThread(Body body)
{
    std::thread thread([&body] {
        int stackMarker = 0;
        ASSERT_TRUE(gc::RegisterThread(&stackMarker));
        body();
        gc::UnregisterThread();
    });
    thread.join();
}

inline std::u16string Units(ManagedStringHeader* string)
{
    return string == nullptr ? u"<null>" : std::u16string(StringChars(string), StringLength(string));
}

// Runs `body` and answers the managed exception it raised (null when none).
template <typename Body>
CorvanObject* RaisedBy(Body body)
{
    try
    {
        body();
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        return raised.exception;
    }
    return nullptr;
}

inline std::string ExceptionMessageOf(CorvanObject* exception)
{
    return exception == nullptr ? "<none>" : ExceptionMessageUtf8(exception);
}

// The parameter name an argument exception carries; "<none>" without an exception or a name.
inline std::string ParameterNameOf(CorvanObject* exception)
{
    ManagedStringHeader* name =
        exception == nullptr ? nullptr : ExceptionField<ManagedStringHeader*>(exception, kArgumentExceptionParamNameOffset);
    return name == nullptr ? "<none>" : StringToUtf8(name);
}

inline std::string ClassNameOf(const CorvanObject* object)
{
    if (object == nullptr)
        return "<none>";
    return std::string(object->klass->namespaze) + "." + object->klass->name;
}
} // namespace corvan::vm::testing

// The JSON module's tests over script objects: the module up for each test (its tables follow the scripting
// manager's), objects of the test assembly's classes, and text read into and written from them.
#pragma once
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/JSONSerialize/JsonUtilityBindings.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/Tests/ManagedFieldTestSupport.h"

#include <string>

class JsonFieldTest : public ManagedFieldTest
{
protected:
    void SetUp() override
    {
        InitializeJSONSerializeModule();
        RegisterJsonUtilityInternalCalls();
        ManagedFieldTest::SetUp();
    }
    void TearDown() override
    {
        ManagedFieldTest::TearDown();
        CleanupJSONSerializeModule();
    }

    static ScriptingClassPtr TestClass(const char* name, const char* namespaze = "ScriptingTests")
    {
        return FindClassInAssembly("ScriptingTests", namespaze, name);
    }
    static ScriptingObjectPtr New(const char* className)
    {
        ScriptingClassPtr klass = TestClass(className);
        EXPECT_NE(klass, nullptr) << className;
        return klass != nullptr ? ScriptingObjectNewLogged(klass) : nullptr;
    }

    // The module's error text; "" when the object was read.
    static std::string Read(ScriptingObjectPtr object, const std::string& text, uint32_t options = 0)
    {
        std::string buffer(text);
        core::string error;
        const bool read = JsonOverwriteManagedObject(buffer.data(), object, error, options);
        EXPECT_EQ(read, error.empty()) << text;
        return error.c_str();
    }
    static std::string Write(ScriptingObjectPtr object, bool pretty = false, uint32_t options = 0)
    {
        core::string out;
        ManagedObjectToJson(object, out, pretty, options);
        return out.c_str();
    }
};

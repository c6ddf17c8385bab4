// Tests that need engine objects as well as the runtime: the object model up once per process, and the
// scripting manager read with the build's assembly list.
#pragma once
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"

#include <vector>

typedef std::vector<uint8_t> ByteList;

// An object's stream form, and an object read from one.
inline ByteList WriteObjectBytes(Object& object)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter cache(data);
    EXPECT_GE(WriteObjectToCache(object, cache, 0), 0);
    return ByteList(data.begin(), data.end());
}

inline bool ReadObjectBytes(Object& object, const ByteList& bytes)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    for (uint8_t byte : bytes)
        data.push_back(byte);
    MemoryCacheReader cache(data);
    return ReadObjectFromCache(object, cache, 0, data.size(), 0, kMemBaseObject);
}

class ScriptingObjectModelTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ScriptingRuntimeTest::SetUp();
        if (!IsObjectModelInitialized())
            InitializeObjectModel();
    }

    // A manager as the global game managers' reader makes it: the engine assembly, an empty name, the test assembly.
    MonoManager* MakeUnloadedManager()
    {
        MonoManager* manager = Make<MonoManager>();
        dynamic_array<core::string> names(kMemScriptManager);
        names.push_back(core::string("VelmoEngine.dll"));
        names.push_back(core::string(""));
        names.push_back(core::string("ScriptingTests.dll"));
        manager->SetAssemblyNames(names);
        return manager;
    }
    MonoManager* MakeManager()
    {
        MonoManager* manager = MakeUnloadedManager();
        manager->PostLoad(0);
        return manager;
    }

    template<class T>
    T* Make()
    {
        return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    }
};

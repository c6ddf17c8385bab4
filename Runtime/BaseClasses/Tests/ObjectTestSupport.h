// Test helpers: the object module with every native class registered (once per registry), and
// a concrete object whose class record the test chooses.
#pragma once
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

inline void EnsureNativeClassesRegistered()
{
    // Once per registry: a test that took the object model down (a player start-up and shutdown) leaves none, and
    // the next test registers into a new one.
    if (TypeRegistry::Get() != nullptr && FindTypeByName("GameObject") != nullptr)
        return;
    InitializeObjectModule();
    RegisterNativeClassList();
    TypeRegistry::Get()->InitializeRuntimeTypeIndices();
}

// Answers with the registered class named at construction ("GameObject" unless set otherwise).
class TestObject : public Object
{
public:
    TestObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode), m_Type(s_NextType) {}

    const TypeRecord* GetTypeRecord() const override { return m_Type; }
    void ReleaseBeforeDestroy() override
    {
        if (s_OnReleaseBeforeDestroy != nullptr)
            s_OnReleaseBeforeDestroy(this);
    }

    static inline const TypeRecord* s_NextType = nullptr;
    static inline void (*s_OnReleaseBeforeDestroy)(TestObject*) = nullptr;

private:
    const TypeRecord* m_Type;
};

// A factory record for TestObject (not registered: the made object reports its own class).
inline const TypeRecord* TestObjectFactory()
{
    static const TypeRecord record = [] {
        TypeRecord r;
        r.factory = &ProduceNativeObject<TestObject>;
        r.className = "TestObject";
        return r;
    }();
    return &record;
}

// A registered TestObject of the named class.
inline TestObject* MakeTestObject(const char* className = "GameObject", int32_t instanceID = 0,
                                  ObjectCreationMode mode = ObjectCreationMode::Register)
{
    EnsureNativeClassesRegistered();
    TestObject::s_NextType = FindTypeByName(className);
    return static_cast<TestObject*>(Object::Produce(TestObjectFactory(), instanceID, kMemBaseObject, mode));
}

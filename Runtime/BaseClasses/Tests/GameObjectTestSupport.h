// Test fixture for game objects: every native class registered, components whose class record
// the test picks, a Transform stand-in with its own parent/child links installed as the game
// objects' hierarchy (or, when a fixture asks, real Transforms), a log recorder, and clean-up of
// everything a test made.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

// Every call the tests look at, as "<game object name>.<class>:<event>".
inline std::vector<std::string>& CallLog()
{
    // A static inside an inline function is one object for the whole program, so the components
    // and the tests in different source files share the same log.
    static std::vector<std::string> log;
    return log;
}

// Stands in for any component class: type lookups see the record passed to the constructor, while
// the C++ type stays TestComponent. One class can thus play a MeshFilter, a Light or a Camera, and
// its overrides note the calls that the game object makes.
class TestComponent : public Velmo::Component
{
public:
    TestComponent(MemoryLabel label, ObjectCreationMode mode, const TypeRecord* type = s_NextType)
        : Velmo::Component(label, mode), m_Type(type)
    {
    }

    const TypeRecord* GetTypeRecord() const override { return m_Type; }
    void PostLoad(int mode) override
    {
        postLoadModes.push_back(mode);
        Record("PostLoad" + std::to_string(mode));
    }
    void OnDeactivated(int mode) override { Record("OnDeactivated" + std::to_string(mode)); }
    void WillDestroyGameObject() override { Record("WillDestroy"); }
    // Returns whatever the test stored. Set the field before adding the component if the first
    // combined mask should include it.
    uint32_t GetSupportedMessages() override { return supportedMessages; }
    void SupportedMessagesDidChange(uint32_t mask) override { toldMasks.push_back(mask); }
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }

    void Record(const std::string& event) const
    {
        // A component without a game object is logged under "-". A MeshFilter on Leaf that is
        // deactivated with mode 0 gives "Leaf.MeshFilter:OnDeactivated0".
        CallLog().push_back(std::string(GetGameObject() != nullptr ? GetGameObject()->GetObjectName() : "-") + "." +
                            m_Type->className + ":" + event);
    }

    // Default arguments are evaluated at each call, so a constructor call without a type takes the
    // value held here at that moment.
    static inline const TypeRecord* s_NextType = nullptr;
    std::vector<int> postLoadModes;
    std::vector<uint32_t> toldMasks;
    uint32_t supportedMessages = 0;
    bool enabled = true;

private:
    const TypeRecord* m_Type;
};

// A Transform-kind component with plain parent/child links.
class TestTransform : public TestComponent
{
public:
    TestTransform(MemoryLabel label, ObjectCreationMode mode) : TestComponent(label, mode, FindTypeByName("Transform")) {}
    // MakeComponent passes a type as third argument, which lets the same class also play a
    // RectTransform.
    TestTransform(MemoryLabel label, ObjectCreationMode mode, const TypeRecord* type) : TestComponent(label, mode, type) {}

    // Neither link owns anything. Both sides must be changed together: MakeNode sets the pair and
    // the hooks below keep it in step.
    TestTransform* parent = nullptr;
    std::vector<TestTransform*> children;
    std::vector<std::string> tookOver;  // names of transforms whose place this one took
};

// The hooks cast each component to TestTransform without a check, so a real Transform must not be
// used while they are installed.
inline void InstallTestHierarchy()
{
    GameObjectHierarchyHooks hooks = {};
    hooks.parent = [](Velmo::Component& t) -> Velmo::Component* { return static_cast<TestTransform&>(t).parent; };
    hooks.childCount = [](Velmo::Component& t) { return static_cast<TestTransform&>(t).children.size(); };
    hooks.childAt = [](Velmo::Component& t, size_t i) -> Velmo::Component* { return static_cast<TestTransform&>(t).children[i]; };
    hooks.takeOverPlace = [](Velmo::Component& keeper, Velmo::Component& replaced, bool copyPose) {
        TestTransform& k = static_cast<TestTransform&>(keeper);
        TestTransform& r = static_cast<TestTransform&>(replaced);
        // Records the class of the replaced transform and whether its pose was wanted, for example
        // "Transform+pose".
        k.tookOver.push_back(std::string(r.GetTypeRecord()->className) + (copyPose ? "+pose" : ""));
        // The children are appended after those the keeper already has, and each is pointed at its
        // new parent.
        for (TestTransform* child : r.children)
        {
            child->parent = &k;
            k.children.push_back(child);
        }
        r.children.clear();
        if (r.parent != nullptr)
        {
            // Replacing the pointer in place keeps the position among the siblings, which removing
            // and appending would lose.
            std::replace(r.parent->children.begin(), r.parent->children.end(), &r, &k);
            k.parent = r.parent;
            r.parent = nullptr;
        }
    };
    // Takes the transform out of its parent's list, so that no pointer to it stays there once it
    // is deleted.
    hooks.detachForDestroy = [](Velmo::Component& t) {
        TestTransform& transform = static_cast<TestTransform&>(t);
        if (transform.parent != nullptr)
        {
            auto& siblings = transform.parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &transform), siblings.end());
            transform.parent = nullptr;
        }
    };
    SetGameObjectHierarchyHooks(&hooks);
}

struct RecordedLog
{
    std::string message;
    LogType type;
    int32_t instanceID;
};

// Collects log entries from its construction to its destruction, so create it just before the call
// under test. The callback is registered with this object's address, which is why copying is
// disabled.
class LogRecorder
{
public:
    LogRecorder() { GetEngineCallbacks().logEntry.Register(&Record, this); }
    ~LogRecorder() { GetEngineCallbacks().logEntry.Unregister(&Record, this); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    int Count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                              [&](const RecordedLog& e) { return e.message == text; }));
    }
    int CountStartingWith(const std::string& prefix) const
    {
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                              [&](const RecordedLog& e) { return e.message.rfind(prefix, 0) == 0; }));
    }
    std::vector<RecordedLog> entries;

private:
    static void Record(const void* self, const LogEntry& entry, LogType type, bool)
    {
        // The callback hands back the pointer as const, but it was registered from a recorder that
        // is not const, so the cast only restores write access.
        const_cast<LogRecorder*>(static_cast<const LogRecorder*>(self))->entries.push_back(RecordedLog{entry.message, type, entry.instanceID});
    }
};

class GameObjectFixture : public testing::Test
{
protected:
    // Runs once before the first test of a suite, because FindTypeByName can only find classes
    // that are registered.
    static void SetUpTestSuite() { EnsureNativeClassesRegistered(); }

    explicit GameObjectFixture(bool realTransforms = false) : m_RealTransforms(realTransforms) {}

    void SetUp() override
    {
        // The log is shared by the whole program and may still hold entries from the previous
        // test.
        CallLog().clear();
        if (m_RealTransforms)
        {
            // Both dispatchers are created before the Transform class is initialized; TearDown
            // undoes the three steps in reverse.
            TransformChangeDispatch::CreateInstance();
            TransformHierarchyChangeDispatch::CreateInstance();
            Transform::InitializeClass();
        }
        else
        {
            InstallTestHierarchy();
        }
    }

    void TearDown() override
    {
        // Components go before their game objects, newest first, so a child's transform is
        // normally deleted before its parent's. Objects that a test or the game object already
        // deleted are no longer in the ID map and are skipped.
        for (auto it = m_Components.rbegin(); it != m_Components.rend(); ++it)
            if (GetInstanceIdMap()->Find(*it) != nullptr)
                DeleteObjectNow(GetInstanceIdMap()->Find(*it));
        for (int32_t id : m_GameObjects)
            if (GetInstanceIdMap()->Find(id) != nullptr)
                DeleteObjectNow(GetInstanceIdMap()->Find(id));
        m_GameObjects.clear();
        m_Components.clear();
        if (m_RealTransforms)
        {
            Transform::CleanupClass();
            TransformHierarchyChangeDispatch::DestroyInstance();
            TransformChangeDispatch::DestroyInstance();
        }
        // Runs for both kinds of fixture, and only after the deletions above, so the hierarchy
        // hooks are still in place while objects are being destroyed.
        SetGameObjectHierarchyHooks(nullptr);
        ExchangeObjectGuardFlags(0);
    }

    // A registered, inactive game object with that name (no components).
    GameObject* MakeGameObject(const char* name)
    {
        GameObject* gameObject = VELMO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
        Object::RegisterWithNewInstanceID(gameObject);
        gameObject->RestoreDefaults();
        gameObject->SetObjectName(name);
        gameObject->PostLoad(4);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    template<class T = TestComponent>
    T* MakeComponent(const char* className)
    {
        // Any class used here needs a constructor that takes the type record as third argument.
        T* component = VELMO_NEW(T, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register, FindTypeByName(className));
        Object::RegisterWithNewInstanceID(component);
        Track(component);
        return component;
    }

    // A component of the class appended to the game object.
    TestComponent* Add(GameObject* gameObject, const char* className)
    {
        TestComponent* component = MakeComponent(className);
        gameObject->AddComponentInternal(component);
        return component;
    }

    // A game object with a Transform at the front, under the parent's game object when given.
    GameObject* MakeNode(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = MakeGameObject(name);
        if (m_RealTransforms)
        {
            // The real Transform is built without a type argument, so it can't go through
            // MakeComponent and has to be registered and tracked here.
            Transform* transform = VELMO_NEW(Transform, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
            Object::RegisterWithNewInstanceID(transform);
            Track(transform);
            gameObject->AddComponentAtFront(transform);
            // The transform gets its hierarchy before SetParent is called on it.
            transform->EnsureHierarchy();
            if (parent != nullptr)
                transform->SetParent(static_cast<Transform*>(parent->GetTransformComponent()));
            return gameObject;
        }
        TestTransform* transform = MakeComponent<TestTransform>("Transform");
        gameObject->AddComponentAtFront(transform);
        if (parent != nullptr)
        {
            TestTransform* parentTransform = TransformOf(parent);
            transform->parent = parentTransform;
            parentTransform->children.push_back(transform);
        }
        return gameObject;
    }

    static TestTransform* TransformOf(GameObject* gameObject)
    {
        return static_cast<TestTransform*>(gameObject->GetTransformComponent());
    }

    // Keeps the ID and not the pointer, so TearDown can tell whether the object still exists.
    void Track(Object* object) { m_Components.push_back(object->GetInstanceID()); }

private:
    bool m_RealTransforms;
    std::vector<int32_t> m_GameObjects;  // tests may destroy them
    std::vector<int32_t> m_Components;
};

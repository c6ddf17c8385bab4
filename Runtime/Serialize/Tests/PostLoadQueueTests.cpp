#include <gtest/gtest.h>
#include <functional>
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/Serialize/PostLoadQueue.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"

namespace
{
std::vector<int32_t> s_Woken;
std::vector<uint32_t> s_GuardWhileWoken;
// Checks and wakes in the order they happened: +id for a consistency check, -id for a wake.
std::vector<int32_t> s_Steps;
std::vector<uint32_t> s_GuardWhileChecked;
// Run after a wake is recorded (it clears itself first).
std::function<void()> s_OnWake;

class RecordingStandIn : public StandIn
{
public:
    using StandIn::StandIn;
    void PostLoad(int mode) override
    {
        StandIn::PostLoad(mode);
        s_Woken.push_back(GetInstanceID());
        s_GuardWhileWoken.push_back(ReadObjectGuardFlags());
        s_Steps.push_back(-GetInstanceID());
        if (s_OnWake)
        {
            const std::function<void()> action = std::move(s_OnWake);
            s_OnWake = nullptr;
            action();
        }
    }
    void CheckConsistency() override
    {
        StandIn::CheckConsistency();
        s_Steps.push_back(GetInstanceID());
        s_GuardWhileChecked.push_back(ReadObjectGuardFlags());
    }
};

TypeRecord s_RecordingFactory = [] {
    TypeRecord record;
    record.factory = &ProduceNativeObject<RecordingStandIn>;
    record.className = "RecordingStandIn";
    return record;
}();

Object* Make(const char* className, ObjectCreationMode mode = ObjectCreationMode::Register, int32_t instanceID = 0)
{
    StandIn::s_NextType = FindTypeByName(className);
    Object* object = Object::Produce(&s_RecordingFactory, instanceID, kMemBaseObject, mode);
    StandIn::s_NextType = nullptr;
    return object;
}
}  // namespace

class PostLoadQueueTest : public PersistenceTest
{
protected:
    void SetUp() override
    {
        PersistenceTest::SetUp();
        s_Woken.clear();
        s_GuardWhileWoken.clear();
        s_Steps.clear();
        s_GuardWhileChecked.clear();
    }
};

TEST_F(PostLoadQueueTest, ClassGroupsWakeInOrder)
{
    const char* classes[] = {"ZiviDozavadod", "Material", "Texture2D", "Transform", "GameObject", "TagManager"};
    const int groups[] = {15, 5, 3, 2, 1, 0};
    PostLoadQueue queue;
    std::vector<int32_t> ids;
    for (int i = 0; i < 6; ++i)
    {
        Object* object = Keep(Make(classes[i]));
        EXPECT_EQ(GetPostLoadGroup(object->GetTypeRecord()), groups[i]) << classes[i];
        ids.push_back(object->GetInstanceID());
        queue.Add(object);
    }
    EXPECT_EQ(GetPostLoadGroup(FindTypeByName("RectTransform")), 2);
    EXPECT_EQ(GetPostLoadGroup(FindTypeByName("Camera")), 12);
    EXPECT_EQ(GetPostLoadGroup(FindTypeByName("Mesh")), 7);
    queue.PostLoadAll();
    EXPECT_EQ(s_Woken, (std::vector<int32_t>{ids[5], ids[4], ids[3], ids[2], ids[1], ids[0]}));
}

// A loaded scene's links are repaired before anything wakes: game objects, then transforms, then the rest are
// checked once each, and only then is the first object woken.
TEST_F(PostLoadQueueTest, EveryEntryIsCheckedGameObjectsThenTransformsBeforeAnyWakes)
{
    const char* classes[] = {"ZiviDozavadod", "Transform", "Material", "GameObject"};
    PostLoadQueue queue;
    std::vector<int32_t> ids;
    for (const char* name : classes)
    {
        Object* object = Keep(Make(name));
        ids.push_back(object->GetInstanceID());
        queue.Add(object);
    }
    queue.PostLoadAll();
    const std::vector<int32_t> expected = {ids[3], ids[1], ids[2], ids[0], -ids[3], -ids[1], -ids[2], -ids[0]};
    EXPECT_EQ(s_Steps, expected);
    // Messages are forbidden while the links are repaired.
    EXPECT_EQ(s_GuardWhileChecked, std::vector<uint32_t>(4, kObjectGuardForbidSendMessage));
    EXPECT_EQ(ReadObjectGuardFlags(), 0u);
}

TEST_F(PostLoadQueueTest, GameObjectsWakeByAscendingIdentifierWithMessagesForbidden)
{
    PostLoadQueue queue;
    std::vector<Object*> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(Keep(Make("GameObject")));
    for (int i = 2; i >= 0; --i)
        queue.Add(objects[i]);
    Object* texture = Keep(Make("Texture2D"));
    queue.Add(texture);
    queue.PostLoadAll();
    // Run-time identifiers count down: ascending order is the reverse of creation.
    ASSERT_EQ(s_Woken.size(), 4u);
    EXPECT_EQ(s_Woken[0], objects[2]->GetInstanceID());
    EXPECT_EQ(s_Woken[2], objects[0]->GetInstanceID());
    EXPECT_EQ(s_GuardWhileWoken[0], uint32_t(kObjectGuardForbidSendMessage));
    EXPECT_EQ(s_GuardWhileWoken[3], 0u);
    EXPECT_EQ(ReadObjectGuardFlags(), 0u);
}

TEST_F(PostLoadQueueTest, EqualExecutionOrdersWakeByDescendingIdentifier)
{
    ScriptingBridgeHooks hooks = {};
    static int32_t s_Late;
    hooks.getScriptExecutionOrder = [](int32_t id, const TypeRecord*) { return id == s_Late ? 100 : 0; };
    SetScriptingBridgeHooks(&hooks);
    PostLoadQueue queue;
    std::vector<Object*> behaviours;
    for (int i = 0; i < 3; ++i)
        behaviours.push_back(Keep(Make("ZiviDozavadod")));
    s_Late = behaviours[2]->GetInstanceID();  // the smallest identifier, but the latest order
    for (Object* behaviour : behaviours)
        queue.Add(behaviour);
    queue.CheckConsistencyAndPostLoad(8, true);
    SetScriptingBridgeHooks(nullptr);
    EXPECT_EQ(s_Woken, (std::vector<int32_t>{behaviours[0]->GetInstanceID(), behaviours[1]->GetInstanceID(), s_Late}));
    EXPECT_EQ(static_cast<StandIn*>(behaviours[0])->postLoads, (std::vector<int>{8}));
    EXPECT_EQ(static_cast<StandIn*>(behaviours[0])->consistencyChecks, 1);
}

TEST_F(PostLoadQueueTest, DestroyedEntriesAreSkippedAndDeferredOnesRegistered)
{
    PostLoadQueue queue;
    Object* gone = Make("Material");
    Object* deferred = Make("Material", ObjectCreationMode::DeferRegistration, 1000002);
    EXPECT_EQ(GetInstanceIdMap()->Find(1000002), nullptr);
    queue.Add(gone);
    queue.Add(deferred);
    queue.RegisterAll();
    DeleteObjectNow(gone);  // destroyed between registration and waking
    queue.PostLoadAll();
    EXPECT_EQ(s_Woken, (std::vector<int32_t>{1000002}));
    EXPECT_EQ(GetInstanceIdMap()->Find(1000002), deferred);
    DeleteObjectNow(deferred);
}

// Six classes interleaved, more than the queue keeps groups of, through both ways in: every entry lands in its
// class's group, in the order given; after Clear releases the groups the remembered classes still place right.
TEST_F(PostLoadQueueTest, InterleavedClassesLandInTheirGroupsAlsoAfterClear)
{
    const char* classes[] = {"GameObject", "Transform", "Camera", "Material", "Texture2D", "ZiviDozavadod"};
    const int groups[] = {1, 2, 12, 5, 3, 15};
    std::vector<Object*> objects;
    for (int round = 0; round < 3; ++round)
        for (const char* name : classes)
            objects.push_back(Keep(Make(name)));
    PostLoadQueue queue(kMemTempAlloc);
    for (int pass = 0; pass < 2; ++pass)
    {
        // The first half one by one, the rest (with a null among them) at once.
        const size_t half = objects.size() / 2;
        for (size_t i = 0; i < half; ++i)
            queue.Add(objects[i]);
        std::vector<Object*> rest(objects.begin() + half, objects.end());
        rest.insert(rest.begin() + 2, nullptr);
        queue.AddAll(rest.data(), rest.size());
        EXPECT_EQ(queue.Size(), objects.size());
        for (int c = 0; c < 6; ++c)
        {
            const dynamic_array<PostLoadQueue::Entry>& group = queue.Group(groups[c]);
            ASSERT_EQ(group.size(), 3u) << classes[c];
            for (int round = 0; round < 3; ++round)
                EXPECT_EQ(group[round].object, objects[size_t(round * 6 + c)]) << classes[c];
        }
        queue.Clear();
        EXPECT_EQ(queue.Size(), 0u);
    }
}

// Entries known to be registered are woken through their own pointers, but a wake that destroys a later entry
// (or any other object) sends the rest through the registry again: the destroyed one is skipped.
TEST_F(PostLoadQueueTest, AWakeDestroyingALaterRegisteredEntryIsSkipped)
{
    for (const bool destroyEntry : {true, false})
    {
        s_Woken.clear();
        Object* first = Make("Material");
        Object* second = Make("Material");
        Object* third = Make("Material");
        Object* other = Make("Texture2D");
        PostLoadQueue queue(kMemTempAlloc);
        Object* entries[] = {first, second, third};
        queue.AddAll(entries, 3);
        Object* doomed = destroyEntry ? second : other;
        s_OnWake = [doomed] { DeleteObjectNow(doomed); };
        queue.CheckConsistencyAndPostLoad(4, false, true);
        if (destroyEntry)
        {
            EXPECT_EQ(s_Woken, (std::vector<int32_t>{first->GetInstanceID(), third->GetInstanceID()}));
            DeleteObjectNow(other);
        }
        else
        {
            EXPECT_EQ(s_Woken, (std::vector<int32_t>{first->GetInstanceID(), second->GetInstanceID(), third->GetInstanceID()}));
            DeleteObjectNow(second);
        }
        DeleteObjectNow(first);
        DeleteObjectNow(third);
    }
}

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/Serialize/PostLoadQueue.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"

class ObjectLoadingTest : public PersistenceTest
{
protected:
    // "pair.assets": record 1 (value 1) links to record 2 (value 2), which links to nothing.
    void WritePair()
    {
        BuildSetWriter writer;
        LinkRecord* first = LinkRecord::Make(1);
        LinkRecord* second = LinkRecord::Make(2);
        first->m_Link = second;
        writer.Add("pair.assets", *first, 1);
        writer.Add("pair.assets", *second, 2);
        ASSERT_TRUE(WriteSet(writer, {"pair.assets"}));
        DeleteObjectNow(first);
        DeleteObjectNow(second);
    }
};

TEST_F(ObjectLoadingTest, AbstractStoredClassIsReportedAndGivesNull)
{
    BuildSetWriter writer;
    StandIn* named = Keep(StandIn::Make("NamedObject"));
    writer.Add("abstract.assets", *named, 1);
    ASSERT_TRUE(WriteSet(writer, {"abstract.assets"}));
    LogCapture log;
    EXPECT_EQ(PPtrBase::Resolve(manager->InstanceIdForFileObject("abstract.assets", 1)), nullptr);
    EXPECT_EQ(log.Count("Could not produce class with ID 130.\nThis could be caused by a class being stripped from the build even though it "
                        "is needed. Try disabling 'Strip Engine Code' in Player Settings."),
              1u);
    LoadProgress progress;
    int64_t local = 1;
    int32_t id = 0;
    manager->LoadFileObjects("abstract.assets", &local, &id, 1, false, progress);
    EXPECT_EQ(log.Count("Could not produce class with ID 130.\nThis could be caused by a class being stripped from the build even though it "
                        "is needed. Try disabling 'Strip Engine Code' in Player Settings."),
              2u);
    EXPECT_EQ(manager->PendingCount(), 0u);
}

TEST_F(ObjectLoadingTest, DereferenceWhileReadingIsRefused)
{
    WritePair();
    LinkRecord::s_OnRead = LinkRecord::OnRead::Dereference;
    LogCapture log;
    LinkRecord* first = dynamic_cast<LinkRecord*>(PPtrBase::Resolve(manager->InstanceIdForFileObject("pair.assets", 1)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->resolvedWhileReading, nullptr);
    EXPECT_EQ(log.Count("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# classes may "
                        "not load objects either. See stacktrace.)"),
              1u);
    EXPECT_EQ(manager->GetFileBeingRead(), -1);
}

TEST_F(ObjectLoadingTest, ThreadedLookupsProduceUnreadObjectsReadBeforeTheBatchEnds)
{
    WritePair();
    LinkRecord::s_OnRead = LinkRecord::OnRead::ResolveThreaded;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    static std::atomic<bool>* s_Inside;
    static std::atomic<bool>* s_Release;
    // What the reads saw, noted while they run: once the batch ends the main thread's load may
    // integrate both objects at once, so the pending tables no longer tell.
    static LinkRecord* s_SeenWhileReading;
    static std::thread::id s_SecondReadOn;
    static int s_SecondReads;
    s_Inside = &inside;
    s_Release = &release;
    s_SeenWhileReading = nullptr;
    s_SecondReads = 0;
    // The first record's read waits until the main thread has asked for an object of its own.
    LinkRecord::s_WhileReading = [](LinkRecord& record) {
        if (record.m_Value == 2)
        {
            s_SecondReadOn = std::this_thread::get_id();
            ++s_SecondReads;
        }
        if (record.m_Value != 1)
            return;
        s_SeenWhileReading = dynamic_cast<LinkRecord*>(record.resolvedWhileReading);
        *s_Inside = true;
        while (!*s_Release)
            std::this_thread::yield();
    };
    // Both identifiers are handed out before the batch, in file order.
    const int32_t first = manager->InstanceIdForFileObject("pair.assets", 1);
    int32_t second = manager->InstanceIdForFileObject("pair.assets", 2);
    EXPECT_LT(first, second);

    std::thread::id loaderThread;
    std::thread loader([&] {
        LoadProgress progress;
        int64_t local = 1;
        int32_t id = 0;
        manager->LoadFileObjects("pair.assets", &local, &id, 1, false, progress);
    });
    loaderThread = loader.get_id();
    while (!inside)
        std::this_thread::yield();
    // A load on demand on this thread waits for the batch (load mutex), then finds it read.
    std::atomic<bool> mainDone{false};
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(mainDone.load());
        release = true;
    });
    Object* onDemand = PPtrBase::Resolve(second);
    mainDone = true;
    loader.join();
    releaser.join();
    LinkRecord::s_WhileReading = nullptr;

    ASSERT_NE(s_SeenWhileReading, nullptr);
    EXPECT_EQ(s_SeenWhileReading->GetInstanceID(), second);
    // The second record was read once, by the batch, not again by the load on demand.
    EXPECT_EQ(s_SecondReads, 1);
    EXPECT_EQ(s_SecondReadOn, loaderThread);
    ASSERT_NE(onDemand, nullptr);
    EXPECT_EQ(static_cast<LinkRecord*>(onDemand)->m_Value, 2);
    EXPECT_EQ(onDemand, s_SeenWhileReading);
}

TEST_F(ObjectLoadingTest, LoadObjectsSkipsLoadedOrPendingYetAdvancesProgress)
{
    WritePair();
    int32_t first = manager->InstanceIdForFileObject("pair.assets", 1);
    int32_t second = manager->InstanceIdForFileObject("pair.assets", 2);
    ASSERT_NE(PPtrBase::Resolve(first), nullptr);  // registered
    float value = -1.0f;
    LoadProgress progress;
    progress.progress = &value;
    progress.total = 3.0f;
    int reads = 0;
    progress.callbacks.push_back({[](Object*, void* count) { ++*static_cast<int*>(count); }, &reads});
    int32_t ids[3] = {first, second, 0};
    manager->LoadObjects(ids, 3, progress);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(reads, 1);  // only the second: the first is registered, 0 names nothing
    EXPECT_EQ(ids[0], first);  // the caller's array is untouched

    LoadProgress empty;
    empty.progress = &value;
    value = -1.0f;
    int32_t none = 0;
    manager->LoadObjects(&none, 1, empty);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(ObjectLoadingTest, ReloadKeepsTheIdentifierAndWakesTheObjectAgain)
{
    WritePair();
    int32_t id = manager->InstanceIdForFileObject("pair.assets", 2);
    LinkRecord* record = dynamic_cast<LinkRecord*>(PPtrBase::Resolve(id));
    ASSERT_NE(record, nullptr);
    record->m_Value = 99;
    record->calls.clear();
    ASSERT_TRUE(manager->ReloadObjectFromDisk(*record));
    EXPECT_EQ(record->GetInstanceID(), id);
    EXPECT_EQ(record->m_Value, 2);
    EXPECT_EQ(record->calls, (std::vector<std::string>{"PostLoadThreaded", "PostLoad3"}));

    LinkRecord* runtime = Keep(LinkRecord::Make(3));
    LogCapture log;
    EXPECT_FALSE(manager->ReloadObjectFromDisk(*runtime));
    EXPECT_EQ(log.Count("Trying to reload asset from disk that is not stored on disk"), 1u);
}

// Unloading frees a stored object's memory only: a later reference, from the main thread or a loading thread's lookup
// (a scene read after the file was let go), reads it again under its identifier. A destroyed one stays gone.
TEST_F(ObjectLoadingTest, AnUnloadedStoredObjectIsReadAgainAndADestroyedOneIsNot)
{
    struct Case
    {
        ObjectDeleteKind kind;
        bool threaded;
        bool comesBack;
    };
    const Case cases[] = {
        {kObjectDeleteUnload, false, true},
        {kObjectDeleteUnload, true, true},
        {kObjectDeleteDestroy, false, false},
        {kObjectDeleteDestroy, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " threaded " << c.threaded);
        WritePair();
        const int32_t id = manager->InstanceIdForFileObject("pair.assets", 2);
        ASSERT_NE(PPtrBase::Resolve(id), nullptr);
        DeleteObjectsByInstanceId(&id, 1, c.kind);
        ASSERT_EQ(GetInstanceIdMap()->Find(id), nullptr);
        manager->ReleaseIdleFiles();
        EXPECT_EQ(manager->InstanceIdForFileObject("pair.assets", 2) == id, c.comesBack);
        Object* again = c.threaded ? ResolveInstanceID(id, true) : PPtrBase::Resolve(id);
        EXPECT_EQ(again != nullptr, c.comesBack);
        if (c.threaded && again != nullptr)
            again = PPtrBase::Resolve(id);  // the lookup produced it unread; the main thread's reference reads it
        if (c.comesBack)
        {
            LinkRecord* record = dynamic_cast<LinkRecord*>(again);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->m_Value, 2);
        }
        DeleteLoaded();
        DestroyPersistentManager();
        CreatePersistentManager();
        manager = PersistentManagerInstance();
    }
}

TEST_F(ObjectLoadingTest, LoadFileCompletelyIntegratesEveryObject)
{
    WritePair();
    EXPECT_FALSE(manager->LoadFileCompletely("pair.assets"));
    EXPECT_EQ(manager->PendingCount(), 0u);
    LinkRecord* second = dynamic_cast<LinkRecord*>(GetInstanceIdMap()->Find(manager->InstanceIdForFileObject("pair.assets", 2)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->calls, (std::vector<std::string>{"PostLoadThreaded", "PostLoad3"}));
    EXPECT_TRUE(manager->LoadFileCompletely("absent.assets"));
}

TEST_F(ObjectLoadingTest, DropLoadedOrPendingIDsZeroesBoth)
{
    WritePair();
    int32_t first = manager->InstanceIdForFileObject("pair.assets", 1);
    int32_t second = manager->InstanceIdForFileObject("pair.assets", 2);
    ASSERT_NE(manager->LoadObjectNow(first), nullptr);  // pending, not registered
    LinkRecord* registered = Keep(LinkRecord::Make(5));
    int32_t ids[4] = {first, second, registered->GetInstanceID(), 12345678};
    manager->DropLoadedOrPendingIDs(ids, 4);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], second);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(ids[3], 12345678);
    manager->IntegratePending();
}

// A behaviour stored with a script type whose script is object 5 of the same file; the behaviour is bound to its
// script through the bridge hook, with the script read first, whether or not a lookup already produced it unread (a
// scene's reference into a shared file not yet loaded reaches a prefab's behaviours so: bound to a script without its
// class names, the behaviour lost its class and every stored field).
TEST_F(ObjectLoadingTest, ScriptBehavioursAreBoundThroughTheBridgeHookToTheirScriptRead)
{
    StandIn* behaviour = Keep(StandIn::Make("ZiviDozavadod"));
    LinkRecord* script = Keep(LinkRecord::Make(5));
    SerializedFileWriter writer(17, false, true);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*behaviour), tree, 0);
    writer.AddScriptType(0, 5);
    uint32_t scriptType = writer.AddType(114, &tree, false, 0);
    writer.AddObjectData(1, scriptType, nullptr, 0);
    writer.AddObject(5, *script);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToMemory(bytes));

    static int32_t s_BoundTo;
    static Object* s_BoundObject;
    static int32_t s_BoundValue;
    static int s_Binds;
    ScriptingBridgeHooks hooks = {};
    hooks.bindScriptBehaviour = [](Object&, int32_t scriptID, Object* scriptObject) {
        s_BoundTo = scriptID;
        s_BoundObject = scriptObject;
        // What the behaviour would take its class from: the script's data as read so far.
        auto* record = dynamic_cast<LinkRecord*>(scriptObject);
        s_BoundValue = record != nullptr ? record->m_Value : -1;
        ++s_Binds;
    };
    // ClassID 114 has no factory in this program: the stand-in makes the behaviour.
    const TypeRecord* behaviourType = FindTypeByName("ZiviDozavadod");
    TypeRecord::FactoryFunction previous = behaviourType->factory;
    const_cast<TypeRecord*>(behaviourType)->factory = [](MemoryLabel label, ObjectCreationMode mode) -> Object* {
        StandIn::s_NextType = FindTypeByName("ZiviDozavadod");
        Object* made = ProduceNativeObject<StandIn>(label, mode);
        StandIn::s_NextType = nullptr;
        return made;
    };
    SetScriptingBridgeHooks(&hooks);
    for (bool scriptProducedFirst : {false, true})
    {
        const char* const name = scriptProducedFirst ? "produced.assets" : "scripted.assets";
        folder.Write(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        s_BoundTo = 0;
        s_BoundObject = reinterpret_cast<Object*>(1);
        s_BoundValue = -2;
        s_Binds = 0;
        const int32_t scriptID = manager->InstanceIdForFileObject(name, 5);
        Object* unread = scriptProducedFirst ? manager->FindOrProduceThreaded(scriptID) : nullptr;
        if (scriptProducedFirst)
        {
            ASSERT_NE(unread, nullptr) << "the lookup produces the script without reading it";
        }
        Object* loaded = PPtrBase::Resolve(manager->InstanceIdForFileObject(name, 1));
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_EQ(s_Binds, 1) << name;
        EXPECT_EQ(s_BoundTo, scriptID) << name;
        ASSERT_NE(s_BoundObject, nullptr) << name;
        EXPECT_EQ(s_BoundObject->GetInstanceID(), scriptID) << name;
        if (scriptProducedFirst)
        {
            EXPECT_EQ(s_BoundObject, unread) << "the object the lookup made, read in place";
        }
        EXPECT_EQ(s_BoundValue, 5) << name << ": the script is read before the behaviour is bound to it";
    }
    SetScriptingBridgeHooks(nullptr);
    const_cast<TypeRecord*>(behaviourType)->factory = previous;
}

// A read that needs the object it refers to whole (a behaviour its script, a field its referenced component) reads it
// in place: not produced yet, or produced unread by a threaded lookup. Along a chain of such reads, each nests in the
// one before; past the nesting limit the reference stays unread until something asks for it. Each is read once.
TEST_F(ObjectLoadingTest, AReadReadsTheObjectItNeedsInPlaceUpToTheNestingLimit)
{
    constexpr int kChain = 60;
    BuildSetWriter writer;
    std::vector<LinkRecord*> records;
    for (int i = 1; i <= kChain; ++i)
        records.push_back(LinkRecord::Make(i));
    for (int i = 0; i + 1 < kChain; ++i)
        records[size_t(i)]->m_Link = records[size_t(i) + 1];
    for (int i = 0; i < kChain; ++i)
        writer.Add("chain.assets", *records[size_t(i)], i + 1);
    ASSERT_TRUE(WriteSet(writer, {"chain.assets"}));
    for (LinkRecord* record : records)
        DeleteObjectNow(record);

    // Record v reads record v + 1 while it is read itself and notes the value it found there (0: unread).
    static int s_SeenNext[kChain + 1];
    static int s_Reads[kChain + 1];
    for (int i = 0; i <= kChain; ++i)
        s_SeenNext[i] = s_Reads[i] = -1;
    LinkRecord::s_WhileReading = [](LinkRecord& record) {
        const int v = record.m_Value;
        s_Reads[v] = s_Reads[v] < 0 ? 1 : s_Reads[v] + 1;
        if (record.m_Link.GetInstanceID() == 0)
            return;
        auto* next = dynamic_cast<LinkRecord*>(ReadReferencedObjectNow(record.m_Link.GetInstanceID()));
        s_SeenNext[v] = next != nullptr ? next->m_Value : 0;
    };
    LoadProgress progress;
    int64_t local = 1;
    int32_t id = 0;
    manager->LoadFileObjects("chain.assets", &local, &id, 1, false, progress);
    manager->IntegrateAll();

    // Record 1's read is the outer one: records 2 … 33 are read nested in it (32 levels), record 34 is not; it is
    // read when it is asked for (below), and its chain nests afresh.
    for (int v = 1; v <= 33; ++v)
        EXPECT_EQ(s_SeenNext[v], v < 33 ? v + 1 : 0) << "record " << v;
    EXPECT_EQ(s_Reads[34], -1) << "past the limit the reference stays unread";
    for (int v = 1; v <= kChain; ++v)
    {
        auto* loaded = dynamic_cast<LinkRecord*>(PPtrBase::Resolve(manager->InstanceIdForFileObject("chain.assets", v)));
        ASSERT_NE(loaded, nullptr) << v;
        EXPECT_EQ(loaded->m_Value, v);
        EXPECT_EQ(s_Reads[v], 1) << "record " << v << " is read once";
    }
    LinkRecord::s_WhileReading = nullptr;
    EXPECT_EQ(s_SeenNext[34], 35);
    // Registered objects come back as they are; an identifier no file lists gives null.
    const int32_t first = manager->InstanceIdForFileObject("chain.assets", 1);
    EXPECT_EQ(ReadReferencedObjectNow(first), PPtrBase::Resolve(first));
    EXPECT_EQ(ReadReferencedObjectNow(987654), nullptr);
    EXPECT_EQ(ReadReferencedObjectNow(0), nullptr);
}

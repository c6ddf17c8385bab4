// The heap liveness walk: what a root and the static fields reach, the class filter, the element kinds of arrays,
// reporting in batches without repeats, and the world restarted around the growth of a list.
#include "Libraries/libcorvan/vm/Liveness.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <algorithm>
#include <set>

namespace corvan::vm
{
namespace
{
// Builds small object graphs, runs the liveness walk over them and compares the reported objects
// with the expected set. Node and Pair overlay the types declared in TestAssembly, so their field
// order has to match that text. Begin hands the walk a Report callback that fills the recorder,
// and Reported empties it between walks. Graphs have to be complete before Begin, and each state
// is closed by EndLivenessCalculation, which lets the world run again.
struct Node
{
    CorvanObject object;
    Node* next;
    CorvanObject* item;
    ManagedStringHeader* label;
};
// Has no object header because a struct lies inline in array elements and static storage. Only the
// references inside it can be reported, not the Pair itself.
struct Pair
{
    CorvanObject* item;
    ManagedStringHeader* label;
    int32_t count;
};

// Collects what the callbacks deliver. The batch sizes are kept apart from the objects so that a
// test can check how the reports were split.
struct Recorder
{
    std::vector<CorvanObject*> objects;
    std::vector<int32_t> batches;
    std::string events;  // "S" before the world stops, "A" after it starts
};
// The stop and start callbacks take no user data, so they reach the recorder through this pointer,
// while Report gets it as an argument.
Recorder* s_Recorder = nullptr;

void Report(CorvanObject** objects, int32_t count, void* userData)
{
    auto* recorder = static_cast<Recorder*>(userData);
    recorder->batches.push_back(count);
    recorder->objects.insert(recorder->objects.end(), objects, objects + count);
}
void BeforeStop() { s_Recorder->events += 'S'; }
void AfterStart() { s_Recorder->events += 'A'; }

using ObjectSet = std::set<CorvanObject*>;

class LivenessTest : public testing::ObjectRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "LivenessTests",
          "types": [
            { "namespace": "Tests", "name": "Node",
              "fields": [ { "name": "next", "type": "Tests.Node" }, { "name": "item", "type": "object" },
                          { "name": "label", "type": "string" } ] },
            { "namespace": "Tests", "name": "Leaf", "fields": [ { "name": "value", "type": "int32" } ] },
            { "namespace": "Tests", "name": "SubLeaf", "parent": "Tests.Leaf" },
            { "namespace": "Tests", "name": "Other", "fields": [ { "name": "value", "type": "int64" } ] },
            { "namespace": "Tests", "name": "Pair", "kind": "struct",
              "fields": [ { "name": "item", "type": "object" }, { "name": "label", "type": "string" },
                          { "name": "count", "type": "int32" } ] },
            { "namespace": "Tests", "name": "Holder",
              "fields": [ { "name": "s_Root", "type": "Tests.Node", "attributes": ["static"] },
                          { "name": "s_Count", "type": "int32", "attributes": ["static"] },
                          { "name": "s_Pair", "type": "Tests.Pair", "attributes": ["static"] } ] }
          ]
        })";
    }

    void SetUp() override
    {
        ObjectRuntimeTest::SetUp();
        s_Recorder = &m_Recorder;
        // The callbacks run while other threads may be suspended, one of them perhaps holding the
        // heap lock, so the recorder must not grow there. The largest test needs 4100 objects and
        // 65 batches, which fit in 8192 and 256.
        m_Recorder.objects.reserve(8192);
        m_Recorder.batches.reserve(256);
        m_Recorder.events.reserve(64);
    }

    CorvanObject* New(const char* name) { return AllocateManagedObject(Class("Tests", name)); }
    Node* NewNode(Node* next = nullptr, CorvanObject* item = nullptr)
    {
        auto* node = reinterpret_cast<Node*>(New("Node"));
        node->next = next;
        node->item = item;
        return node;
    }

    LivenessState* Begin(VmClassRecord* filter = nullptr, int32_t maxCount = 0)
    {
        // The start callback is passed before the stop callback. Both have the same type, so
        // swapping them would still compile but record "AS" instead of "SA".
        return BeginLivenessCalculation(filter, maxCount, &Report, &m_Recorder, &AfterStart, &BeforeStop);
    }

    // The objects reported since the last call.
    ObjectSet Reported()
    {
        // A set drops duplicates, so a smaller set than the vector means that some object came
        // twice.
        ObjectSet reported(m_Recorder.objects.begin(), m_Recorder.objects.end());
        EXPECT_EQ(reported.size(), m_Recorder.objects.size()) << "an object was reported twice";
        // Clearing keeps the reserved capacity, so a later walk of the same state can still record
        // without allocating.
        m_Recorder.objects.clear();
        return reported;
    }

    // Taking const void* lets a test mix nodes, arrays and plain objects. The addresses compare
    // equal because the object header comes first in each of them.
    static ObjectSet Set(std::initializer_list<const void*> objects)
    {
        ObjectSet set;
        for (const void* object : objects)
            set.insert(static_cast<CorvanObject*>(const_cast<void*>(object)));
        return set;
    }

    Recorder m_Recorder;
};
} // namespace

TEST_F(LivenessTest, ReportsWhatARootReachesAndNothingTwice)
{
    CorvanObject* leaf = New("Leaf");
    Node* middle = NewNode(nullptr, leaf);
    Node* root = NewNode(middle);
    CorvanObject* laterLeaf = New("Leaf");
    Node* secondRoot = NewNode(middle, laterLeaf);
    CorvanObject* lonely = New("Leaf");  // nothing can be allocated while the world is stopped

    LivenessState* state = Begin();
    ASSERT_NE(state, nullptr);
    LivenessFromRoot(&root->object, state);
    EXPECT_EQ(Reported(), Set({middle, leaf})) << "the root itself is not reported";
    // The middle node and its leaf were found by the first walk of this state.
    LivenessFromRoot(&secondRoot->object, state);
    EXPECT_EQ(Reported(), Set({laterLeaf}));
    // Nothing reachable: the callback is not called with an empty batch.
    const size_t batches = m_Recorder.batches.size();
    // A Leaf holds just an int32, so a walk from it finds no reference to follow.
    LivenessFromRoot(lonely, state);
    EXPECT_EQ(m_Recorder.batches.size(), batches);
    EndLivenessCalculation(state);
    EXPECT_EQ(m_Recorder.events, "SA");
    EXPECT_EQ(root->object.klass, Class("Tests", "Node")) << "marks are cleared at the end";
    EXPECT_EQ(leaf->klass, Class("Tests", "Leaf"));
}

// The path root, middle, last, Other holds no Leaf, yet middle has to be followed to find leaf.
// The other match, subLeaf, hangs on the root and passes the filter through its parent class.
TEST_F(LivenessTest, FilterReportsTheClassAndSubclassesButFollowsEveryObjectWithReferences)
{
    CorvanObject* leaf = New("Leaf");
    CorvanObject* subLeaf = New("SubLeaf");
    Node* last = NewNode(nullptr, New("Other"));
    Node* middle = NewNode(last, leaf);
    Node* root = NewNode(middle, subLeaf);

    LivenessState* state = Begin(Class("Tests", "Leaf"));
    LivenessFromRoot(&root->object, state);
    EXPECT_EQ(Reported(), Set({leaf, subLeaf}));
    EndLivenessCalculation(state);
}

// From root the walk reaches inner and pairs. The three pairs give their leaves, while their label
// strings are not reported. Inner leads to addresses, whose only element is not followed, so
// hidden stays out. That makes six objects.
TEST_F(LivenessTest, ArraysAreScannedByTheirElementKind)
{
    CorvanObject* pairLeaves[3] = {New("Leaf"), New("Leaf"), New("Leaf")};
    ManagedArrayHeader* pairs = NewVectorOf(Class("Tests", "Pair"), 3);
    for (int i = 0; i < 3; ++i)
    {
        Pair& pair = static_cast<Pair*>(ManagedArrayElements(pairs))[i];
        pair.item = pairLeaves[i];
        pair.label = NewStringFromUtf8("only a field holds me");
    }
    // Elements of a value type without references are never read as objects, whatever they hold.
    CorvanObject* hidden = New("Leaf");
    ManagedArrayHeader* addresses = NewVectorOf(Core().intptr_class, 1);
    static_cast<CorvanObject**>(ManagedArrayElements(addresses))[0] = hidden;
    Node* inner = NewNode(nullptr, &addresses->object);
    Node* root = NewNode(inner, &pairs->object);

    LivenessState* state = Begin();
    LivenessFromRoot(&root->object, state);
    EXPECT_EQ(Reported(), Set({pairs, pairLeaves[0], pairLeaves[1], pairLeaves[2], addresses, inner}));
    EndLivenessCalculation(state);
}

TEST_F(LivenessTest, StaticsOutsideTheCoreLibraryAreRoots)
{
    VmClassRecord* holder = Class("Tests", "Holder");
    ASSERT_NE(holder->static_data, nullptr);
    auto* statics = static_cast<uint8_t*>(holder->static_data);
    // An unknown name records a failure and yields offset 0, so the lambda still returns a value.
    auto fieldOffset = [&](const char* name) {
        for (uint16_t i = 0; i < holder->field_count; ++i)
            if (strcmp(holder->fields[i].name, name) == 0)
                return holder->fields[i].offset;
        ADD_FAILURE() << name;
        return 0;
    };
    CorvanObject* leaf = New("Leaf");
    Node* root = NewNode(nullptr, leaf);
    // A SubLeaf, so that it also passes the Leaf filter in the second calculation below.
    CorvanObject* pairLeaf = New("SubLeaf");
    *reinterpret_cast<Node**>(statics + fieldOffset("s_Root")) = root;
    auto* pair = reinterpret_cast<Pair*>(statics + fieldOffset("s_Pair"));
    pair->item = pairLeaf;
    pair->label = NewStringFromUtf8("not followed");

    LivenessState* state = Begin();
    LivenessFromStatics(state);
    // The set has to match exactly, so it also shows that statics of the core library add nothing.
    EXPECT_EQ(Reported(), Set({root, leaf, pairLeaf}));
    EndLivenessCalculation(state);

    // A fresh state reports leaf and pairLeaf again, since ending the first one cleared its marks.
    state = Begin(Class("Tests", "Leaf"));
    LivenessFromStatics(state);
    EXPECT_EQ(Reported(), Set({leaf, pairLeaf}));
    EndLivenessCalculation(state);
}

TEST_F(LivenessTest, GrowingAListRestartsTheWorldOnceAroundIt)
{
    // More objects than the all-objects list starts with (four times the minimum of 1000).
    constexpr int64_t kCount = 4100;
    // An array of references makes every leaf reachable in one step from a single root. The array
    // itself is the root and is not counted.
    ManagedArrayHeader* leaves = NewVectorOf(Core().object_class, kCount);
    for (int64_t i = 0; i < kCount; ++i)
        static_cast<CorvanObject**>(ManagedArrayElements(leaves))[i] = New("Leaf");

    LivenessState* state = Begin();
    LivenessFromRoot(&leaves->object, state);
    // The first S is Begin. The A and the second S surround the growth of the list, after which
    // the walk goes on with the world stopped until the end adds the last A.
    EXPECT_EQ(m_Recorder.events, "SAS");
    EndLivenessCalculation(state);
    EXPECT_EQ(m_Recorder.events, "SASA");

    EXPECT_EQ(Reported().size(), static_cast<size_t>(kCount));
    ASSERT_FALSE(m_Recorder.batches.empty());
    // 4100 is 64 * 64 + 4, so 64 full batches come first and a last one of 4 objects follows.
    EXPECT_EQ(m_Recorder.batches.back(), kCount % 64);
    EXPECT_TRUE(std::all_of(m_Recorder.batches.begin(), m_Recorder.batches.end() - 1, [](int32_t n) { return n == 64; }));
}
} // namespace corvan::vm

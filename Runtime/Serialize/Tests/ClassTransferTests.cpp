/*
 * Checks the serialized form of game objects, transforms, rect transforms and named assets against
 * byte lists built by hand, and checks the repairs that follow a load. An object goes through
 * Write into a plain byte list, which is compared with one made from the Put helpers or fed back
 * through Read. Older layouts are small local structs with their own Transfer routine, and
 * ReadStoredLayout matches their fields by name against a generated type tree. The repair tests
 * read deliberately broken links or poses first and then call CheckConsistency or PostLoad,
 * because reading alone leaves the damage in place.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"

namespace
{
typedef std::vector<uint8_t> ByteList;

// Returns a copy of the bytes, so the result outlives the temporary array the cache writes into. A
// failed write is only recorded as a test failure, and the bytes collected so far are still
// returned.
ByteList Write(Object& object, uint32_t flags = 0)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter cache(data);
    EXPECT_GE(WriteObjectToCache(object, cache, flags), 0);
    return ByteList(data.begin(), data.end());
}

// Reads the fields in stream order with no type tree, so the bytes must have exactly the current
// layout and match the flags. The whole list is offered, from offset 0 to its full size.
bool Read(Object& object, const ByteList& bytes, uint32_t flags = 0)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    for (uint8_t byte : bytes)
        data.push_back(byte);
    MemoryCacheReader cache(data);
    return ReadObjectFromCache(object, cache, 0, data.size(), flags, kMemBaseObject);
}

// Reads an object from data of another layout: the record's own routine writes the data and
// describes the stored tree.
template<class Layout>
void ReadStoredLayout(Object& object, Layout& layout, uint32_t flags = 0)
{
    // The ASSERT below needs a function returning void, and when it fails it leaves only this
    // helper, so the calling test carries on with an unread object.
    dynamic_array<uint8_t> data(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(layout, data));
    TypeTree tree;
    GenerateTypeTree(layout, tree);
    MemoryCacheReader cache(data);
    ReadObjectByName(object, tree.Root(), cache, 0, data.size(), flags, kMemBaseObject);
}

// Picks the shift for each byte: little-endian goes 0, 8, 16, 24 and big-endian 24, 16, 8, 0. The
// value 3 becomes 3 0 0 0 or 0 0 0 3.
void PutInt(ByteList& b, uint32_t v, bool big = false)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (big ? 24 - 8 * i : 8 * i)));
}
// A reference takes 12 bytes: the four-byte id and eight zero bytes. Only the id depends on the
// byte order; offsets such as 16 and 12 + 16 in the tests below rest on this size.
void PutReference(ByteList& b, int32_t id, bool big = false)
{
    PutInt(b, uint32_t(id), big);
    for (int i = 0; i < 8; ++i)
        b.push_back(0);
}
void PutFloat(ByteList& b, float f, bool big = false)
{
    // Copies the bit pattern rather than converting the number, so 1.0f goes out as 0x3F800000,
    // which is 00 00 80 3F in little-endian order.
    uint32_t v;
    memcpy(&v, &f, 4);
    PutInt(b, v, big);
}

// The unchecked cast holds because the type record passed to Produce comes from T itself.
template<class T>
T* Produce(ObjectCreationMode mode = ObjectCreationMode::Register)
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, mode));
}

class TestAsset : public NamedObject
{
public:
    using NamedObject::NamedObject;
};
}  // namespace

class ClassTransferTest : public PersistenceTest
{
protected:
    // A game object named "ab" on layer 3 with tag 5 and a transform, active.
    GameObject* MakeGameObject()
    {
        // Both objects go through Keep, so a test using this helper does not delete them itself.
        // SetActive is not called here, and the tests expect an active byte of 0 in the written
        // data.
        GameObject* go = Keep(Produce<GameObject>());
        Transform* transform = Keep(Produce<Transform>());
        go->AttachComponentQuiet(transform);
        go->SetLayer(3);
        go->SetTag(5);
        go->SetObjectName("ab");
        return go;
    }
    // Builds the 31 bytes expected for the object from MakeGameObject: component count (4), one
    // reference (12), layer (4), name length (4), name padded to four bytes (4), tag (2) and
    // active byte (1).
    ByteList GameObjectBytes(int32_t componentID, bool big, bool active)
    {
        ByteList b;
        PutInt(b, 1, big);
        PutReference(b, componentID, big);
        PutInt(b, 3, big);
        PutInt(b, 2, big);
        // Characters are single bytes, so they stay in the same order in both forms; the two zeros
        // fill the name up to a multiple of four.
        b.insert(b.end(), {'a', 'b', 0, 0});
        // The tag is 16 bits wide, so PutInt does not fit and its two bytes are placed by hand.
        if (big)
            b.insert(b.end(), {0, 5});
        else
            b.insert(b.end(), {5, 0});
        b.push_back(active ? 1 : 0);
        return b;
    }
};

TEST_F(ClassTransferTest, GameObjectBytesInBothByteOrdersAndRoundTrip)
{
    GameObject* go = MakeGameObject();
    int32_t transformID = go->GetComponentAtIndex(0)->GetInstanceID();
    ByteList little = Write(*go);
    EXPECT_EQ(little, GameObjectBytes(transformID, false, false));

    // The swap needs the type tree to know the width of each value: ints and the tag are reversed,
    // while name characters and the active byte must stay as they are.
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*go), tree, 0);
    dynamic_array<uint8_t> swapped(kMemTempAlloc);
    for (uint8_t byte : little)
        swapped.push_back(byte);
    ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), swapped.data(), swapped.size()));
    EXPECT_EQ(ByteList(swapped.begin(), swapped.end()), GameObjectBytes(transformID, true, false));

    GameObject* copy = Keep(Produce<GameObject>());
    ASSERT_TRUE(Read(*copy, little));
    EXPECT_STREQ(copy->GetObjectName(), "ab");
    EXPECT_EQ(copy->GetLayer(), 3u);
    EXPECT_EQ(copy->GetTag(), 5);
    ASSERT_EQ(copy->GetComponentCount(), 1u);
    // The bytes hold only the component's id, so the copy resolves to the very transform that the
    // first object owns, which is still alive here.
    EXPECT_EQ(copy->GetComponentAtIndex(0), go->GetComponentAtIndex(0));
    // The type index is not part of the stream, so the read has to fill it in from the component
    // that was found.
    EXPECT_EQ(copy->GetComponentEntry(0).typeIndex, int32_t(Transform::GetTypeRecordStatic()->runtimeTypeIndex));
    // Reads the big-endian bytes directly with the swap flag, which must give the same values as
    // the little-endian read.
    GameObject* fromBig = Keep(Produce<GameObject>());
    ASSERT_TRUE(Read(*fromBig, ByteList(swapped.begin(), swapped.end()), kTransferSwapEndianess));
    EXPECT_EQ(fromBig->GetTag(), 5);
    EXPECT_STREQ(fromBig->GetObjectName(), "ab");
}

TEST_F(ClassTransferTest, CopyFlagLeavesOutOwnerBoundFields)
{
    GameObject* go = MakeGameObject();
    ByteList bytes = Write(*go, kTransferSkipOwnerBoundFields);
    ByteList expected = GameObjectBytes(0, false, false);
    // With the flag set, the component list is left out: its count (4 bytes) and single reference
    // (12 bytes) make up the first 16 bytes. The id 0 passed above therefore never reaches the
    // comparison.
    expected.erase(expected.begin(), expected.begin() + 16);
    EXPECT_EQ(bytes, expected);
    Transform* transform = static_cast<Transform*>(go->GetComponentAtIndex(0));
    // Four rotation, three position and three scale floats make 40 bytes; the owner, children and
    // father are left out.
    EXPECT_EQ(Write(*transform, kTransferSkipOwnerBoundFields).size(), 40u);  // ten floats only
}

namespace
{
// One component entry of the older layout: an int stored ahead of the reference. The current
// layout, as GameObjectBytes shows, has the reference alone.
struct PairEntryLayout
{
    int32_t first = 2;
    PPtr<Velmo::Component> second;
    static const char* GetTypeString() { return "pair"; }
    template<class TF>
    void Transfer(TF& t)
    {
        TransferField(t, "first", first);
        TransferField(t, "second", second);
    }
};
// A game object as version 4 (or 3) stored it.
struct OldGameObjectLayout
{
    // Set by the test before writing and passed to SetVersion ahead of the fields, so one struct
    // can stand for both stored versions.
    int version = 4;
    dynamic_array<PairEntryLayout> m_Component;
    uint32_t m_Layer = 7;
    core::string m_Name = "old";
    uint16_t m_Tag = 1;
    bool m_IsActive = false;
    static const char* GetTypeString() { return "GameObject"; }
    template<class TF>
    void Transfer(TF& t)
    {
        t.SetVersion(version);
        TransferField(t, "m_Component", m_Component);
        TransferField(t, "m_Layer", m_Layer);
        TransferField(t, "m_Name", m_Name);
        TransferField(t, "m_Tag", m_Tag);
        TransferField(t, "m_IsActive", m_IsActive);
    }
};
}  // namespace

TEST_F(ClassTransferTest, OlderGameObjectVersionsRead)
{
    Transform* transform = Keep(Produce<Transform>());
    OldGameObjectLayout old;
    // Two entries are stored but one component is expected afterwards, so an unresolved reference
    // must not leave an empty entry behind.
    old.m_Component.resize(2);
    old.m_Component[0].second = PPtr<Velmo::Component>(transform->GetInstanceID());
    old.m_Component[1].second = PPtr<Velmo::Component>(987654);  // resolves to nothing: skipped
    GameObject* go = Keep(Produce<GameObject>());
    ReadStoredLayout(*go, old);
    ASSERT_EQ(go->GetComponentCount(), 1u);
    EXPECT_EQ(go->GetComponentAtIndex(0), transform);
    EXPECT_EQ(go->GetLayer(), 7u);
    EXPECT_STREQ(go->GetObjectName(), "old");
    EXPECT_FALSE(go->IsSelfActive());

    // The stored active flag is still false, yet a persistent object read from version 3 must come
    // out active. The version 4 read above keeps the stored false.
    old.version = 3;
    GameObject* persistent = Keep(Produce<GameObject>());
    persistent->SetPersistentFlag(true);
    ReadStoredLayout(*persistent, old);
    EXPECT_TRUE(persistent->IsSelfActive());
    persistent->SetPersistentFlag(false);
}

TEST_F(ClassTransferTest, NamedAssetWritesLengthCharactersAndPadding)
{
    PreloadData* asset = Keep(Produce<PreloadData>());
    asset->SetObjectName("abc");
    ByteList bytes = Write(*asset);
    // Stops the test on short output, since the next line builds an iterator eight bytes in. Those
    // bytes are the length 3 in little-endian form, the three letters and one zero of padding.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(ByteList(bytes.begin(), bytes.begin() + 8), (ByteList{3, 0, 0, 0, 'a', 'b', 'c', 0}));
    PreloadData* copy = Keep(Produce<PreloadData>());
    ASSERT_TRUE(Read(*copy, bytes));
    EXPECT_STREQ(copy->GetObjectName(), "abc");
}

TEST_F(ClassTransferTest, TransformBytesAndLivePose)
{
    GameObject* go = MakeGameObject();
    Transform* parent = static_cast<Transform*>(go->GetComponentAtIndex(0));
    Transform* child = Keep(Produce<Transform>());
    ASSERT_TRUE(child->SetParent(parent));
    parent->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    // The expected stream is the owner, rotation x y z w, position, scale, child count, child
    // references and father: 12 + 40 + 4 + 12 + 12 = 80 bytes. The father is a zero reference
    // because this transform is a root.
    ByteList expected;
    PutReference(expected, go->GetInstanceID());
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f})
        PutFloat(expected, f);
    PutInt(expected, 1);
    PutReference(expected, child->GetInstanceID());
    PutReference(expected, 0);
    EXPECT_EQ(Write(*parent), expected);
    // The big-endian form is built independently from the same values rather than by reversing the
    // first list, so it checks the swap on its own.
    ByteList big;
    PutReference(big, go->GetInstanceID(), true);
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f})
        PutFloat(big, f, true);
    PutInt(big, 1, true);
    PutReference(big, child->GetInstanceID(), true);
    PutReference(big, 0, true);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*parent), tree, 0);
    dynamic_array<uint8_t> swapped(kMemTempAlloc);
    for (uint8_t byte : expected)
        swapped.push_back(byte);
    ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), swapped.data(), swapped.size()));
    EXPECT_EQ(ByteList(swapped.begin(), swapped.end()), big);
    parent->WriteLocalPosition(Vector3f(4, 5, 6));  // moved after loading: the moved pose is written
    ByteList moved = Write(*parent);
    float x;
    // Position x comes after the owner reference (12 bytes) and the four rotation floats (16
    // bytes), so it starts at byte 28.
    memcpy(&x, moved.data() + 12 + 16, 4);
    EXPECT_EQ(x, 4.0f);
}

namespace
{
// Plain data with the stream layout of a transform, so tests can store poses and links that the
// live setters might not allow. The defaults are an identity pose with no owner, children or
// father.
struct TransformLayout
{
    PPtr<Object> m_GameObject;
    float rotation[4] = {0, 0, 0, 1};
    float position[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    dynamic_array<PPtr<Object>> m_Children;
    PPtr<Object> m_Father;
    static const char* GetTypeString() { return "Transform"; }
    template<class TF>
    void Transfer(TF& t)
    {
        TransferField(t, "m_GameObject", m_GameObject);
        // The repeated name "f" does no harm because ReadTransform reads by position in the
        // stream. What must match the real transform is the order and number of the floats.
        for (float& f : rotation)
            TransferField(t, "f", f);
        for (float& f : position)
            TransferField(t, "f", f);
        for (float& f : scale)
            TransferField(t, "f", f);
        TransferField(t, "m_Children", m_Children);
        t.Align();
        TransferField(t, "m_Father", m_Father);
    }
};

// Returns a registered transform filled from the layout, without repairing or waking it. The
// caller takes it over, which the tests do by wrapping the call in Keep. EXPECT is used because
// ASSERT cannot appear in a function that returns a value.
Transform* ReadTransform(PersistenceTest& test, TransformLayout& layout)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    EXPECT_TRUE(WriteToMemory(layout, data));
    Transform* t = static_cast<Transform*>(Object::Produce(Transform::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    EXPECT_TRUE(Read(*t, ByteList(data.begin(), data.end())));
    (void)test;
    return t;
}
}  // namespace

TEST_F(ClassTransferTest, CheckConsistencyRepairsPoses)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row pairs a stored pose with the repaired one. A zero rotation becomes the identity, 0
    // 0 0 2 is scaled to 0 0 0 1, and a NaN resets the whole rotation. An infinite position x
    // becomes 0 while the finite 1 and 2 stay.
    struct Case
    {
        float rotation[4];
        float position[3];
        float expectedRotation[4];
        float expectedPosition[3];
    } cases[] = {
        {{0, 0, 0, 0}, {0, 1, 2}, {0, 0, 0, 1}, {0, 1, 2}},
        {{0, 0, 0, 2}, {0, 1, 2}, {0, 0, 0, 1}, {0, 1, 2}},
        {{nan, 0, 0, 1}, {inf, 1, 2}, {0, 0, 0, 1}, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        TransformLayout layout;
        memcpy(layout.rotation, c.rotation, sizeof(c.rotation));
        memcpy(layout.position, c.position, sizeof(c.position));
        Transform* t = Keep(ReadTransform(*this, layout));
        t->CheckConsistency();
        Quaternionf q = t->ReadLocalRotation();
        Vector3f p = t->ReadLocalPosition();
        EXPECT_EQ(q.x, c.expectedRotation[0]);
        EXPECT_EQ(q.w, c.expectedRotation[3]);
        EXPECT_EQ(p.x, c.expectedPosition[0]);
        EXPECT_EQ(p.z, c.expectedPosition[2]);
    }
}

TEST_F(ClassTransferTest, CheckConsistencyRepairsChildLinks)
{
    Transform* other = Keep(Produce<Transform>());
    TransformLayout parentLayout;
    // The parent is read first, with no children, because the other layouts need its instance id
    // as their father. It is read again further down with the faulty child list.
    Transform* parent = Keep(ReadTransform(*this, parentLayout));
    TransformLayout childLayout;
    childLayout.m_Father = PPtr<Object>(parent->GetInstanceID());
    Transform* child = Keep(ReadTransform(*this, childLayout));
    TransformLayout strayLayout;
    strayLayout.m_Father = PPtr<Object>(other->GetInstanceID());
    Transform* stray = Keep(ReadTransform(*this, strayLayout));
    TransformLayout orphanLayout;
    orphanLayout.m_Father = PPtr<Object>(parent->GetInstanceID());
    Transform* orphan = Keep(ReadTransform(*this, orphanLayout));

    // The second read gives the parent the list child, child, stray and an unknown id. The stray
    // names another father, and the orphan names this parent but is not listed.
    TransformLayout listing;
    for (Transform* entry : {child, child, stray})
        listing.m_Children.push_back(PPtr<Object>(entry->GetInstanceID()));
    listing.m_Children.push_back(PPtr<Object>(424242));  // names nothing
    ASSERT_TRUE(Read(*parent, [&] {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        WriteToMemory(listing, data);
        return ByteList(data.begin(), data.end());
    }()));
    LogCapture log;
    // Must run before the parent's own check, so that the parent sees child, child, stray,
    // unknown, orphan and reduces it to child, orphan. Each kind of bad entry logs its message
    // once.
    orphan->CheckConsistency();  // its father does not list it: appended
    parent->CheckConsistency();
    ASSERT_EQ(parent->GetChildCount(), 2u);
    EXPECT_EQ(parent->GetChild(0), child);
    EXPECT_EQ(parent->GetChild(1), orphan);
    EXPECT_EQ(log.Count("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent"), 1u);
    EXPECT_EQ(log.Count("CheckConsistency: Transform child has another parent"), 1u);
    EXPECT_EQ(log.Count("CheckConsistency: Transform child can't be loaded"), 1u);
    // Links to other owners are undone before the test's objects are deleted.
    parent->GetChildrenInternal().clear_elements();
    child->SetParentInternal(nullptr);
    stray->SetParentInternal(nullptr);
    orphan->SetParentInternal(nullptr);
}

TEST_F(ClassTransferTest, FatherLoopsAreCutAndDeepChainsBuild)
{
    TransformLayout layout;
    Transform* a = Keep(ReadTransform(*this, layout));
    Transform* b = Keep(ReadTransform(*this, layout));
    // Links both ways by hand: each transform is the father and the child of the other, so a plain
    // walk up the fathers would never end.
    a->SetParentInternal(b);
    b->SetParentInternal(a);
    a->GetChildrenInternal().push_back(b);
    b->GetChildrenInternal().push_back(a);
    LogCapture log;
    a->PostLoad(3);
    b->PostLoad(3);
    // One message for two PostLoad calls: the first cuts the loop and the second meets a chain
    // that ends. Either transform may become the root, but both must remain in one tree.
    EXPECT_EQ(log.Count("Transform parent chain loops back on itself; the loop was cut at this transform."), 1u);
    EXPECT_TRUE(a->GetParent() == nullptr || b->GetParent() == nullptr);
    EXPECT_EQ(a->GetRoot(), b->GetRoot());

    // 100,000 levels: building the storage walks without recursion.
    std::vector<Transform*> chain;
    for (int i = 0; i < 100000; ++i)
    {
        Transform* t = static_cast<Transform*>(Object::Produce(Transform::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        if (!chain.empty())
        {
            // The internal calls set one side of the link each, so the father and the child list
            // have to be updated together.
            t->SetParentInternal(chain.back());
            chain.back()->GetChildrenInternal().push_back(t);
        }
        chain.push_back(t);
    }
    // Waking only the deepest transform must build storage for the whole chain, so the root shares
    // its hierarchy. With the root at index 0, the last of 100,000 nodes has index 99999.
    chain.back()->PostLoad(3);
    EXPECT_NE(chain.front()->GetHierarchy(), nullptr);
    EXPECT_EQ(chain.back()->GetHierarchy(), chain.front()->GetHierarchy());
    EXPECT_EQ(chain.back()->GetNodeIndex(), 99999);
    // Deletes from the deepest transform up to the root, since these objects were not given to
    // Keep. Testing before decrementing lets the unsigned index stop after 0 without wrapping.
    for (size_t i = chain.size(); i-- > 0;)
        DeleteObjectNow(chain[i]);
}

namespace
{
// Stores a single two-float field under the name m_Position, which the current class must accept
// as its anchored position.
struct OldRectTransformLayout
{
    float anchored[2] = {7, 8};
    static const char* GetTypeString() { return "RectTransform"; }
    template<class TF>
    void Transfer(TF& t)
    {
        if (t.BeginField("m_Position", "Vector2f", anchored, 0) != 0)
        {
            TransferField(t, "x", anchored[0]);
            TransferField(t, "y", anchored[1]);
        }
        t.EndField();
    }
};
}  // namespace

TEST_F(ClassTransferTest, OldPositionFieldReadsIntoTheAnchoredPosition)
{
    UI::RectTransform* rect = Keep(Produce<UI::RectTransform>());
    OldRectTransformLayout old;
    ReadStoredLayout(*rect, old);
    EXPECT_EQ(rect->GetAnchoredPosition().x, 7.0f);
    EXPECT_EQ(rect->GetAnchoredPosition().y, 8.0f);
    // The stored data has no size field, so the object keeps the value it was created with.
    EXPECT_EQ(rect->GetSizeDelta().x, 100.0f);
    EXPECT_TRUE(rect->IsRectDirty());
    // The stream form: the transform's, then ten floats.
    EXPECT_EQ(Write(*rect).size(), 12u + 40u + 4u + 12u + 40u);
}

TEST_F(ClassTransferTest, ForeignComponentOnLoadedDataIsHiddenAndRemoved)
{
    GameObject* owner = MakeGameObject();
    GameObject* other = MakeGameObject();
    // This component belongs to the other game object, yet the bytes below list it under the first
    // one as well.
    Velmo::Component* foreign = other->GetComponentAtIndex(0);
    ByteList bytes;
    PutInt(bytes, 2);
    PutReference(bytes, owner->GetComponentAtIndex(0)->GetInstanceID());
    PutReference(bytes, foreign->GetInstanceID());
    PutInt(bytes, 0);
    PutInt(bytes, 1);
    // The name g with three bytes of padding, two tag bytes of 0, then the active byte 1.
    bytes.insert(bytes.end(), {'g', 0, 0, 0, 0, 0, 1});
    ASSERT_TRUE(Read(*owner, bytes));
    // Reading accepts both entries as stored. Only CheckConsistency compares owners, drops the
    // foreign entry and marks that component with hide flags.
    ASSERT_EQ(owner->GetComponentCount(), 2u);
    LogCapture log;
    owner->CheckConsistency();
    EXPECT_EQ(owner->GetComponentCount(), 1u);
    EXPECT_EQ(foreign->GetHideFlags(), 61u);
    EXPECT_EQ(log.Count("Failed to load component (Transform)! Removing it!"), 1u);
}

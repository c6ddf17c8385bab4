/*
 * Checks how the remap transfer finds references: an object's Transfer routine runs with a
 * ReferenceRemapTransfer, which offers each PPtr's instance ID and current meta flags to a functor
 * and can store the answer back. A recording functor shows what is offered, a table functor
 * redirects cloned IDs, and a collector follows marked references from object to object. The first
 * tests use plain records whose IDs need no live objects. The collector test uses registered
 * LinkedAsset objects, so it sets up the object module first.
 */
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/RemapFunctors.h"
#include "Runtime/Serialize/Tests/SampleTransferTypes.h"

namespace
{
// Records every reference offered and answers with a mapping.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        // Recorded before the answer is taken, so the list holds the IDs as they stood in the
        // field, in visiting order.
        offered.push_back({instanceID, metaFlags});
        return answer(instanceID);
    }
    std::vector<std::pair<int32_t, uint32_t>> offered;
    // A plain function pointer: a test can assign another lambda, but only one without captures.
    // The default returns the same ID.
    int32_t (*answer)(int32_t) = [](int32_t id) { return id; };
};

struct OwnedPart
{
    PPtr<Object> m_GameObject;
    PPtr<Object> m_Material;
    static const char* GetTypeString() { return "OwnedPart"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The transfer decides, not the record: under kTransferSkipOwnerBoundFields the owner is
        // passed over and only m_Material is offered.
        if (!transfer.SkipsOwnerBoundFields())
            VELMO_TRANSFER(m_GameObject);
        VELMO_TRANSFER(m_Material);
    }
};

// An engine object that references others: m_Other and m_List under 0x40, m_Plain without.
class LinkedAsset : public Object
{
public:
    LinkedAsset(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return Record(); }
    static const TypeRecord* Record()
    {
        // Built once, on the first call. Its address then stays fixed, so all instances return the
        // same record.
        static const TypeRecord record = [] {
            TypeRecord r;
            r.className = "LinkedAsset";
            r.size = sizeof(LinkedAsset);
            r.factory = &ProduceNativeObject<LinkedAsset>;
            return r;
        }();
        return &record;
    }
    static LinkedAsset* Make()
    {
        // Registered, because a PPtr here carries only an ID and the collector has to get from
        // that ID to the object.
        return static_cast<LinkedAsset*>(Object::Produce(Record(), 0, kMemBaseObject, ObjectCreationMode::Register));
    }
    VELMO_DECLARE_OBJECT_TRANSFERS

    PPtr<Object> m_Other;
    PPtr<Object> m_Plain;
    dynamic_array<PPtr<Object>> m_List;
    int32_t m_Value = 0;
};

template<class TransferFunction>
void LinkedAsset::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER_WITH_FLAGS(m_Other, kTransferMetaCollectReferences);
    VELMO_TRANSFER(m_Plain);
    // The flag is set on the array field, yet it holds for the elements inside it.
    VELMO_TRANSFER_WITH_FLAGS(m_List, kTransferMetaCollectReferences);
    VELMO_TRANSFER(m_Value);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(LinkedAsset)

void EnsureObjectModule()
{
    // The static runs these steps once per process, however many tests call this; the type indices
    // are set up after the native classes are registered.
    static const bool ready = [] {
        InitializeObjectModule();
        RegisterNativeClassList();
        TypeRegistry::Get()->InitializeRuntimeTypeIndices();
        return true;
    }();
    (void)ready;
}
}

TEST(ReferenceRemap, VisitsEveryReferenceOnceWithTheEnclosingMetaFlags)
{
    Mixed value = Mixed::Sample();
    RecordingFunctor functor;
    ReferenceRemapTransfer transfer(0, false);
    transfer.SetFunctor(&functor);
    value.Transfer(transfer);
    // Field order: m_Target carries no flags, then both m_Links elements carry the flag of their
    // array. The null reference (0) is offered as well, so a functor must cope with it.
    std::vector<std::pair<int32_t, uint32_t>> expected = {{-12, 0}, {-14, kTransferMetaCollectReferences}, {0, kTransferMetaCollectReferences}};
    EXPECT_EQ(functor.offered, expected);
    // The flags pushed for m_Links have been popped again: only the base level, with no flags, is
    // left.
    EXPECT_EQ(transfer.GetMetaFlagDepth(), 1u);
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
}

TEST(ReferenceRemap, WritesAnswersBackOnlyWhenAsked)
{
    Mixed value = Mixed::Sample();
    RecordingFunctor functor;
    // Null is kept null; other IDs move by 100, so -12 becomes -112 and -14 becomes -114.
    functor.answer = [](int32_t id) { return id == 0 ? 0 : id - 100; };
    RemapReferences(value, functor, 0, false);
    // The first pass only offers the IDs. Had it stored its answers, the second pass would start
    // from -112 and end at -212.
    EXPECT_EQ(value.m_Target.GetInstanceID(), -12);
    RemapReferences(value, functor, 0, true);
    EXPECT_EQ(value.m_Target.GetInstanceID(), -112);
    EXPECT_EQ(value.m_Links[0].GetInstanceID(), -114);
    EXPECT_TRUE(value.m_Links[1].IsNull());
}

TEST(ReferenceRemap, CloneTablePointsOnlyClonedReferencesAtTheirClones)
{
    Mixed value = Mixed::Sample();
    dynamic_array<RemapFunctorTempRemapTable::Pair> pairs;
    // Each pair is the source ID, then its clone's ID. No field of the sample holds -40, so only
    // the second pair has an effect.
    pairs.push_back({-40, -42});
    pairs.push_back({-12, -50});
    RemapFunctorTempRemapTable table(pairs);
    RemapReferences(value, table, kTransferSkipOwnerBoundFields | kTransferCloning, true);
    EXPECT_EQ(value.m_Target.GetInstanceID(), -50);
    EXPECT_EQ(value.m_Links[0].GetInstanceID(), -14);  // outside the cloned set
    EXPECT_TRUE(value.m_Links[1].IsNull());
}

TEST(ReferenceRemap, OwnerIsNotOfferedUnderObjectCopies)
{
    OwnedPart part;
    part.m_GameObject = PPtr<Object>(-2);
    part.m_Material = PPtr<Object>(-4);
    RecordingFunctor functor;
    RemapReferences(part, functor, kTransferSkipOwnerBoundFields, false);
    ASSERT_EQ(functor.offered.size(), 1u);
    EXPECT_EQ(functor.offered[0].first, -4);
    // The list grows across passes; without clearing, the second pass would end with three entries
    // instead of two.
    functor.offered.clear();
    RemapReferences(part, functor, 0, false);
    EXPECT_EQ(functor.offered.size(), 2u);
}

TEST(ReferenceRemap, CollectorFollowsOnlyMarkedReferencesAndExpandsEachObjectOnce)
{
    EnsureObjectModule();
    LinkedAsset* a = LinkedAsset::Make();
    LinkedAsset* b = LinkedAsset::Make();
    LinkedAsset* c = LinkedAsset::Make();
    LinkedAsset* d = LinkedAsset::Make();
    a->m_Other = PPtr<Object>(b->GetInstanceID());
    b->m_Other = PPtr<Object>(a->GetInstanceID());  // a cycle
    a->m_Plain = PPtr<Object>(c->GetInstanceID());   // not marked: not followed
    b->m_List.push_back(PPtr<Object>(d->GetInstanceID()));  // marked by the array
    d->m_Plain = PPtr<Object>(c->GetInstanceID());

    IDCollectorFunctor collector;
    collector.CollectFrom(*a);
    // The start object counts too: a itself, b through a's m_Other, d through b's m_List. The link
    // from b back to a neither loops nor adds an entry, and c stays out although two collected
    // objects name it, because both do so through m_Plain.
    EXPECT_EQ(collector.GetCollected().size(), 3u);
    EXPECT_TRUE(collector.Contains(a->GetInstanceID()));
    EXPECT_TRUE(collector.Contains(b->GetInstanceID()));
    EXPECT_TRUE(collector.Contains(d->GetInstanceID()));
    EXPECT_FALSE(collector.Contains(c->GetInstanceID()));

    // The checks above are all EXPECT, which do not return on failure, so this cleanup is reached.
    for (LinkedAsset* object : {a, b, c, d})
        DeleteObjectNow(object);
}

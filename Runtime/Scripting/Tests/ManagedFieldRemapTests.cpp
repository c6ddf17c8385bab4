// Remapping the engine references in script behaviours' managed fields: what the functor is offered, what the fields
// hold afterwards with and without write-back, and which serialization callbacks each walk runs.
#include "Runtime/Scripting/Tests/ManagedFieldTestSupport.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

#include <map>
#include <utility>

namespace
{
struct MappingFunctor : GenerateIDFunctor
{
    std::map<int32_t, int32_t> mapping;
    std::vector<std::pair<int32_t, uint32_t>> offered;

    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        offered.emplace_back(instanceID, metaFlags);
        const auto found = mapping.find(instanceID);
        return found != mapping.end() ? found->second : instanceID;
    }
};

void Remap(ZiviDozavadod& behaviour, MappingFunctor& functor, uint32_t flags, bool writeBack, uint32_t metaFlags = 0)
{
    ReferenceRemapTransfer transfer(flags, writeBack);
    transfer.SetFunctor(&functor);
    transfer.PushMetaFlags(metaFlags);
    TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(),
                                const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
    transfer.PopMetaFlags();
}

TextAsset* MakeText(std::vector<int32_t>& made)
{
    TextAsset* asset = static_cast<TextAsset*>(
        Object::Produce(TextAsset::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    made.push_back(asset->GetInstanceID());
    return asset;
}

std::string TraceText()
{
    std::string text;
    for (const std::string& entry : ScriptTrace())
        text += entry + ";";
    return text;
}
} // namespace

TEST_F(ManagedFieldTest, RemappedReferencesAreStoredBackOnlyWhenWritingBack)
{
    TextAsset* before = MakeText(made);
    TextAsset* after = MakeText(made);
    ZiviDozavadod* behaviour = Behaviour("FieldLayout");
    ScriptingObjectPtr& target = ManagedField<ScriptingObjectPtr>(behaviour->Instance(), "target");
    for (bool writeBack : {false, true})
    {
        target = ScriptingWrapperForObject(before);
        MappingFunctor functor;
        functor.mapping[before->GetInstanceID()] = after->GetInstanceID();
        Remap(*behaviour, functor, 0, writeBack, 0x41);
        ASSERT_EQ(functor.offered.size(), 1u);
        EXPECT_EQ(functor.offered[0], std::make_pair(before->GetInstanceID(), 0x41u));
        EXPECT_EQ(ScriptingObjectInstanceID(target), (writeBack ? after : before)->GetInstanceID()) << writeBack;
    }
    // A wrapper whose object is gone is offered as 0 and the field is null afterwards.
    TextAsset* gone = MakeText(made);
    target = ScriptingWrapperForObject(gone);
    DeleteObjectNow(gone);
    made.pop_back();
    MappingFunctor functor;
    Remap(*behaviour, functor, 0, false);
    ASSERT_EQ(functor.offered.size(), 1u);
    EXPECT_EQ(functor.offered[0].first, 0);
    EXPECT_EQ(target, nullptr);
}

TEST_F(ManagedFieldTest, ANullReferenceArrayIsOfferedNothingAndFilledOnlyWithWriteBack)
{
    for (bool writeBack : {false, true})
    {
        ZiviDozavadod* behaviour = Behaviour("FieldAllKinds");
        MappingFunctor functor;
        Remap(*behaviour, functor, 0, writeBack);
        ScriptingArrayPtr texts = ManagedArray(behaviour->Instance(), "texts");
        if (writeBack)
        {
            ASSERT_NE(texts, nullptr);
            EXPECT_EQ(ScriptingArrayLength(texts), 0);
        }
        else
            EXPECT_EQ(texts, nullptr);
        // Only the single references are offered (text, self, and the nested ones are null).
        for (const auto& offer : functor.offered)
            EXPECT_EQ(offer.first, 0);
    }
}

TEST_F(ManagedFieldTest, CloningRunsOnlyAfterDeserializeAndTheUnusedAssetWalkOnlyBeforeSerialize)
{
    ZiviDozavadod* behaviour = Behaviour("FieldExample");
    MappingFunctor functor;
    ScriptTrace().clear();
    Remap(*behaviour, functor, kTransferCloning | kTransferSkipOwnerBoundFields, true);
    EXPECT_EQ(TraceText(), "FieldExample.OnAfterDeserialize;");
    ScriptTrace().clear();
    Remap(*behaviour, functor, kTransferCollectUnusedAssets | kTransferCompareTypeTree, false);
    EXPECT_EQ(TraceText(), "FieldExample.OnBeforeSerialize;");
    EXPECT_TRUE(functor.offered.empty());
}

// While a managed heap walk holds the world stopped, its marks sit in the reached objects' class words and no managed
// object can be made: a behaviour's fields asked for then (a reference single or in an array, whose class check would
// read a marked word; a null array, which would be made) are refused with an error instead of crashing or waiting for
// ever, and are transferred as usual once the walk ends.
TEST_F(ManagedFieldTest, AFieldTransferDuringAHeapWalkIsRefusedAndWorksAfterIt)
{
    TextAsset* text = MakeText(made);
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(text);
    ZiviDozavadod* single = Behaviour("FieldLayout");
    ManagedField<ScriptingObjectPtr>(single->Instance(), "target") = wrapper;
    ZiviDozavadod* listed = Behaviour("FieldAllKinds");
    ScriptingArrayPtr texts = ScriptingArrayNew(ScriptingObjectGetClass(wrapper), sizeof(void*), 2);
    *ScriptingArrayObjectAddress(texts, 1) = wrapper;
    ManagedField<ScriptingArrayPtr>(listed->Instance(), "texts") = texts;
    auto offersText = [&](const MappingFunctor& functor) {
        for (const auto& offer : functor.offered)
            if (offer.first == text->GetInstanceID())
                return true;
        return false;
    };
    for (ZiviDozavadod* behaviour : {single, listed})
    {
        SCOPED_TRACE(ScriptingClassName(behaviour->ScriptClass()));
        corvan::vm::LivenessState* walk =
            EmbedApiHeapWalkBegin(nullptr, 64, [](CorvanObject**, int32_t, void*) {}, nullptr, nullptr, nullptr);
        ASSERT_NE(walk, nullptr);
        EmbedApiHeapWalkFromRoot(behaviour->Instance(), walk);
        MappingFunctor during;
        {
            LogCapture log;
            Remap(*behaviour, during, kTransferCollectUnusedAssets, false);
            EXPECT_EQ(log.Count("A script's fields cannot be transferred while a managed heap walk holds the world stopped."), 1u);
        }
        EmbedApiHeapWalkEnd(walk);
        EXPECT_TRUE(during.offered.empty());
        MappingFunctor after;
        Remap(*behaviour, after, kTransferCollectUnusedAssets, false);
        EXPECT_TRUE(offersText(after));
    }
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(single->Instance(), "target"), wrapper);
    EXPECT_EQ(*ScriptingArrayObjectAddress(ManagedArray(listed->Instance(), "texts"), 1), wrapper);
}

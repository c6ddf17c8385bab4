// Remapping the engine references in script behaviours' managed fields: what the functor is offered, what the fields
// hold afterwards with and without write-back, and which serialization callbacks each walk runs.
#include "Runtime/Scripting/Tests/ManagedFieldTestSupport.h"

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

// Controller records: memory, workspace and input sized from a two-layer controller, the stored form of the
// memories, restored memories checked against their controller, and the key renames.
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Animation/Records/Tests/StateMachineFixture.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Serialize/BlobSize.h"
#include "Runtime/Serialize/FormerNameTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
using namespace movrel;
using namespace movrel::testing;

// Two layers of default weights 1 and 0.5 over two machines of one and three motion sets; parameters two floats,
// a bool and two triggers.
class ControllerFixture : public ::testing::Test
{
protected:
    // Everything the constant points at is built first, in fixture members or in the builder's
    // storage, and the blob is written last, so a value changed after that point does not reach
    // Constant().
    void SetUp() override
    {
        MachineSource first;
        first.states.resize(2);
        // The sole transition of the first machine. Restoring a memory whose transition index is 9
        // therefore names one that does not exist.
        first.states[0].transitions.push_back(TransitionSource{1, {{1, 3}}});
        MachineSource second;
        second.states.resize(3);
        second.motionSets = 3;
        // The default is the last state and not 0, so a new memory that merely starts zeroed can
        // be told from one that reads the default.
        second.defaultState = 2;
        machines.resize(2);
        machines[0].record = builder.Build(first);
        machines[1].record = builder.Build(second);
        for (int i = 0; i < 2; ++i)
        {
            LayerConstant& layer = builder.Make<LayerConstant>();
            layer.stateMachineIndex = static_cast<uint32_t>(i);
            layer.defaultWeight = i == 0 ? 1.0f : 0.5f;
            layers.push_back({});
            layers.back().record = &layer;
        }
        // The third number is the slot within the value's storage. Floats count from 0 on their
        // own, while the bool takes slot 0 and the triggers 1 and 2 of one shared run, which makes
        // three bool and trigger slots in all.
        parameterElements = {{1, kFloatType, 0}, {2, kFloatType, 1}, {3, kBoolType, 0}, {4, kTriggerType, 1},
                             {5, kTriggerType, 2}};
        ValueArrayConstant& parameters = builder.Make<ValueArrayConstant>();
        MachineBuilder::Point(parameters.values, parameterElements);
        // The array is sized from the parameter list, so the list must already be pointed at its
        // elements here.
        defaults = CreateValueArray(parameters, allocator);
        // A value other than zero in the second float, set before the blob is written, lets the
        // tests follow the defaults from the constant into a memory, its stored bytes and a clone.
        defaults->floats[1] = 7.5f;
        ControllerConstant source;
        MachineBuilder::Point(source.m_LayerArray, layers);
        MachineBuilder::Point(source.m_StateMachineArray, machines);
        source.m_Values = &parameters;
        source.m_DefaultValues = defaults;
        blob = std::make_unique<BlobRecord<ControllerConstant>>(source);
    }
    // The default values are the one member held by a raw pointer. They go back to the allocator
    // that made them, while the other members release themselves.
    void TearDown() override { DestroyValueArray(defaults, allocator); }
    const ControllerConstant& Constant() const { return **blob; }

    // Declared first and so destroyed last, after the members below it.
    memory::MovrelAllocator allocator{kMemAnimation};
    MachineBuilder builder;
    std::vector<RecordPointer<StateGraphConstant>> machines;
    std::vector<RecordPointer<LayerConstant>> layers;
    std::vector<ValueConstant> parameterElements;
    ValueArray* defaults = nullptr;
    std::unique_ptr<BlobRecord<ControllerConstant>> blob;
};

TEST_F(ControllerFixture, ANewMemoryHoldsTheLayersDefaultWeightsAndTheDefaultValues)
{
    // A constant that fails the check would make the expectations below meaningless, so the test
    // stops here.
    ASSERT_TRUE(ControllerConstantIsSound(Constant()));
    ControllerMemory* memory = CreateControllerMemory(Constant(), allocator);
    ASSERT_NE(memory, nullptr);
    // The record's size in memory and its size as the blob code counts it must agree.
    EXPECT_EQ(sizeof(ControllerMemory), 48u);
    EXPECT_EQ(BlobSize::Of(*memory), 48u);
    EXPECT_EQ(memory->m_FirstEval, 0);
    EXPECT_EQ(memory->m_InPlayback, 0);
    ASSERT_EQ(memory->m_LayerWeights.count, 2u);
    EXPECT_EQ(memory->m_LayerWeights[0], 1.0f);
    EXPECT_EQ(memory->m_LayerWeights[1], 0.5f);
    EXPECT_EQ(memory->m_Values->floats[1], 7.5f);
    ASSERT_EQ(memory->m_StateMachineMemory.count, 2u);
    // The second machine differs from the first in both values read here: it starts in state 2 and
    // has three motion sets. A transition index of -1 stands for no transition.
    const StateMachineMemory& second = *memory->m_StateMachineMemory[1].record;
    EXPECT_EQ(second.m_CurrentStateIndex, 2u);
    EXPECT_EQ(second.m_MotionSetCount, 3u);
    EXPECT_EQ(second.m_TransitionIndex, -1);
    EXPECT_EQ(second.m_TransitionType, 1u);
    DestroyControllerMemory(memory, allocator);
    // Destroying a null memory must be accepted and do nothing.
    DestroyControllerMemory(nullptr, allocator);
}

TEST_F(ControllerFixture, TheWorkspaceHasScratchForTheLargestMotionSetsAndEveryBoolAndTrigger)
{
    ControllerWorkspace* workspace = CreateControllerWorkspace(Constant(), allocator);
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->stateMachineCount, 2u);
    // Scratch for motion sets is shared by the machines, so it takes the largest count and not the
    // sum: machines of 1 and 3 sets give 3, not 4.
    EXPECT_EQ(workspace->motionSetScratchCount, 3u);
    // One bool and two triggers; the two floats are not counted.
    EXPECT_EQ(workspace->triggerScratchCount, 3u);
    EXPECT_EQ(workspace->stateMachineWorkspaces[1]->motionSets->count, 3u);
    EXPECT_EQ(workspace->stateMachineOutputs[0]->currentMessages, kMessageNone);
    DestroyControllerWorkspace(workspace, allocator);
    ControllerInput* input = CreateControllerInput(Constant(), allocator);
    EXPECT_EQ(input->speed, 1.0f);
    ASSERT_EQ(input->layerCount, 2u);
    // A new input asks for no state on any layer, which is seen here as a state ID of 0 on the
    // second one.
    EXPECT_EQ(input->gotoRequests[1].stateID, 0);
    DestroyControllerInput(input, allocator);
}

TEST_F(ControllerFixture, AMachineMemoryWithoutMotionSetsStoresANullWeightArray)
{
    // One state is enough for a machine; what matters is the motion set count of 0, which leaves
    // the weight array without elements.
    MachineSource empty;
    empty.states.resize(1);
    empty.motionSets = 0;
    StateMachineMemory* memory = CreateStateMachineMemory(*builder.Build(empty), allocator);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteRecordBytes(*memory, bytes);
    ASSERT_EQ(bytes.size(), 120u);
    uint32_t count;
    int64_t pointer;
    // The array's count sits in the first four bytes and its pointer in the eight bytes from
    // offset 8. They are copied out with memcpy because the byte buffer holds no typed objects to
    // read through a cast.
    std::memcpy(&count, bytes.data(), 4);
    std::memcpy(&pointer, bytes.data() + 8, 8);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(pointer, 0);
    DestroyStateMachineMemory(memory, allocator);
}

TEST_F(ControllerFixture, AStoredMemoryIsRestoredWithBadStateIndicesResolvedToStateZero)
{
    ControllerMemory* memory = CreateControllerMemory(Constant(), allocator);
    // State 1 exists in the two-state first machine, so this index must survive the restore,
    // unlike the 40 given to the three-state second machine.
    memory->m_StateMachineMemory[0].record->m_CurrentStateIndex = 1;
    memory->m_StateMachineMemory[1].record->m_NextStateIndex = 40;
    memory->m_StateMachineMemory[0].record->m_TransitionIndex = 9; // no such transition
    memory->m_StateMachineMemory[0].record->m_TransitionSourceStateIndex = 0;
    // Marked as in transition along with the bad index 9. The restore must clear both together: an
    // index of -1 with the flag still set would claim a transition that cannot be looked up.
    memory->m_StateMachineMemory[0].record->m_InTransition = 1;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteRecordBytes(*memory, bytes);
    // The controller is passed along because the bytes alone cannot tell which state and
    // transition indices exist. The result is released with one Deallocate, whereas a memory from
    // CreateControllerMemory goes through DestroyControllerMemory.
    ControllerMemory* restored = ReadControllerMemory(Constant(), bytes.data(), bytes.size(), allocator);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_StateMachineMemory[0].record->m_CurrentStateIndex, 1u);
    EXPECT_EQ(restored->m_StateMachineMemory[1].record->m_NextStateIndex, 0u);
    EXPECT_EQ(restored->m_StateMachineMemory[0].record->m_TransitionIndex, -1);
    EXPECT_EQ(restored->m_StateMachineMemory[0].record->m_InTransition, 0);
    EXPECT_EQ(restored->m_LayerWeights[1], 0.5f);
    allocator.Deallocate(restored);

    // A clone is one block: its pointers inside it.
    size_t length = 0;
    // The length comes back through the last argument and equals the size of the stored form.
    ControllerMemory* clone = CloneRecord(*memory, allocator, length);
    EXPECT_EQ(length, bytes.size());
    EXPECT_EQ(clone->m_Values->floats[1], 7.5f);
    allocator.Deallocate(clone);

    LogCapture log;
    // 30 bytes are fewer than the 48 of the record itself, so the read has to give up before it
    // looks at any array.
    EXPECT_EQ(ReadControllerMemory(Constant(), bytes.data(), 30, allocator), nullptr);
    // A fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(123);
    for (int round = 0; round < 2000; ++round)
    {
        // Each round starts from the good bytes, so damage does not build up from one round to the
        // next.
        dynamic_array<uint8_t> bad(bytes);
        for (int flips = 0; flips < 2; ++flips)
            bad[random() % bad.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        ControllerMemory* read = ReadControllerMemory(Constant(), bad.data(), bad.size(), allocator);
        // Refusing damaged bytes is a valid outcome. What is not allowed is to hand back a memory
        // whose state index lies outside the machines.
        if (read == nullptr)
            continue;
        // The bound is the state count of the larger machine, applied to both.
        for (const RecordPointer<StateMachineMemory>& machine : read->m_StateMachineMemory)
            EXPECT_LT(machine.record->m_CurrentStateIndex, 3u);
        allocator.Deallocate(read);
    }
    EXPECT_GE(log.Take().size(), 1u);
    DestroyControllerMemory(memory, allocator);
}

TEST_F(ControllerFixture, ControllersWithLayersOnMissingMachinesAreRefused)
{
    // The layer is changed through the fixture's pointer after SetUp has written its blob, so a
    // second blob is made below from the changed layer. Index 5 has no machine, as there are two.
    layers[1].record->stateMachineIndex = 5;
    ControllerConstant source;
    MachineBuilder::Point(source.m_LayerArray, layers);
    MachineBuilder::Point(source.m_StateMachineArray, machines);
    EXPECT_FALSE(ControllerConstantIsSound(BlobRecord<ControllerConstant>(source).operator*()));
}

TEST(ControllerRenamesTest, TheFormerKeysLoadAsTheCurrentOnes)
{
    // The table must exist before the renames are registered into it. It is shared by the whole
    // process, so it is destroyed at the end to leave nothing for other tests.
    CreateFormerNameTable();
    RegisterControllerRecordRenames();
    RegisterAnimationRecordRenames();
    const FormerNameTable* table = GetFormerNameTable();
    // The arguments are the type, the current key and then the former one: m_LayerArray is the
    // member that the fixture above fills.
    EXPECT_TRUE(table->IsFormerName("ControllerConstant", "m_LayerCount", "m_HumanLayerCount"));
    EXPECT_TRUE(table->IsFormerName("ControllerConstant", "m_LayerArray", "m_HumanLayerArray"));
    EXPECT_TRUE(table->IsFormerName("StateConstant", "m_PathID", "m_ID"));
    EXPECT_TRUE(table->IsFormerName("AvatarConstant", "m_AvatarSkeleton", "m_Skeleton"));
    DestroyFormerNameTable();
}
} // namespace

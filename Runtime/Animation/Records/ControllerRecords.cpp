/*
 * Checks a compiled controller constant, then builds and frees the per-instance records whose
 * array sizes come from it. The memory and workspace builders follow the constant's nested records
 * without null checks, so ControllerConstantIsSound has to accept the constant first. Both carry
 * one ok flag through their steps and hand a half-built record to their own destroy function,
 * which is why pointers and counts are put in a known state before a later step can fail. A stored
 * memory takes another path: it is read back, its sizes are compared with the constant, and its
 * machine memories are repaired against their graphs.
 */
#include "Runtime/Animation/Records/ControllerRecords.h"

#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Serialize/FormerNameTable.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace movrel
{
// The checks run in an order that lets later ones lean on earlier ones: array counts, then
// machines, then the layers that index them. A controller with no layers, machines or defaults
// passes.
bool ControllerConstantIsSound(const ControllerConstant& constant)
{
    if (constant.m_LayerArray.count != constant.m_LayerArray.size() ||
        constant.m_StateMachineArray.count != constant.m_StateMachineArray.size())
        return false;
    for (const RecordPointer<StateGraphConstant>& machine : constant.m_StateMachineArray)
        if (machine.record.IsNull() || !StateGraphIsSound(*machine.record))
            return false;
    // An index equal to the number of machines is already out of range: with 2 machines, 0 and 1
    // pass and 2 is rejected. Two layers may name the same machine.
    for (const RecordPointer<LayerConstant>& layer : constant.m_LayerArray)
        if (layer.record.IsNull() || layer.record->stateMachineIndex >= constant.m_StateMachineArray.size())
            return false;
    // Parameters without defaults are accepted. Defaults without parameters are not, since there
    // would be no description to match them against.
    if (!constant.m_DefaultValues.IsNull() &&
        (constant.m_Values.IsNull() || !ValueArrayMatchesConstant(*constant.m_DefaultValues, *constant.m_Values)))
        return false;
    return true;
}

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ControllerMemory), 8);
    if (block == nullptr)
        return nullptr;
    auto* memory = new (block) ControllerMemory();
    const uint32_t machines = static_cast<uint32_t>(constant.m_StateMachineArray.size());
    const uint32_t layers = static_cast<uint32_t>(constant.m_LayerArray.size());
    // The && skips the weights once the first array has failed. Later writes into either array are
    // guarded by ok.
    bool ok = memory::AllocateArray(allocator, memory->m_StateMachineMemory, machines, 8) &&
              memory::AllocateArray(allocator, memory->m_LayerWeights, layers, 4);
    // The slots become null pointers before the first machine memory is made, so a failure part
    // way leaves nothing undefined for the destroy function. If the second of 3 machines fails,
    // slot 0 holds a record and slots 1 and 2 are null.
    for (RecordPointer<StateMachineMemory>& slot : memory->m_StateMachineMemory)
        new (&slot) RecordPointer<StateMachineMemory>();
    if (ok && !constant.m_Values.IsNull())
    {
        ValueArray* values = CreateValueArray(*constant.m_Values, allocator);
        ok = values != nullptr;
        // The defaults are copied into the instance's own array, so later changes to its values
        // leave the constant alone. Without defaults the values stay as CreateValueArray made
        // them.
        if (ok && !constant.m_DefaultValues.IsNull())
            CopyValues(*constant.m_DefaultValues, *values);
        memory->m_Values = values;
    }
    for (uint32_t i = 0; ok && i < layers; ++i)
        memory->m_LayerWeights[i] = constant.m_LayerArray[i].record->defaultWeight;
    for (uint32_t i = 0; ok && i < machines; ++i)
    {
        StateMachineMemory* machine = CreateStateMachineMemory(*constant.m_StateMachineArray[i].record, allocator);
        ok = machine != nullptr;
        memory->m_StateMachineMemory[i].record = machine;
    }
    if (!ok)
    {
        DestroyControllerMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

// Frees from the inside out: the machine memories are reached through the array and the arrays
// through the record, so the record itself goes last. It also serves half-built memories, in which
// the values or some machine slots are still null.
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (RecordPointer<StateMachineMemory>& machine : memory->m_StateMachineMemory)
        DestroyStateMachineMemory(machine.record.Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    memory::DeallocateArray(allocator, memory->m_LayerWeights);
    memory::DeallocateArray(allocator, memory->m_StateMachineMemory);
    allocator.Deallocate(memory);
}

ControllerMemory* ReadControllerMemory(const ControllerConstant& constant, const void* stored, size_t size,
                                       memory::Allocator& allocator)
{
    ControllerMemory* memory = ReadRecord<ControllerMemory>(stored, size, allocator, "ControllerMemory");
    if (memory == nullptr)
        return nullptr;
    // Sizes must agree exactly, because the repair loop below indexes the constant's machines by
    // the memory's own count. A memory saved with 2 layers does not fit a controller that now has
    // 3. Stored values are compared when the constant describes parameters and ignored otherwise.
    const bool matches =
        memory->m_StateMachineMemory.size() == constant.m_StateMachineArray.size() &&
        memory->m_LayerWeights.size() == constant.m_LayerArray.size() &&
        (constant.m_Values.IsNull() ||
         (!memory->m_Values.IsNull() && ValueArrayMatchesConstant(*memory->m_Values, *constant.m_Values)));
    bool machinesThere = true;
    for (const RecordPointer<StateMachineMemory>& machine : memory->m_StateMachineMemory)
        machinesThere = machinesThere && !machine.record.IsNull();
    if (!matches || !machinesThere)
    {
        ReportLogMessage("ControllerMemory: stored record does not fit its controller", 0, __FILE__, __LINE__,
                         kLogModeError);
        // The rejected record goes back with a single Deallocate, unlike a memory from
        // CreateControllerMemory, whose arrays and nested records are separate allocations.
        allocator.Deallocate(memory);
        return nullptr;
    }
    // Runs after the size and null checks, which make both dereferences valid. The repair changes
    // the memory in place, while the constant stays as it is.
    for (uint32_t i = 0; i < memory->m_StateMachineMemory.size(); ++i)
    {
        StateMachineMemory& machine = *memory->m_StateMachineMemory[i].record;
        RepairStateMachineMemory(*constant.m_StateMachineArray[i].record, machine);
    }
    return memory;
}

// Returns null when an allocation fails, after releasing the parts already made. Parts the
// controller has no use for stay null with a count of 0, which is not a failure.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ControllerWorkspace), 8);
    if (block == nullptr)
        return nullptr;
    auto* workspace = new (block) ControllerWorkspace();
    const uint32_t machines = static_cast<uint32_t>(constant.m_StateMachineArray.size());
    bool ok = true;
    if (machines != 0)
    {
        workspace->stateMachineOutputs =
            static_cast<StateMachineOutput**>(allocator.Allocate(sizeof(void*) * machines, 8));
        workspace->stateMachineWorkspaces =
            static_cast<StateMachineWorkspace**>(allocator.Allocate(sizeof(void*) * machines, 8));
        ok = workspace->stateMachineOutputs != nullptr && workspace->stateMachineWorkspaces != nullptr;
        if (ok)
        {
            std::fill(workspace->stateMachineOutputs, workspace->stateMachineOutputs + machines, nullptr);
            std::fill(workspace->stateMachineWorkspaces, workspace->stateMachineWorkspaces + machines, nullptr);
            // The count is set once both pointer arrays exist and are filled with null.
            // DestroyControllerWorkspace loops by this count, so if one of the arrays could not be
            // allocated it stays 0 and the loop touches neither.
            workspace->stateMachineCount = machines;
        }
    }
    // One scratch array is sized for the most demanding machine instead of one per machine: with
    // 1, 3 and 2 motion sets it holds 3 entries. Its contents therefore cannot be kept for two
    // machines at once.
    uint32_t largestMotionSets = 0;
    for (const RecordPointer<StateGraphConstant>& machine : constant.m_StateMachineArray)
        largestMotionSets = std::max(largestMotionSets, machine.record->m_MotionSetCount);
    if (ok && largestMotionSets != 0)
    {
        workspace->motionSetScratch = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * largestMotionSets, 4));
        ok = workspace->motionSetScratch != nullptr;
        if (ok)
        {
            std::memset(workspace->motionSetScratch, 0, sizeof(int32_t) * largestMotionSets);
            workspace->motionSetScratchCount = largestMotionSets;
        }
    }
    for (uint32_t i = 0; ok && i < workspace->stateMachineCount; ++i)
    {
        const StateGraphConstant& machine = *constant.m_StateMachineArray[i].record;
        const uint32_t size = LargestBlendTreeSize(machine);
        workspace->stateMachineOutputs[i] = CreateStateMachineOutput(allocator);
        workspace->stateMachineWorkspaces[i] = CreateStateMachineWorkspace(machine, size, allocator);
        ok = workspace->stateMachineOutputs[i] != nullptr && workspace->stateMachineWorkspaces[i] != nullptr;
    }
    // Triggers are counted together with bools, giving one scratch byte per parameter of either
    // kind. Two bools, one trigger and a float make 3 bytes.
    uint32_t bools = 0;
    if (!constant.m_Values.IsNull())
        for (const ValueConstant& element : constant.m_Values->values)
            if (element.type == kBoolType || element.type == kTriggerType)
                ++bools;
    if (ok && bools != 0)
    {
        workspace->triggerScratch = static_cast<uint8_t*>(allocator.Allocate(bools, 1));
        ok = workspace->triggerScratch != nullptr;
        if (ok)
        {
            std::memset(workspace->triggerScratch, 0, bools);
            workspace->triggerScratchCount = bools;
        }
    }
    if (!ok)
    {
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Entries the builder did not reach are null and are passed on as such. This loop must run
    // before the two pointer arrays are released below.
    for (uint32_t i = 0; i < workspace->stateMachineCount; ++i)
    {
        DestroyStateMachineOutput(workspace->stateMachineOutputs[i], allocator);
        DestroyStateMachineWorkspace(workspace->stateMachineWorkspaces[i], allocator);
    }
    allocator.Deallocate(workspace->motionSetScratch);
    allocator.Deallocate(workspace->triggerScratch);
    allocator.Deallocate(workspace->stateMachineWorkspaces);
    allocator.Deallocate(workspace->stateMachineOutputs);
    allocator.Deallocate(workspace);
}

ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ControllerInput), 8);
    if (block == nullptr)
        return nullptr;
    auto* input = new (block) ControllerInput();
    const uint32_t layers = static_cast<uint32_t>(constant.m_LayerArray.size());
    if (layers != 0)
    {
        // One request per layer, constructed in place because the allocator returns raw memory. A
        // controller without layers gets an input with no request array and a layerCount of 0.
        input->gotoRequests = static_cast<GotoStateRequest*>(allocator.Allocate(sizeof(GotoStateRequest) * layers, 4));
        if (input->gotoRequests == nullptr)
        {
            allocator.Deallocate(input);
            return nullptr;
        }
        for (uint32_t i = 0; i < layers; ++i)
            new (&input->gotoRequests[i]) GotoStateRequest();
        input->layerCount = layers;
    }
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    allocator.Deallocate(input->gotoRequests);
    allocator.Deallocate(input);
}

// Besides the two pointer arrays this frees the constant itself, so the caller's pointer is dead
// afterwards. The layer and machine records, the parameter description and the defaults are not
// released here.
void ReleaseControllerConstantArrays(ControllerConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    memory::DeallocateArray(allocator, constant->m_LayerArray);
    memory::DeallocateArray(allocator, constant->m_StateMachineArray);
    allocator.Deallocate(constant);
}

// The record type comes first, then two names of one field; for the layer array the last argument
// is the name ControllerConstant uses now.
void RegisterControllerRecordRenames()
{
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
}
} // namespace movrel

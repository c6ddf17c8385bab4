// The controller's compiled constant (layers, state machines, parameters) and the three per-instance records built
// from it: the controller memory (state machine memories, layer weights, parameter values; saved and restored),
// the workspace and the input record with one goto-state request per layer.
#pragma once

#include "Runtime/Animation/Records/StateMachineEvaluation.h"

namespace movrel
{
struct LayerConstant
{
    uint32_t stateMachineIndex = 0;
    uint32_t stateMachineMotionSetIndex = 0;
    uint32_t humanMask[3] = {};
    uint32_t blendingMode = 0;
    uint32_t binding = 0;
    uint64_t further = 0;
    float defaultWeight = 0.0f;
    uint8_t ikPass = 0;
    uint8_t syncedLayerAffectsTiming = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferValue(stateMachineIndex);
        transfer.TransferValue(stateMachineMotionSetIndex);
        for (uint32_t& word : humanMask)
            transfer.TransferValue(word);
        transfer.TransferValue(blendingMode);
        transfer.TransferValue(binding);
        transfer.TransferValue(further);
        transfer.TransferValue(defaultWeight);
        transfer.TransferValue(ikPass);
        transfer.TransferValue(syncedLayerAffectsTiming);
    }
};
static_assert(offsetof(LayerConstant, defaultWeight) == 40);

struct ControllerConstant
{
    OffsetArray<RecordPointer<LayerConstant>> m_LayerArray;
    OffsetArray<RecordPointer<StateGraphConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, m_LayerArray, 8);
        TransferCountedArray(transfer, m_StateMachineArray, 8);
        transfer.TransferOffsetPtr(m_Values);
        transfer.TransferOffsetPtr(m_DefaultValues);
    }
};

// Whether the controller's records can be evaluated: layers naming state machines it has, sound state machines,
// parameters with room for every element, defaults matching them.
bool ControllerConstantIsSound(const ControllerConstant& constant);

struct ControllerMemory
{
    OffsetArray<RecordPointer<StateMachineMemory>> m_StateMachineMemory;
    OffsetArray<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    int32_t m_FirstEval = 0;
    uint8_t m_InPlayback = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, m_StateMachineMemory, 8);
        TransferCountedArray(transfer, m_LayerWeights, 4);
        transfer.TransferOffsetPtr(m_Values);
        transfer.TransferValue(m_FirstEval);
        transfer.TransferValue(m_InPlayback);
    }
};
static_assert(sizeof(ControllerMemory) == 48);

struct ControllerWorkspace
{
    StateMachineWorkspace** stateMachineWorkspaces = nullptr;
    StateMachineOutput** stateMachineOutputs = nullptr;
    uint8_t* triggerScratch = nullptr;
    uint32_t stateMachineCount = 0;
    int32_t* motionSetScratch = nullptr;
    uint32_t triggerScratchCount = 0;
    uint32_t motionSetScratchCount = 0;
};

struct ControllerInput
{
    float speed = 1.0f;
    uint64_t further[2] = {};
    GotoStateRequest* gotoRequests = nullptr;
    uint32_t layerCount = 0;
};

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
// A stored memory taken back for its controller: checked against its block (null with a log line when it is not
// sound), then its state machine indices against the machines (a bad one resolves to state 0).
ControllerMemory* ReadControllerMemory(const ControllerConstant& constant, const void* stored, size_t size,
                                       memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);
void ReleaseControllerConstantArrays(ControllerConstant* constant, memory::Allocator& allocator);
// The stored-key renames of the controller and state records.
void RegisterControllerRecordRenames();
} // namespace movrel

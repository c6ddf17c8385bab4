/*
 * Compiles a controller source into a ControllerConstant made of local records and writes that
 * constant out as bytes. Parameters are first given slots per kind, then each layer is paired with
 * its own machine, and the defaults are filled in through the same slots. The constant points at
 * locals and at a temporary value array, so the bytes must be written before any of these go away.
 */
#include "Runtime/Animation/Records/ControllerSource.h"

#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"

namespace movrel
{
bool WriteControllerConstant(const ControllerSource& source, dynamic_array<uint8_t>& bytes)
{
    bytes.clear();
    // Parameters are numbered within their kind; triggers share the bools' slots.
    std::vector<ValueConstant> elements;
    // Each kind counts from 0 on its own. The order float, bool, int, trigger, float gives the
    // indices 0, 0, 0, 1, 1.
    uint32_t floats = 0, ints = 0, bools = 0;
    for (const ParameterSource& p : source.parameters)
    {
        uint32_t index = 0;
        if (p.type == kFloatType)
            index = floats++;
        else if (p.type == kIntType)
            index = ints++;
        else if (p.type == kBoolType || p.type == kTriggerType)
            index = bools++;
        else
            return false;
        // Elements keep the order of the source parameters; the defaults loop below relies on this
        // when it pairs parameters[i] with elements[i].
        elements.push_back(ValueConstant{p.id, p.type, index});
    }
    MachineBuilder builder;
    std::vector<RecordPointer<StateGraphConstant>> machines(source.layers.size());
    std::vector<RecordPointer<LayerConstant>> layers(source.layers.size());
    for (size_t i = 0; i < source.layers.size(); ++i)
    {
        const LayerSource& from = source.layers[i];
        machines[i].record = builder.Build(from.machine);
        LayerConstant& layer = builder.Make<LayerConstant>();
        layer.stateMachineIndex = uint32_t(i);
        layer.binding = from.nameID;
        layer.defaultWeight = from.weight;
        for (int w = 0; w < 3; ++w)
            layer.humanMask[w] = from.bodyMask.words[w];
        layers[i].record = &layer;
    }
    ValueArrayConstant values;
    MachineBuilder::Point(values.values, elements);
    memory::MovrelAllocator allocator{kMemAnimation};
    ValueArray* defaults = CreateValueArray(values, allocator);
    if (defaults == nullptr)
        return false;
    // A trigger has no branch here: its defaultBool is ignored and its slot keeps what
    // CreateValueArray put there.
    for (size_t i = 0; i < source.parameters.size(); ++i)
    {
        const ParameterSource& p = source.parameters[i];
        const uint32_t index = elements[i].index;
        if (p.type == kFloatType)
            defaults->floats[index] = p.defaultFloat;
        else if (p.type == kIntType)
            defaults->ints[index] = p.defaultInt;
        else if (p.type == kBoolType)
            defaults->bools[index] = p.defaultBool ? 1 : 0;
    }
    ControllerConstant constant;
    MachineBuilder::Point(constant.m_LayerArray, layers);
    MachineBuilder::Point(constant.m_StateMachineArray, machines);
    constant.m_Values = &values;
    constant.m_DefaultValues = defaults;
    // The constant still points at the defaults while it is being written, so they are destroyed
    // afterwards.
    WriteRecordBytes(constant, bytes);
    DestroyValueArray(defaults, allocator);
    return true;
}
} // namespace movrel

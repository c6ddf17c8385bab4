// A controller constant of one machine run by one layer ("Base Layer", weight 1) with the given parameters, kept
// with every record it points at; what controller playable tests play.
#pragma once
#include "Runtime/Animation/Records/Tests/StateMachineFixture.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

#include <memory>
#include <vector>

namespace movrel::testing
{
struct OneLayerController
{
    OneLayerController() = default;
    OneLayerController(const OneLayerController&) = delete;
    OneLayerController& operator=(const OneLayerController&) = delete;
    ~OneLayerController() { DestroyValueArray(defaults, allocator); }

    const ControllerConstant* Build(const MachineSource& source, std::vector<ValueConstant> parameters)
    {
        machines.push_back({});
        machines.back().record = builder.Build(source);
        LayerConstant& layer = builder.Make<LayerConstant>();
        layer.binding = CRC32Table::Of("Base Layer", 10);
        layer.defaultWeight = 1.0f;
        layers.push_back({});
        layers.back().record = &layer;
        elements = std::move(parameters);
        ValueArrayConstant& values = builder.Make<ValueArrayConstant>();
        MachineBuilder::Point(values.values, elements);
        defaults = CreateValueArray(values, allocator);
        ControllerConstant constant;
        MachineBuilder::Point(constant.m_LayerArray, layers);
        MachineBuilder::Point(constant.m_StateMachineArray, machines);
        constant.m_Values = &values;
        constant.m_DefaultValues = defaults;
        blob = std::make_unique<BlobRecord<ControllerConstant>>(constant);
        return &**blob;
    }

    memory::MovrelAllocator allocator{kMemAnimation};
    MachineBuilder builder;
    std::vector<RecordPointer<StateGraphConstant>> machines;
    std::vector<RecordPointer<LayerConstant>> layers;
    std::vector<ValueConstant> elements;
    ValueArray* defaults = nullptr;
    std::unique_ptr<BlobRecord<ControllerConstant>> blob;
};
} // namespace movrel::testing

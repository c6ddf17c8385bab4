// A controller constant of one machine run by one layer ("Base Layer", weight 1), or by several, with the given
// parameters, kept with every record it points at; what controller playable tests play.
#pragma once
#include "Runtime/Animation/Records/HumanPose.h"
#include "Runtime/Animation/Records/Tests/StateMachineFixture.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

#include <memory>
#include <string>
#include <vector>

namespace movrel::testing
{
struct OneLayerController
{
    OneLayerController() = default;
    OneLayerController(const OneLayerController&) = delete;
    OneLayerController& operator=(const OneLayerController&) = delete;
    ~OneLayerController() { DestroyValueArray(defaults, allocator); }

    // One layer per entry of ikPasses (its IK-pass byte), all running the one machine; the first is "Base Layer".
    const ControllerConstant* Build(const MachineSource& source, std::vector<ValueConstant> parameters,
                                    const std::vector<uint8_t>& ikPasses = {0})
    {
        machines.push_back({});
        machines.back().record = builder.Build(source);
        for (size_t i = 0; i < ikPasses.size(); ++i)
        {
            LayerConstant& layer = builder.Make<LayerConstant>();
            const std::string name = i == 0 ? "Base Layer" : "Layer " + std::to_string(i);
            layer.binding = CRC32Table::Of(name.c_str(), name.size());
            layer.defaultWeight = 1.0f;
            layer.ikPass = ikPasses[i];
            // Every body part, as a controller compiles a layer without an avatar mask, unless the test gave one.
            const HumanPoseMask body = i < bodyMasks.size() ? bodyMasks[i] : GetFullHumanPoseMask();
            for (int w = 0; w < 3; ++w)
                layer.humanMask[w] = body.words[w];
            layers.push_back({});
            layers.back().record = &layer;
        }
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

    // Per layer the body mask Build compiles into it (none: every part).
    std::vector<HumanPoseMask> bodyMasks;
    memory::MovrelAllocator allocator{kMemAnimation};
    MachineBuilder builder;
    std::vector<RecordPointer<StateGraphConstant>> machines;
    std::vector<RecordPointer<LayerConstant>> layers;
    std::vector<ValueConstant> elements;
    ValueArray* defaults = nullptr;
    std::unique_ptr<BlobRecord<ControllerConstant>> blob;
};
} // namespace movrel::testing

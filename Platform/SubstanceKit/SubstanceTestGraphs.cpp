/*
 * Builds one small fixed assembly in memory, with an output for each of the checker, gradient and
 * noise rules and inputs for the three system names. Two local helpers fill the records field by
 * field.
 */
#include "Platform/SubstanceKit/SubstanceTestGraphs.h"

namespace
{
SubstanceAssemblyInput Input(uint32_t uid, int32_t type, const char* name, float d0, float d1, float d2, float d3,
                             float minimum, float maximum)
{
    SubstanceAssemblyInput input;
    input.uid = uid;
    input.type = type;
    input.name = name;
    input.defaultValue[0] = d0;
    input.defaultValue[1] = d1;
    input.defaultValue[2] = d2;
    input.defaultValue[3] = d3;
    input.minimum = minimum;
    input.maximum = maximum;
    return input;
}

SubstanceAssemblyOutput Output(uint32_t uid, uint8_t rule, uint8_t log2Size, std::initializer_list<uint8_t> a,
                               std::initializer_list<uint8_t> b, uint32_t colorInput, uint32_t parameterInput,
                               std::vector<uint32_t> altering)
{
    SubstanceAssemblyOutput output;
    output.uid = uid;
    output.rule = rule;
    output.log2Width = output.log2Height = log2Size;
    // Neither list's length is checked, so each must fit the colour array; the calls below pass
    // four values.
    std::copy(a.begin(), a.end(), output.colorA);
    std::copy(b.begin(), b.end(), output.colorB);
    output.colorInputUid = colorInput;
    output.parameterInputUid = parameterInput;
    output.alteringInputs = std::move(altering);
    return output;
}
}

SubstanceAssembly SubstanceTestAssembly()
{
    SubstanceAssembly a;
    a.inputs.push_back(Input(1, 3, "tint", 1, 0, 0, 1, 0, 1));
    a.inputs.push_back(Input(2, 4, "cells", 2, 0, 0, 0, 1, 64));
    // These are logarithms, so the default is 4x4. While this input has a value it also overrides
    // the noise output's own 8x8.
    a.inputs.push_back(Input(3, 8, "$outputsize", 2, 2, 0, 0, 0, 12));
    a.inputs.push_back(Input(4, 4, "$randomseed", 0, 0, 0, 0, 0, 1000));
    a.inputs.push_back(Input(5, 0, "$time", 0, 0, 0, 0, 0, 1000));
    // Tint's default equals colour A, so the default picture has red and blue squares of 2 pixels.
    a.outputs.push_back(Output(100, kSubstanceRuleChecker, 2, {255, 0, 0, 255}, {0, 0, 255, 255}, 1, 2, {1, 2, 3, 4, 5}));
    // The two zeros mean that no colour or parameter input is bound.
    a.outputs.push_back(Output(200, kSubstanceRuleGradient, 2, {0, 0, 0, 255}, {255, 255, 255, 255}, 0, 0, {3, 4, 5}));
    a.outputs.push_back(Output(300, kSubstanceRuleNoise, 3, {0, 0, 0, 255}, {255, 255, 255, 255}, 0, 0, {3, 4, 5}));
    return a;
}

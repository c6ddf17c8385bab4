/*
 * Turns a byte block into a SubstanceAssembly and back. The reader takes header, inputs and
 * outputs in stored order, checking each record as it goes, because outputs name inputs by uid and
 * those must already be present to be looked up. Uids of both kinds are gathered on the side and
 * tested for uniqueness once everything is read. The writer emits the same fields in the same
 * order, so a change to one layout must be made in both functions.
 */
#include "Platform/SubstanceKit/SubstanceAssembly.h"
#include <algorithm>
#include <cmath>
#include "Platform/SubstanceKit/SubstanceBytes.h"
#include "Platform/SubstanceKit/SubstanceKit.h"

namespace
{

bool HasInput(const SubstanceAssembly& assembly, uint32_t uid)
{
    return std::any_of(assembly.inputs.begin(), assembly.inputs.end(),
                       [uid](const SubstanceAssemblyInput& input) { return input.uid == uid; });
}
}

// Stops at the first problem and leaves in the assembly whatever records were accepted before it,
// so the contents are meaningful only when the answer is true.
bool ReadSubstanceAssembly(const void* data, size_t size, SubstanceAssembly& assembly, std::string* reason)
{
    // Clears results of an earlier read, since the loops below only append.
    assembly = SubstanceAssembly();
    SubstanceByteReader reader(data, size);
    uint32_t magic = 0;
    uint16_t inputCount = 0, outputCount = 0;
    if (!reader.U32(magic) || !reader.U16(inputCount) || !reader.U16(outputCount))
        return SubstanceReadFailure(reason, "the assembly header is cut short");
    if (magic != kSubstanceAssemblyMagic)
        return SubstanceReadFailure(reason, "not a graph assembly");
    std::vector<uint32_t> uids;
    for (uint16_t i = 0; i < inputCount; ++i)
    {
        SubstanceAssemblyInput input;
        uint8_t type = 0, nameLength = 0;
        uint16_t zero = 0;
        if (!reader.U32(input.uid) || !reader.U8(type) || !reader.U8(nameLength) || !reader.U16(zero))
            return SubstanceReadFailure(reason, "an input is cut short");
        for (float& v : input.defaultValue)
            if (!reader.F32(v))
                return SubstanceReadFailure(reason, "an input is cut short");
        if (!reader.F32(input.minimum) || !reader.F32(input.maximum) || !reader.String(input.name, nameLength))
            return SubstanceReadFailure(reason, "an input is cut short");
        input.type = type;
        // 6 and 7 lie inside the range but name no type, so the upper bound alone would let them
        // through.
        if (type > 10 || type == 6 || type == 7)
            return SubstanceReadFailure(reason, "an input has an unknown type");
        // F32 accepts all bit patterns, so infinities and NaN have to be caught here before later
        // arithmetic uses them.
        if (!std::isfinite(input.minimum) || !std::isfinite(input.maximum) ||
            !std::all_of(std::begin(input.defaultValue), std::end(input.defaultValue), [](float v) { return std::isfinite(v); }))
            return SubstanceReadFailure(reason, "an input has a value that is not a number");
        // Inputs and outputs share one list, which makes an output reusing an input's uid count as
        // a repeat.
        uids.push_back(input.uid);
        assembly.inputs.push_back(std::move(input));
    }
    for (uint16_t i = 0; i < outputCount; ++i)
    {
        SubstanceAssemblyOutput output;
        uint8_t alteringCount = 0;
        if (!reader.U32(output.uid) || !reader.U8(output.rule) || !reader.U8(output.log2Width) ||
            !reader.U8(output.log2Height) || !reader.U8(alteringCount) || !reader.Bytes(output.colorA, 4) ||
            !reader.Bytes(output.colorB, 4) || !reader.U32(output.colorInputUid) || !reader.U32(output.parameterInputUid))
            return SubstanceReadFailure(reason, "an output is cut short");
        for (uint8_t a = 0; a < alteringCount; ++a)
        {
            uint32_t uid = 0;
            if (!reader.U32(uid))
                return SubstanceReadFailure(reason, "an output is cut short");
            // All inputs have been read by now, so a miss means the uid is absent, not merely
            // stored later.
            if (!HasInput(assembly, uid))
                return SubstanceReadFailure(reason, "an output names an input that is not in the graph");
            output.alteringInputs.push_back(uid);
        }
        if (output.rule > kSubstanceRuleNoise)
            return SubstanceReadFailure(reason, "an output has an unknown pixel rule");
        if (output.log2Width > kSubstanceMaxLog2Size || output.log2Height > kSubstanceMaxLog2Size)
            return SubstanceReadFailure(reason, "an output is too large");
        // Uid 0 stands for no input here. That is unambiguous because the final check refuses 0 as
        // a real uid.
        if ((output.colorInputUid != 0 && !HasInput(assembly, output.colorInputUid)) ||
            (output.parameterInputUid != 0 && !HasInput(assembly, output.parameterInputUid)))
            return SubstanceReadFailure(reason, "an output names an input that is not in the graph");
        uids.push_back(output.uid);
        assembly.outputs.push_back(std::move(output));
    }
    if (!reader.AtEnd())
        return SubstanceReadFailure(reason, "the assembly has bytes past its end");
    // Sorting brings equal uids together, so comparing neighbours finds every repeat: 5, 9, 5
    // becomes 5, 5, 9.
    std::sort(uids.begin(), uids.end());
    if (std::find(uids.begin(), uids.end(), 0u) != uids.end() || std::adjacent_find(uids.begin(), uids.end()) != uids.end())
        return SubstanceReadFailure(reason, "the assembly has a zero or repeated uid");
    return true;
}

// Does no validation of its own. One input named "$time" and one output with a single altering
// input give 8 + 37 + 28 = 73 bytes.
std::vector<uint8_t> WriteSubstanceAssembly(const SubstanceAssembly& assembly)
{
    SubstanceByteWriter writer;
    writer.U32(kSubstanceAssemblyMagic);
    writer.U16(static_cast<uint16_t>(assembly.inputs.size()));
    writer.U16(static_cast<uint16_t>(assembly.outputs.size()));
    for (const SubstanceAssemblyInput& input : assembly.inputs)
    {
        writer.U32(input.uid);
        writer.U8(static_cast<uint8_t>(input.type));
        // The length field is one byte, so a 300-character name is cut to 255. The name bytes
        // written below use the same limit, or the reader would lose its place.
        writer.U8(static_cast<uint8_t>(std::min<size_t>(input.name.size(), 255)));
        writer.U16(0);
        for (float v : input.defaultValue)
            writer.F32(v);
        writer.F32(input.minimum);
        writer.F32(input.maximum);
        writer.Bytes(input.name.data(), std::min<size_t>(input.name.size(), 255));
    }
    for (const SubstanceAssemblyOutput& output : assembly.outputs)
    {
        writer.U32(output.uid);
        writer.U8(output.rule);
        writer.U8(output.log2Width);
        writer.U8(output.log2Height);
        writer.U8(static_cast<uint8_t>(std::min<size_t>(output.alteringInputs.size(), 255)));
        writer.Bytes(output.colorA, 4);
        writer.Bytes(output.colorB, 4);
        writer.U32(output.colorInputUid);
        writer.U32(output.parameterInputUid);
        // Stops at the same 255 as the count byte above, keeping count and list in step.
        for (size_t a = 0; a < output.alteringInputs.size() && a < 255; ++a)
            writer.U32(output.alteringInputs[a]);
    }
    // Result answers a reference to the writer's member, so without the move the whole buffer
    // would be copied.
    return std::move(writer.Result());
}

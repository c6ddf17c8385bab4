/*
 * Turns a linked graph into its binary block and back. The reader and the writer visit the same
 * fields in the same order, so a change to one has to be made in the other as well. Reading goes
 * inputs, sources, outputs, because a source refers to inputs and an output to sources, and each
 * reference is looked up among the records already read. A failed check ends the whole read with a
 * reason, while the writer checks nothing.
 */
#include "Platform/SubstanceKit/SubstanceLinkedGraph.h"
#include <cmath>
#include "Platform/SubstanceKit/SubstanceAssembly.h"
#include "Platform/SubstanceKit/SubstanceBytes.h"

namespace
{

// Counts are bounded by what the remaining bytes could hold, so a damaged count cannot ask for a huge allocation.
bool PlausibleCount(uint32_t count, size_t size, size_t recordBytes)
{
    // Dividing the size instead of multiplying the count cannot overflow: 100 bytes allow at most
    // 4 records of 24. This is only a first bound, since a count that passes can still run out of
    // bytes in the record loops.
    return count <= size / recordBytes;
}
}

// Linear search in which the first match wins. The pointer leads into the vector, so adding an
// input can invalidate it.
const SubstanceLinkedInput* SubstanceLinkedGraph::FindInput(uint32_t uid) const
{
    for (const SubstanceLinkedInput& input : inputs)
        if (input.uid == uid)
            return &input;
    return nullptr;
}

const SubstanceLinkedSource* SubstanceLinkedGraph::FindSource(uint32_t uid) const
{
    for (const SubstanceLinkedSource& source : sources)
        if (source.uid == uid)
            return &source;
    return nullptr;
}

// On failure the graph can hold the records read before the fault, so callers must not use it
// unless the result is true.
bool ReadSubstanceLinkedGraph(const void* data, size_t size, SubstanceLinkedGraph& graph, std::string* reason)
{
    // A reused graph must start empty, or the uid checks below would accept references to records
    // of an earlier block.
    graph = SubstanceLinkedGraph();
    SubstanceByteReader reader(data, size);
    uint32_t magic = 0, inputCount = 0, sourceCount = 0, outputCount = 0;
    if (!reader.U32(magic) || !reader.U32(inputCount) || !reader.U32(sourceCount) || !reader.U32(outputCount))
        return SubstanceReadFailure(reason, "the linked block header is cut short");
    if (magic != kSubstanceLinkedMagic)
        return SubstanceReadFailure(reason, "not a linked block");
    // The sizes follow the record layout: 24 is 8 bytes of header and 4 floats, 36 is 8 + 8 colour
    // bytes + 5 uids, 72 is 8 + 4 channels of 16. They must change with the layout.
    if (!PlausibleCount(inputCount, size, 24) || !PlausibleCount(sourceCount, size, 36) || !PlausibleCount(outputCount, size, 72))
        return SubstanceReadFailure(reason, "the linked block counts more records than it holds");
    for (uint32_t i = 0; i < inputCount; ++i)
    {
        SubstanceLinkedInput input;
        uint8_t type = 0, constant = 0, zero = 0;
        if (!reader.U32(input.uid) || !reader.U8(type) || !reader.U8(input.role) || !reader.U8(constant) || !reader.U8(zero))
            return SubstanceReadFailure(reason, "an input is cut short");
        for (float& v : input.value)
            if (!reader.F32(v) || !std::isfinite(v))
                return SubstanceReadFailure(reason, "an input value is cut short or not a number");
        // Roles have no gaps, so one upper bound covers them, while 6 and 7 are gaps among the
        // types up to 10.
        if (type > 10 || type == 6 || type == 7 || input.role > kSubstanceRoleTime || constant > 1)
            return SubstanceReadFailure(reason, "an input has an unknown type or role");
        input.type = type;
        input.constant = constant != 0;
        graph.inputs.push_back(input);
    }
    for (uint32_t i = 0; i < sourceCount; ++i)
    {
        SubstanceLinkedSource s;
        uint8_t zero = 0;
        if (!reader.U32(s.uid) || !reader.U8(s.rule) || !reader.U8(s.log2Width) || !reader.U8(s.log2Height) ||
            !reader.U8(zero) || !reader.Bytes(s.colorA, 4) || !reader.Bytes(s.colorB, 4) || !reader.U32(s.colorInput) ||
            !reader.U32(s.parameterInput) || !reader.U32(s.sizeInput) || !reader.U32(s.seedInput) || !reader.U32(s.timeInput))
            return SubstanceReadFailure(reason, "a source is cut short");
        // SubstanceSizeOf shifts 1 by these logarithms when no size input replaces them, so they
        // must be bounded here.
        if (s.rule > kSubstanceRuleNoise || s.log2Width > kSubstanceMaxLog2Size || s.log2Height > kSubstanceMaxLog2Size)
            return SubstanceReadFailure(reason, "a source has an unknown rule or size");
        // 0 stands for "no input"; another uid must belong to an input read above.
        for (uint32_t uid : {s.colorInput, s.parameterInput, s.sizeInput, s.seedInput, s.timeInput})
            if (uid != 0 && graph.FindInput(uid) == nullptr)
                return SubstanceReadFailure(reason, "a source names an input that is not in the block");
        graph.sources.push_back(s);
    }
    for (uint32_t i = 0; i < outputCount; ++i)
    {
        SubstanceLinkedOutput o;
        uint8_t zero = 0;
        if (!reader.U32(o.uid) || !reader.U8(o.pixelFormat) || !reader.U8(o.mipmaps) || !reader.U8(o.levelsFlag) ||
            !reader.U8(zero))
            return SubstanceReadFailure(reason, "an output is cut short");
        for (SubstanceChannelSource& c : o.block.channels)
            if (!reader.U32(c.outputUid) || !reader.U32(c.channel) || !reader.F32(c.levelA) || !reader.F32(c.levelB))
                return SubstanceReadFailure(reason, "an output is cut short");
        // The block stores the flag once but memory holds it twice, so both copies are set from
        // the same byte.
        o.block.levelsFlag = o.levelsFlag;
        if (!SubstanceIsKnownPixelFormat(o.pixelFormat))
            return SubstanceReadFailure(reason, "an output has an unknown pixel format");
        // Unlike a source's inputs, a channel has no "none" value: each of the four must name a
        // source that was read.
        for (const SubstanceChannelSource& c : o.block.channels)
            if (graph.FindSource(c.outputUid) == nullptr || c.channel > 3 || !std::isfinite(c.levelA) || !std::isfinite(c.levelB))
                return SubstanceReadFailure(reason, "an output channel names a source that is not in the block");
        graph.outputs.push_back(o);
    }
    // The length must match exactly: one input, one source and one output make 16 + 24 + 36 + 72 =
    // 148 bytes.
    if (!reader.AtEnd())
        return SubstanceReadFailure(reason, "the linked block has bytes past its end");
    return true;
}

std::vector<uint8_t> WriteSubstanceLinkedGraph(const SubstanceLinkedGraph& graph)
{
    SubstanceByteWriter w;
    w.U32(kSubstanceLinkedMagic);
    w.U32(static_cast<uint32_t>(graph.inputs.size()));
    w.U32(static_cast<uint32_t>(graph.sources.size()));
    w.U32(static_cast<uint32_t>(graph.outputs.size()));
    for (const SubstanceLinkedInput& input : graph.inputs)
    {
        w.U32(input.uid);
        w.U8(static_cast<uint8_t>(input.type));
        w.U8(input.role);
        w.U8(input.constant ? 1 : 0);
        w.U8(0);
        for (float v : input.value)
            w.F32(v);
    }
    for (const SubstanceLinkedSource& s : graph.sources)
    {
        w.U32(s.uid);
        w.U8(s.rule);
        w.U8(s.log2Width);
        w.U8(s.log2Height);
        w.U8(0);
        w.Bytes(s.colorA, 4);
        w.Bytes(s.colorB, 4);
        // The order of these five uids is part of the format and matches the reader's.
        for (uint32_t uid : {s.colorInput, s.parameterInput, s.sizeInput, s.seedInput, s.timeInput})
            w.U32(uid);
    }
    for (const SubstanceLinkedOutput& o : graph.outputs)
    {
        w.U32(o.uid);
        w.U8(o.pixelFormat);
        w.U8(o.mipmaps);
        w.U8(o.levelsFlag);
        w.U8(0);
        for (const SubstanceChannelSource& c : o.block.channels)
        {
            w.U32(c.outputUid);
            w.U32(c.channel);
            w.F32(c.levelA);
            w.F32(c.levelB);
        }
    }
    return std::move(w.Result());
}

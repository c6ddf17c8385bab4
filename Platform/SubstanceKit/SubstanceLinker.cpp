// The linker: pushed assemblies become sources and inputs of one graph (a uid already in use is renamed and the
// context's callback told), declared outputs take channels from those sources, and the link writes the selected
// outputs with the sources and inputs they need into a linked block.
#include <algorithm>
#include <new>
#include <set>
#include "Platform/SubstanceKit/SubstanceAssembly.h"
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Platform/SubstanceKit/SubstanceKitFaults.h"
#include "Platform/SubstanceKit/SubstanceLinkedGraph.h"

// Handles keep a plain pointer to their context and go through it when a push renames a uid, so it
// must outlive the last push of each of them.
struct SubstanceLinkerContext
{
    SubstanceLinkerUidChanged uidChanged = nullptr;
};

// Collects state over many calls: pushes add inputs and sources, format calls add outputs,
// selection marks some of these, and the link copies the marked part out. The context is borrowed,
// not owned.
struct SubstanceLinkerHandle
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkedGraph graph;       // every pushed source and input, every declared output
    // Inputs, sources and declared outputs share this one uid space, so an input and an output
    // cannot have the same uid either.
    std::set<uint32_t> usedUids;
    // Uids of declared outputs, without duplicates.
    std::vector<uint32_t> selected;
    std::vector<uint8_t> block;

    // The set is ordered, so its last element is the largest uid. Gaps are not filled: after 1 to
    // 5, 100, 200 and 300 the next uid is 301.
    uint32_t NextUid() const { return usedUids.empty() ? 1 : *usedUids.rbegin() + 1; }
    // Returns the uid that the record must use, which differs from the one passed in when that is
    // taken. Pushing an assembly with the uids 1 to 5, 100, 200 and 300 twice turns the second 1
    // into 301, 2 into 302 and 100 into 306. The kind is only passed on to the callback.
    uint32_t Claim(uint32_t uid, uint32_t kind)
    {
        if (usedUids.count(uid) != 0)
        {
            const uint32_t renamed = NextUid();
            // The callback runs in the middle of a push, before the renamed record is in the
            // graph. Without a callback the rename happens silently.
            if (context->uidChanged != nullptr)
                context->uidChanged(context, kind, uid, renamed);
            uid = renamed;
        }
        usedUids.insert(uid);
        return uid;
    }
};

namespace
{
// The match is exact and case-sensitive. The push uses the result as an index into its four system
// input slots, so a new role needs a larger array there.
uint8_t RoleOf(const std::string& name)
{
    if (name == "$outputsize")
        return kSubstanceRoleOutputSize;
    if (name == "$randomseed")
        return kSubstanceRoleRandomSeed;
    if (name == "$time")
        return kSubstanceRoleTime;
    return kSubstanceRoleOrdinary;
}

// Maps an assembly's own input uid to the one it got in the graph. 0 means no such input, and the
// source then keeps its fixed colour or a parameter of 0.
uint32_t Renamed(const std::vector<std::pair<uint32_t, uint32_t>>& names, uint32_t uid)
{
    for (const std::pair<uint32_t, uint32_t>& n : names)
        if (n.first == uid)
            return n.second;
    return 0;
}

}

int32_t substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t version, uint32_t platform)
{
    SUBSTANCE_INJECTED(kLinkerContextInit)
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    *context = nullptr;
    // The caller's pointer is already null here, so a refused version or platform does not leave
    // an old context in it.
    if (version != kSubstanceLinkerVersion || platform != kSubstanceLinkerPlatform)
        return kSubstanceInvalidVersion;
    *context = new (std::nothrow) SubstanceLinkerContext();
    return *context != nullptr ? kSubstanceOk : kSubstanceOutOfMemory;
}

int32_t substanceLinkerContextSetCallback(SubstanceLinkerContext* context, int32_t kind, SubstanceLinkerUidChanged callback)
{
    SUBSTANCE_INJECTED(kLinkerSetCallback)
    if (context == nullptr || kind != kSubstanceLinkerUidCallback)
        return kSubstanceInvalidArgument;
    // Null is accepted and turns the notification off.
    context->uidChanged = callback;
    return kSubstanceOk;
}

int32_t substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    delete context;
    return kSubstanceOk;
}

int32_t substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    SUBSTANCE_INJECTED(kLinkerHandleInit)
    if (handle == nullptr || context == nullptr)
        return kSubstanceInvalidArgument;
    *handle = new (std::nothrow) SubstanceLinkerHandle();
    if (*handle == nullptr)
        return kSubstanceOutOfMemory;
    (*handle)->context = context;
    return kSubstanceOk;
}

int32_t substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, uint32_t size)
{
    SUBSTANCE_INJECTED(kPushAssembly)
    if (handle == nullptr || data == nullptr)
        return kSubstanceInvalidArgument;
    SubstanceAssembly assembly;
    // The whole assembly is parsed before any uid is claimed, so bad data leaves the handle as it
    // was.
    if (!ReadSubstanceAssembly(data, size, assembly))
        return kSubstanceInvalidData;
    // The map lives for one push only. Two assemblies may both use uid 1, and each output has to
    // find the input of its own assembly.
    std::vector<std::pair<uint32_t, uint32_t>> inputNames;
    // Indexed by role. Slot 0 gathers the ordinary inputs and is not read; a slot left at 0 means
    // the assembly has no input of that role.
    uint32_t systemInputs[4] = {};
    for (const SubstanceAssemblyInput& input : assembly.inputs)
    {
        SubstanceLinkedInput linked;
        linked.uid = handle->Claim(input.uid, 1);
        linked.type = input.type;
        linked.role = RoleOf(input.name);
        std::copy(std::begin(input.defaultValue), std::end(input.defaultValue), linked.value);
        inputNames.emplace_back(input.uid, linked.uid);
        // If several inputs share a role, the last one is used.
        systemInputs[linked.role] = linked.uid;
        handle->graph.inputs.push_back(linked);
    }
    // The inputs must all be claimed first, since each output needs the finished name map and
    // system slots. An assembly's output becomes a source here; only SetOutputFormat declares
    // outputs.
    for (const SubstanceAssemblyOutput& output : assembly.outputs)
    {
        SubstanceLinkedSource s;
        s.uid = handle->Claim(output.uid, 0);
        s.rule = output.rule;
        s.log2Width = output.log2Width;
        s.log2Height = output.log2Height;
        std::copy(std::begin(output.colorA), std::end(output.colorA), s.colorA);
        std::copy(std::begin(output.colorB), std::end(output.colorB), s.colorB);
        s.colorInput = Renamed(inputNames, output.colorInputUid);
        s.parameterInput = Renamed(inputNames, output.parameterInputUid);
        // Every source gets its assembly's system inputs, whatever inputs the assembly output
        // itself names.
        s.sizeInput = systemInputs[kSubstanceRoleOutputSize];
        s.seedInput = systemInputs[kSubstanceRoleRandomSeed];
        s.timeInput = systemInputs[kSubstanceRoleTime];
        handle->graph.sources.push_back(s);
    }
    return kSubstanceOk;
}

int32_t substanceLinkerHandleSetOutputFormat(SubstanceLinkerHandle* handle, uint32_t* newUid, uint32_t pixelFormat,
                                             int32_t mipmaps, uint32_t value, const SubstanceChannelBlock& block)
{
    SUBSTANCE_INJECTED(kSetOutputFormat)
    if (handle == nullptr || newUid == nullptr || value != 2)
        return kSubstanceInvalidArgument;
    if (!SubstanceIsKnownPixelFormat(pixelFormat))
        return kSubstanceUnsupportedFormat;
    // Channels must use the uids after renaming. This check also ensures that the link finds a
    // source for every channel.
    for (const SubstanceChannelSource& c : block.channels)
        if (handle->graph.FindSource(c.outputUid) == nullptr || c.channel > 3)
            return kSubstanceUnknownUid;
    SubstanceLinkedOutput output;
    // The new uid is above all used ones, so no rename is needed and the callback is not called.
    output.uid = handle->NextUid();
    handle->usedUids.insert(output.uid);
    output.pixelFormat = static_cast<uint8_t>(pixelFormat);
    // The count is stored in one byte: 300 becomes 255, and -1 becomes 0, which stands for a full
    // chain.
    output.mipmaps = static_cast<uint8_t>(std::clamp(mipmaps, 0, 255));
    // Any nonzero flag is stored as 1, in the output and in its block alike.
    output.levelsFlag = block.levelsFlag != 0 ? 1 : 0;
    output.block = block;
    output.block.levelsFlag = output.levelsFlag;
    handle->graph.outputs.push_back(output);
    *newUid = output.uid;
    return kSubstanceOk;
}

int32_t substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t inputUid, const int32_t values[4])
{
    SUBSTANCE_INJECTED(kSetConstantInput)
    if (handle == nullptr || values == nullptr)
        return kSubstanceInvalidArgument;
    // Changes the input in the handle's graph, so it affects later links and not a block already
    // written.
    for (SubstanceLinkedInput& input : handle->graph.inputs)
        if (input.uid == inputUid)
        {
            input.constant = true;
            // Integers above 2^24 are rounded when stored as float: 16777217 becomes 16777216.
            for (int i = 0; i < 4; ++i)
                input.value[i] = static_cast<float>(values[i]);
            return kSubstanceOk;
        }
    return kSubstanceUnknownUid;
}

int32_t substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, int32_t mode, uint32_t uid)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    // Mode 2 with uid 0 empties the selection and mode 1 adds to it, so a fresh choice is a mode 2
    // call followed by one mode 1 call per output.
    if (mode == 2)
    {
        SUBSTANCE_INJECTED(kSelectOutputs)
        if (uid != 0)
            return kSubstanceInvalidArgument;
        handle->selected.clear();
        return kSubstanceOk;
    }
    if (mode != 1)
        return kSubstanceInvalidArgument;
    SUBSTANCE_INJECTED(kSelectOne)
    // A declared output is selected by its own uid, or by the uid of the pushed output its red channel reads.
    bool found = false;
    // The loop does not stop at the first match: if two outputs read their red channel from source
    // 100, selecting 100 selects both.
    for (const SubstanceLinkedOutput& output : handle->graph.outputs)
        if (output.uid == uid || output.block.channels[0].outputUid == uid)
        {
            found = true;
            if (std::find(handle->selected.begin(), handle->selected.end(), output.uid) == handle->selected.end())
                handle->selected.push_back(output.uid);
        }
    return found ? kSubstanceOk : kSubstanceUnknownUid;
}

int32_t substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** block, size_t* size)
{
    SUBSTANCE_INJECTED(kLink)
    if (handle == nullptr || block == nullptr || size == nullptr)
        return kSubstanceInvalidArgument;
    *block = nullptr;
    *size = 0;
    // The caller's pointer and size are already cleared, so this failure cannot leave the result
    // of an earlier link in them.
    if (handle->selected.empty())
        return kSubstanceNothingSelected;
    // The selected outputs go into the block with the sources they read and every input of the pushed graphs
    // (callers find each of their inputs in the linked handle, whether or not a selected output reads it).
    SubstanceLinkedGraph linked;
    linked.inputs = handle->graph.inputs;
    // A set, because an output often reads several channels from one source, which must be written
    // only once.
    std::set<uint32_t> sources;
    // Walking the graph instead of the selection puts outputs in the order they were declared, not
    // the order they were selected.
    for (const SubstanceLinkedOutput& output : handle->graph.outputs)
        if (std::find(handle->selected.begin(), handle->selected.end(), output.uid) != handle->selected.end())
        {
            linked.outputs.push_back(output);
            for (const SubstanceChannelSource& c : output.block.channels)
                sources.insert(c.outputUid);
        }
    for (const SubstanceLinkedSource& s : handle->graph.sources)
        if (sources.count(s.uid) != 0)
            linked.sources.push_back(s);
    // The handle owns the bytes. The pointer handed out is good until the next link on this handle
    // or its release, so a caller that needs them longer must copy them.
    handle->block = WriteSubstanceLinkedGraph(linked);
    *block = handle->block.data();
    *size = handle->block.size();
    return kSubstanceOk;
}

int32_t substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    // Frees the last linked block too, but not the context.
    delete handle;
    return kSubstanceOk;
}

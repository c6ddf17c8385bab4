// Linking on the worker: every copy waiting in the link list is pushed into one linker with its outputs declared
// in the formats its textures want, and the selected outputs are linked into one block and one kit handle that
// the copies then share.
#include <algorithm>
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

namespace
{
// The copy being linked, whose uids the linker's rename callback follows (worker thread only).
ProceduralMaterialData* s_CurrentLinkingCopy = nullptr;

// Runs inside linker calls and writes the new uid into the copy that s_CurrentLinkingCopy points
// at; with none set, renames are ignored. Matching uses the authored uid, which is never
// overwritten here, so an earlier rename does not hide a record from a later one.
void* OnLinkerUidChanged(void* context, uint32_t kind, uint32_t oldUid, uint32_t newUid)
{
    ProceduralMaterialData* copy = s_CurrentLinkingCopy;
    if (copy == nullptr)
        return context;
    if (kind == 0)
    {
        // No early exit: several records may name the same uid, one as its own output and another
        // as its alpha source.
        for (ProceduralOutputInfo& record : copy->outputs)
        {
            if (record.AuthoredUid() == oldUid)
                record.SetWorkingUid(newUid);
            if (record.AuthoredAlphaUid() == oldUid)
                record.SetWorkingAlphaUid(newUid);
        }
    }
    else if (kind == 1)
    {
        for (SubstanceInput& input : copy->inputs)
            if (uint32_t(input.uid) == oldUid)
            {
                input.workingUid = int32_t(newUid);
                break;
            }
    }
    return context;
}

// Marks one copy as failed and lets the caller go on with the rest. A null message sets the flag
// without logging.
void Broken(ProceduralMaterialData& copy, const char* message, bool withId = true)
{
    copy.flags |= kBroken;
    if (message != nullptr)
        ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError, withId ? copy.materialId : 0);
}

// For a failure in a step the copies share: one message is logged, and each copy in the list is
// flagged.
void BreakAll(dynamic_array<ProceduralMaterialData*>& list, const char* message, int32_t materialId)
{
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError, materialId);
    for (ProceduralMaterialData* copy : list)
        copy->flags |= kBroken;
}

// Owns the linker context and handle for one link. Open stops at the first call that fails, and
// the destructor releases whatever was made by then, the handle before the context it was created
// in.
struct Linker
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;

    bool Open()
    {
        return substanceLinkerContextInit(&context, kSubstanceLinkerVersion, kSubstanceLinkerPlatform) == 0 &&
               substanceLinkerContextSetCallback(context, kSubstanceLinkerUidCallback, &OnLinkerUidChanged) == 0 &&
               substanceLinkerHandleInit(&handle, context) == 0;
    }
    ~Linker()
    {
        if (handle != nullptr)
            substanceLinkerHandleRelease(handle);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
    }
};

bool PushAssembly(SubstanceLinkerHandle* handle, const SubstancePackageData* package)
{
    return package != nullptr &&
           substanceLinkerHandlePushAssemblyMemory(handle, package->assembly.data(), uint32_t(package->assembly.size())) == 0;
}

// The uids of a copy's inputs as its graph names them: read once from a link of the package alone.
bool ReadInputUids(SubstanceSystem& system, ProceduralMaterialData& copy)
{
    Linker linker;
    const void* block = nullptr;
    size_t size = 0;
    if (!linker.Open() || !PushAssembly(linker.handle, copy.packageData))
        return false;
    // The graph's own outputs, declared as they are, give the link something to select.
    ProceduralMaterialData* linking = s_CurrentLinkingCopy;
    // With no current copy, renames caused by this trial declaration leave the real copy alone.
    // ShuffleOutputs also rewrites the records it is given, so it works on duplicates of the
    // outputs and inputs.
    s_CurrentLinkingCopy = nullptr;
    dynamic_array<ProceduralOutputInfo> outputs = copy.outputs;
    dynamic_array<SubstanceInput> inputs = copy.inputs;
    const bool declared = ShuffleOutputs(linker.handle, outputs, inputs) == 0;
    for (const ProceduralOutputInfo& record : outputs)
        if (declared)
            substanceLinkerHandleSelectOutputs(linker.handle, 1, record.WorkingUid());
    s_CurrentLinkingCopy = linking;
    if (substanceLinkerHandleLink(linker.handle, &block, &size) != 0)
        return false;
    SubstanceHandle* kit = nullptr;
    if (substanceHandleInit(&kit, system.KitContext(), block, size, nullptr) == 0)
    {
        for (SubstanceInput& input : copy.inputs)
        {
            SubstanceInputDesc desc;
            // Looks the input up by the kitIndex it already has; an input at -1 keeps its present
            // uid.
            if (input.kitIndex >= 0 && substanceHandleGetInputDesc(kit, uint32_t(input.kitIndex), &desc) == 0)
                input.uid = int32_t(desc.uid);
        }
        substanceHandleRelease(kit);
    }
    return true;
}
}

// Declares a linker output for each record, with the channel layout and pixel format its texture
// needs, and stores the uid the linker returns as the working uid. The first nonzero code ends the
// loop, leaving earlier records changed and later ones undeclared.
int32_t ShuffleOutputs(SubstanceLinkerHandle* handle, dynamic_array<ProceduralOutputInfo>& outputs, dynamic_array<SubstanceInput>& inputs)
{
    for (ProceduralOutputInfo& record : outputs)
    {
        const uint32_t uid = record.WorkingUid();
        // Kept because the working uid is replaced below, and PackSubstances makes its selection
        // with this earlier value.
        record.selectUid = uid;
        // Slot positions of the four channels. Texture format 5 stores alpha first, giving red 1,
        // green 2, blue 3 and alpha 0; other formats use 0, 1, 2, 3.
        const int red = record.textureFormat == 5 ? 1 : 0, green = red == 1 ? 2 : 1, blue = red == 1 ? 3 : 2, alpha = red == 1 ? 0 : 3;
        SubstanceChannelBlock block = {};
        SubstanceChannelSource* c = block.channels;
        auto set = [&](int slot, uint32_t source, uint32_t channel, float a, float b) { c[slot] = {source, channel, a, b}; };
        if (record.usage == 3)
        {
            // Red, green and blue all read channel 1 with the pair 1, 0, the same pair an inverted
            // alpha gets in the last branch. Alpha reads channel 0 with 0, 1.
            block.levelsFlag = 1;
            set(red, uid, 1, 1.0f, 0.0f);
            set(green, uid, 1, 1.0f, 0.0f);
            set(blue, uid, 1, 1.0f, 0.0f);
            set(alpha, uid, 0, 0.0f, 1.0f);
        }
        else if (record.usage == 4)
        {
            // Each channel reads its own source channel, and only green gets the pair 1, 0.
            block.levelsFlag = 1;
            set(red, uid, 0, 0.0f, 1.0f);
            set(green, uid, 1, 1.0f, 0.0f);
            set(blue, uid, 2, 0.0f, 1.0f);
            set(alpha, uid, 3, 0.0f, 1.0f);
        }
        else
        {
            const bool inverted = record.alphaSourceIsInverted;
            // The flag covers the whole block, so once alpha is inverted the colours need an
            // explicit 0, 1 pair to go with alpha's 1, 0. Without inversion the flag is 0 and the
            // pairs stay 0, 0.
            block.levelsFlag = inverted ? 1 : 0;
            const float a = 0.0f, b = inverted ? 1.0f : 0.0f;
            set(red, uid, 0, a, b);
            set(green, uid, 1, a, b);
            set(blue, uid, 2, a, b);
            // Alpha comes from another output only when a source is set and its working uid is not
            // zero; otherwise it is taken from this record's own output.
            const uint32_t alphaUid = record.alphaSource != 0 && record.WorkingAlphaUid() != 0 ? record.WorkingAlphaUid() : uid;
            set(alpha, alphaUid, record.alphaSourceIsGrayscale ? 0 : 3, inverted ? 1.0f : 0.0f, 0.0f);
        }
        uint32_t format = 0;
        // Translates the texture format to the linker's number. For example, 33, which
        // ProceduralTextureFormatFor gives for Format 0, becomes 7, while 4 takes the default 0.
        switch (record.textureFormat)
        {
        case 10: format = 1; break;
        case 12: format = 17; break;
        case 32: case 33: format = 7; break;
        case 34: format = 11; break;
        default: format = 0; break;
        }
        uint32_t newUid = 0;
        if (const int32_t code = substanceLinkerHandleSetOutputFormat(handle, &newUid, format, record.mipmaps, 2, block))
            return code;
        record.SetWorkingUid(newUid);
        // An output that borrows its alpha changes whenever the alpha's source does. If an input
        // alters output 7 and this record is output 5 with alpha from 7, the input's set gains 5.
        // Authored uids are used because they stay the same from link to link.
        if (record.alphaSource != 0)
            for (SubstanceInput& input : inputs)
                if (input.alteredOutputs.count(record.AuthoredAlphaUid()) != 0)
                    input.alteredOutputs.insert(record.AuthoredUid());
    }
    return 0;
}

// Works in stages: push and declare each copy, select outputs, link once, make one kit handle,
// then give the result to the copies. A failure that concerns one copy flags that copy and the
// others continue; a failure in a shared step flags all copies still taking part.
void PackSubstances(SubstanceSystem& system, dynamic_array<ProceduralMaterialData*>& list)
{
    if (list.empty())
        return;
    Linker linker;
    if (!linker.Open())
    {
        BreakAll(list, "Failed to initialize substance linker", 0);
        return;
    }
    // Only copies that pass the push and declare stage enter this list, so later shared failures
    // do not flag skipped copies.
    dynamic_array<ProceduralMaterialData*> linked(kMemSubstance);
    for (ProceduralMaterialData* copy : list)
    {
        if (copy->Has(kBroken) || copy->loadMode == kLoadBakeAndDiscard)
            continue;
        // Set before any linker call for this copy, since the rename callback finds its target
        // through it.
        s_CurrentLinkingCopy = copy;
        // Drops uids left by an earlier link. The resets of output, input and alpha uids must all
        // come before the push, whose renames would otherwise be overwritten.
        for (ProceduralOutputInfo& record : copy->outputs)
            record.SetWorkingUid(record.AuthoredUid());
        // A zero uid on the first input means the uids have not been read yet, so the extra link
        // is done only then.
        if (!copy->inputs.empty() && copy->inputs[0].uid == 0 && !ReadInputUids(system, *copy))
        {
            Broken(*copy, "Failed to initialize substance linker");
            continue;
        }
        for (SubstanceInput& input : copy->inputs)
            input.workingUid = input.uid;
        for (ProceduralOutputInfo& record : copy->outputs)
            record.SetWorkingAlphaUid(record.AuthoredAlphaUid());
        SubstancePackageData* package = copy->packageData;
        // Copies of one package share a push as long as their link keys differ. With keys A, B, A,
        // the first A pushes, B reuses that push, and the second A pushes again. A null package
        // goes in here too, and PushAssembly refuses it.
        if (package == nullptr || !package->assemblyPushed || package->pushedKeys.count(copy->linkKey) != 0)
        {
            if (!PushAssembly(linker.handle, package))
            {
                Broken(*copy, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
                continue;
            }
            package->assemblyPushed = true;
        }
        package->pushedKeys.insert(copy->linkKey);
        if (const int32_t code = ShuffleOutputs(linker.handle, copy->outputs, copy->inputs))
        {
            char message[128];
            snprintf(message, sizeof(message), "Failed to pack substance (ShuffleOutputs, %d)", code);
            Broken(*copy, message);
            continue;
        }
        // Seed and size become constants in the linked graph, with their float values truncated to
        // integers.
        if (copy->Has(kSeedSizeLinked))
            for (const SubstanceInput& input : copy->inputs)
            {
                if (!input.IsSeedOrSize())
                    continue;
                const int32_t values[4] = {int32_t(input.value[0]), int32_t(input.value[1]), int32_t(input.value[2]), int32_t(input.value[3])};
                if (substanceLinkerHandleSetConstantInput(linker.handle, uint32_t(input.workingUid), values) != 0)
                    break;
            }
        linked.push_back(copy);
    }
    // The remaining linker calls serve all copies together, so their renames must not land on the
    // last one.
    s_CurrentLinkingCopy = nullptr;
    // The push marks live in the packages and outlast this linker; left set, they would make the
    // next link skip a push it needs. It walks the full list because a copy that broke may have
    // pushed its package first.
    auto clearPushes = [&list] {
        for (ProceduralMaterialData* copy : list)
            if (copy->packageData != nullptr)
            {
                copy->packageData->assemblyPushed = false;
                copy->packageData->pushedKeys.clear();
            }
    };
    if (linked.empty())
    {
        clearPushes();
        return;
    }
    if (substanceLinkerHandleSelectOutputs(linker.handle, 2, 0) != 0)
    {
        BreakAll(linked, "Failed to pack substances (substanceLinkerHandleSelectOutputs)", 0);
        clearPushes();
        return;
    }
    // Walks backwards so that erasing entry i does not shift the entries still to be visited.
    for (size_t i = linked.size(); i-- > 0;)
        for (const ProceduralOutputInfo& record : linked[i]->outputs)
            if (const int32_t code = substanceLinkerHandleSelectOutputs(linker.handle, 1, record.selectUid))
            {
                char message[128];
                snprintf(message, sizeof(message), "Failed to pack substance (Substance_Linker_Select_Select, %d)", code);
                Broken(*linked[i], message);
                linked.erase(linked.begin() + i);
                break;
            }
    if (linked.empty())
    {
        clearPushes();
        return;
    }
    SubstanceLinkedData* data = SubstanceLinkedData::Create();
    if (data == nullptr)
    {
        BreakAll(linked, "Could not allocate memory for Substance data (PackSubstances)", 0);
        clearPushes();
        return;
    }
    ProceduralMaterialData& first = *linked[0];
    // Only a link made for a single copy can be stored, because the package files blocks under one
    // copy's link key.
    const bool alone = linked.size() == 1 && first.Has(kStoreLinkInPackage) && first.packageData != nullptr;
    const SubstanceStoredBlock* stored = alone ? first.packageData->FindStoredBlock(first.linkKey) : nullptr;
    const void* block = nullptr;
    size_t size = 0;
    // A block already stored under this key makes the link unnecessary.
    if (stored == nullptr && substanceLinkerHandleLink(linker.handle, &block, &size) != 0)
    {
        BreakAll(linked, "Failed to pack substances (substanceLinkerHandleLink)", first.materialId);
        data->Release();
        clearPushes();
        return;
    }
    bool haveBlock;
    if (alone && (stored != nullptr || first.packageData->StoreLinkedBlock(first.linkKey, block, size)))
    {
        // The package keeps the block; the handle is made from it and its size, not from the skipped link's.
        stored = first.packageData->FindStoredBlock(first.linkKey);
        data->linkedBlock = stored->block;
        data->blockSize = stored->size;
        // Tells SubstanceLinkedData::Release to leave the block to the package, which frees it.
        data->blockBorrowed = true;
        haveBlock = true;
    }
    else
    {
        if (alone)
            ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, "Failed to save SBSBIN data for material %s", first.linkKey.c_str());
        // The data outlives the linker, which is released on return, so it takes its own copy of
        // the block.
        haveBlock = data->CopyLinkedBlock(block, size);
        if (!haveBlock)
        {
            BreakAll(linked, "Could not allocate memory for Substance linked data", 0);
            data->Release();
        }
    }
    clearPushes();
    if (!haveBlock)
        return;
    if (substanceHandleInit(&data->kitHandle, system.KitContext(), data->linkedBlock, data->blockSize, nullptr) != 0)
    {
        // Release passes on any handle that is not null, so a failed one is cleared first.
        data->kitHandle = nullptr;
        BreakAll(linked, "Failed to pack substances (substanceHandleInit)", first.materialId);
        data->Release();
        return;
    }
    for (ProceduralMaterialData* copy : linked)
    {
        bool missing = false;
        for (SubstanceInput& input : copy->inputs)
        {
            input.kitIndex = -1;
            SubstanceInputDesc desc;
            // The kit numbers inputs from 0, and a nonzero return ends the scan. Indices are
            // looked up afresh because the combined graph has its own numbering.
            for (uint32_t n = 0; substanceHandleGetInputDesc(data->kitHandle, n, &desc) == 0; ++n)
                if (int32_t(desc.uid) == input.workingUid)
                {
                    input.kitIndex = int32_t(n);
                    break;
                }
            // Seed and size inputs that were made constant may be absent from the linked graph, so
            // only other inputs count as missing.
            if (input.kitIndex < 0 && !(copy->Has(kSeedSizeLinked) && input.IsSeedOrSize()))
                missing = true;
        }
        if (missing)
        {
            Broken(*copy, "Failed to pack substances (SubstanceInputDesc)");
            continue;
        }
        // The counter and the flag change together, so the flag records that this copy is included
        // in the count.
        data->firstGenerationUsers.fetch_add(1);
        copy->flags |= kLinkUserCounted;
        copy->SetLinkedData(data);
    }
    // Gives up this function's own reference; if every copy was found broken, none has been given
    // the data.
    data->Release();
}

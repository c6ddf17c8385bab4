// Rendering on the worker: a linked copy's outputs come from the cache when it has them all; otherwise the
// changed inputs and wanted outputs go to the kit handle in two passes (values, then hints), the kit computes on
// this thread and the results are stored in the cache.
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

namespace
{
// Runs twice for each render with the same input flags. Pass 0 pushes values and gathers the
// outputs they alter; pass 1 pushes hints and clears the flags. Clearing them in pass 0 would
// leave pass 1 unable to tell which inputs changed.
void PushInputs(SubstanceSystem& system, ProceduralMaterialData& copy, bool& changed, int pass, std::set<uint32_t>& requested)
{
    SubstanceHandle* handle = copy.linkedData->kitHandle;
    size_t image = 0;
    for (SubstanceInput& input : copy.inputs)
    {
        const bool special = copy.Has(kSeedSizeLinked) && input.IsSeedOrSize();
        const bool force = (input.flags & kInputForcePush) != 0;
        if (force)
            changed = true;
        // Seed and size linked as constants are not pushed. When forced they still get past this
        // test, so that their altered outputs are requested and the force flag is cleared in pass
        // 1.
        if (!force && special)
            continue;
        if (pass == 0 && (force || (input.flags & kInputChanged) != 0 || input.kitType == 5))
        {
            if (!special)
            {
                const uint32_t index = uint32_t(input.kitIndex);
                int32_t code = 0;
                if ((input.kitType >= 0 && input.kitType <= 3))
                    code = substanceHandlePushSetInput(handle, 0, index, input.kitType, input.value);
                else if (input.kitType == 4 || (input.kitType >= 8 && input.kitType <= 10))
                {
                    // Values are stored as floats for every type, but these types are handed to
                    // the kit as integers, so they are converted first: 3.0f goes out as 3.
                    const int32_t values[4] = {int32_t(input.value[0]), int32_t(input.value[1]), int32_t(input.value[2]), int32_t(input.value[3])};
                    code = substanceHandlePushSetInput(handle, 0, index, input.kitType, values);
                }
                else if (input.kitType == 5)
                {
                    // Image inputs carry no index of their own: the n-th input of type 5 uses the
                    // n-th entry of imageInputs, which is why the counter advances at the loop's
                    // end in both passes.
                    if (image < copy.imageInputs.size())
                        code = substanceHandlePushSetInput(handle, 0, index, 5, &copy.imageInputs[image].record);
                    else
                        system.PostError(copy.materialId, "Failed to apply substance input image", 0);
                }
                else
                    system.PostError(copy.materialId, "Unsupported substance input type", 0);
                if (code != 0)
                    system.PostError(copy.materialId, "Failed to apply substance input", 0);
            }
            requested.insert(input.alteredOutputs.begin(), input.alteredOutputs.end());
        }
        if (pass == 1)
        {
            if ((input.flags & (kInputChanged | kInputAlwaysHint)) != 0)
            {
                if ((input.flags & kInputNoHint) == 0)
                    if (const int32_t code = substanceHandlePushSetInput(handle, 0x800, uint32_t(input.kitIndex), input.kitType, nullptr))
                        system.PostError(copy.materialId, "Failed to apply substance input as hint", uint32_t(code));
                changed = true;
                input.flags &= ~kInputChanged;
            }
            if (force)
            {
                changed = true;
                input.flags &= ~kInputForcePush;
            }
        }
        if (input.kitType == 5)
            ++image;
    }
}

void PushOutputs(SubstanceSystem& system, ProceduralMaterialData& copy, bool& changed, int pass, std::set<uint32_t>& requested,
                 const std::set<uint32_t>& cachedUids)
{
    // An output that has a texture but no content yet is requested even if no input altered it.
    if (pass == 0)
        for (const ProceduralOutputInfo& record : copy.outputs)
            if (record.textureId != 0 && !record.contentFlag)
            {
                requested.insert(record.AuthoredUid());
                changed = true;
            }
    std::map<uint32_t, ProceduralOutputInfo>& wanted = system.RequestedOutputs();
    wanted.clear();
    dynamic_array<uint32_t> uids(kMemSubstance);
    for (const ProceduralOutputInfo& record : copy.outputs)
        if (record.textureId != 0 && requested.count(record.AuthoredUid()) != 0 && cachedUids.count(record.AuthoredUid()) == 0)
        {
            // Requests and cache hits are matched by authored uid, while the kit is asked by
            // working uid. The map leads from the working uid back to the record.
            wanted[record.WorkingUid()] = record;
            uids.push_back(record.WorkingUid());
        }
    if (uids.empty())
    {
        // Pass 1 adds no requests, so once pass 0 ends here pass 1 does too. Any change PushInputs
        // reports in between is reset, and changed stays true only if some output is to be
        // computed.
        requested.clear();
        changed = false;
        return;
    }
    if (const int32_t code = substanceHandlePushOutputs(copy.linkedData->kitHandle, pass == 0 ? 2 : 0x802, uids.data(),
                                                        uint32_t(uids.size()), nullptr))
        system.PostError(copy.materialId, "Failed to apply substance texture outputs", uint32_t(code));
}
}

// Answers true when the copy is broken, fully served by the cache or computed, and false when it
// is not linked or has nothing to compute.
bool RenderProceduralCopy(SubstanceSystem& system, ProceduralMaterialData& copy, SubstanceOutputMap& outputs)
{
    if (copy.Has(kBroken))
        return true;
    std::set<uint32_t> cachedUids;
    // Even when the cache cannot serve everything, cachedUids names the outputs that need no
    // computing, and PushOutputs leaves them out.
    if (system.Cache().LoadMaterial(copy, outputs, cachedUids))
    {
        for (SubstanceInput& input : copy.inputs)
            input.flags &= ~kInputForcePush;
        copy.flags &= ~kRegenerateAll;
        return true;
    }
    if (!copy.IsLinked())
        return false;
    SubstanceHandle* handle = copy.linkedData->kitHandle;
    system.MakeBudgetCurrent(copy.linkedData);
    // The flag is read before it is cleared, since it decides below both which outputs are
    // requested and whether the computation starts.
    const bool full = copy.Has(kRegenerateAll);
    copy.flags &= ~kRegenerateAll;
    bool changed = false;
    std::set<uint32_t> requested;
    PushInputs(system, copy, changed, 0, requested);
    // This comes after the first PushInputs and before the first PushOutputs, so the whole set is
    // in place when pass 0 picks its outputs.
    if (full || copy.Has(kReadable))
        for (const ProceduralOutputInfo& record : copy.outputs)
            requested.insert(record.AuthoredUid());
    PushOutputs(system, copy, changed, 0, requested, cachedUids);
    PushInputs(system, copy, changed, 1, requested);
    PushOutputs(system, copy, changed, 1, requested, cachedUids);
    if (copy.Has(kReadable) || full || changed)
    {
        if (const int32_t code = substanceHandleStart(handle, 0))
            system.PostError(copy.materialId, "Failed to start substance computation", uint32_t(code));
        substanceHandleFlush(handle);
        system.Cache().StoreMaterial(copy, outputs, cachedUids);
        return true;
    }
    // The passes may have pushed inputs and hints although no start follows, so the handle is
    // flushed on this path too.
    substanceHandleFlush(handle);
    return false;
}

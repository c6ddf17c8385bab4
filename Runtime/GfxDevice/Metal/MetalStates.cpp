/*
 * Turns engine depth, stencil, blend and raster descriptions into shared objects and Metal
 * depth-stencil states. The Intern overloads keep one copy per distinct key in a map, so the
 * returned address can stand for the contents. DepthStencil takes a key holding two such
 * addresses; on a miss it translates the descriptions through the value tables, asks the device
 * for a state and keeps it. Addresses and states last until Clear, and no lock guards the maps.
 */
#include "Runtime/GfxDevice/Metal/MetalStates.h"
#include <cstdio>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKPipelineDescriptors.h"
#include "Platform/MetalKit/MTKPipelineStates.h"

namespace
{
// The returned address stays valid as later entries arrive because std::map does not move its
// nodes; a container that relocates its elements would break the depth-stencil keys that store it.
template <typename Key, typename State, typename Description>
const State* InternIn(std::map<Key, State, BytewiseLess<Key>>& cache, const Key& key, const Description& description)
{
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, State{description}).first;
    return &found->second;
}

// A value the tables refuse leaves that field of the face at its default, since they write their
// output only on success; the other fields are still set.
void StencilFace(MTKStencilDescriptor& face, int compare, int pass, int fail, int zfail, uint8_t readMask, uint8_t writeMask)
{
    MetalStencilCompare(compare, face.stencilCompareFunction);
    MetalStencilOperation(pass, face.depthStencilPassOperation);
    MetalStencilOperation(fail, face.stencilFailureOperation);
    MetalStencilOperation(zfail, face.depthFailureOperation);
    face.readMask = readMask;
    face.writeMask = writeMask;
}
}

bool MetalStencilCompare(int engineValue, MTKCompareFunction& out)
{
    static const MTKCompareFunction kTable[] = {kMTKCompareAlways, kMTKCompareNever,    kMTKCompareLess,         kMTKCompareEqual, kMTKCompareLessEqual,
                                                kMTKCompareGreater, kMTKCompareNotEqual, kMTKCompareGreaterEqual, kMTKCompareAlways};
    if (engineValue < 0 || engineValue > 8)
        return false;
    out = kTable[engineValue];
    return true;
}

bool MetalDepthCompare(int engineValue, MTKCompareFunction& out)
{
    // Less and Greater trade places, as do their OrEqual forms, because a nearer fragment has the
    // larger value in a reversed range: engine 4 (LessEqual) gives GreaterEqual. Equal, NotEqual,
    // Never and Always have no direction and stay.
    static const MTKCompareFunction kTable[] = {kMTKCompareAlways, kMTKCompareNever,    kMTKCompareGreater,   kMTKCompareEqual, kMTKCompareGreaterEqual,
                                                kMTKCompareLess,   kMTKCompareNotEqual, kMTKCompareLessEqual, kMTKCompareAlways};
    if (engineValue < 0 || engineValue > 8)
        return false;
    out = kTable[engineValue];
    return true;
}

bool MetalStencilOperation(int engineValue, MTKStencilOperation& out)
{
    if (engineValue < 0 || engineValue > 7)
        return false;
    out = static_cast<MTKStencilOperation>(engineValue);
    return true;
}

bool MetalStencilKeepsUniformValue(const GfxStencilState& state, uint32_t reference, uint8_t value)
{
    if (!state.enabled || state.writeMask == 0)
        return true;
    // Only bits under the write mask can change, so only they are compared. With value 0x81 and
    // mask 0x0F, reference 0x31 gives 1 and 1, and replacing keeps the stencil; reference 0x32
    // gives 2 and does not.
    const uint8_t kept = value & state.writeMask;
    const uint8_t replaced = static_cast<uint8_t>(reference) & state.writeMask;
    for (const uint8_t operation : {state.passFront, state.failFront, state.zfailFront, state.passBack, state.failBack, state.zfailBack})
    {
        // Operations 3 to 7 count as changing whatever the value. All six are checked, even those
        // the compare function would never let run, so the answer may be a needless false but not
        // a wrong true.
        const bool keeps = operation == 0 || (operation == 1 && kept == 0) || (operation == 2 && replaced == kept);
        if (!keeps)
            return false;
    }
    return true;
}

bool MetalBlendFactor(int engineValue, MTKBlendFactor& out)
{
    // Indexed by the engine's factor order, which is not Metal's, so a cast would not do: 5 gives
    // SourceAlpha, 6 OneMinusSourceColor.
    static const MTKBlendFactor kTable[] = {kMTKBlendZero,
                                            kMTKBlendOne,
                                            kMTKBlendDestinationColor,
                                            kMTKBlendSourceColor,
                                            kMTKBlendOneMinusDestinationColor,
                                            kMTKBlendSourceAlpha,
                                            kMTKBlendOneMinusSourceColor,
                                            kMTKBlendDestinationAlpha,
                                            kMTKBlendOneMinusDestinationAlpha,
                                            kMTKBlendSourceAlphaSaturated,
                                            kMTKBlendOneMinusSourceAlpha};
    if (engineValue < 0 || engineValue > 10)
        return false;
    out = kTable[engineValue];
    return true;
}

bool MetalBlendOperation(int engineValue, MTKBlendOperation& out)
{
    if (engineValue < 0 || engineValue > 35)
        return false;
    // 0 to 4 share Metal's numbering (Add to Max). 5 to 35 become Add and still return true, so
    // the caller cannot tell that the operation was replaced.
    out = engineValue <= 4 ? static_cast<MTKBlendOperation>(engineValue) : kMTKBlendOpAdd;
    return true;
}

const MetalBlendState* MetalStateCaches::Intern(const GfxBlendState& description)
{
    return InternIn(m_Blend, description, description);
}

const MetalDepthState* MetalStateCaches::Intern(const GfxDepthState& description)
{
    // Write is reduced to 0 or 1 and the key holds just these two fields, so the first description
    // stored serves every later one with the same pair.
    const MetalDepthKey key{description.depthWrite ? 1 : 0, description.depthFunc};
    return InternIn(m_Depth, key, description);
}

const MetalStencilState* MetalStateCaches::Intern(const GfxStencilState& description)
{
    return InternIn(m_Stencil, description, description);
}

const MetalRasterState* MetalStateCaches::Intern(const GfxRasterState& description)
{
    return InternIn(m_Raster, description, description);
}

MTKDepthStencilState* MetalStateCaches::DepthStencil(MTKDevice* device, const MetalDepthStencilKey& key, bool swapFaces)
{
    // The spare bytes take part in the byte comparison; leftovers in them would make a second
    // state for the same settings.
    MetalDepthStencilKey clean = key;
    std::memset(clean.unused, 0, sizeof(clean.unused));
    auto found = m_DepthStencil.find(clean);
    if (found != m_DepthStencil.end())
        return found->second;

    MTKRef<MTKDepthStencilDescriptor> descriptor = MTKRef<MTKDepthStencilDescriptor>::Adopt(new MTKDepthStencilDescriptor());
    MTKRef<MTKStencilDescriptor> front, back;
    if (clean.stencilPresent && clean.stencil != nullptr && clean.stencil->description.enabled)
    {
        const GfxStencilState& stencil = clean.stencil->description;
        // Function 0 (Disabled) leaves the face null, which turns the stencil test off for that
        // face alone.
        if (stencil.funcFront != 0)
        {
            front = MTKRef<MTKStencilDescriptor>::Adopt(new MTKStencilDescriptor());
            StencilFace(*front.get(), stencil.funcFront, stencil.passFront, stencil.failFront, stencil.zfailFront, stencil.readMask,
                        stencil.writeMask);
        }
        if (stencil.funcBack != 0)
        {
            back = MTKRef<MTKStencilDescriptor>::Adopt(new MTKStencilDescriptor());
            StencilFace(*back.get(), stencil.funcBack, stencil.passBack, stencil.failBack, stencil.zfailBack, stencil.readMask, stencil.writeMask);
        }
    }
    // Without a depth description, 8 gives Always and the write below stays off, so depth neither
    // rejects nor changes anything.
    const int depthFunc = clean.depth != nullptr ? clean.depth->description.depthFunc : 8;
    MetalDepthCompare(depthFunc, descriptor->depthCompareFunction);
    descriptor->depthWriteEnabled = clean.depthPresent && clean.depth != nullptr && clean.depth->description.depthWrite;
    const bool swap = swapFaces && clean.flip != 0;
    descriptor->setFrontFaceStencil(swap ? back.get() : front.get());
    descriptor->setBackFaceStencil(swap ? front.get() : back.get());
    char label[32];
    // Numbered by the count before the insertion below, so the first state is DepthState_#0.
    snprintf(label, sizeof(label), "DepthState_#%i", static_cast<int>(m_DepthStencil.size()));
    descriptor->label = label;
    MTKDepthStencilState* state = device->newDepthStencilStateWithDescriptor(descriptor.get());
    m_DepthStencil.emplace(clean, state);
    // The cache keeps the reference from the device's new call; the caller gets a borrowed pointer
    // that Clear ends.
    return state;
}

void MetalStateCaches::Clear()
{
    // The map holds raw pointers, so the states are released before the entries go. The depth and
    // stencil maps must be emptied along with this one: its keys hold their addresses, and a new
    // entry at a reused address could match an old state.
    for (auto& entry : m_DepthStencil)
        MTKReleaseAndClear(entry.second);
    m_DepthStencil.clear();
    m_Blend.clear();
    m_Depth.clear();
    m_Stencil.clear();
    m_Raster.clear();
}

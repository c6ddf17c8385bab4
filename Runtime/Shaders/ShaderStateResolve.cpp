// Render states bound to material properties: which properties a pass's states read, the state key of
// a material's values, and the device state objects made per key.
#include <cmath>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Shaders/PreparedPass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderPropertyFetch.h"

namespace
{
// The stored constant counts only while property is -1; a bound dense property that neither sheet
// holds resolves to 0, not to the constant beside it.
float Resolve(const StateValue& value, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet)
{
    if (value.property == -1)
        return value.value;
    return FetchedFloat(FetchShaderFloat(material, passSheet, value.property));
}

// Truncated toward zero, then clamped; NaN counts as 0.
int32_t ResolveClamped(const StateValue& value, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet, int32_t low,
                       int32_t high)
{
    const float resolved = Resolve(value, material, passSheet);
    if (!(resolved == resolved))
        return low;
    // The range tests run in double because INT32_MAX has no exact float form: 3e9 is caught here
    // and becomes 2147483647 instead of overflowing the cast. With limits 0 and 10, 2.9 gives 2
    // and 12.7 gives 10.
    const double truncated = std::trunc(double(resolved));
    if (truncated < low)
        return low;
    if (truncated > high)
        return high;
    return int32_t(truncated);
}

int32_t ResolveInteger(const StateValue& value, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet)
{
    return ResolveClamped(value, material, passSheet, INT32_MIN, INT32_MAX);
}

// A value bound to a property is never default, even if it would resolve to 8 or 0, because the
// test runs without the sheets. CreateDeviceStates uses the answer to decide which faces get
// stencil settings.
bool IsDefaultStencil(const StateValue (&op)[4])
{
    return op[kStencilComp].property == -1 && op[kStencilComp].value == 8.0f && op[kStencilPass].property == -1 && op[kStencilPass].value == 0.0f &&
           op[kStencilFail].property == -1 && op[kStencilFail].value == 0.0f && op[kStencilZFail].property == -1 && op[kStencilZFail].value == 0.0f;
}

// Without separate blending only target 0 is visited, matching what CreateDeviceStates reads. A
// state value added there must be visited here too, or a property bound to it would be missing
// from the collected lists and materials differing only in it could share a key.
template<class Visit>
void VisitStateValues(const ShaderState& state, Visit visit)
{
    const int targets = state.rtSeparateBlend ? 8 : 1;
    for (int t = 0; t < targets; ++t)
        for (int v = 0; v < kBlendValueCount; ++v)
            visit(state.rtBlend[t][v]);
    visit(state.alphaToMask);
    visit(state.zWrite);
    visit(state.zTest);
    visit(state.culling);
    visit(state.offsetUnits);
    visit(state.offsetFactor);
    visit(state.stencilReadMask);
    visit(state.stencilWriteMask);
    for (int i = 0; i < 4; ++i)
        visit(state.stencilOp[i]);
    for (int i = 0; i < 4; ++i)
        visit(state.stencilOpFront[i]);
    for (int i = 0; i < 4; ++i)
        visit(state.stencilOpBack[i]);
}

bool Contains(const dynamic_array<int32_t>& list, int32_t id)
{
    for (int32_t present : list)
        if (present == id)
            return true;
    return false;
}
}  // namespace

// Rebuilds this pass's own list but only appends to the shader-wide one, which grows into the
// union over the passes without repeats. Ids that are not dense are skipped, so a state bound to a
// device built-in enters neither list.
void ShaderState::CollectStateProperties(const ShaderPropertySheet* defaults, dynamic_array<int32_t>& shaderStateProperties)
{
    stateProperties.clear_elements();
    perDrawState = false;
    VisitStateValues(*this, [&](const StateValue& value) {
        if (value.property == -1 || ShaderPropertyIdKindOf(value.property) != kPropertyIdDense)
            return;
        if (!Contains(stateProperties, value.property))
            stateProperties.push_back(value.property);
        // One bound property without a default is enough to mark the pass; later values do not
        // reset the flag.
        if (defaults == nullptr || !defaults->HasProperty(value.property))
            perDrawState = true;
    });
    for (int32_t id : stateProperties)
        if (!Contains(shaderStateProperties, id))
            shaderStateProperties.push_back(id);
}

// Hashes the raw bytes of the resolved values in list order, so three properties hash 12 bytes and
// materials with equal values share a key. Reordering or extending the list changes the keys, and
// 0.0 and -0.0 hash differently. With no properties the key is 0 for every material.
int32_t RuntimeShader::ComputeStateKey(const dynamic_array<int32_t>& properties, const ShaderPropertySheet* material,
                                       const ShaderPropertySheet* passSheet)
{
    if (properties.empty())
        return 0;
    enum { kStackValues = 499 };
    float stackValues[kStackValues];
    float* values = stackValues;
    // Up to 499 values (1996 bytes with 4-byte floats) stay on the stack; a longer list borrows a
    // temp block that is freed before returning.
    if (properties.size() > kStackValues)
        values = static_cast<float*>(VELMO_MALLOC(kMemTempAlloc, properties.size() * sizeof(float)));
    for (size_t i = 0; i < properties.size(); ++i)
        values[i] = FetchedFloat(FetchShaderFloat(material, passSheet, properties[i]));
    const uint32_t key = ComputeXxHash32(values, properties.size() * sizeof(float), 0x8F37154Bu);
    if (values != stackValues)
        VELMO_FREE(kMemTempAlloc, values);
    return int32_t(key);
}

size_t ShaderState::StateSetCount() const
{
    const StateSetList* list = stateSets.load(std::memory_order_acquire);
    return list != nullptr ? list->count : 0;
}

// Scans the published list without a lock. An unknown key yields the first set in the list as the
// default, so a caller that needs an exact match must compare the key, as PrepareStateSet does.
// Null means no set exists yet.
const DeviceStateSet* ShaderState::FindStateSet(int32_t key) const
{
    const StateSetList* list = stateSets.load(std::memory_order_acquire);
    if (list == nullptr || list->count == 0)
        return nullptr;
    for (size_t i = 0; i < list->count; ++i)
        if (list->sets[i].key == key)
            return &list->sets[i];
    return &list->sets[0];
}

// Returns true only when this call published a new set; false covers a key already present, no
// device, and a race lost to another thread. A published list is not changed here: a longer copy
// replaces it, which lets FindStateSet read without locking.
bool ShaderState::PrepareStateSet(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet)
{
    const DeviceStateSet* found = FindStateSet(key);
    if (found != nullptr && found->key == key)
        return false;
    if (!HasGfxDevice())
        return false;
    // The device objects are made before the lock is taken, so the spin lock covers only the list
    // copy and no device calls.
    DeviceStateSet made;
    CreateDeviceStates(GetGfxDevice(), material, passSheet, made);
    made.key = key;
    RegistrySpinLock::ExclusiveScope write(stateSetsLock);
    StateSetList* current = stateSets.load(std::memory_order_acquire);
    const size_t count = current != nullptr ? current->count : 0;
    // Another thread may have published the same key between the first test and taking the lock.
    for (size_t i = 0; i < count; ++i)
        if (current->sets[i].key == key)
            return false;
    // The sizing counts on StateSetList itself holding one set: with 2 existing sets the block has
    // room for 2 + 1.
    StateSetList* grown = static_cast<StateSetList*>(VELMO_MALLOC(kMemShader, sizeof(StateSetList) + count * sizeof(DeviceStateSet)));
    grown->count = count + 1;
    for (size_t i = 0; i < count; ++i)
        grown->sets[i] = current->sets[i];
    grown->sets[count] = made;
    // The release store comes after the last set is filled in and pairs with the acquire loads, so
    // a reader that sees the new list also sees its finished contents.
    stateSets.store(grown, std::memory_order_release);
    // A kept pass may hold the default set found before this key had its own.
    AdvanceShaderPassEpoch();
    // The old list is parked, not freed, because readers may still hold pointers into it that
    // FindStateSet returned.
    if (current != nullptr)
        retiredStateSets.push_back(current);
    return true;
}

// One key is applied to the normal passes of all subshaders, so it has to reflect the properties
// of every pass and not just one. Other pass kinds get no state sets.
void RuntimeShader::PrepareStateSets(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet)
{
    for (RuntimeSubShader* subShader : subShaders)
        for (int32_t i = 0; i < subShader->passCount && size_t(i) < subShader->passes.size(); ++i)
        {
            ShaderPass* pass = subShader->passes[size_t(i)];
            if (pass->kind == kShaderPassNormal)
                pass->state.PrepareStateSet(key, material, passSheet);
        }
}

void ShaderState::CreateDeviceStates(GfxDevice& device, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet,
                                     DeviceStateSet& out) const
{
    GfxBlendState blend;
    blend.flags = rtSeparateBlend ? 1u : 0u;
    const int targets = rtSeparateBlend ? 8 : 1;
    for (int t = 0; t < targets; ++t)
    {
        blend.srcBlend[t] = uint8_t(ResolveClamped(rtBlend[t][kSrcBlend], material, passSheet, 0, 10));
        blend.dstBlend[t] = uint8_t(ResolveClamped(rtBlend[t][kDestBlend], material, passSheet, 0, 10));
        blend.srcBlendAlpha[t] = uint8_t(ResolveClamped(rtBlend[t][kSrcBlendAlpha], material, passSheet, 0, 10));
        blend.dstBlendAlpha[t] = uint8_t(ResolveClamped(rtBlend[t][kDestBlendAlpha], material, passSheet, 0, 10));
        blend.blendOp[t] = uint8_t(ResolveClamped(rtBlend[t][kBlendOp], material, passSheet, 0, 35));
        blend.blendOpAlpha[t] = uint8_t(ResolveClamped(rtBlend[t][kBlendOpAlpha], material, passSheet, 0, 35));
        blend.renderTargetWriteMask[t] = uint8_t(ResolveClamped(rtBlend[t][kColMask], material, passSheet, 0, 15));
    }
    // Without separate blending target 0 speaks for all eight, so the remaining entries repeat its
    // values.
    if (!rtSeparateBlend)
        for (int t = 1; t < 8; ++t)
        {
            blend.srcBlend[t] = blend.srcBlend[0];
            blend.dstBlend[t] = blend.dstBlend[0];
            blend.srcBlendAlpha[t] = blend.srcBlendAlpha[0];
            blend.dstBlendAlpha[t] = blend.dstBlendAlpha[0];
            blend.blendOp[t] = blend.blendOp[0];
            blend.blendOpAlpha[t] = blend.blendOpAlpha[0];
            blend.renderTargetWriteMask[t] = blend.renderTargetWriteMask[0];
        }
    if (Resolve(alphaToMask, material, passSheet) != 0.0f)
        blend.flags |= 2u;

    GfxDepthState depth;
    depth.depthWrite = Resolve(zWrite, material, passSheet) != 0.0f;
    depth.depthFunc = ResolveClamped(zTest, material, passSheet, 0, 8);

    GfxRasterState raster;
    raster.cullMode = ResolveClamped(culling, material, passSheet, 0, 2);
    // The constant bias is cut to a whole number, 1.7 giving 1, while the slope factor below keeps
    // its fraction.
    raster.depthBias = float(ResolveInteger(offsetUnits, material, passSheet));
    raster.slopeDepthBias = Resolve(offsetFactor, material, passSheet);

    GfxStencilState stencil;
    // Only the low eight bits of a mask survive: 255 and -1 both give 255, 256 gives 0.
    stencil.readMask = uint8_t(ResolveInteger(stencilReadMask, material, passSheet));
    stencil.writeMask = uint8_t(ResolveInteger(stencilWriteMask, material, passSheet));
    const StateValue(*front)[4] = &stencilOpFront;
    const StateValue(*back)[4] = &stencilOpBack;
    // A non-default common stencil block replaces the per-face ones according to culling: both
    // faces for mode 0, only the back for 1, only the front for 2. The face not replaced keeps its
    // own block.
    if (!IsDefaultStencil(stencilOp))
    {
        if (raster.cullMode == 0)
            front = back = &stencilOp;
        else if (raster.cullMode == 1)
            back = &stencilOp;
        else
            front = &stencilOp;
    }
    if (!IsDefaultStencil(*front))
    {
        stencil.funcFront = uint8_t(ResolveClamped((*front)[kStencilComp], material, passSheet, 0, 8));
        stencil.passFront = uint8_t(ResolveClamped((*front)[kStencilPass], material, passSheet, 0, 7));
        stencil.failFront = uint8_t(ResolveClamped((*front)[kStencilFail], material, passSheet, 0, 7));
        stencil.zfailFront = uint8_t(ResolveClamped((*front)[kStencilZFail], material, passSheet, 0, 7));
        stencil.enabled = true;
    }
    if (!IsDefaultStencil(*back))
    {
        stencil.funcBack = uint8_t(ResolveClamped((*back)[kStencilComp], material, passSheet, 0, 8));
        stencil.passBack = uint8_t(ResolveClamped((*back)[kStencilPass], material, passSheet, 0, 7));
        stencil.failBack = uint8_t(ResolveClamped((*back)[kStencilFail], material, passSheet, 0, 7));
        stencil.zfailBack = uint8_t(ResolveClamped((*back)[kStencilZFail], material, passSheet, 0, 7));
        stencil.enabled = true;
    }
    out.blend = device.CreateBlendState(blend);
    out.depth = device.CreateDepthState(depth);
    out.raster = device.CreateRasterState(raster);
    out.stencil = device.CreateStencilState(stencil);
}

bool ShaderState::IsBlendSupported() const
{
    if (unsupported)
        return false;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (rtSeparateBlend && !caps.hasDrawBuffersBlend)
        return false;
    const int targets = rtSeparateBlend ? 8 : 1;
    for (int t = 0; t < targets; ++t)
    {
        // The load-time values: operations bound to properties resolve against the defaults later.
        const int32_t c = ResolveClamped(rtBlend[t][kBlendOp], nullptr, nullptr, 0, 35);
        const int32_t a = ResolveClamped(rtBlend[t][kBlendOpAlpha], nullptr, nullptr, 0, 35);
        if ((c == 3 || c == 4 || a == 3 || a == 4) && !caps.hasBlendMinMax)
            return false;
        // No device of this system offers the logical operations 5 to 20.
        if (c >= 5 && c <= 20)
            return false;
        // An operation from 21 to 35 must be the same for colour and alpha: 21 with 21 passes if
        // the device has advanced blending, 21 with 0 does not.
        if (c >= 21 && c <= 35 && (a != c || !caps.hasAdvancedBlend))
            return false;
        if (c < 21 && a >= 21 && a <= 35)
            return false;
    }
    return true;
}

// The reference is not part of the state objects built above, so it is resolved separately and
// returned without clamping or truncation.
float ResolveStencilReference(const StateValue& value, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet)
{
    return Resolve(value, material, passSheet);
}

/*
 * Builds, rotates, copies and frees the textures that VR cameras draw their eyes into. Build picks
 * the layout, makes one device set per configured set, and adds a separate render set when the
 * cameras and the device need different layouts or the configuration asks for one. Each frame,
 * ChooseFrameSets selects the sets by frame index, and CopyRenderSet then moves the finished eyes
 * from the render set into the chosen device set. Texture ids and the set array are guarded by one
 * lock, so FindEye and RecordSurface can run while the main code builds.
 */
#include "Runtime/VR/VREyeTextureManager.h"
#include <cmath>
#include <cstdio>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/VR/VRDeviceHooks.h"

namespace
{
// Device depth code -> depth buffer format (2 is 24 bit, 1 is 16 bit, 0 none).
constexpr int kDepthTable[][2] = {{0, 2}, {1, 2}, {2, 1}, {3, 0}};
}  // namespace

// Only copies values; no texture exists until Build runs. A sample count below 1 becomes 1,
// because it is later used as a multiplier and as the antialiasing level.
VREyeTextureManager::VREyeTextureManager(const VRDeviceConfiguration& configuration, int requestedLayout, int samples, bool srgb)
    : m_Sets(kMemVR),
      m_RequestedLayout(requestedLayout),
      m_LayoutMask(configuration.layoutMask),
      m_EyeWidth(configuration.eyeWidth),
      m_EyeHeight(configuration.eyeHeight),
      m_SetCount(configuration.setCount),
      m_ColorFormat(configuration.colorFormat),
      m_DepthCode(configuration.depthFormat),
      m_Flags(configuration.flags),
      m_Samples(samples < 1 ? 1 : samples),
      m_SRGB(srgb)
{
    m_DeviceAllocates = configuration.createEyeSurface != nullptr;
}

VREyeTextureManager::~VREyeTextureManager()
{
    ReleaseAll();
}

// The hook, when installed, wins over the player setting, and with neither the path is 0. The wish
// is then checked against the graphics caps: an unsupported path drops straight to 0 (multi-pass),
// so instancing does not fall back to single pass.
int VREyeTextureManager::EffectiveStereoPath()
{
    const PlayerSettings* settings = PlayerSettingsInstance();
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    const int path = hooks.stereoRenderingPath != nullptr ? hooks.stereoRenderingPath() : (settings != nullptr ? settings->m_StereoRenderingPath : 0);
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (path == 2)
        return caps.hasInstancedStereo ? 2 : 0;
    // A request for path 1 can come back as 3, the other single-pass variant the caps report;
    // RequestedLayoutForPath maps the two to different layouts.
    if (path == 1)
        return caps.singlePassStereo == 1 || caps.singlePassStereo == 3 ? caps.singlePassStereo : 0;
    return 0;
}

int VREyeTextureManager::RequestedLayoutForPath(int path, uint32_t flags)
{
    switch (path)
    {
    case 1: return kVRLayoutDoubleWide;
    case 2: return kVRLayoutArray;
    case 3: return (flags & kVRFlagArrayForSinglePass) != 0 ? kVRLayoutArray : kVRLayoutTwoTextures;
    default: return kVRLayoutTwoTextures;
    }
}

// Prefers the requested layout, then two textures, then whatever the mask holds. For example,
// requesting the array (4) with mask 3 gives 4 & 3 = 0, so the two-texture bit decides and 1 is
// returned; with mask 2 the result is double-wide. An empty mask gives 0, for which MakeSet makes
// no textures.
int VREyeTextureManager::EffectiveLayout(int requested, uint32_t layoutMask)
{
    if (layoutMask == 0)
        return 0;
    if ((static_cast<uint32_t>(requested) & layoutMask) != 0)
        return static_cast<int>(static_cast<uint32_t>(requested) & layoutMask);
    if ((layoutMask & kVRLayoutTwoTextures) != 0)
        return kVRLayoutTwoTextures;
    return static_cast<int>(layoutMask);
}

int VREyeTextureManager::ScaledWidth(int layout) const
{
    // Adding 0.5 before floor rounds to nearest: 1001 at scale 0.5 is 500.5 and becomes 501.
    int width = static_cast<int>(std::floor(m_EyeWidth * m_Scale + 0.5f));
    // The width of one eye is rounded up to a multiple of 128 in the double-wide layout unless the
    // integration opts out: 1000 becomes 1127 / 128 * 128 = 1024. Callers double it afterwards.
    if (layout == kVRLayoutDoubleWide && (m_Flags & kVRFlagNoWidthRounding) == 0)
        width = (width + 127) / 128 * 128;
    return width;
}

int VREyeTextureManager::ScaledHeight() const
{
    return static_cast<int>(std::floor(m_EyeHeight * m_Scale + 0.5f));
}

int VREyeTextureManager::DepthBufferFormat() const
{
    for (const auto& entry : kDepthTable)
        if (entry[0] == m_DepthCode)
            return entry[1];
    // Reached for a code outside 0 to 3; rendering goes on with the 24-bit format.
    VELMO_LOG_ERROR("The assigned VR depth buffer format is invalid.  Defaulting to a 24 bit depth buffer.");
    return 2;
}

// A negative width or height is a divisor of the scaled eye size, so -2 asks for half of it. Sizes
// are per eye: for a 1024-wide double-wide eye, -2 gives 512, which is doubled below to 1024 for
// both eyes.
RenderTextureDesc VREyeTextureManager::MakeDesc(int width, int height, int colorFormat, int depthFormat, int layout) const
{
    RenderTextureDesc desc;
    desc.flags = 0x82;
    if (width < 0)
        width = ScaledWidth(layout) / (-width);
    if (height < 0)
        height = ScaledHeight() / (-height);
    if (layout == kVRLayoutArray)
    {
        desc.vrUsage = 2;
        desc.volumeDepth = 2;
        desc.dimension = kRTDimension2DArray;
    }
    else if (layout == kVRLayoutDoubleWide)
    {
        desc.vrUsage = 2;
        width *= 2;
    }
    else if (layout == kVRLayoutTwoTextures)
    {
        desc.vrUsage = 1;
    }
    desc.flags = kRTEyeTexture | ((m_Flags & kVRFlagNoFlippedProjection) == 0 ? kRTFlipOnBottomOrigin : 0u) | (m_SRGB ? kRTSRGB : 0u);
    desc.width = width;
    desc.height = height;
    desc.colorFormat = colorFormat;
    desc.depthFormat = depthFormat;
    return desc;
}

int64_t VREyeTextureManager::CheckMemory(float scale) const
{
    // Rounded as the textures' sizes are, so the check estimates what Build makes (a truncated 0.999 would read
    // as an empty texture and refuse the scale).
    const int w = static_cast<int>(std::floor(m_EyeWidth * scale + 0.5f));
    const int h = static_cast<int>(std::floor(m_EyeHeight * scale + 0.5f));
    if (w <= 0 || h <= 0)
        return 0;
    // Four bytes a colour texel plus the depth buffer's, per slice and sample.
    const int64_t depthBytes = DepthBufferFormat() == 2 ? 4 : (DepthBufferFormat() == 1 ? 2 : 0);
    const int64_t slices = m_RequestedLayout == kVRLayoutArray ? 2 : 1;
    // Widened to 64 bits before the first multiplication so that large eyes do not overflow. A
    // 1000 x 1000 eye with 24-bit depth, one slice and 4 samples gives 1,000,000 * 8 * 4 =
    // 32,000,000.
    const int64_t bytes = int64_t(w) * h * (4 + depthBytes) * slices * m_Samples;
    // A reported limit of 0 or less means no size check. MakeSet only tests the result for 0,
    // which makes it give up.
    const int maxSize = GraphicsCapsInstance().maxTextureSize;
    if (maxSize > 0 && (w > maxSize || h > maxSize))
        return 0;
    return bytes;
}

const char* VREyeTextureManager::EyeTextureName(int layout, int eye, int index, char* buffer, size_t size)
{
    if (layout == kVRLayoutTwoTextures)
        std::snprintf(buffer, size, "RTEyeTexture%s%d", eye == 0 ? "Left" : "Right", index);
    else if (layout == kVRLayoutDoubleWide)
        std::snprintf(buffer, size, "RTEyeTextureDoubleWide%d", index);
    else
        std::snprintf(buffer, size, "RTEyeTextureArray%d", index);
    return buffer;
}

// Prepares the texture object and its descriptor only; MakeSet creates the surfaces afterwards.
// Returns null when the object cannot be produced.
RenderTexture* VREyeTextureManager::MakeEyeTexture(int layout, int eye, int index, int width, int samples, bool deviceSet, bool srgb)
{
    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    texture->ApplyHideFlags(61);
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = ScaledHeight();
    desc.colorFormat = m_ColorFormat;
    // With a separate render set the device textures only receive finished colour, so they need no
    // depth buffer; the cameras use the render set's.
    desc.depthFormat = deviceSet && m_SeparateRenderSet ? 0 : DepthBufferFormat();
    desc.antiAliasing = samples;
    desc.vrUsage = layout == kVRLayoutTwoTextures ? 1 : 2;
    desc.flags = kRTEyeTexture | (srgb ? kRTSRGB : 0u) | ((m_Flags & kVRFlagNoFlippedProjection) == 0 ? kRTFlipOnBottomOrigin : 0u) |
                 (deviceSet && m_DeviceAllocates ? kRTVRDeviceAllocated : 0u);
    if (layout == kVRLayoutArray)
    {
        desc.dimension = kRTDimension2DArray;
        desc.volumeDepth = 2;
    }
    char name[64];
    texture->SetObjectName(EyeTextureName(layout, eye, index, name, sizeof(name)));
    texture->SetDescriptor(desc);
    texture->PostLoad(0);
    return texture;
}

bool VREyeTextureManager::MakeSet(VREyeTextureSet& set, int layout, int index, int samples, bool deviceSet, bool srgb)
{
    set.layout = layout;
    // A layout that is not exactly one of the three leaves the set empty with layout 0 and still
    // counts as success. CopyRenderSet skips a device set with that layout.
    if (layout != kVRLayoutTwoTextures && layout != kVRLayoutDoubleWide && layout != kVRLayoutArray)
    {
        set.layout = 0;
        return true;
    }
    const int eyes = layout == kVRLayoutTwoTextures ? 2 : 1;
    const int width = layout == kVRLayoutDoubleWide ? 2 * ScaledWidth(layout) : ScaledWidth(layout);
    for (int eye = 0; eye < eyes; ++eye)
    {
        RenderTexture* texture = MakeEyeTexture(layout, eye, index, width, samples, deviceSet, srgb);
        // Stored before anything can fail, so that a half-built set still holds the texture for
        // ReleaseSet to delete.
        set.eyes[eye] = texture;
        if (texture != nullptr && deviceSet)
        {
            // The id is recorded before Create runs, so FindEye can already resolve the texture
            // while its surfaces are being made.
            m_EyeIdsLock.Lock();
            m_EyeIds.push_back(EyeTextureId{texture->GetTextureID(), index, eye});
            m_EyeIdsLock.Unlock();
        }
        if (texture == nullptr || CheckMemory(m_Scale) == 0)
            return false;
        bool created;
        if (deviceSet)
        {
            created = texture->Create(m_NativeColor[eye], m_NativeDepth[eye]);
            // Later sets share the first set's depth surface per eye: N sets cost N colour surfaces.
            if (created && m_NativeDepth[eye] == nullptr)
                m_NativeDepth[eye] = texture->GetDepthSurface();
        }
        else
        {
            created = RenderTexture::CreateIfNeeded(texture);
        }
        if (!created)
            return false;
    }
    return true;
}

// Expects the sets to be empty: MakeSet overwrites the eye pointers without deleting what they
// held, so ReleaseAll has to come before another Build. On false, the textures made so far stay in
// the sets until ReleaseAll.
bool VREyeTextureManager::Build(float s)
{
    m_Scale = s < 0.01f ? 0.01f : (s > 10.0f ? 10.0f : s);
    m_NativeColor[0] = m_NativeColor[1] = nullptr;
    m_NativeDepth[0] = m_NativeDepth[1] = nullptr;
    const int effective = EffectiveLayout(m_RequestedLayout, m_LayoutMask);
    // For example, cameras asking for the array (4) on a device with mask 1 get an effective
    // layout of 1: the device sets become two-texture sets and one array render set is added. The
    // flag forces the separate set even when the layouts match.
    m_SeparateRenderSet = !(effective == m_RequestedLayout && (m_Flags & kVRFlagSeparateRenderSet) == 0);
    const bool deviceSRGB = m_SRGB && (m_Flags & kVRFlagDeviceSetsNotSRGB) == 0;
    // Resizing can move the array's storage, so it takes the lock under which RecordSurface writes
    // into the sets.
    m_EyeIdsLock.Lock();
    m_Sets.resize(m_SetCount);
    m_EyeIdsLock.Unlock();
    bool ok = true;
    for (uint32_t k = 0; k < m_SetCount && ok; ++k)
        ok = MakeSet(m_Sets[k], m_SeparateRenderSet ? effective : m_RequestedLayout, static_cast<int>(k), m_SeparateRenderSet ? 1 : m_Samples,
                     true, deviceSRGB);
    if (ok && m_SeparateRenderSet)
        ok = MakeSet(m_RenderSet, m_RequestedLayout, 0, m_Samples, false, m_SRGB);
    // The first set serves until ChooseFrameSets is called. These pointers aim into m_Sets, so
    // they must be taken after the resize.
    m_CurrentRenderSet = m_SeparateRenderSet ? &m_RenderSet : (m_Sets.empty() ? nullptr : &m_Sets[0]);
    m_CurrentDeviceSet = m_SeparateRenderSet && !m_Sets.empty() ? &m_Sets[0] : nullptr;
    if (ok)
        ClearTextures();
    return ok;
}

void VREyeTextureManager::ClearTextures()
{
    if (!HasGfxDevice())
        return;
    RenderTexture* previous = RenderTexture::FindActive(0);
    auto clear = [](RenderTexture* texture) {
        if (texture == nullptr)
            return;
        // One slice is bound at a time, so an array texture needs a clear for each eye.
        const int slices = texture->GetDimension() == kRTDimension2DArray ? 2 : 1;
        for (int slice = 0; slice < slices; ++slice)
        {
            RenderTexture::MakeActiveTarget(texture, 0, -1, slice);
            GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        }
    };
    for (VREyeTextureSet& set : m_Sets)
        for (RenderTexture* texture : set.eyes)
            clear(texture);
    for (RenderTexture* texture : m_RenderSet.eyes)
        clear(texture);
    RenderTexture::MakeActiveTarget(previous);
}

bool VREyeTextureManager::ReleaseSet(VREyeTextureSet& set)
{
    bool released = false;
    for (RenderTexture*& texture : set.eyes)
    {
        if (texture == nullptr)
            continue;
        // Unbinds the render target first, since the texture about to be deleted may still be the
        // active one.
        if (HasGfxDevice())
            RenderTexture::MakeActiveTarget(nullptr, 0, -1, 0, 16);
        DeleteObjectNow(texture);
        texture = nullptr;
        released = true;
    }
    set.layout = 0;
    return released;
}

bool VREyeTextureManager::ReleaseAll()
{
    // Later sets first: they borrow the first set's depth surfaces, which go with the first set.
    bool released = ReleaseSet(m_RenderSet);
    // ReleaseSet stands on the left of the || so that it runs for every set, even once something
    // has been released. The sets stay in the array, emptied.
    for (size_t k = m_Sets.size(); k-- > 0;)
        released = ReleaseSet(m_Sets[k]) || released;
    m_CurrentRenderSet = nullptr;
    m_CurrentDeviceSet = nullptr;
    return released;
}

void VREyeTextureManager::ChooseFrameSets(uint32_t frameIndex)
{
    if (m_Sets.empty())
        return;
    // With 3 sets, frame 7 uses set 1. When a separate render set exists only the device set
    // rotates, and the cameras keep drawing into the same textures.
    VREyeTextureSet* set = &m_Sets[frameIndex % m_Sets.size()];
    if (m_SeparateRenderSet)
    {
        m_CurrentRenderSet = &m_RenderSet;
        m_CurrentDeviceSet = set;
    }
    else
    {
        m_CurrentRenderSet = set;
    }
}

void VREyeTextureManager::CopyRenderSet()
{
    // Without a separate render set the cameras draw straight into the device's textures, so there
    // is nothing to copy.
    if (m_CurrentDeviceSet == nullptr || !m_SeparateRenderSet || m_CurrentDeviceSet->layout == 0 || !HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const VREyeTextureSet& from = m_RenderSet;
    const VREyeTextureSet& to = *m_CurrentDeviceSet;
    const int a = from.layout, b = to.layout;
    auto id = [](RenderTexture* texture) { return texture != nullptr ? texture->GetTextureID() : 0; };
    // Both sides are double-wide, or neither is, so whole elements match. From an array to two
    // textures, the right eye goes from slice 1 of the shared texture to element 0 of the second
    // texture.
    if ((a == kVRLayoutDoubleWide) == (b == kVRLayoutDoubleWide))
    {
        const int eyes = a == kVRLayoutDoubleWide ? 1 : 2;
        for (int eye = 0; eye < eyes; ++eye)
        {
            RenderTexture* source = a == kVRLayoutTwoTextures ? from.eyes[eye] : from.eyes[0];
            RenderTexture* destination = b == kVRLayoutTwoTextures ? to.eyes[eye] : to.eyes[0];
            device.CopyTextureElement(id(source), a == kVRLayoutArray ? eye : 0, 0, id(destination), b == kVRLayoutArray ? eye : 0, 0);
        }
        return;
    }
    if (a == kVRLayoutDoubleWide && from.eyes[0] != nullptr)
    {
        // Each half of the double-wide picture into its eye (a texture, or a slice of the array).
        const int half = from.eyes[0]->GetWidth() / 2;
        for (int eye = 0; eye < 2; ++eye)
        {
            // For a 2048-wide source, half is 1024: the left eye is read from x = 0 and the right
            // eye from x = 1024.
            const RectInt region = {eye * half, 0, half, from.eyes[0]->GetHeight()};
            RenderTexture* destination = b == kVRLayoutTwoTextures ? to.eyes[eye] : to.eyes[0];
            device.CopyTextureRegion(id(from.eyes[0]), 0, 0, region, id(destination), b == kVRLayoutArray ? eye : 0, 0, 0, 0);
        }
        return;
    }
    // The reverse case: each eye's whole picture lands in its half, the right one shifted by half
    // the destination's width.
    if (b == kVRLayoutDoubleWide && to.eyes[0] != nullptr)
    {
        const int half = to.eyes[0]->GetWidth() / 2;
        for (int eye = 0; eye < 2; ++eye)
        {
            RenderTexture* source = a == kVRLayoutTwoTextures ? from.eyes[eye] : from.eyes[0];
            if (source == nullptr)
                continue;
            const RectInt region = {0, 0, source->GetWidth(), source->GetHeight()};
            device.CopyTextureRegion(id(source), a == kVRLayoutArray ? eye : 0, 0, region, id(to.eyes[0]), 0, 0, eye * half, 0);
        }
    }
}

RenderTexture* VREyeTextureManager::EyeTexture(int eye) const
{
    if (m_CurrentRenderSet == nullptr)
        return nullptr;
    // The shared layouts return the same texture for both eyes. In the two-texture layout, any eye
    // value other than 1 means the left.
    return m_CurrentRenderSet->layout == kVRLayoutTwoTextures ? m_CurrentRenderSet->eyes[eye == 1 ? 1 : 0] : m_CurrentRenderSet->eyes[0];
}

// Searches the id list rather than the sets, and leaves both outputs untouched when the id is
// unknown.
bool VREyeTextureManager::FindEye(int32_t textureId, int& setIndex, int& eye) const
{
    m_EyeIdsLock.Lock();
    bool found = false;
    for (const EyeTextureId& id : m_EyeIds)
        if (id.textureId == textureId)
        {
            setIndex = id.setIndex;
            eye = id.eye;
            found = true;
            break;
        }
    m_EyeIdsLock.Unlock();
    return found;
}

void VREyeTextureManager::RecordSurface(int setIndex, int eye, const void* descriptor)
{
    m_EyeIdsLock.Lock();
    // The bounds are checked under the lock because Build may be resizing the array; an index or
    // eye out of range is ignored. Only the pointer is kept, not the descriptor's contents.
    if (setIndex >= 0 && static_cast<size_t>(setIndex) < m_Sets.size() && (eye == 0 || eye == 1))
        m_Sets[setIndex].surfaces[eye] = descriptor;
    m_EyeIdsLock.Unlock();
}

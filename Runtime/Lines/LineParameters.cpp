/*
 * Manages the reference-counted settings record of a line or trail and its edits. Create and
 * MakeUnique place a record in labelled memory, and Release destroys and frees it when the last
 * holder lets go. The setters write in place without looking at the count, so a caller has to go
 * through MakeUnique before using them on a record that may be shared. Widths are stored as curve
 * keys relative to widthMultiplier, and colours as gradient keys whose slots serve both colour and
 * alpha.
 */
#include "Runtime/Lines/LineParameters.h"
#include <algorithm>
#include <cmath>
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"

LineParameters::LineParameters(MemoryLabel label) : widthCurve(), colorGradient(), m_Label(label)
{
    ResetToDefaults();
}

// The count is left out on purpose: the copy starts at 1 through its member initialiser, whatever
// the other record's count is.
LineParameters::LineParameters(const LineParameters& other, MemoryLabel label)
    : widthMultiplier(other.widthMultiplier),
      widthCurve(other.widthCurve),
      colorGradient(other.colorGradient),
      numCornerVertices(other.numCornerVertices),
      numCapVertices(other.numCapVertices),
      alignment(other.alignment),
      textureMode(other.textureMode),
      generateLightingData(other.generateLightingData),
      m_Label(label)
{
    widthCurve.ResetCaches();
}

LineParameters* LineParameters::Create(MemoryLabel label)
{
    // Raw memory plus placement new, so the record must end through Release and not through
    // delete.
    void* memory = AllocateWithLabel(sizeof(LineParameters), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) LineParameters(label);
}

LineParameters* LineParameters::MakeUnique(LineParameters* record)
{
    if (record->GetRefCount() == 1)
        return record;
    // The copy is complete before the old reference is dropped, because another holder may let go
    // meanwhile and make that Release the last one. A count of 2 ends as two records with a count
    // of 1 each, and the caller must stop using the old pointer.
    void* memory = AllocateWithLabel(sizeof(LineParameters), 16, record->m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    LineParameters* copy = new (memory) LineParameters(*record, record->m_Label);
    record->Release();
    return copy;
}

void LineParameters::Release()
{
    // fetch_sub answers the count before the subtraction, so 1 means this was the last holder. The
    // release order here and the acquire fence below make the other holders' writes visible before
    // destruction.
    if (m_RefCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_acquire);
    // Copied out first, as the label is a member of the object about to be destroyed.
    const MemoryLabel label = m_Label;
    this->~LineParameters();
    FreeWithLabel(this, label);
}

void LineParameters::ResetToDefaults()
{
    widthMultiplier = 1.0f;
    widthCurve.GetKeys().clear_elements();
    widthCurve.ResetCaches();
    widthCurve.InsertKeyframe(Keyframe(0.0f, 1.0f));
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    colorGradient.SetColorKeys(colors, 2);
    colorGradient.SetAlphaKeys(alphas, 2);
    generateLightingData = false;
    numCornerVertices = 0;
    numCapVertices = 0;
    alignment = kLineAlignmentView;
    textureMode = kLineTextureStretch;
}

void LineParameters::Validate()
{
    // Written as a negation because comparisons with NaN are false; a plain <= 0 test would let
    // NaN through.
    if (!(widthMultiplier > 0.0f))
        widthMultiplier = 0.0f;
    numCornerVertices = numCornerVertices < 0 ? 0 : numCornerVertices > kMaxRoundVertices ? kMaxRoundVertices : numCornerVertices;
    numCapVertices = numCapVertices < 0 ? 0 : numCapVertices > kMaxRoundVertices ? kMaxRoundVertices : numCapVertices;
}

namespace
{
// Each byte divided by 255 (not times 1/255, which is an ulp off for some bytes), so a stored channel is exactly k/255.
ColorRGBAf Quantised(const ColorRGBAf& color)
{
    // 0.5 packs to byte 128 and is stored as 128/255, about 0.502.
    const ColorRGBA32 packed = PackColorToRGBA32(color);
    return ColorRGBAf(packed.r / 255.0f, packed.g / 255.0f, packed.b / 255.0f, packed.a / 255.0f);
}
}  // namespace

void LineParameters::SetStartColor(const ColorRGBAf& color)
{
    // Slot 0 holds the first colour and the first alpha, so one assignment sets both.
    colorGradient.m_Keys[0] = Quantised(color);
}

void LineParameters::SetEndColor(const ColorRGBAf& color)
{
    const ColorRGBAf c = Quantised(color);
    Gradient& g = colorGradient;
    // A kind with a single key gains a second at 65535, the 16-bit form of t = 1, so the start key
    // is not overwritten.
    if (g.m_NumColorKeys <= 1)
    {
        g.m_NumColorKeys = 2;
        g.m_ColorTime[1] = 65535;
    }
    if (g.m_NumAlphaKeys <= 1)
    {
        g.m_NumAlphaKeys = 2;
        g.m_AlphaTime[1] = 65535;
    }
    const int colorSlot = g.m_NumColorKeys - 1;
    const int alphaSlot = g.m_NumAlphaKeys - 1;
    // When the last slots differ, each channel group goes to its own slot. With 3 colour and 2
    // alpha keys, r, g and b go to slot 2 and a to slot 1, leaving the other kind's values in
    // those slots intact.
    if (colorSlot == alphaSlot)
    {
        g.m_Keys[colorSlot] = c;
        return;
    }
    g.m_Keys[colorSlot].r = c.r;
    g.m_Keys[colorSlot].g = c.g;
    g.m_Keys[colorSlot].b = c.b;
    g.m_Keys[alphaSlot].a = c.a;
}

float LineParameters::GetStartWidth() const
{
    return widthCurve.GetKeyCount() == 0 ? 0.0f : widthCurve.GetKey(0).value * widthMultiplier;
}

float LineParameters::GetEndWidth() const
{
    const size_t count = widthCurve.GetKeyCount();
    return count == 0 ? 0.0f : widthCurve.GetKey(count - 1).value * widthMultiplier;
}

float LineParameters::GetLargestWidth() const
{
    if (widthCurve.GetKeyCount() == 0)
        return 0.0f;
    float largest = 0.0f;
    for (size_t i = 0; i < widthCurve.GetKeyCount(); ++i)
    {
        const Keyframe& key = widthCurve.GetKey(i);
        // Keys outside 0..1 are never reached along the line and do not count.
        if (key.time >= 0.0f && key.time <= 1.0f)
            largest = std::max(largest, std::fabs(key.value));
    }
    const int kSamples = 64;
    // Samples 65 evenly spaced times, ends included. Absolute values are used throughout, so a key
    // of -2 with a multiplier of 3 yields at least 6.
    for (int i = 0; i <= kSamples; ++i)
        largest = std::max(largest, std::fabs(widthCurve.Evaluate(float(i) / float(kSamples))));
    return largest * std::fabs(widthMultiplier);
}

void LineParameters::SetEndKey(float time, float width)
{
    // A multiplier of 0 would make the key infinite; the width stays 0 through the multiplier anyway.
    const float value = widthMultiplier != 0.0f ? width / widthMultiplier : width;
    AnimationCurve::KeyframeArray& keys = widthCurve.GetKeys();
    const bool atStart = time == 0.0f;
    // The start replaces the first key if there is one; the end needs two keys, since a lone key
    // counts as the start. A replaced key keeps its time and changes only its value: width 3 with
    // a multiplier of 2 stores 1.5.
    if (keys.size() > (atStart ? 0u : 1u))
        keys[atStart ? 0 : keys.size() - 1].value = value;
    else
        widthCurve.InsertKeyframe(Keyframe(time, value));
    // The keys may have been changed directly through the array reference, so cached curve data
    // must be dropped.
    widthCurve.ResetCaches();
}

void LineParameters::SetStartWidth(float width)
{
    SetEndKey(0.0f, width);
}

void LineParameters::SetEndWidth(float width)
{
    SetEndKey(1.0f, width);
}

void ConvertOldLineWidthsAndColors(LineParameters& parameters, float startWidth, float endWidth, const ColorRGBA32& startColor,
                                   const ColorRGBA32& endColor)
{
    const float larger = startWidth >= endWidth ? startWidth : endWidth;
    // Never below 1, so the divisions are well defined even for zero widths. Widths 4 and 2 give a
    // multiplier of 4 with keys 1 and 0.5; widths 0.2 and 0.1 keep a multiplier of 1 and are
    // stored unchanged.
    const float multiplier = larger > 1.0f ? larger : 1.0f;
    parameters.widthMultiplier = multiplier;
    parameters.widthCurve.GetKeys().clear_elements();
    parameters.widthCurve.ResetCaches();
    parameters.widthCurve.InsertKeyframe(Keyframe(0.0f, startWidth / multiplier));
    parameters.widthCurve.InsertKeyframe(Keyframe(1.0f, endWidth / multiplier));
    const ColorRGBAf start = UnpackColorRGBA32(startColor);
    const ColorRGBAf end = UnpackColorRGBA32(endColor);
    const GradientColorKey colors[2] = {{start, 0.0f}, {end, 1.0f}};
    const GradientAlphaKey alphas[2] = {{start.a, 0.0f}, {end.a, 1.0f}};
    parameters.colorGradient.SetColorKeys(colors, 2);
    parameters.colorGradient.SetAlphaKeys(alphas, 2);
}
